# The play scene under X: a lit room of station 1 drawn with the generated art, saved as a PNG
# (e2e-play/scene.png in the build directory) and judged by its pixels.
if(VEXMOOR_TESTS)
  add_executable(play_scene ${CMAKE_SOURCE_DIR}/tests/e2e/play_scene.cpp)
  target_compile_options(play_scene PRIVATE ${VEXMOOR_WARNINGS})
  target_link_libraries(play_scene PRIVATE ${VEXMOOR_GAME_LIB} tarvek-desktop)
  set_target_properties(play_scene PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  add_dependencies(play_scene vexmoor-data)
  add_test(NAME e2e_play_scene
    COMMAND ${VEXMOOR_OWN_DISPLAY} sh ${CMAKE_SOURCE_DIR}/tests/e2e/play_scene.sh $<TARGET_FILE:play_scene> ${CMAKE_BINARY_DIR}/e2e-play)
  set_tests_properties(e2e_play_scene PROPERTIES RESOURCE_LOCK x_focus ENVIRONMENT "ALSOFT_DRIVERS=null" TIMEOUT 120)
endif()
