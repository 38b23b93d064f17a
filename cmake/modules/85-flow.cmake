# The real game played from its main menu under X: station 1 completed by keyboard, the "Level Complete"
# banner judged from window dumps (xwd), and the saved state checked for the score and the progress.
# xwd_pixel (the pixel reader of window dumps) comes from the menu module.
if(VEXMOOR_TESTS)
  add_test(NAME e2e_flow
           COMMAND ${VEXMOOR_OWN_DISPLAY} sh ${CMAKE_SOURCE_DIR}/tests/e2e/flow_e2e.sh $<TARGET_FILE:vexmoor> $<TARGET_FILE:xwd_pixel>)
  set_tests_properties(e2e_flow PROPERTIES RESOURCE_LOCK x_focus ENVIRONMENT "ALSOFT_DRIVERS=null" TIMEOUT 180)
endif()
