# Portable sources compile everywhere; files ending in _win.cpp need Windows
# headers and are built only by the cross compiler.
function(pelm_split_sources dir portable_var windows_var)
  file(GLOB all CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(portable)
  set(windows)
  foreach(f ${all})
    if(f MATCHES "_win\\.cpp$")
      list(APPEND windows ${f})
    else()
      list(APPEND portable ${f})
    endif()
  endforeach()
  set(${portable_var} ${portable} PARENT_SCOPE)
  set(${windows_var} ${windows} PARENT_SCOPE)
endfunction()

# Intrinsics live in files of their own, compiled for their instruction set
# only; the code that calls them checks the processor first.
function(pelm_simd_flags)
  foreach(f ${ARGN})
    if(f MATCHES "_avx2\\.cpp$")
      set_source_files_properties(${f} PROPERTIES COMPILE_OPTIONS "-mavx2")
    endif()
  endforeach()
endfunction()
