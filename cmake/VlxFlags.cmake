# Compiler and linker flags. Every target, googletest included: a 32-bit x86
# build with real IEEE single and double rounding (SSE scalar maths), a stack
# that generated code may leave 4-byte aligned, and no fast-math. The build
# type and the sanitizers choose the flags of the driver's own code
# (VLX_CODE_OPTIONS); test programs take VLX_TEST_OPTIONS in every build.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS ON)
set(CMAKE_C_STANDARD 11)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

# -m32 itself comes from cmake/i386-linux.cmake.
# 64-bit file offsets and inode numbers: a 32-bit program on a 64-bit kernel
# (or under qemu-i386) otherwise fails stat and readdir on large inode numbers.
add_compile_definitions(_FILE_OFFSET_BITS=64)
add_compile_options(-msse2 -mfpmath=sse -mincoming-stack-boundary=2 -fno-strict-aliasing
                    -fvisibility=hidden)

# The build type's own flags (-O2 -g -DNDEBUG for RelWithDebInfo, -g for
# Debug, or what the cache was given) become the code's options; CMake's
# per-type variables are emptied so they reach no test program.
get_property(vlx_multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
if(vlx_multi_config)
  message(FATAL_ERROR "One build type a build folder: use a single-configuration generator")
endif()
string(TOUPPER "${CMAKE_BUILD_TYPE}" vlx_build_type)
separate_arguments(VLX_CODE_OPTIONS UNIX_COMMAND "${CMAKE_CXX_FLAGS_${vlx_build_type}}")
foreach(lang C CXX)
  foreach(type DEBUG RELEASE RELWITHDEBINFO MINSIZEREL)
    set(CMAKE_${lang}_FLAGS_${type} "")
  endforeach()
endforeach()

# The build type's -g becomes line tables (-g1): function names and lines,
# which the page-guard heap's stacks, the sanitizers' reports and a
# debugger's backtrace read, at a sixth of full debug information's size.
# Every test program links most of the driver, so its debug information is
# most of what each link reads and writes. -DVLX_DEBUG_INFO=full keeps
# variables and types for stepping through the code in a debugger.
set(VLX_DEBUG_INFO lines CACHE STRING "Debug information of the driver's code: lines or full")
set_property(CACHE VLX_DEBUG_INFO PROPERTY STRINGS lines full)
if(VLX_DEBUG_INFO STREQUAL "lines")
  list(TRANSFORM VLX_CODE_OPTIONS REPLACE "^-g$" "-g1")
elseif(NOT VLX_DEBUG_INFO STREQUAL "full")
  message(FATAL_ERROR "VLX_DEBUG_INFO is lines or full, not ${VLX_DEBUG_INFO}")
endif()

# LLVM's linker where it is installed (tools/setup.sh installs it): it links
# a test program against the driver's archive in a fraction of the time and
# memory of the default linker, on every core.
find_program(VLX_LLD ld.lld)
if(VLX_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# With ccache the two builds of a checkout share what they compile alike:
# paths below the source folder are hashed relative to it, and the build
# folder is left out of the hash. The compiler's own dependency lists stand
# in for a preprocessor run on every compile. ccache caches compiles that
# use a precompiled header (the test programs') only when told to overlook
# __DATE__ and __TIME__ (nothing here uses them) and the #defines it cannot
# see behind the header; it hashes the header's checksum file
# (cmake/VlxPchSum.cmake) rather than the header itself.
find_program(VLX_CCACHE ccache)
# A plain ccache launcher given to the cache takes the settings too.
if(VLX_CCACHE AND (NOT CMAKE_CXX_COMPILER_LAUNCHER OR CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache$"))
  set(vlx_launcher env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=true CCACHE_DEPEND=true
      CCACHE_SLOPPINESS=pch_defines,time_macros CCACHE_PCH_EXTSUM=true
      ${VLX_CCACHE})
  set(CMAKE_C_COMPILER_LAUNCHER ${vlx_launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${vlx_launcher})
endif()

# Where the kernel runs no 32-bit program, binfmt_misc hands them to qemu-i386
# (tools/setup.sh). There valgrind's 32-bit tools cannot run (no DRD tests),
# and AddressSanitizer's fixed shadow region overlaps where the emulator puts
# the guest's stack and mappings, so the sanitizer build checks undefined
# behaviour only.
set(VLX_I386_EMULATED OFF)
file(GLOB vlx_binfmt_entries /proc/sys/fs/binfmt_misc/*)
foreach(entry IN LISTS vlx_binfmt_entries)
  if(NOT entry MATCHES "/(register|status)$")
    file(READ ${entry} text)
    if(text MATCHES "^enabled" AND text MATCHES "interpreter [^\n]*qemu-i386"
       AND text MATCHES "magic 7f454c46010101")
      set(VLX_I386_EMULATED ON)
    endif()
  endif()
endforeach()
if(VLX_I386_EMULATED)
  message(STATUS "32-bit programs run under qemu-i386 here: no DRD tests, no AddressSanitizer")
endif()

option(VLX_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(VLX_LONG_TESTS "Register the long forms of the path-agreement tests (label long)" OFF)
# The page-guard heap (tools/guard_heap) in every program catches what
# AddressSanitizer would where it cannot run: the sanitizer build under
# qemu-i386 has it instead. Elsewhere -DVLX_GUARD_HEAP=ON asks for it, in
# place of AddressSanitizer in a sanitizer build (as CI builds it) or in a
# normal build (for long runs at full speed).
if(VLX_SANITIZE AND VLX_I386_EMULATED)
  set(vlx_guard_heap_default ON)
else()
  set(vlx_guard_heap_default OFF)
endif()
option(VLX_GUARD_HEAP "Link the page-guard heap into every program" ${vlx_guard_heap_default})
set(VLX_ASAN OFF)
if(VLX_SANITIZE)
  if(VLX_I386_EMULATED OR VLX_GUARD_HEAP)
    set(vlx_sanitizers undefined)
  else()
    set(vlx_sanitizers address,undefined)
    set(VLX_ASAN ON)
  endif()
  # -O1, as the sanitizers advise: their checks stay, and the tests, which
  # run under an emulator here, take a fraction of the time they take at -O0.
  list(APPEND VLX_CODE_OPTIONS -O1 -fsanitize=${vlx_sanitizers} -fno-sanitize-recover=undefined
       -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${vlx_sanitizers})
endif()
if(VLX_GUARD_HEAP)
  if(VLX_ASAN)
    message(FATAL_ERROR "VLX_GUARD_HEAP and AddressSanitizer cannot share a program")
  endif()
  # The heap's stacks follow frame pointers.
  list(APPEND VLX_CODE_OPTIONS -fno-omit-frame-pointer)
  message(STATUS "Every program runs on the page-guard heap")
endif()

# The checking build (Debug) adds run-time checks that cost time, such as
# page-protecting system-memory surfaces while they are unlocked.
set(VLX_CHECKING OFF)
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(VLX_CHECKING ON)
  list(APPEND VLX_CODE_OPTIONS -DVLX_CHECKING)
endif()

# Test programs are compiled alike in every build: optimised, with line
# tables (for stacks and debuggers) rather than full debug information, frame
# pointers for the page-guard heap's stacks, assertions on, and no
# sanitizer, whose checks belong to the driver's code they call. So the
# sanitizer build's test objects are the normal build's, and ccache (above)
# hands them over instead of compiling them twice. An inline function of a
# driver header that a test also compiles may keep the test's unchecked
# copy at link time; the driver's own code is checked throughout. -Og rather
# than -O2 or -O1: test programs spend their time in the driver's code, so
# they run about as fast, and their objects, most of the build, compile
# sooner (a large one in three quarters of the time -O1 takes; parsing the
# headers, half of a small one's time, is the same).
set(VLX_TEST_OPTIONS -Og -g1 -fno-omit-frame-pointer)

# Warnings for our own code only (googletest keeps its own).
set(VLX_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# Programs linked with --wrap keep the GNU linker: lld also sends the
# defining file's own calls to the wrapper, which changes what those tests
# count. Called once, after every folder was added.
function(vlx_wrapped_programs_keep_gnu_ld dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(options ${target} LINK_OPTIONS)
    if(options MATCHES "--wrap=")
      target_link_options(${target} PRIVATE -fuse-ld=bfd)
    endif()
    get_target_property(options ${target} INTERFACE_LINK_OPTIONS)
    if(options MATCHES "--wrap=")
      target_link_options(${target} INTERFACE -fuse-ld=bfd)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    vlx_wrapped_programs_keep_gnu_ld(${sub})
  endforeach()
endfunction()
