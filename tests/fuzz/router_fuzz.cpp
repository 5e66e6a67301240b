// Fuzz entry point for command routing and the argument decoding of every
// command family the program registers. Each line of the input is one call
// from the "main" web view of one of the application's own pages, with the
// run's invoke key:
//   COMMAND [TAB BODY [TAB Name: value]...]
// The body goes as JSON when it parses, otherwise as raw bytes. Every command
// the input names is granted, so that calls get past the access gate into the
// families; commands run at once on the calling thread. The lines of one
// input share the event bus, so listeners registered by one call are there
// for the next.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/access/access_authority.hpp"
#include "bridge/callbacks/channel_family.hpp"
#include "bridge/callbacks/channel_payload_queue.hpp"
#include "bridge/routing/command_router.hpp"
#include "bridge/routing/family_registry.hpp"
#include "commands/core_families.hpp"
#include "commands/events/event_bus.hpp"
#include "commands/resources/resource_table_registry.hpp"
#include "fuzz_text.hpp"
#include "presentation/menu_commands/menu_click_channels.hpp"
#include "presentation/menu_commands/menu_family.hpp"
#include "presentation/menus/menu_registry.hpp"
#include "support/fake_runtime.hpp"
#include "support/fake_webview_host.hpp"
#include "support/fake_windows.hpp"
#include "support/test_family.hpp"
#include "url/url.hpp"

namespace {

namespace bridge = talvenor::bridge;
using talvenor::fuzz::take_field;
using talvenor::fuzz::take_line;

constexpr std::string_view run_key = "fuzzfuzzfuzzfuzzfuzz";

struct Call {
  std::string command;
  bridge::InvokeBody body;
  talvenor::platform::Headers headers;
};

std::vector<Call> calls_of(std::string_view input) {
  std::vector<Call> calls;
  while (!input.empty()) {
    std::string_view line = take_line(input);
    Call call{
        .command = std::string(take_field(line, '\t')), .body = nlohmann::json::object(), .headers = {}};
    if (!line.empty() || call.command.empty()) {
      const std::string_view body = take_field(line, '\t');
      auto json = nlohmann::json::parse(body, nullptr, false);
      if (json.is_discarded()) {
        call.body = std::vector<std::uint8_t>(body.begin(), body.end());
      } else {
        call.body = std::move(json);
      }
    }
    while (!line.empty()) call.headers.push_back(talvenor::fuzz::header_of(take_field(line, '\t')));
    calls.push_back(std::move(call));
  }
  return calls;
}

bridge::AccessTables grants_for(const std::vector<Call>& calls) {
  const bridge::CommandGrant everywhere{
      .scope = std::nullopt, .windows = {"*"}, .webviews = {"*"}, .context = bridge::LocalContext{}};
  bridge::AccessTables tables;
  for (const auto& call : calls) tables.allowed.try_emplace(call.command, std::vector{everywhere});
  return tables;
}

// The program's families over a display-free runtime and web view host. The
// families are made once (they render their page scripts); each input gets a
// new event bus and new resource tables in the same places, which the
// families reach by reference, and two channel messages waiting for "main"
// (ids 0 and 1), so that every input runs from the same state.
struct Rig {
  Rig() {
    webviews.add("main", 1, "main");
    window = windows->open("main");
    auto core = talvenor::commands::make_core_families({
        .events = *events,
        .tasks = spawner,
        .resources = *resources,
        .path = {.folders = [] { return talvenor::platform::UserFolders{}; },
                 .identifier = "com.talvenor.app"},
        .app = {.facts = {.name = "Talvenor", .version = "1.0.0", .identifier = "com.talvenor.app"},
                .runtime = *runtime,
                .resources = *resources,
                .registry = windows->registry()},
        .windows = windows->services(),
        .menu_commands = talvenor::presentation::menu_commands({
            .resources = *resources,
            .registry = *menus,
            .host = *runtime,
            .runtime = *runtime,
            .webviews = webviews,
            .windows = windows->registry(),
            .payloads = payloads,
            .clicks = *clicks,
            .window_menus = *window_menus,
            .default_menu = {.product_name = "Talvenor", .app_name = "Talvenor", .version = "1.0.0"},
        }),
    });
    if (!core) __builtin_trap();
    for (auto& family : *core) (void)families.add(std::move(family));
    (void)families.add(std::make_shared<bridge::ChannelFamily>(payloads));
  }

