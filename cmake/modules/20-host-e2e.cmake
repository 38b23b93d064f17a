# The real host under X: a small application opens its window and is closed by a window-manager request.
if(VEXMOOR_TESTS)
  add_executable(host_window_app ${CMAKE_SOURCE_DIR}/tests/e2e/host_window_app.cpp)
  target_compile_options(host_window_app PRIVATE ${VEXMOOR_WARNINGS})
  target_link_libraries(host_window_app PRIVATE tarvek)
  add_test(NAME e2e_host_window COMMAND sh ${CMAKE_SOURCE_DIR}/tests/e2e/host_window.sh $<TARGET_FILE:host_window_app>)
  set_tests_properties(e2e_host_window PROPERTIES RESOURCE_LOCK x_focus ENVIRONMENT "ALSOFT_DRIVERS=null")
endif()
