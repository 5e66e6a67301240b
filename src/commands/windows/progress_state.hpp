#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>

#include "bridge/json/json_record.hpp"
#include "bridge/json/name_table.hpp"
#include "platform/native_window.hpp"

namespace talvenor::commands {

// A task-bar progress argument: an object with optional "status" and
// "progress" (percent); what is absent is left as shown.
using ProgressState = platform::ProgressBar;

inline constexpr bridge::NameTable<ProgressState::Status, 5> progress_status_names = {{
    {"none", ProgressState::Status::none},
    {"normal", ProgressState::Status::normal},
    {"indeterminate", ProgressState::Status::indeterminate},
    {"paused", ProgressState::Status::paused},
    {"error", ProgressState::Status::error},
}};

}  // namespace talvenor::commands

namespace talvenor::bridge {

template <>
struct ArgumentTraits<commands::ProgressState::Status> {
  static std::expected<commands::ProgressState::Status, std::string> decode(const nlohmann::json& value) {
    return read_name(value, commands::progress_status_names);
  }
};

template <>
struct ArgumentTraits<commands::ProgressState> {
  static constexpr auto fields = std::tuple{
      bridge::optional("status", &commands::ProgressState::status),
      bridge::optional("progress", &commands::ProgressState::progress),
  };
  static std::expected<commands::ProgressState, std::string> decode(const nlohmann::json& value) {
    return read_record<commands::ProgressState>(value, fields, {.expected = "struct ProgressBarState"});
  }
};

}  // namespace talvenor::bridge
