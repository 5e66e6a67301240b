# URLs parsed per second over the differential test's corpus.
add_executable(url_parse_bench ${CMAKE_CURRENT_LIST_DIR}/url_parse_bench.cpp)
target_link_libraries(url_parse_bench PRIVATE talvenor_url nlohmann_json::nlohmann_json benchmark::benchmark
                                              talvenor_warnings)
target_compile_definitions(url_parse_bench PRIVATE
  TALVENOR_URL_CORPUS="${PROJECT_SOURCE_DIR}/tests/url/corpus.json")
