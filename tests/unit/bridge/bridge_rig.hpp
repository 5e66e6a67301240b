#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bridge/access/access_authority.hpp"
#include "bridge/callbacks/channel_family.hpp"
#include "bridge/routing/command_router.hpp"
#include "support/fake_webview_host.hpp"
#include "support/test_family.hpp"

namespace talvenor::bridge {

inline constexpr std::string_view rig_key = "ZZZZZZZZZZZZZZZZZZZZ";
inline constexpr platform::WebViewId rig_main = 1;

// Every command of the test family granted to every window and web view of
// the application's own pages, as the bridge window tests' grant file does.
inline AccessTables rig_access_tables() {
  const CommandGrant everywhere{
      .scope = std::nullopt, .windows = {"*"}, .webviews = {"*"}, .context = LocalContext{}};
  AccessTables tables;
  tables.allowed.emplace("plugin:test|echo", std::vector{everywhere});
  tables.allowed.emplace("plugin:test|echo_task", std::vector{everywhere});
  tables.allowed.emplace("plugin:test|stream", std::vector{everywhere});
  return tables;
}

// A router over the test family and the channel family, with one web view
// "main" whose pages come from https://app.talvenor.com. Commands run at once
// on the calling thread, or as tasks on the given spawner.
struct BridgeRig {
  BridgeRig() : BridgeRig(nullptr) {}
  explicit BridgeRig(TaskSpawner* tasks)
      : access(bridge::AccessAuthority::create(
                   {.base = url::Url::parse("https://app.talvenor.com/").value(), .app_schemes = {}},
                   rig_access_tables())
                   .value()) {
    webviews.add("main", rig_main, "main");
    (void)families.add(
        std::make_shared<testing::TestFamily>(tasks != nullptr ? *tasks : spawner, webviews, payloads));
    (void)families.add(std::make_shared<ChannelFamily>(payloads));
    router.emplace(CommandRouter::Parts{.invoke_key = std::string(rig_key),
                                        .access = access,
                                        .families = families,
                                        .webviews = webviews,
                                        .application_commands = {},
                                        .log = [this](std::string_view line) {
                                          const std::scoped_lock lock(log_mutex);
                                          log.emplace_back(line);
                                        }});
  }

  testing::FakeWebViewHost webviews;
  ChannelPayloadQueue payloads;
  testing::InlineSpawner spawner;
  bridge::AccessAuthority access;
  FamilyRegistry families;
  std::optional<CommandRouter> router;
  std::mutex log_mutex;  // guards log: calls may come from many threads
  std::vector<std::string> log;
};

}  // namespace talvenor::bridge
