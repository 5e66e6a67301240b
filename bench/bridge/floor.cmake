# The bare WebKitGTK floor of the bridge benchmark. The benchmark builds it,
# and so do the tests, which keep its harness working.
include_guard(GLOBAL)
add_executable(talvenor_bridge_floor ${CMAKE_CURRENT_LIST_DIR}/floor_main.cpp
               ${PROJECT_SOURCE_DIR}/tests/support/test_family.cpp)
target_include_directories(talvenor_bridge_floor PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(talvenor_bridge_floor PRIVATE talvenor_program nlohmann_json::nlohmann_json talvenor_warnings)
# In the benchmarks' folder of the build, whichever includes this first, where
# scripts/bench-bridge looks for it.
set_target_properties(talvenor_bridge_floor PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
