// Runs a fuzz entry point without libFuzzer: over every file of a corpus
// directory, then over a fixed number of pseudo-random mutations of them, so
// that builds without a fuzzing compiler still exercise the target (under the
// sanitizers in CI). Usage: replay CORPUS_DIR [MUTATIONS [DICTIONARY]]
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Input = std::vector<std::uint8_t>;

// A dictionary in libFuzzer's format: one "text" per line, optionally named
// (name="text"), with \\, \" and \xNN escapes; "#" starts a comment line.
std::vector<Input> read_dictionary(const char* path) {
  std::vector<Input> words;
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "cannot read the dictionary %s\n", path);
    std::exit(2);
  }
  for (std::string line; std::getline(in, line);) {
    const std::size_t open = line.find('"');
    const std::size_t close = line.rfind('"');
    if (line.starts_with('#') || open == std::string::npos || close == open) continue;
    Input word;
    for (std::size_t i = open + 1; i < close; ++i) {
      if (line[i] != '\\' || i + 1 >= close) {
        word.push_back(static_cast<std::uint8_t>(line[i]));
      } else if (line[i + 1] == 'x' && i + 3 < close) {
        std::uint8_t byte = 0;
        std::from_chars(line.data() + i + 2, line.data() + i + 4, byte, 16);
        word.push_back(byte);
        i += 3;
      } else {
        word.push_back(static_cast<std::uint8_t>(line[++i]));
      }
    }
    words.push_back(std::move(word));
  }
  return words;
}

void run(const Input& input) { LLVMFuzzerTestOneInput(input.data(), input.size()); }

Input mutate(Input input, const std::vector<Input>& dictionary, std::mt19937& random) {
  const auto pick = [&](std::size_t bound) {
    return bound == 0 ? std::size_t{0} : std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
  };
  const std::size_t steps = 1 + pick(4);
  for (std::size_t step = 0; step < steps; ++step) {
    switch (pick(5)) {
      case 0:  // flip a byte
        if (!input.empty()) input[pick(input.size())] ^= static_cast<std::uint8_t>(1 + pick(255));
        break;
      case 1: {  // insert a dictionary word
        if (dictionary.empty()) break;
        const Input& word = dictionary[pick(dictionary.size())];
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
    std::fprintf(stderr, "usage: %s CORPUS_DIR [MUTATIONS [DICTIONARY]]\n", argv[0]);
    return 2;
  }
  const long mutations = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 4000;
  const std::vector<Input> dictionary = argc > 3 ? read_dictionary(argv[3]) : std::vector<Input>{};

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
    run(mutate(corpus[std::uniform_int_distribution<std::size_t>(0, corpus.size() - 1)(random)], dictionary,
               random));
  }
  std::printf("%zu corpus inputs and %ld mutations ran\n", files.size(), mutations);
  return 0;
}
