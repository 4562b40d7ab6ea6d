# Installs the Windows component of BUILD_DIR, stripped, into a staging
# folder and zips it as pelm-windows/ into ZIP (written under a temporary
# name first, so a failed run leaves no partial zip).
set(stage ${BUILD_DIR}/windows-zip)
file(REMOVE_RECURSE ${stage})
execute_process(
  COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${stage}/prefix --component windows --strip
  RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "installing the Windows files into ${stage} failed")
endif()
file(RENAME ${stage}/prefix/${FOLDER} ${stage}/pelm-windows)
file(REMOVE ${ZIP}.part)
execute_process(COMMAND zip -q -r -X ${ZIP}.part pelm-windows
  WORKING_DIRECTORY ${stage} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "zip failed (Debian package zip)")
endif()
file(RENAME ${ZIP}.part ${ZIP})
file(REMOVE_RECURSE ${stage})
