# Two copies of the real game on one directory (the second refused, the save untouched) and a start after
# a crashed copy (its lock gone, stale temporary files removed).
if(VEXMOOR_TESTS)
  add_test(NAME e2e_two_copies
           COMMAND ${VEXMOOR_OWN_DISPLAY} sh ${CMAKE_SOURCE_DIR}/tests/e2e/two_copies.sh $<TARGET_FILE:vexmoor>)
  set_tests_properties(e2e_two_copies PROPERTIES RESOURCE_LOCK x_focus ENVIRONMENT "ALSOFT_DRIVERS=null" TIMEOUT 120)
endif()
