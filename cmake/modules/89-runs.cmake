# Runs: the recorder of every game, the run player (watching, verifying), and the run commands. The run
# player drives the game on the replay runner's headless host, so that library holds those files too.
file(GLOB RUNS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/runs/*.cpp)
add_library(vexruns STATIC ${RUNS_SOURCES} ${CMAKE_SOURCE_DIR}/tools/replay/ReplayHost.cpp
            ${CMAKE_SOURCE_DIR}/tools/replay/Digest.cpp)
target_compile_options(vexruns PRIVATE ${VEXMOOR_WARNINGS})
target_include_directories(vexruns PUBLIC ${CMAKE_SOURCE_DIR}/tools)
target_link_libraries(vexruns PUBLIC ${VEXMOOR_GAME_LIB})
target_link_libraries(vexmoor PRIVATE vexruns)
if(TARGET test_runs)
  target_link_libraries(test_runs PRIVATE vexruns)
  add_dependencies(test_runs vexmoor vexmoor-replay)
endif()
