# Runs the grant compiler on a bad grant file as the build does and checks
# that it fails, says where on standard error and writes no source.
# Inputs: COMPILER, GRANTS (the bad file), OUTPUT (a source path that must not
# appear), EXPECTED (the diagnostic after "GRANTS:").
file(REMOVE "${OUTPUT}")
execute_process(COMMAND "${COMPILER}" "${OUTPUT}" "${GRANTS}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE diagnostic)
if(status EQUAL 0)
  message(FATAL_ERROR "the grant compiler accepted ${GRANTS}")
endif()
if(NOT diagnostic STREQUAL "${GRANTS}:${EXPECTED}\n")
  message(FATAL_ERROR "expected \"${GRANTS}:${EXPECTED}\", got \"${diagnostic}\"")
endif()
if(EXISTS "${OUTPUT}")
  message(FATAL_ERROR "the grant compiler wrote ${OUTPUT} for a bad file")
endif()
