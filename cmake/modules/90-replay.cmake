# The replay runner: the real game headless on an input script, built beside the game and its data; the
# replay tests run it.
add_executable(vexmoor-replay ${CMAKE_SOURCE_DIR}/tools/replay/main.cpp)
target_compile_options(vexmoor-replay PRIVATE ${VEXMOOR_WARNINGS})
target_link_libraries(vexmoor-replay PRIVATE vexruns)
set_target_properties(vexmoor-replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(vexmoor-replay vexmoor-data)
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
