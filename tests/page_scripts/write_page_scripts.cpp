// Writes the page scripts, rendered for sample settings, into a folder for the
// behaviour tests that run them under node:
//   <out>/<setting>/NN.js  the injection list of one web view, in order, for the page's world
//   <out>/<setting>/bridge/NN.js  the same list's scripts for the bridge's own world
//   <out>/parts/<name>.js  every built-in script as written, unrendered
//   <out>/probe.js         the template expression of probe.json's value
//   <out>/settings.json    what each setting was rendered with
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "bridge/callbacks/callback_script.hpp"
#include "bridge/scripts/bridge_scripts.hpp"
#include "bridge/scripts/embedded_scripts.hpp"
#include "bridge/scripts/page_document.hpp"
#include "bridge/scripts/script_template.hpp"
#include "commands/events/event_scripts.hpp"

namespace {

namespace fs = std::filesystem;
using talvenor::bridge::BridgeScripts;
using talvenor::bridge::WebViewScriptOptions;

// A Z85 key holding the alphabet's script-significant characters.
constexpr std::string_view invoke_key = "Ab3.-:+=^!/*?&<>()[]";

struct Setting {
  std::string_view name;
  WebViewScriptOptions options;
};

constexpr Setting settings[] = {
    {"main", {.window_label = "main", .webview_label = "main"}},
    {"zoom_freeze",
     {.window_label = "main", .webview_label = "side", .zoom_hotkeys = true, .freeze_prototype = true}},
};

bool write_file(const fs::path& file, std::string_view text) {
  std::ofstream out(file, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  if (!out) std::fprintf(stderr, "cannot write %s\n", file.c_str());
  return static_cast<bool>(out);
}

int fail(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return fail("usage: write_page_scripts <folder>");
  const fs::path root = argv[1];
  std::error_code error;
  // Only what this tool writes is cleared, so a mistaken folder loses nothing else.
  for (const auto& setting : settings) fs::remove_all(root / setting.name, error);
  fs::remove_all(root / "parts", error);
  fs::remove_all(root / "events", error);
  fs::create_directories(root / "parts", error);
  if (error) return fail("cannot make " + root.string() + ": " + error.message());

  for (const auto& script : talvenor::bridge::embedded_scripts()) {
    if (!write_file(root / "parts" / (std::string(script.name) + ".js"), script.text)) return 1;
  }

  std::vector<std::string> families;
  for (const auto* family : {"path", "event", "window", "webview", "app", "resources", "image", "menu"}) {
    auto script = talvenor::bridge::family_page_script(family);
    if (!script) return fail(script.error());
    if (*script) families.push_back(std::move(**script));
  }

  auto scripts = BridgeScripts::render(invoke_key);
  if (!scripts) return fail(scripts.error());

  nlohmann::json described = {{"invokeKey", invoke_key}, {"settings", nlohmann::json::object()}};
  for (const auto& setting : settings) {
    auto list = scripts->for_webview(setting.options, families);
    if (!list) return fail(list.error());
    const fs::path folder = root / setting.name;
    fs::create_directories(folder, error);
    if (error) return fail("cannot make " + folder.string() + ": " + error.message());
    // The bridge's own world apart from the page's: <setting>/bridge/NN.js.
    fs::create_directories(folder / "bridge", error);
    if (error) return fail("cannot make " + (folder / "bridge").string() + ": " + error.message());
    for (std::size_t i = 0; i < list->size(); ++i) {
      const std::string file = (i < 10 ? "0" : "") + std::to_string(i) + ".js";
      const auto& script = (*list)[i];
      const fs::path where =
          script.world == talvenor::platform::ScriptWorld::bridge ? folder / "bridge" : folder;
      if (!write_file(where / file, script.source)) return 1;
    }
    described["settings"][std::string(setting.name)] = {
        {"windowLabel", setting.options.window_label},
        {"webviewLabel", setting.options.webview_label},
        {"zoomHotkeys", setting.options.zoom_hotkeys},
        {"freezePrototype", setting.options.freeze_prototype},
    };
  }

  // The event bus's scripts as the bus writes them for one listener.
  fs::create_directories(root / "events", error);
  const std::vector<talvenor::commands::ListenerId> ids = {3, 4};
  auto listen =
      talvenor::commands::listen_script("a:b", 3, talvenor::commands::EmitTarget::window("main"), 4242);
  auto deliver = talvenor::commands::delivery_script("a:b", R"({"n":[1,"x'y"]})", ids);
  if (!listen || !deliver) return fail(listen ? deliver.error() : listen.error());
  if (!write_file(root / "events" / "listen.js", *listen) ||
      !write_file(root / "events" / "deliver.js", *deliver)) {
    return 1;
  }
  // A callback as the shell hands it to the document numbered 2, and the
  // news of a new document numbered 3.
  if (!write_file(
          root / "events" / "callback_for_document_2.js",
          talvenor::bridge::for_document(2, talvenor::bridge::callback_script(4242, "{ message: 1 }"))) ||
      !write_file(root / "events" / "begin_document_3.js", talvenor::bridge::document_begin_script(3))) {
    return 1;
  }

  // Every character class the escaping rule has to get through.
  const nlohmann::json probe = {
      {"text", "back\\slash 'single' \"double\" größe ☃ \u2028 line\nbreak </script>"},
      {"list", {1, 2.5, nullptr, true}}};
  auto expression = talvenor::bridge::template_expression(probe);
  if (!expression) return fail(expression.error());
  if (!write_file(root / "probe.js", *expression) || !write_file(root / "probe.json", probe.dump()) ||
      !write_file(root / "settings.json", described.dump(2))) {
    return 1;
  }
  return 0;
}
