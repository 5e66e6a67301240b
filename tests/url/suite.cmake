# The URL parser's differential test against the JavaScript engine's URL class.
add_executable(url_dump ${CMAKE_CURRENT_LIST_DIR}/url_dump.cpp)
target_link_libraries(url_dump PRIVATE talvenor_url nlohmann_json::nlohmann_json talvenor_warnings)

add_test(NAME url.differential
  COMMAND ${CMAKE_COMMAND}
          -DURL_DUMP=$<TARGET_FILE:url_dump>
          -DSCRIPT_DIR=${CMAKE_CURRENT_LIST_DIR}
          -P ${CMAKE_CURRENT_LIST_DIR}/run_differential.cmake)
# Without node outside CI the runner prints this marker and the test counts as skipped.
set_tests_properties(url.differential PROPERTIES
  LABELS url
  SKIP_REGULAR_EXPRESSION "url.differential: SKIPPED")
