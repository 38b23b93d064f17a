# The station tool: builds a station as the game does, without a window, and prints its summary (and a map).
add_executable(vexmoor-station
  ${CMAKE_SOURCE_DIR}/tools/station/main.cpp
  ${CMAKE_SOURCE_DIR}/tools/station/StationMap.cpp)
target_compile_options(vexmoor-station PRIVATE ${VEXMOOR_WARNINGS})
target_link_libraries(vexmoor-station PRIVATE ${VEXMOOR_GAME_LIB})
set_target_properties(vexmoor-station PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
# The world tests run the tool itself.
if(TARGET test_world)
  add_dependencies(test_world vexmoor-station)
endif()
