# The content generator: draws and synthesises every image, font, sound effect and tune into data/
# beside the executable, plus a contact sheet for review. It reruns only when its own sources change.
file(GLOB CONTENT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/content/*.cpp)
add_executable(vexmoor-content ${CONTENT_SOURCES})
# Optimised even in Debug builds: a full run draws some 30 million pixels and renders five tunes.
target_compile_options(vexmoor-content PRIVATE ${VEXMOOR_WARNINGS} -O2)
target_include_directories(vexmoor-content SYSTEM PRIVATE /usr/include/stb)
# The font's advance classes come from the game's own header, so the two cannot drift apart.
target_include_directories(vexmoor-content PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vexmoor-content PRIVATE PkgConfig::VORBIS ZLIB::ZLIB Threads::Threads)
# A build tool, not part of the game: the sanitizer and fuzzer instrumentation of the tree's other targets
# would only slow every build's data step down several times.
vexmoor_plain_tool(vexmoor-content)

# The stamp lives inside data/, so removing the directory by hand brings the data back on the next build.
set(CONTENT_STAMP ${CMAKE_BINARY_DIR}/data/.generated)
add_custom_command(
  OUTPUT ${CONTENT_STAMP} ${CMAKE_BINARY_DIR}/contact-sheet.png
  COMMAND vexmoor-content ${CMAKE_BINARY_DIR}/data ${CMAKE_BINARY_DIR}/contact-sheet.png
  COMMAND ${CMAKE_COMMAND} -E touch ${CONTENT_STAMP}
  DEPENDS vexmoor-content
  COMMENT "Generating the game's images, font, sounds and tunes"
  VERBATIM)
add_custom_target(vexmoor-content-data DEPENDS ${CONTENT_STAMP})
add_dependencies(vexmoor-data vexmoor-content-data)

# The content tests read the generated files.
if(TARGET test_content)
  add_dependencies(test_content vexmoor-data)
endif()
