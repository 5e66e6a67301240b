# Runs compare.mjs with node. Node is looked up when the test runs, so a
# machine without it is told so plainly: CI (CI set) fails, a developer's
# machine skips.
find_program(NODE_EXECUTABLE NAMES node nodejs)
if(NOT NODE_EXECUTABLE)
  if(DEFINED ENV{CI} AND NOT "$ENV{CI}" STREQUAL "" AND NOT "$ENV{CI}" STREQUAL "false")
    message(FATAL_ERROR "url.differential: node is required in CI (CI=$ENV{CI}) but was not found on PATH")
  endif()
  message("url.differential: SKIPPED: node not found on PATH; install nodejs to run the comparison")
  return()
endif()
execute_process(
  COMMAND ${NODE_EXECUTABLE} ${SCRIPT_DIR}/compare.mjs ${URL_DUMP} ${SCRIPT_DIR}/corpus.json
          ${SCRIPT_DIR}/known_differences.json
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "url.differential: our parser and node's URL disagree (see above)")
endif()
