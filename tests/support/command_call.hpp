#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "commands/command_table_family.hpp"

namespace talvenor::testing {

// Calls one command of a family's table from web view `webview_label` (with
// id 1) in window `window_label`, on this thread, and gives its reply as
// "ok JSON" or "error TEXT".
std::string call_command(const commands::CommandTableFamily::Table& table, std::string_view command,
                         const nlohmann::json& args, std::string_view webview_label = "main",
                         std::string_view window_label = "main");

// The JSON of an "ok" reply; fails the test otherwise.
nlohmann::json ok_value(const std::string& reply);

}  // namespace talvenor::testing
