# The coverage-guided fuzzing build: every object is compiled with libFuzzer's
# coverage hooks and with AddressSanitizer + UndefinedBehaviorSanitizer, and
# tests/fuzz links each fuzz target with libFuzzer's driver. It needs clang 16
# (Debian's clang-16 with libclang-rt-16-dev), used with the system's
# libstdc++, so the code fuzzed is the code shipped, against the same standard
# library, and libFuzzer (built against libstdc++) links cleanly.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR CMAKE_CXX_COMPILER_VERSION VERSION_LESS 16)
  message(FATAL_ERROR "TALVENOR_FUZZ needs clang 16 or later (found ${CMAKE_CXX_COMPILER_ID} "
                      "${CMAKE_CXX_COMPILER_VERSION}); configure with the fuzz preset")
endif()

# libstdc++ 12 enables <expected> only when __cpp_concepts announces 202002,
# the level that adds conditionally trivial special members (P0848). clang 16
# implements them but still announces 201907, so the header is switched off.
# Announce the level clang 16 has, and only after proving here that the
# special members it governs come out as <expected> needs them.
set(TALVENOR_CONCEPTS_LEVEL -U__cpp_concepts -D__cpp_concepts=202002L)
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS "-std=c++2b ${TALVENOR_CONCEPTS_LEVEL}")
string(REPLACE ";" " " CMAKE_REQUIRED_FLAGS "${CMAKE_REQUIRED_FLAGS}")
check_cxx_source_compiles([[
  #include <expected>
  #include <string>
  #include <type_traits>
  struct Owning { std::string text; ~Owning() {} };
  static_assert(std::is_trivially_destructible_v<std::expected<int, int>>);
  static_assert(std::is_trivially_copy_constructible_v<std::expected<int, int>>);
  static_assert(!std::is_trivially_destructible_v<std::expected<Owning, int>>);
  static_assert(!std::is_trivially_copy_constructible_v<std::expected<std::string, int>>);
  int main() {
    std::expected<std::string, int> value = std::unexpected(3);
    value = std::string("text");
    return value->size() == 4 ? 0 : 1;
  }]] TALVENOR_CLANG_CONDITIONALLY_TRIVIAL)
unset(CMAKE_REQUIRED_FLAGS)
if(NOT TALVENOR_CLANG_CONDITIONALLY_TRIVIAL)
  message(FATAL_ERROR "${CMAKE_CXX_COMPILER} cannot compile libstdc++'s <expected>: "
                      "conditionally trivial special members are missing")
endif()
add_compile_options(${TALVENOR_CONCEPTS_LEVEL})

add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
