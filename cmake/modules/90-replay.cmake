# The replay runner: the real game headless on an input script, built beside the game and its data; the
# replay tests run it.
file(GLOB REPLAY_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/replay/*.cpp)
add_executable(vexmoor-replay ${REPLAY_SOURCES})
target_compile_options(vexmoor-replay PRIVATE ${VEXMOOR_WARNINGS})
target_link_libraries(vexmoor-replay PRIVATE ${VEXMOOR_GAME_LIB})
set_target_properties(vexmoor-replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_dependencies(vexmoor-replay vexmoor-data)
if(TARGET test_replay)
  add_dependencies(test_replay vexmoor-replay)
endif()
