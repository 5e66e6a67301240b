# Renders the page scripts for sample settings, then runs their behaviour tests
# under node. Inputs: WRITER (the writing tool), OUT_DIR, TEST_FILE.
find_program(NODE_PROGRAM node)
if(NOT NODE_PROGRAM)
  if(DEFINED ENV{CI})
    message(FATAL_ERROR "page_scripts.node: node was not found, and CI needs the page script tests to run")
  endif()
  # Outside CI this marker makes CTest count the test as skipped.
  message("page_scripts.node: SKIPPED (node was not found)")
  return()
endif()

execute_process(COMMAND "${WRITER}" "${OUT_DIR}" RESULT_VARIABLE written)
if(NOT written EQUAL 0)
  message(FATAL_ERROR "page_scripts.node: writing the rendered scripts failed (${written})")
endif()

set(ENV{PAGE_SCRIPTS_DIR} "${OUT_DIR}")
execute_process(COMMAND "${NODE_PROGRAM}" --test "${TEST_FILE}" RESULT_VARIABLE tested)
if(NOT tested EQUAL 0)
  message(FATAL_ERROR "page_scripts.node: the page script tests failed (${tested})")
endif()
