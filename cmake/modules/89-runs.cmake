# Runs: run files and the run store, the recorder of every game, the replay host, replaying and digests,
# the run player (verifying). `vexruns` holds no GLFW, OpenGL or OpenAL (the verifier and the leaderboard
# server link it); `vexruns-desktop` (src/runs/desktop) adds what needs a window: pictures of replays and
# the run commands that watch a run.
file(GLOB RUNS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/runs/*.cpp)
add_library(vexruns STATIC ${RUNS_SOURCES})
target_compile_options(vexruns PRIVATE ${VEXMOOR_WARNINGS})
target_link_libraries(vexruns PUBLIC ${VEXMOOR_GAME_LIB})
file(GLOB_RECURSE RUNS_DESKTOP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/runs/desktop/*.cpp)
add_library(vexruns-desktop STATIC ${RUNS_DESKTOP_SOURCES})
target_compile_options(vexruns-desktop PRIVATE ${VEXMOOR_WARNINGS})
target_link_libraries(vexruns-desktop PUBLIC vexruns tarvek-desktop)
target_link_libraries(vexmoor PRIVATE vexruns-desktop)
foreach(target test_runs test_replay fuzzreplay_run_file fuzz_run_file)
  if(TARGET ${target})
    target_link_libraries(${target} PRIVATE vexruns)
  endif()
endforeach()
# The listing command of the runs folder is tested with the rest of the runs.
if(TARGET test_runs)
  target_link_libraries(test_runs PRIVATE vexruns-desktop)
endif()

# The real game under X: a game kept by default (and not when turned off), listed and verified; a run
# watched in the window ending as the headless replay does.
if(VEXMOOR_TESTS)
  foreach(how record record-off watch watch-quit)
    add_test(NAME e2e_runs_${how}
             COMMAND ${VEXMOOR_OWN_DISPLAY} sh ${CMAKE_SOURCE_DIR}/tests/e2e/runs_e2e.sh $<TARGET_FILE:vexmoor>
                     $<TARGET_FILE:xwd_pixel> $<TARGET_FILE:vexmoor-replay> ${how})
    set_tests_properties(e2e_runs_${how} PROPERTIES RESOURCE_LOCK x_focus ENVIRONMENT "ALSOFT_DRIVERS=null"
                         TIMEOUT 180)
  endforeach()
endif()
if(TARGET bench_runs)
  target_link_libraries(bench_runs PRIVATE vexruns)
endif()
if(TARGET bench_verify)
  target_link_libraries(bench_verify PRIVATE vexruns)
  target_compile_definitions(bench_verify PRIVATE VEXMOOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}" VEXMOOR_BINARY_DIR="${CMAKE_BINARY_DIR}")
endif()
if(TARGET bench_runs)
  target_compile_definitions(bench_runs PRIVATE VEXMOOR_BINARY_DIR="${CMAKE_BINARY_DIR}")
endif()
