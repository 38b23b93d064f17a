# Runs: run files and the run store, the recorder of every game, the replay host, replaying and digests,
# the run player (watching, verifying), and the run commands.
file(GLOB_RECURSE RUNS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/runs/*.cpp)
add_library(vexruns STATIC ${RUNS_SOURCES})
target_compile_options(vexruns PRIVATE ${VEXMOOR_WARNINGS})
target_link_libraries(vexruns PUBLIC ${VEXMOOR_GAME_LIB})
target_link_libraries(vexmoor PRIVATE vexruns)
foreach(target test_runs test_replay fuzzreplay_run_file fuzz_run_file)
  if(TARGET ${target})
    target_link_libraries(${target} PRIVATE vexruns)
  endif()
endforeach()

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
  target_compile_definitions(bench_runs PRIVATE VEXMOOR_BINARY_DIR="${CMAKE_BINARY_DIR}")
endif()
