# The real game's loading screen under X: spinner, logo and "Loading..." judged from window dumps (xwd).
# xwd_pixel (the pixel reader of window dumps) comes from the menu module, included after this one.
if(VEXMOOR_TESTS)
  add_test(NAME e2e_loading_screen
           COMMAND ${VEXMOOR_OWN_DISPLAY} sh ${CMAKE_SOURCE_DIR}/tests/e2e/loading_screen.sh $<TARGET_FILE:vexmoor> $<TARGET_FILE:xwd_pixel>)
  set_tests_properties(e2e_loading_screen PROPERTIES RESOURCE_LOCK x_focus ENVIRONMENT "ALSOFT_DRIVERS=null"
                       TIMEOUT 120)
endif()
