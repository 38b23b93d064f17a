# The real host under X: a small application opens its window and is closed by a window-manager request;
# the host's window operations are tested on the display by a test program of their own.
if(VEXMOOR_TESTS)
  add_executable(host_window_app ${CMAKE_SOURCE_DIR}/tests/e2e/host_window_app.cpp)
  target_compile_options(host_window_app PRIVATE ${VEXMOOR_WARNINGS})
  target_link_libraries(host_window_app PRIVATE tarvek-desktop)
  add_test(NAME e2e_host_window COMMAND ${VEXMOOR_OWN_DISPLAY} sh ${CMAKE_SOURCE_DIR}/tests/e2e/host_window.sh $<TARGET_FILE:host_window_app>)
  set_tests_properties(e2e_host_window PROPERTIES RESOURCE_LOCK x_focus ENVIRONMENT "ALSOFT_DRIVERS=null")

  # Windows titled like the game's and keys sent to them: a display of its own, one such test at a time.
  add_executable(host_window_test ${CMAKE_SOURCE_DIR}/tests/e2e/host_window_test.cpp)
  target_compile_options(host_window_test PRIVATE ${VEXMOOR_WARNINGS})
  target_link_libraries(host_window_test PRIVATE tarvek-desktop GTest::gtest GTest::gtest_main)
  add_test(NAME e2e_host_window_ops COMMAND ${VEXMOOR_OWN_DISPLAY} $<TARGET_FILE:host_window_test>)
  set_tests_properties(e2e_host_window_ops PROPERTIES RESOURCE_LOCK x_focus ENVIRONMENT "ALSOFT_DRIVERS=null")
endif()
