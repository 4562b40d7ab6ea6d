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
    elseif(f MATCHES "/blur_wave_sse2\\.cpp$" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # The SSE2 wave's loop is bound by its instruction count, and in
      # two-operand code GCC's default order leaves many register copies.
      # Renaming registers after allocation, and in 64-bit code (sixteen
      # registers) scheduling before it with an eye on pressure, cut them:
      # 5-10% faster natively, 2-4% in 32-bit code, where that scheduling
      # gained nothing. The AVX2 wave ran slower with either.
      set(opts -frename-registers)
      if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        list(APPEND opts -fsched-pressure -fschedule-insns)
      endif()
      set_source_files_properties(${f} PROPERTIES COMPILE_OPTIONS "${opts}")
    endif()
  endforeach()
endfunction()
