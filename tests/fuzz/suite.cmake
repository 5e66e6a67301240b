# Fuzz targets for the readers of page and build input. In the fuzz build
# (preset "fuzz", scripts/fuzz) each links with libFuzzer, which scripts/fuzz
# runs. In every other build each links with a replay driver that runs the
# committed corpus and a few thousand deterministic mutations, drawn with the
# target's dictionary, as an ordinary test, so every build exercises them.
set(TALVENOR_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(TALVENOR_FUZZ_TARGETS scheme_request fallback_record window_options url grant_file router)
foreach(target IN LISTS TALVENOR_FUZZ_TARGETS)
  set(name talvenor_fuzz_${target})
  if(TALVENOR_FUZZ)
    add_executable(${name} ${TALVENOR_FUZZ_DIR}/${target}_fuzz.cpp)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${name} ${TALVENOR_FUZZ_DIR}/${target}_fuzz.cpp ${TALVENOR_FUZZ_DIR}/replay_main.cpp)
    set(test_name fuzz_${target}_replay)
    add_test(NAME ${test_name}
             COMMAND ${name} ${TALVENOR_FUZZ_DIR}/corpus/${target} 4000 ${TALVENOR_FUZZ_DIR}/dict/${target}.dict)
    set_tests_properties(${test_name} PROPERTIES LABELS fuzz)
  endif()
  target_include_directories(${name} PRIVATE ${TALVENOR_FUZZ_DIR} ${TALVENOR_FUZZ_DIR}/..)
  target_link_libraries(${name} PRIVATE talvenor_app talvenor_warnings)
endforeach()
target_sources(talvenor_fuzz_router PRIVATE ${TALVENOR_FUZZ_DIR}/../support/fake_webview_host.cpp
                                           ${TALVENOR_FUZZ_DIR}/../support/fake_runtime.cpp
                                           ${TALVENOR_FUZZ_DIR}/../support/fake_native.cpp
                                           ${TALVENOR_FUZZ_DIR}/../support/fake_windows.cpp)
