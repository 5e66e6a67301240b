# Fuzz targets for the bridge's readers of page input. With clang they build as
# libFuzzer programs; with any other compiler each builds with a replay driver
# that runs the committed corpus and a few thousand deterministic mutations as
# an ordinary test, so every build exercises them.
set(TALVENOR_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
foreach(target IN ITEMS scheme_request fallback_record)
  set(name talvenor_fuzz_${target})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_executable(${name} ${TALVENOR_FUZZ_DIR}/${target}_fuzz.cpp)
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    # libFuzzer adds what it finds to the first directory: keep that out of the source tree.
    set(scratch ${CMAKE_CURRENT_BINARY_DIR}/fuzz_corpus/${target})
    file(MAKE_DIRECTORY ${scratch})
    set(test_name fuzz_${target})
    add_test(NAME ${test_name} COMMAND ${name} -runs=4000 -seed=1 ${scratch} ${TALVENOR_FUZZ_DIR}/corpus/${target})
  else()
    add_executable(${name} ${TALVENOR_FUZZ_DIR}/${target}_fuzz.cpp ${TALVENOR_FUZZ_DIR}/replay_main.cpp)
    set(test_name fuzz_${target}_replay)
    add_test(NAME ${test_name} COMMAND ${name} ${TALVENOR_FUZZ_DIR}/corpus/${target} 4000)
  endif()
  target_link_libraries(${name} PRIVATE talvenor_core talvenor_warnings)
  set_tests_properties(${test_name} PROPERTIES LABELS fuzz)
endforeach()
