# GoogleTest from the system's sources, built with our flags, and the helper
# that declares one test program.
enable_testing()

set(VLX_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
if(NOT EXISTS ${VLX_GTEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found in ${VLX_GTEST_SOURCE}: run tools/setup.sh")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${VLX_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/_googletest EXCLUDE_FROM_ALL)
target_compile_options(gtest PRIVATE ${VLX_TEST_OPTIONS})
target_compile_options(gtest_main PRIVATE ${VLX_TEST_OPTIONS})

find_program(VLX_QEMU_I386 qemu-i386)
find_program(VLX_VALGRIND valgrind)


# vlx_add_test(name SOURCES ... [LIBS ...] [LABELS ...] [ENVIRONMENT ...] [SLOW] [QEMU]
#              [NO_SANITIZER] [DRD_FILTER gtest-filter])
#   Every test is labelled "unit". Unless NO_SANITIZER is given it is also
#   labelled "sanitizer", the set that the sanitizer build runs. SLOW adds the
#   label "slow". QEMU adds a second test, NAME_qemu (label "qemu"), that runs the
#   same program under qemu-i386 emulating a processor with 3DNow! (less the
#   long-mode features it cannot emulate for a 32-bit program). DRD_FILTER adds
#   NAME_drd (labels "drd" and "slow"): the tests the filter selects, under
#   valgrind's DRD thread checker (helgrind does not run on 32-bit programs here).
function(vlx_add_test name)
  cmake_parse_arguments(T "SLOW;QEMU;NO_SANITIZER" "DRD_FILTER" "SOURCES;LIBS;LABELS;ENVIRONMENT"
                        ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_compile_options(${name} PRIVATE ${VLX_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${T_LIBS} gtest gtest_main)
  set(labels unit ${T_LABELS})
  if(NOT T_NO_SANITIZER)
    list(APPEND labels sanitizer)
  endif()
  if(T_SLOW)
    list(APPEND labels slow)
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "${labels}")
  if(T_ENVIRONMENT)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${T_ENVIRONMENT}")
  endif()
  if(T_QEMU AND VLX_QEMU_I386 AND NOT VLX_SANITIZE)
    add_test(NAME ${name}_qemu COMMAND ${VLX_QEMU_I386} -cpu phenom,-syscall,-fxsr-opt,-lm $<TARGET_FILE:${name}>)
    set_tests_properties(${name}_qemu PROPERTIES LABELS "qemu")
    if(T_ENVIRONMENT)
      set_tests_properties(${name}_qemu PROPERTIES ENVIRONMENT "${T_ENVIRONMENT}")
    endif()
  endif()
  if(T_DRD_FILTER AND VLX_VALGRIND AND NOT VLX_SANITIZE AND NOT VLX_I386_EMULATED)
    add_test(NAME ${name}_drd
             COMMAND ${VLX_VALGRIND} --tool=drd --error-exitcode=1 -q $<TARGET_FILE:${name}>
                     --gtest_filter=${T_DRD_FILTER})
    set_tests_properties(${name}_drd PROPERTIES LABELS "drd;slow")
    if(T_ENVIRONMENT)
      set_tests_properties(${name}_drd PROPERTIES ENVIRONMENT "${T_ENVIRONMENT}")
    endif()
  endif()
endfunction()

# vlx_test_precompiled_header()
#   Declares the precompiled header the test code takes: GoogleTest and the
#   standard headers most tests include, about half of a small test's compile
#   time. It comes in two kinds, vlx_test_pch for programs (-fPIE) and
#   vlx_test_lib_pch for the fixture libraries (-fPIC), as a header compiled
#   for one cannot serve the other. Called in the folder whose options the
#   test code shares; a target whose options differ in a way the compiler
#   cannot accept (-Winvalid-pch says so) reads the headers as text instead,
#   as does a source that includes anything before it.
function(vlx_test_precompiled_header)
  vlx_test_pch_kind(vlx_test_pch EXECUTABLE)
  vlx_test_pch_kind(vlx_test_lib_pch STATIC)
endfunction()

function(vlx_test_pch_kind pch type)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${pch}.cpp)
  if(type STREQUAL "EXECUTABLE")
    file(GENERATE OUTPUT ${source}
         CONTENT "// The precompiled header's own program.\nint main() { return 0; }\n")
    add_executable(${pch} EXCLUDE_FROM_ALL ${source})
  else()
    file(GENERATE OUTPUT ${source} CONTENT "// The precompiled header's own object.\n")
    add_library(${pch} ${type} EXCLUDE_FROM_ALL ${source})
  endif()
  target_compile_options(${pch} PRIVATE ${VLX_WARNINGS})
  target_include_directories(${pch} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${pch} PRIVATE gtest)
  set(headers <gtest/gtest.h> <vector> <string> <functional> <algorithm>
      <string.h> <math.h> <stdint.h> <stdlib.h> <stdio.h>)
  list(TRANSFORM headers PREPEND "$<$<COMPILE_LANGUAGE:CXX>:")
  list(TRANSFORM headers APPEND ">")
  target_precompile_headers(${pch} PRIVATE ${headers})
  # The header's checksum file, which ccache reads in place of the header
  # (cmake/VlxPchSum.cmake); made before any test code compiles.
  # The text keeps its macros (-dD) and line markers, so that a change to
  # either changes the checksum; it is read from the header's own folder by
  # a relative name, so that the markers are alike in every build.
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${pch}.dir)
  set(header ${folder}/cmake_pch.hxx)
  set(includes_of $<TARGET_PROPERTY:${pch},INCLUDE_DIRECTORIES>)
  set(defines_of $<TARGET_PROPERTY:${pch},COMPILE_DEFINITIONS>)
  separate_arguments(cxx_flags UNIX_COMMAND "${CMAKE_CXX_FLAGS}")
  add_custom_command(OUTPUT ${header}.gch.sum
    COMMAND ${CMAKE_CXX_COMPILER} ${cxx_flags} -std=gnu++${CMAKE_CXX_STANDARD}
            $<TARGET_PROPERTY:${pch},COMPILE_OPTIONS>
            "$<$<BOOL:${includes_of}>:-I$<JOIN:${includes_of},;-I>>"
            "$<$<BOOL:${defines_of}>:-D$<JOIN:${defines_of},;-D>>"
            -w -E -dD -fno-working-directory -x c++-header cmake_pch.hxx -o ${header}.i
    COMMAND ${CMAKE_COMMAND} -DTEXT=${header}.i -DSUM=${header}.gch.sum
            -P ${PROJECT_SOURCE_DIR}/cmake/VlxPchSum.cmake
    DEPENDS ${header}.gch ${PROJECT_SOURCE_DIR}/cmake/VlxPchSum.cmake
    BYPRODUCTS ${header}.i
    WORKING_DIRECTORY ${folder}
    COMMAND_EXPAND_LISTS VERBATIM)
  add_custom_target(${pch}_sum DEPENDS ${header}.gch.sum)
  # The header itself is the other target's output.
  add_dependencies(${pch}_sum ${pch})
endfunction()

# vlx_test_pch_everywhere()
#   Gives every program and static library below this folder that links
#   GoogleTest, and has no C sources, the precompiled header of its kind.
function(vlx_test_pch_everywhere)
  vlx_test_pch_in(${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

function(vlx_test_pch_in dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(sources ${target} SOURCES)
    if(type STREQUAL "EXECUTABLE")
      set(pch vlx_test_pch)
    elseif(type STREQUAL "STATIC_LIBRARY")
      set(pch vlx_test_lib_pch)
    else()
      continue()
    endif()
    if(target MATCHES "^vlx_test(_lib)?_pch$" OR NOT "gtest" IN_LIST links
       OR sources MATCHES "\\.c(;|$)")
      continue()
    endif()
    target_precompile_headers(${target} REUSE_FROM ${pch})
    add_dependencies(${target} ${pch}_sum)
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    vlx_test_pch_in(${subdir})
  endforeach()
endfunction()

# A "name:switches" entry of a table of triangle paths (switches
# comma-separated, possibly none) into the name and the list of switches.
function(vlx_split_path entry name_var switches_var)
  string(FIND "${entry}" ":" colon)
  string(SUBSTRING "${entry}" 0 ${colon} name)
  math(EXPR after "${colon} + 1")
  string(SUBSTRING "${entry}" ${after} -1 switches)
  string(REPLACE "," ";" switches "${switches}")
  set(${name_var} "${name}" PARENT_SCOPE)
  set(${switches_var} "${switches}" PARENT_SCOPE)
endfunction()

# vlx_build_paths(target NAME VALUE [NAME VALUE ...])
#   Gives the target's code each NAME as a C string holding VALUE, a path of
#   this build (generator expressions allowed). The strings are defined in
#   one generated source of the target and only declared to the rest, so the
#   rest compiles alike in every build and ccache shares it between builds.
function(vlx_build_paths target)
  set(stem ${CMAKE_CURRENT_BINARY_DIR}/${target}_build_paths)
  set(declarations "#pragma once\n#ifdef __cplusplus\nextern \"C\" {\n#endif\n")
  set(definitions "#include \"${target}_build_paths.h\"\n")
  set(rest ${ARGN})
  while(rest)
    list(POP_FRONT rest name value)
    # The target's name in the symbol: a program may link another target's
    # paths beside its own.
    string(TOLOWER "vlx_build_path_${target}_${name}" symbol)
    target_compile_definitions(${target} PRIVATE ${name}=${symbol})
    string(APPEND declarations "extern const char ${symbol}[];\n")
    string(APPEND definitions "const char ${symbol}[] = \"${value}\";\n")
  endwhile()
  string(APPEND declarations "#ifdef __cplusplus\n}\n#endif\n")
  file(GENERATE OUTPUT ${stem}.h CONTENT "${declarations}")
  file(GENERATE OUTPUT ${stem}.cpp CONTENT "${definitions}")
  target_sources(${target} PRIVATE ${stem}.cpp)
  # Its own object: the paths differ between builds, the test sources do not.
  # It needs none of the tests' headers.
  set_source_files_properties(${stem}.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON
                                                     SKIP_PRECOMPILE_HEADERS ON)
  # The declarations open the target's unity source: given with -include
  # they would come ahead of the precompiled header, which the compiler then
  # ignores. The folder is named to the compiler, so the text stays the same
  # in every build.
  get_target_property(unity ${target} UNITY_BUILD)
  if(unity)
    set_property(TARGET ${target} APPEND_STRING
                 PROPERTY UNITY_BUILD_CODE_BEFORE_INCLUDE "#include \"${target}_build_paths.h\"\n")
    target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
  else()
    target_compile_options(${target} PRIVATE -include ${stem}.h)
  endif()
endfunction()
