#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace talvenor::app {

// Live windows or web views by label. Each registry has its own lock, held for
// one lookup or change only.
template <class Record>
class LabelRegistry {
 public:
  bool contains(std::string_view label) const {
    std::lock_guard lock(records_mutex_);
    return records_.find(label) != records_.end();
  }

  std::optional<Record> find(std::string_view label) const {
    std::lock_guard lock(records_mutex_);
    auto found = records_.find(label);
    if (found == records_.end()) return std::nullopt;
    return found->second;
  }

  // False when the label is taken.
  bool insert(std::string label, Record record) {
    std::lock_guard lock(records_mutex_);
    return records_.try_emplace(std::move(label), std::move(record)).second;
  }

  // Copies of every record the predicate picks.
  std::vector<Record> find_all(const std::function<bool(const Record&)>& pick) const {
    std::vector<Record> found;
    std::lock_guard lock(records_mutex_);
    for (const auto& [label, record] : records_) {
      if (pick(record)) found.push_back(record);
    }
    return found;
  }

  // Removes and returns every record the predicate picks.
  std::vector<Record> remove_if(const std::function<bool(const Record&)>& pick) {
    std::vector<Record> removed;
    std::lock_guard lock(records_mutex_);
    for (auto it = records_.begin(); it != records_.end();) {
      if (pick(it->second)) {
        removed.push_back(std::move(it->second));
        it = records_.erase(it);
      } else {
        ++it;
      }
    }
    return removed;
  }

  std::size_t size() const {
    std::lock_guard lock(records_mutex_);
    return records_.size();
  }

  std::vector<std::string> labels() const {
    std::lock_guard lock(records_mutex_);
    std::vector<std::string> out;
    for (const auto& [label, record] : records_) out.push_back(label);
    return out;
  }

 private:
  mutable std::mutex records_mutex_;  // guards records_
  std::map<std::string, Record, std::less<>> records_;
};

}  // namespace talvenor::app
