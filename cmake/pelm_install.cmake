# Installing. The native tree puts its programs on the PATH (PREFIX/bin) and
# the presets under PREFIX/share/pelm/presets; the Windows tree puts the
# plug-in, the player and the presets into one folder, ready to copy to a
# Windows machine or into a player's plug-in folder, and zips that folder.
# scripts/install installs both trees into one prefix.
set(PELM_WINDOWS_FOLDER share/pelm/windows CACHE STRING
  "Folder, under the install prefix, that receives the Windows files")
file(GLOB PELM_PRESETS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/presets/*.ppr)

if(WIN32)
  # The presets sit beside the DLL: Pelm's preset dialog opens there.
  install(TARGETS vis_pelm pelmplay
    RUNTIME DESTINATION ${PELM_WINDOWS_FOLDER} COMPONENT windows
    ARCHIVE DESTINATION lib COMPONENT development EXCLUDE_FROM_ALL)
  install(FILES ${PELM_PRESETS} DESTINATION ${PELM_WINDOWS_FOLDER} COMPONENT windows)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/windows_readme.txt
    DESTINATION ${PELM_WINDOWS_FOLDER} RENAME README.txt COMPONENT windows)

  # build/win/pelm-windows.zip: the same folder, stripped, as pelm-windows/.
  set(PELM_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/pelm-windows.zip)
  add_custom_command(OUTPUT ${PELM_WINDOWS_ZIP}
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DFOLDER=${PELM_WINDOWS_FOLDER}
      -DZIP=${PELM_WINDOWS_ZIP} -P ${PROJECT_SOURCE_DIR}/cmake/make_windows_zip.cmake
    DEPENDS vis_pelm pelmplay ${PELM_PRESETS} ${PROJECT_SOURCE_DIR}/cmake/windows_readme.txt
      ${PROJECT_SOURCE_DIR}/cmake/make_windows_zip.cmake
    COMMENT "Zipping the Windows files into pelm-windows.zip"
    VERBATIM)
  add_custom_target(windows-zip ALL DEPENDS ${PELM_WINDOWS_ZIP})
else()
  # Native programs install themselves from their own folders; pelm-render
  # is installed here.
  if(TARGET pelm-render)
    install(TARGETS pelm-render RUNTIME DESTINATION bin COMPONENT programs)
  endif()
  install(FILES ${PELM_PRESETS} DESTINATION share/pelm/presets COMPONENT programs)
endif()
