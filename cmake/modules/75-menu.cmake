# The real game from its main menu under X: keyboard navigation judged by window dumps (xwd, x11-apps).
if(VEXMOOR_TESTS)
  add_executable(xwd_pixel ${CMAKE_SOURCE_DIR}/tests/e2e/xwd_pixel.cpp)
  target_compile_options(xwd_pixel PRIVATE ${VEXMOOR_WARNINGS})
  add_test(NAME e2e_menu COMMAND ${VEXMOOR_OWN_DISPLAY} sh ${CMAKE_SOURCE_DIR}/tests/e2e/menu_e2e.sh $<TARGET_FILE:vexmoor> $<TARGET_FILE:xwd_pixel>)
  set_tests_properties(e2e_menu PROPERTIES RESOURCE_LOCK x_focus ENVIRONMENT "ALSOFT_DRIVERS=null" TIMEOUT 120)
endif()
