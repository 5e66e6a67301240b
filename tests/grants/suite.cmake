# The grant compiler refuses a bad grant file the way the build reports it:
# non-zero status and "FILE:LINE:COLUMN: message".
add_test(NAME grants.bad_file_fails_the_build
  COMMAND ${CMAKE_COMMAND}
          -DCOMPILER=$<TARGET_FILE:talvenor_grant_compiler>
          -DGRANTS=${CMAKE_CURRENT_LIST_DIR}/unknown_member.json
          -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/refused_grants.cpp
          "-DEXPECTED=4:39: unknown field `window`, expected one of `command`, `windows`, `webviews`, `context`"
          -P ${CMAKE_CURRENT_LIST_DIR}/check_refused.cmake)
set_tests_properties(grants.bad_file_fails_the_build PROPERTIES LABELS unit)
