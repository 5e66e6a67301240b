/*
 * Runs a table's command directly, with no router between, and flattens either kind of outcome,
 * ready or delivered through a sink, to one line of text that tests compare or unpack.
 */
#include "support/command_call.hpp"

#include <gtest/gtest.h>

namespace talvenor::testing {

std::string call_command(const commands::CommandTableFamily::Table& table, std::string_view command,
                         const nlohmann::json& args, std::string_view webview_label,
                         std::string_view window_label) {
  const auto found = table.find(command);
  // Without the "error " prefix, so a missing command can't pass for one that failed.
  if (found == table.end()) return "no command " + std::string(command);
  const bridge::Invocation invocation{
      .webview_label = std::string(webview_label),
      .webview = 1,
      .window_label = std::string(window_label),
      .command = std::string(command),
      .body = args,
      .headers = {},
      .grants = {},
      .sink = {},
  };
  auto outcome = found->second.run(invocation);
  if (const auto* result = outcome.ready())
    return *result ? "ok " + (*result)->dump() : "error " + result->error();
  // Answered through the sink, as the command's main-thread part does.
  std::string reply = "no reply";
  // The sink writes to a local by reference, so it must be called before this function returns.
  std::move(outcome).deliver(bridge::ReplySink([&reply](bridge::InvokeReply given) {
    if (!given.ok()) {
      reply = "error " + given.failure_value().get<std::string>();
      return;
    }
    const bridge::ReplyBody body = std::move(given).take_body();
    // Parsing and dumping drops whitespace but keeps key order: { "b": 1, "a": 2 } gives ok
    // {"b":1,"a":2}.
    reply = "ok " +
            (body.is_raw() ? std::string("<raw>") : nlohmann::ordered_json::parse(body.json_text()).dump());
  }));
  return reply;
}

nlohmann::json ok_value(const std::string& reply) {
  EXPECT_TRUE(reply.starts_with("ok ")) << reply;
  // EXPECT_TRUE doesn't end the function, so other replies leave here as JSON null, unparsed.
  if (!reply.starts_with("ok ")) return nullptr;
  return nlohmann::json::parse(reply.substr(3));
}

}  // namespace talvenor::testing
