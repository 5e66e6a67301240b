#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>

#include "bridge/routing/argument_decoder.hpp"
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
struct ArgumentTraits<commands::ProgressState> {
  static std::expected<commands::ProgressState, std::string> decode(const nlohmann::json& value) {
    if (!value.is_object()) return std::unexpected(invalid_type(value, "struct ProgressBarState"));
    commands::ProgressState state;
    if (const auto status = value.find("status"); status != value.end() && !status->is_null()) {
      auto read = read_name(*status, commands::progress_status_names);
      if (!read) return std::unexpected(read.error());
      state.status = *read;
    }
    if (const auto progress = value.find("progress"); progress != value.end() && !progress->is_null()) {
      auto read = ArgumentTraits<std::uint64_t>::decode(*progress);
      if (!read) return std::unexpected(read.error());
      state.progress = *read;
    }
    return state;
  }
};

}  // namespace talvenor::bridge
