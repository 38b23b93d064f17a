# The installed game: the program and its data together under lib/vexmoor (the data stays beside the
# executable), the launcher that runs it in the player's data directory, the desktop entry, the icons,
# the AppStream metainfo and the manual page.
set(VEXMOOR_APP_ID org.vexmoor.Vexmoor)

# One version for the program and the package: the first line of debian/changelog.
file(STRINGS ${CMAKE_SOURCE_DIR}/debian/changelog VEXMOOR_CHANGELOG_HEAD LIMIT_COUNT 1)
string(REGEX MATCH "\\(([0-9][^)-]*)" _ "${VEXMOOR_CHANGELOG_HEAD}")
set(VEXMOOR_VERSION ${CMAKE_MATCH_1})
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/host/CommandLine.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS VEXMOOR_VERSION="${VEXMOOR_VERSION}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/debian/changelog)

# Where the launcher goes, below the prefix (bin; a distribution may choose games).
set(VEXMOOR_BINDIR bin CACHE STRING "Directory of the vexmoor command, below the install prefix")

# The icons, drawn from the game's own sprites by a small generator that shares the content generator's
# drawing code.
add_executable(vexmoor-icons ${CMAKE_SOURCE_DIR}/tools/icons/main.cpp ${CMAKE_SOURCE_DIR}/tools/content/Icons.cpp
                             ${CMAKE_SOURCE_DIR}/tools/content/Sprites.cpp ${CMAKE_SOURCE_DIR}/tools/content/Raster.cpp)
target_compile_options(vexmoor-icons PRIVATE ${VEXMOOR_WARNINGS} -O2)
target_include_directories(vexmoor-icons PRIVATE ${CMAKE_SOURCE_DIR}/tools/content)
target_include_directories(vexmoor-icons SYSTEM PRIVATE /usr/include/stb)
vexmoor_plain_tool(vexmoor-icons)
set(VEXMOOR_ICON_STAMP ${CMAKE_BINARY_DIR}/icons/.generated)
add_custom_command(
  OUTPUT ${VEXMOOR_ICON_STAMP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/icons/hicolor
  COMMAND vexmoor-icons ${CMAKE_BINARY_DIR}/icons ${VEXMOOR_APP_ID}
  COMMAND ${CMAKE_COMMAND} -E touch ${VEXMOOR_ICON_STAMP}
  DEPENDS vexmoor-icons
  COMMENT "Drawing the desktop icons"
  VERBATIM)
add_custom_target(vexmoor-icons-data ALL DEPENDS ${VEXMOOR_ICON_STAMP})

# Everything `make install` needs built.
add_custom_target(vexmoor-installable DEPENDS vexmoor vexmoor-data vexmoor-icons-data)

install(TARGETS vexmoor RUNTIME DESTINATION lib/vexmoor)
install(DIRECTORY ${CMAKE_BINARY_DIR}/data/ DESTINATION lib/vexmoor/data PATTERN ".generated" EXCLUDE)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/dist/vexmoor.sh DESTINATION ${VEXMOOR_BINDIR} RENAME vexmoor)
install(FILES ${CMAKE_SOURCE_DIR}/dist/${VEXMOOR_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/${VEXMOOR_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION share/icons PATTERN ".generated" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/dist/vexmoor.6 DESTINATION share/man/man6)

if(VEXMOOR_TESTS)
  add_test(NAME e2e_launcher COMMAND sh ${CMAKE_SOURCE_DIR}/tests/e2e/launcher_test.sh ${CMAKE_SOURCE_DIR})
  # The installed game under X, started through its launcher (xwd_pixel comes from the menu module).
  add_test(NAME e2e_installed COMMAND sh ${CMAKE_SOURCE_DIR}/tests/e2e/installed_e2e.sh ${CMAKE_COMMAND}
                                      ${CMAKE_BINARY_DIR} $<TARGET_FILE:xwd_pixel>)
  set_tests_properties(e2e_installed PROPERTIES RESOURCE_LOCK x_focus ENVIRONMENT "ALSOFT_DRIVERS=null"
                       TIMEOUT 180)
endif()

if(VEXMOOR_TESTS)
  # The start-up answers of the real program: options, no display, no data, no sound device.
  add_test(NAME e2e_startup COMMAND ${VEXMOOR_OWN_DISPLAY} sh ${CMAKE_SOURCE_DIR}/tests/e2e/startup_e2e.sh
                                    $<TARGET_FILE:vexmoor>)
  set_tests_properties(e2e_startup PROPERTIES TIMEOUT 120)
  add_test(NAME dist_versions COMMAND sh ${CMAKE_SOURCE_DIR}/tests/e2e/dist_versions.sh ${CMAKE_SOURCE_DIR}
                                      $<TARGET_FILE:vexmoor>)
  # README's record-and-replay recipe, followed as written.
  add_test(NAME e2e_readme_recipe COMMAND ${VEXMOOR_OWN_DISPLAY} sh ${CMAKE_SOURCE_DIR}/tests/e2e/readme_recipe_e2e.sh
                                          ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  set_tests_properties(e2e_readme_recipe PROPERTIES RESOURCE_LOCK x_focus TIMEOUT 180)
endif()