  void reset() {
    events.emplace(webviews);
    // Ids counted from 1, not drawn at random, so that an input replays alike.
    resources.emplace([next = talvenor::commands::ResourceId{0}]() mutable { return ++next; });
    menus.emplace([](talvenor::presentation::MenuActivation) {});
    // Windows closed, resized or made by the last input come back as they
    // were: a new runtime in the same place, which the families reach by
    // reference, with the same "main" window.
    windows.reset();
    runtime.emplace();
    windows.emplace(*runtime, *resources);
    window_menus.emplace(*runtime);
    clicks.emplace(*runtime);
    window = windows->open("main");
    webviews.clear_scripts();
    payloads.discard("main");
    const auto live = [] { return true; };
    (void)payloads.store("main", 1, bridge::ReplyBody::json("\"waiting\""), live);
    (void)payloads.store("main", 1, bridge::ReplyBody::raw({0, 1, 2}), live);
  }

  inline static const talvenor::url::Url page =
      talvenor::url::Url::parse("https://app.talvenor.com/plan").value();
  std::optional<talvenor::testing::FakeRuntime> runtime{std::in_place};
  talvenor::testing::FakeWebViewHost webviews;
  talvenor::platform::WindowId window = 0;
  std::optional<talvenor::commands::ResourceTableRegistry> resources{std::in_place};
  std::optional<talvenor::testing::FakeWindows> windows{std::in_place, *runtime, *resources};
  std::optional<talvenor::commands::EventBus> events{std::in_place, webviews};
  std::optional<talvenor::presentation::MenuRegistry> menus{std::in_place,
                                                            [](talvenor::presentation::MenuActivation) {}};
  std::optional<talvenor::presentation::MenuClickChannels> clicks{std::in_place, *runtime};
  std::optional<talvenor::presentation::WindowMenus> window_menus{std::in_place, *runtime};
  talvenor::testing::InlineSpawner spawner;
  bridge::ChannelPayloadQueue payloads;
  bridge::FamilyRegistry families;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Rig rig;
  rig.reset();
  std::vector<Call> calls = calls_of(talvenor::fuzz::text_of(data, size));
  const auto access =
      bridge::AccessAuthority::create({.base = Rig::page, .app_schemes = {}}, grants_for(calls));
  if (!access) __builtin_trap();
  const bridge::CommandRouter router({.invoke_key = std::string(run_key),
                                      .access = *access,
                                      .families = rig.families,
                                      .webviews = rig.webviews,
                                      .application_commands = {},
                                      .log = [](std::string_view) { __builtin_trap(); }});
  for (auto& call : calls) {
    auto replies = std::make_shared<int>(0);
    bool well_formed = true;
    router.dispatch("main",
                    bridge::InvokeMessage{.command = std::move(call.command),
                                          .callback = 1,
                                          .error = 2,
                                          .origin = Rig::page,
                                          .body = std::move(call.body),
                                          .headers = std::move(call.headers),
                                          .invoke_key = std::string(run_key)},
                    bridge::ReplySink([replies, &well_formed](bridge::InvokeReply reply) {
                      ++*replies;
                      // A failure reaches the page as a text.
                      if (!reply.ok()) {
                        const auto& value = reply.failure_value();
                        well_formed = value.is_string() && !value.get_ref<const std::string&>().empty();
                      }
                    }));
    rig.runtime->drain();
    // Every call with the run's key gets exactly one reply, at once here.
    if (*replies != 1 || !well_formed) __builtin_trap();
  }
  return 0;
}
