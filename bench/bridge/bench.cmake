# The bridge benchmark: one page-side harness run against the shell with the
# test family granted (by the bridge window tests' grant file) and against a
# bare WebKitGTK floor (scripts/bench-bridge).
set(TALVENOR_BRIDGE_BENCH_PORT 47393)

add_executable(talvenor_bridge_bench ${PROJECT_SOURCE_DIR}/tests/window/bridge_e2e_main.cpp
               ${PROJECT_SOURCE_DIR}/tests/support/test_family.cpp)
target_include_directories(talvenor_bridge_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(talvenor_bridge_bench PRIVATE
  TALVENOR_ENTRY_URL_TEXT="http://127.0.0.1:${TALVENOR_BRIDGE_BENCH_PORT}/")
target_link_libraries(talvenor_bridge_bench PRIVATE talvenor_program nlohmann_json::nlohmann_json talvenor_warnings)
talvenor_compile_grants(talvenor_bridge_bench ${PROJECT_SOURCE_DIR}/tests/window/grants/bridge_e2e.json)

include(${PROJECT_SOURCE_DIR}/bench/bridge/floor.cmake)
