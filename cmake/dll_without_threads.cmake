# The test programs are built with the -posix cross compiler (GoogleTest
# needs std::mutex), which links the POSIX threads runtime into everything
# it makes. Inside a DLL that runtime leaves an event, a thread handle and
# some memory behind at every load and free, and players load and free
# visualization DLLs whenever the user switches. The plug-in starts no
# threads, so its DLL is compiled and linked by the win32-threads variant,
# which needs no such runtime.
set(PELM_DLL_CXX_COMPILER ${TOOLCHAIN_PREFIX}-g++-win32 CACHE STRING
  "C++ compiler for the plug-in DLL: a variant without the POSIX threads runtime")
set(PELM_DLL_C_COMPILER ${TOOLCHAIN_PREFIX}-gcc-win32 CACHE STRING
  "C compiler for the plug-in DLL: a variant without the POSIX threads runtime")

function(pelm_build_without_threads_runtime)
  foreach(target ${ARGN})
    set_target_properties(${target} PROPERTIES
      CXX_COMPILER_LAUNCHER "${PROJECT_SOURCE_DIR}/cmake/win32_threads_compiler.sh;${PELM_DLL_CXX_COMPILER}"
      C_COMPILER_LAUNCHER "${PROJECT_SOURCE_DIR}/cmake/win32_threads_compiler.sh;${PELM_DLL_C_COMPILER}"
      CXX_LINKER_LAUNCHER "${PROJECT_SOURCE_DIR}/cmake/win32_threads_compiler.sh;${PELM_DLL_CXX_COMPILER}"
      C_LINKER_LAUNCHER "${PROJECT_SOURCE_DIR}/cmake/win32_threads_compiler.sh;${PELM_DLL_C_COMPILER}")
  endforeach()
endfunction()

# A second build of a library's sources for the DLL, with whatever the
# library is given for its own build (options, definitions, include folders).
function(pelm_dll_objects name of)
  get_target_property(sources ${of} SOURCES)
  add_library(${name} OBJECT ${sources})
  foreach(property COMPILE_OPTIONS COMPILE_DEFINITIONS INCLUDE_DIRECTORIES)
    set_property(TARGET ${name} PROPERTY ${property} "$<TARGET_PROPERTY:${of},${property}>")
  endforeach()
  pelm_build_without_threads_runtime(${name})
endfunction()
