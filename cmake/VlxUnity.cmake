# vlx_unity_build(target [ALONE file...])
#   Compiles the target's sources sixteen to a unit. Most of the project's
#   files are small, and the headers they share are most of the time each
#   one takes to compile on its own. The files given after ALONE (relative
#   to the calling folder) compile on their own: a file that leaves a macro
#   defined, that defines a name of its own which another file defines too,
#   or that defines a function a test wraps at link time (the linker wraps
#   only calls between objects). -DVLX_UNITY_BUILD=OFF compiles every file
#   alone, for quicker rebuilds while editing one.
option(VLX_UNITY_BUILD "Compile the libraries' sources several to a unit" ON)

function(vlx_unity_build target)
  if(NOT VLX_UNITY_BUILD)
    return()
  endif()
  cmake_parse_arguments(U "" "" "ALONE" ${ARGN})
  if(U_ALONE)
    set_source_files_properties(${U_ALONE} TARGET_DIRECTORY ${target}
                                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
endfunction()
