// URLs parsed per second. Each corpus entry is parsed the way a page's
// `new URL(input, base)` does it: the base text first, then the input against
// it, so the figure compares with the JavaScript loop in node_url_bench.mjs.
// Both sides are timed by the wall clock.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "url/url.hpp"

namespace {

using talvenor::url::Url;

struct Entry {
  std::string input;
  std::optional<std::string> base;
};

std::vector<Entry> load_corpus() {
  std::ifstream file(TALVENOR_URL_CORPUS);
  const auto json = nlohmann::json::parse(file, nullptr, false);
  std::vector<Entry> entries;
  if (!json.is_array()) {
    std::cerr << "url_parse_bench: cannot read " << TALVENOR_URL_CORPUS << "\n";
    return entries;
  }
  for (const auto& item : json) {
    Entry entry{item.at(0).get<std::string>(), std::nullopt};
    if (item.size() > 1 && !item.at(1).is_null()) entry.base = item.at(1).get<std::string>();
    entries.push_back(std::move(entry));
  }
  return entries;
}

bool parse_entry(const Entry& entry) {
  if (!entry.base) {
    auto url = Url::parse(entry.input);
    benchmark::DoNotOptimize(url);
    return url.has_value();
  }
  const auto base = Url::parse(*entry.base);
  if (!base) return false;
  auto url = Url::parse(entry.input, *base);
  benchmark::DoNotOptimize(url);
  return url.has_value();
}

const std::vector<Entry>& corpus() {
  static const std::vector<Entry> entries = load_corpus();
  return entries;
}

// The entries that parse, so that failures (which a script sees as thrown
// exceptions) do not weigh on the figure.
const std::vector<Entry>& valid_corpus() {
  static const std::vector<Entry> entries = [] {
    std::vector<Entry> valid;
    for (const auto& entry : corpus()) {
      if (parse_entry(entry)) valid.push_back(entry);
    }
    return valid;
  }();
  return entries;
}

void run(benchmark::State& state, const std::vector<Entry>& entries) {
  for (auto _ : state) {
    for (const auto& entry : entries) benchmark::DoNotOptimize(parse_entry(entry));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(entries.size()));
  state.counters["corpus"] = static_cast<double>(entries.size());
}

void BM_ParseCorpus(benchmark::State& state) { run(state, corpus()); }
void BM_ParseValidCorpus(benchmark::State& state) { run(state, valid_corpus()); }

void BM_ParseEntryUrl(benchmark::State& state) {
  for (auto _ : state) {
    auto url = Url::parse("https://app.talvenor.com/");
    benchmark::DoNotOptimize(url);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// A domain that is not ASCII goes through the UTS #46 mapping.
void BM_ParseInternationalDomain(benchmark::State& state) {
  for (auto _ : state) {
    auto url = Url::parse("https://b\u00FCcher.example/");
    benchmark::DoNotOptimize(url);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_ResolveAgainstParsedBase(benchmark::State& state) {
  const Url base = *Url::parse("https://app.talvenor.com/");
  for (auto _ : state) {
    auto url = Url::parse("settings", base);
    benchmark::DoNotOptimize(url);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

BENCHMARK(BM_ParseCorpus)->UseRealTime();
BENCHMARK(BM_ParseValidCorpus)->UseRealTime();
BENCHMARK(BM_ParseEntryUrl)->UseRealTime();
BENCHMARK(BM_ParseInternationalDomain)->UseRealTime();
BENCHMARK(BM_ResolveAgainstParsedBase)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
