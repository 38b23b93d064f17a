# The replay runner: the real game headless on an input script, built beside the game and its data; the
# replay tests run it.
add_executable(vexmoor-replay ${CMAKE_SOURCE_DIR}/tools/replay/main.cpp)
target_compile_options(vexmoor-replay PRIVATE ${VEXMOOR_WARNINGS})
target_compile_definitions(vexmoor-replay PRIVATE VEXMOOR_REPLAY_PICTURES)
target_link_libraries(vexmoor-replay PRIVATE vexruns-desktop)
set_target_properties(vexmoor-replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(vexmoor-replay vexmoor-data)

# The same runner without pictures, linking only the libraries free of GLFW, OpenGL and OpenAL: what a
# verifying server runs. The tests replay a golden game with it on no display and no sound device, check
# that it links none of those libraries, and check the layering of the sources.
add_executable(vexmoor-verify ${CMAKE_SOURCE_DIR}/tools/replay/main.cpp)
target_compile_options(vexmoor-verify PRIVATE ${VEXMOOR_WARNINGS})
target_link_libraries(vexmoor-verify PRIVATE vexruns)
set_target_properties(vexmoor-verify PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(vexmoor-verify vexmoor-data)
if(VEXMOOR_TESTS)
  add_test(NAME layers_headless_verify
           COMMAND sh ${CMAKE_SOURCE_DIR}/tests/e2e/headless_verify.sh $<TARGET_FILE:vexmoor-verify>
                   ${CMAKE_SOURCE_DIR}/tests/replay/golden ${CMAKE_BINARY_DIR}/data)
  set_tests_properties(layers_headless_verify PROPERTIES TIMEOUT 300)
  add_test(NAME layers_includes COMMAND sh ${CMAKE_SOURCE_DIR}/scripts/check-layers.sh ${CMAKE_SOURCE_DIR})
endif()
if(TARGET test_replay)
  add_dependencies(test_replay vexmoor-replay)
endif()

# The real game under X, driven by xdotool: the ways out of the main menu, and the pause menu after the
# focus comes back during play (the session's recording replayed by the runner). xwd_pixel comes from the
# menu module.
if(VEXMOOR_TESTS)
  foreach(how escape f4 close focus-pause)
    add_test(NAME e2e_session_${how}
             COMMAND ${VEXMOOR_OWN_DISPLAY} sh ${CMAKE_SOURCE_DIR}/tests/e2e/session_e2e.sh $<TARGET_FILE:vexmoor> $<TARGET_FILE:xwd_pixel>
                     ${how} $<TARGET_FILE:vexmoor-replay>)
    set_tests_properties(e2e_session_${how} PROPERTIES RESOURCE_LOCK x_focus ENVIRONMENT "ALSOFT_DRIVERS=null"
                         TIMEOUT 180)
  endforeach()
endif()
