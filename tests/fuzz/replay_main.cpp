// Runs a fuzz entry point without libFuzzer: over every file of a corpus
// directory, then over a fixed number of pseudo-random mutations of them, so
// that builds without a fuzzing compiler still exercise the target (under the
// sanitizers in CI). Usage: replay CORPUS_DIR [MUTATIONS]
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Input = std::vector<std::uint8_t>;

// Fragments that matter to the readers under test.
constexpr std::string_view dictionary[] = {
    "%",
    "%2",
    "%7C",
    "%FF",
    "+",
    "-",
    "\n",
    "\r\n",
    "{",
    "}",
    "[",
    "]",
    "\"",
    ":",
    ",",
    "\\",
    "'",
    "null",
    "true",
    "4294967295",
    "4294967296",
    "\xC3\xA9",
    "\xFF",
    "\t",
    ";",
    "=",
    "Content-Type: ",
    "Origin: ",
    "Varlo-Callback: ",
    "Varlo-Error: ",
    "Varlo-Invoke-Key: ",
    "application/json",
    "\"cmd\"",
    "\"options\"",
    "\"headers\"",
    "\"payload\"",
};

void run(const Input& input) { LLVMFuzzerTestOneInput(input.data(), input.size()); }

Input mutate(Input input, std::mt19937& random) {
  const auto pick = [&](std::size_t bound) {
    return bound == 0 ? std::size_t{0} : std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
  };
  const std::size_t steps = 1 + pick(4);
  for (std::size_t step = 0; step < steps; ++step) {
    switch (pick(5)) {
      case 0:  // flip a byte
        if (!input.empty()) input[pick(input.size())] ^= static_cast<std::uint8_t>(1 + pick(255));
        break;
      case 1: {  // insert a dictionary fragment
        const std::string_view word = dictionary[pick(std::size(dictionary))];
        input.insert(input.begin() + static_cast<std::ptrdiff_t>(pick(input.size() + 1)), word.begin(),
                     word.end());
        break;
      }
      case 2:  // erase a run
        if (!input.empty()) {
          const std::size_t at = pick(input.size());
          const std::size_t length = 1 + pick(std::min<std::size_t>(16, input.size() - at));
          input.erase(input.begin() + static_cast<std::ptrdiff_t>(at),
                      input.begin() + static_cast<std::ptrdiff_t>(at + length));
        }
        break;
      case 3:  // duplicate a run
        if (!input.empty()) {
          const std::size_t at = pick(input.size());
          const Input run_copy(input.begin() + static_cast<std::ptrdiff_t>(at),
                               input.begin() + static_cast<std::ptrdiff_t>(std::min(input.size(), at + 32)));
          input.insert(input.begin() + static_cast<std::ptrdiff_t>(pick(input.size() + 1)), run_copy.begin(),
                       run_copy.end());
        }
        break;
      default:  // cut the tail
        input.resize(pick(input.size() + 1));
    }
  }
  return input;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR [MUTATIONS]\n", argv[0]);
    return 2;
  }
  const long mutations = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 4000;

  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::ranges::sort(files);  // the same order, and so the same mutations, on every run
  std::vector<Input> corpus;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    run(corpus.back());
  }
  if (corpus.empty()) corpus.emplace_back();

  std::mt19937 random(20240611u);
  for (long i = 0; i < mutations; ++i) {
    run(mutate(corpus[std::uniform_int_distribution<std::size_t>(0, corpus.size() - 1)(random)], random));
  }
  std::printf("%zu corpus inputs and %ld mutations ran\n", files.size(), mutations);
  return 0;
}
