# The installed game: the programs (the game and the replay runner) under lib/vexmoor, their data, the same on
# every architecture, under share/vexmoor/data and reached from beside the programs through the link
# lib/vexmoor/data, the launcher that runs the game in the player's data directory, the replay runner's
# command, the desktop entry, the icons, the AppStream metainfo and the manual pages.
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
target_link_libraries(vexmoor-icons PRIVATE ZLIB::ZLIB)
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
add_custom_target(vexmoor-installable DEPENDS vexmoor vexmoor-replay vexmoor-data vexmoor-icons-data)

# The programs look for their data in data/ beside themselves (through /proc/self/exe, which names the real
# file, so a command linked to a program finds it too). The links are made relative, in the build tree, and
# installed as links.
set(VEXMOOR_LINKS ${CMAKE_BINARY_DIR}/install-links)
file(MAKE_DIRECTORY ${VEXMOOR_LINKS})
file(CREATE_LINK ../../share/vexmoor/data ${VEXMOOR_LINKS}/data SYMBOLIC)
file(RELATIVE_PATH _replay_from_bindir /prefix/${VEXMOOR_BINDIR} /prefix/lib/vexmoor/vexmoor-replay)
file(CREATE_LINK ${_replay_from_bindir} ${VEXMOOR_LINKS}/vexmoor-replay SYMBOLIC)

install(TARGETS vexmoor vexmoor-replay RUNTIME DESTINATION lib/vexmoor)
# An install made before the data moved has a directory where the link goes: that copy of the data is ours
# and goes (the new one is installed under share/ just below).
install(CODE [[
  set(_old "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/vexmoor/data")
  if(IS_DIRECTORY "${_old}" AND NOT IS_SYMLINK "${_old}")
    message(STATUS "Removing the data of an earlier install: ${_old}")
    file(REMOVE_RECURSE "${_old}")
  endif()
]])
install(DIRECTORY ${CMAKE_BINARY_DIR}/data/ DESTINATION share/vexmoor/data PATTERN ".generated" EXCLUDE)
install(FILES ${VEXMOOR_LINKS}/data DESTINATION lib/vexmoor)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/dist/vexmoor.sh DESTINATION ${VEXMOOR_BINDIR} RENAME vexmoor)
install(FILES ${VEXMOOR_LINKS}/vexmoor-replay DESTINATION ${VEXMOOR_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/dist/${VEXMOOR_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/dist/${VEXMOOR_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION share/icons PATTERN ".generated" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/dist/vexmoor.6 DESTINATION share/man/man6)
install(FILES ${CMAKE_SOURCE_DIR}/dist/vexmoor-replay.1 DESTINATION share/man/man1)
install(FILES ${CMAKE_SOURCE_DIR}/LICENSE DESTINATION share/doc/vexmoor)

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
  add_test(NAME dist_manpages COMMAND sh ${CMAKE_SOURCE_DIR}/tests/e2e/dist_manpages.sh ${CMAKE_SOURCE_DIR}
                                      $<TARGET_FILE:vexmoor> $<TARGET_FILE:vexmoor-replay>
                                      $<TARGET_FILE:vexmoor-server>)
  # README's record-and-replay recipe, followed as written.
  add_test(NAME e2e_readme_recipe COMMAND ${VEXMOOR_OWN_DISPLAY} sh ${CMAKE_SOURCE_DIR}/tests/e2e/readme_recipe_e2e.sh
                                          ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR})
  set_tests_properties(e2e_readme_recipe PROPERTIES RESOURCE_LOCK x_focus TIMEOUT 180)
endif()
