# The gallery: every screen of the game at four window sizes, rendered by the replay runner through the
# real renderer from the input scripts in tools/gallery/stories, laid out as build/gallery.png. Built only
# on request (`make gallery`): it renders some ten thousand frames.
add_executable(vexmoor-gallery-sheet ${CMAKE_SOURCE_DIR}/tools/gallery/Sheet.cpp)
target_compile_options(vexmoor-gallery-sheet PRIVATE ${VEXMOOR_WARNINGS})
target_include_directories(vexmoor-gallery-sheet SYSTEM PRIVATE /usr/include/stb)
target_include_directories(vexmoor-gallery-sheet PRIVATE ${CMAKE_SOURCE_DIR}/src)
set_target_properties(vexmoor-gallery-sheet PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
set_target_properties(vexmoor-gallery-sheet PROPERTIES EXCLUDE_FROM_ALL TRUE)

add_custom_target(gallery
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/with-display.sh sh ${CMAKE_SOURCE_DIR}/tools/gallery/gallery.sh
          $<TARGET_FILE:vexmoor-replay> $<TARGET_FILE:vexmoor-gallery-sheet> ${CMAKE_BINARY_DIR}/data
          ${CMAKE_BINARY_DIR}/gallery.png
  DEPENDS vexmoor-replay vexmoor-gallery-sheet vexmoor-data
  COMMENT "Rendering every screen at every gallery size into gallery.png"
  VERBATIM)

# Without rendering: every story whose picture waits for the game's end gets there at every gallery size.
if(VEXMOOR_TESTS)
  add_test(NAME gallery_stories COMMAND sh ${CMAKE_SOURCE_DIR}/tools/gallery/gallery.sh --check
                                        $<TARGET_FILE:vexmoor-replay> ${CMAKE_BINARY_DIR}/data ${CMAKE_BINARY_DIR})
  set_tests_properties(gallery_stories PROPERTIES ENVIRONMENT "ALSOFT_DRIVERS=null" TIMEOUT 600)
endif()
