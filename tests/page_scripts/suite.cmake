# Behaviour tests of the injected page scripts, run under node with a fake page.
add_executable(write_page_scripts ${CMAKE_CURRENT_LIST_DIR}/write_page_scripts.cpp)
target_link_libraries(write_page_scripts PRIVATE talvenor_commands talvenor_warnings)

add_test(NAME page_scripts.node
  COMMAND ${CMAKE_COMMAND}
          -DWRITER=$<TARGET_FILE:write_page_scripts>
          -DOUT_DIR=${CMAKE_CURRENT_BINARY_DIR}/page_scripts
          -DTEST_FILE=${CMAKE_CURRENT_LIST_DIR}/page_scripts.test.mjs
          -P ${CMAKE_CURRENT_LIST_DIR}/run_node_tests.cmake)
# Without node outside CI the runner prints this marker and the test counts as skipped.
set_tests_properties(page_scripts.node PROPERTIES
  LABELS page_scripts
  SKIP_REGULAR_EXPRESSION "page_scripts.node: SKIPPED")
