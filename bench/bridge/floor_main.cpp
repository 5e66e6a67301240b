// The floor for the bridge benchmark: a bare WebKitGTK window with the same
// page scripts as the shell and an "ipc" scheme handler that answers at once,
// on the main thread, with no router, access check, family or thread hand-off.
// It speaks just enough of the protocol for the benchmark page: "plugin:test|echo"
// sends the body back, "plugin:test|stream" sends the test family's channel
// messages the way the shell does (fetched over the scheme), the event
// commands keep their listeners in a plain table and evaluate the event bus's
// own page scripts at once, in the bridge's world as the shell does (listen
// writes the listener there, emit calls that world's delivery function), and
// every other command is refused.
//
// The engine runs as the shell runs it: each web process in its sandbox,
// with a store that keeps what pages write, so that the comparison is of the
// shell's own part. --no-sandbox leaves the
// sandbox off, for a measure of what the sandbox itself costs.
//
// Usage: talvenor_bridge_floor [--no-sandbox] URL
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/callbacks/callback_script.hpp"
#include "bridge/callbacks/channel.hpp"
#include "bridge/scripts/bridge_scripts.hpp"
#include "bridge/scripts/embedded_scripts.hpp"
#include "bridge/scripts/page_document.hpp"
#include "bridge/scripts/script_template.hpp"
#include "bridge/transport/page_protocol.hpp"
#include "commands/core_families.hpp"
#include "commands/events/event_bus.hpp"
#include "gtk/glib/glib_ptr.hpp"
#include "gtk/glib/gobject_ptr.hpp"
#include "gtk/glib/toolkit_ptrs.hpp"
#include "platform/stage_trace.hpp"
#include "support/test_family.hpp"

namespace {

using talvenor::gtk::GBytesPtr;
using talvenor::gtk::GCharPtr;
using talvenor::gtk::GObjectPtr;
using talvenor::gtk::WebKitUserScriptPtr;
using talvenor::platform::stage_trace::mark;
using talvenor::platform::stage_trace::Stage;

// Any key will do: the floor checks none.
constexpr std::string_view floor_invoke_key = "floor-floor-floor-floor-floor-floor-floor-floo";

struct Floor {
  WebKitWebView* view = nullptr;
  std::map<std::uint32_t, GBytesPtr> payloads;
  std::uint32_t next_payload = 0;
  std::map<std::string, std::vector<std::uint32_t>> listeners;  // ids by event name
  std::uint32_t next_listener = 0;
  std::uint64_t documents = 0;
};

GBytesPtr read_body(WebKitURISchemeRequest* request) {
  auto stream = GObjectPtr<GInputStream>::adopt(webkit_uri_scheme_request_get_http_body(request));
  if (!stream) return GBytesPtr(g_bytes_new(nullptr, 0));
  auto sink = GObjectPtr<GOutputStream>::adopt(g_memory_output_stream_new_resizable());
  g_output_stream_splice(sink.get(), stream.get(),
                         static_cast<GOutputStreamSpliceFlags>(G_OUTPUT_STREAM_SPLICE_CLOSE_SOURCE |
                                                               G_OUTPUT_STREAM_SPLICE_CLOSE_TARGET),
                         nullptr, nullptr);
  return GBytesPtr(g_memory_output_stream_steal_as_bytes(G_MEMORY_OUTPUT_STREAM(sink.get())));
}

void answer(WebKitURISchemeRequest* request, std::string_view outcome, const char* content_type,
            GBytesPtr body) {
  mark(Stage::finish_begun);
  auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(body.get()));
  const auto size = static_cast<gint64>(g_bytes_get_size(body.get()));
  auto reply = GObjectPtr<WebKitURISchemeResponse>::adopt(webkit_uri_scheme_response_new(stream.get(), size));
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Type", content_type);
  soup_message_headers_append(headers, "Varlo-Response", std::string(outcome).c_str());
  soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
  soup_message_headers_append(headers, "Access-Control-Expose-Headers", "Varlo-Response");
  webkit_uri_scheme_response_set_http_headers(reply.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, reply.get());
  mark(Stage::finish_done);
}

void answer_json(WebKitURISchemeRequest* request, std::string_view outcome, const std::string& json) {
  answer(request, outcome, "application/json", GBytesPtr(g_bytes_new(json.data(), json.size())));
}

// In the bridge's own script world, as the shell hands its answers over.
void evaluate(Floor& floor, const std::string& given) {
  const std::string script = std::string(talvenor::bridge::protocol::script_world_prologue) + given;
  webkit_web_view_evaluate_javascript(floor.view, script.data(), static_cast<gssize>(script.size()),
                                      std::string(talvenor::bridge::protocol::script_world).c_str(), nullptr,
                                      nullptr, nullptr, nullptr);
}

// Hands the message's bytes to GLib where they are, as the shell does.
GBytesPtr bytes_of(talvenor::bridge::ReplyBody message) {
  if (message.is_raw()) return talvenor::gtk::bytes_taking(std::move(message).take_bytes());
  const std::string text = std::move(message).take_json_text();
  return talvenor::gtk::bytes_taking({text.begin(), text.end()});
}

void stream(Floor& floor, WebKitURISchemeRequest* request, const GBytesPtr& body) {
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(body.get(), &size));
  const auto args = nlohmann::json::parse(data, data + size, nullptr, false);
  const std::string channel = args.value("channel", std::string());
  const auto callback =
      static_cast<talvenor::bridge::CallbackId>(std::stoul(channel.substr(channel.find(':') + 1)));
  const auto count = args.value("count", 0U);
  for (std::uint32_t index = 0; index < count; ++index) {
    const std::uint32_t payload = floor.next_payload++;
    floor.payloads.emplace(payload, bytes_of(talvenor::testing::message_of_size(
                                        args.value("size", 0U), args.value("raw", false), index)));
    evaluate(floor, talvenor::bridge::channel_fetch_script(payload, callback, index));
  }
  evaluate(floor, talvenor::bridge::callback_script(callback,
                                                    "{ end: true, index: " + std::to_string(count) + " }"));
  answer_json(request, "ok", "null");
}

nlohmann::json json_body(const GBytesPtr& body) {
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(body.get(), &size));
  auto parsed = nlohmann::json::parse(data, data + size, nullptr, false);
  return parsed.is_object() ? parsed : nlohmann::json::object();
}

// Renders one of the event bus's page scripts and evaluates it; false if it
// did not render.
bool evaluate_event_script(Floor& floor, std::string_view name, talvenor::bridge::ScriptValues values) {
  const auto text = talvenor::bridge::embedded_script(name);
  if (!text) return false;
  auto script = talvenor::bridge::render_script(*text, values);
  if (!script) return false;
  evaluate(floor, *script);
  return true;
}

void event_command(Floor& floor, WebKitURISchemeRequest* request, std::string_view command,
                   const GBytesPtr& body) {
  using talvenor::bridge::protocol::delivery_function_global;
  using talvenor::bridge::protocol::listeners_object_global;
  const auto args = json_body(body);
  const std::string event = args.value("event", std::string());
  if (command == "listen") {
    const std::uint32_t id = floor.next_listener++;
    const bool listening =
        evaluate_event_script(floor, "event_listen",
                              {.raws = {{"listeners_object", std::string(listeners_object_global)},
                                        {"event", nlohmann::json(event).dump()},
                                        {"id", std::to_string(id)},
                                        {"target", args.value("target", nlohmann::json::object()).dump()},
                                        {"handler", std::to_string(args.value("handler", 0U))}}});
    if (!listening) {
      answer_json(request, "error", "\"the listen script did not render\"");
      return;
    }
    floor.listeners[event].push_back(id);
    answer_json(request, "ok", std::to_string(id));
    return;
  }
  if (command == "unlisten") {
    std::erase(floor.listeners[event], args.value("eventId", 0U));
    answer_json(request, "ok", "null");
    return;
  }
  if (command != "emit") {
    answer_json(request, "error", nlohmann::json("Command " + std::string(command) + " not found").dump());
    return;
  }
  // One delivery call naming every listener of the event.
  std::string ids;
  for (const auto id : floor.listeners[event]) {
    if (!ids.empty()) ids += ',';
    ids += std::to_string(id);
  }
  const bool delivered =
      evaluate_event_script(floor, "event_emit",
                            {.raws = {{"delivery_function", std::string(delivery_function_global)},
                                      {"event", event},
                                      {"payload", args.value("payload", nlohmann::json()).dump()},
                                      {"ids", ids}}});
  if (!delivered) {
    answer_json(request, "error", "\"the delivery script did not render\"");
    return;
  }
  answer_json(request, "ok", "null");
}

void fetch(Floor& floor, WebKitURISchemeRequest* request) {
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* id = headers ? soup_message_headers_get_one(
                                 headers, std::string(talvenor::bridge::protocol::channel_id_header).c_str())
                           : nullptr;
  const auto found =
      id ? floor.payloads.find(static_cast<std::uint32_t>(std::stoul(id))) : floor.payloads.end();
  if (found == floor.payloads.end()) {
    answer_json(request, "error", "\"data not found\"");
    return;
  }
  GBytesPtr payload = std::move(found->second);
  floor.payloads.erase(found);
  answer(request, "ok", "application/octet-stream", std::move(payload));
}

void on_ipc_request(WebKitURISchemeRequest* request, gpointer data) {
  auto& floor = *static_cast<Floor*>(data);
  mark(Stage::scheme_arrived);
  const std::string_view path = webkit_uri_scheme_request_get_path(request);
  const GCharPtr unescaped(
      g_uri_unescape_string(std::string(path.substr(path.starts_with('/') ? 1 : 0)).c_str(), nullptr));
  const std::string command = unescaped ? unescaped.get() : "";
  GBytesPtr body = read_body(request);
  mark(Stage::request_read);
  mark(Stage::routing, command);

  if (command == "plugin:test|echo" || command == "plugin:test|echo_task") {
    SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
    const char* type = headers ? soup_message_headers_get_content_type(headers, nullptr) : nullptr;
    answer(request, "ok", type ? type : "application/octet-stream", std::move(body));
    return;
  }
  if (command == "plugin:test|stream") {
    stream(floor, request, body);
    return;
  }
  constexpr std::string_view event_prefix = "plugin:event|";
  if (command.starts_with(event_prefix)) {
    event_command(floor, request, std::string_view(command).substr(event_prefix.size()), body);
    return;
  }
  if (command == talvenor::bridge::protocol::channel_fetch_command) {
    fetch(floor, request);
    return;
  }
  answer_json(request, "error", nlohmann::json("Command " + command + " not allowed by ACL").dump());
}

std::vector<talvenor::platform::BridgeScript> page_scripts() {
  auto rendered = talvenor::bridge::BridgeScripts::render(floor_invoke_key);
  if (!rendered) return {};
  std::vector<std::string> family_scripts;
  for (const auto name : talvenor::commands::core_family_names) {
    if (auto script = talvenor::bridge::family_page_script(name); script && *script) {
      family_scripts.push_back(**script);
    }
  }
  auto scripts = rendered->for_webview({.window_label = "main", .webview_label = "main"}, family_scripts);
  if (!scripts) return {};
  return std::move(*scripts);
}

// Each new document's bridge world is told its number, as the shell does.
void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto& floor = *static_cast<Floor*>(data);
  if (event == WEBKIT_LOAD_COMMITTED)
    evaluate(floor, talvenor::bridge::document_begin_script(++floor.documents));
}

}  // namespace

int main(int argc, char** argv) {
  const bool sandboxed = !(argc == 3 && std::string_view(argv[1]) == "--no-sandbox");
  if (argc != (sandboxed ? 2 : 3)) {
    std::fprintf(stderr, "usage: %s [--no-sandbox] URL\n", argv[0]);
    return 2;
  }
  const char* url = argv[argc - 1];
  gtk_init(&argc, &argv);
  Floor floor;

  // A store that keeps what pages write, in the home the harness gives each
  // run, as the shell keeps its profile.
  const GCharPtr data_dir(g_build_filename(g_get_user_data_dir(), "talvenor-floor", nullptr));
  const GCharPtr cache_dir(g_build_filename(g_get_user_cache_dir(), "talvenor-floor", nullptr));
  g_mkdir_with_parents(data_dir.get(), 0700);
  auto data = GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
      "base-data-directory", data_dir.get(), "base-cache-directory", cache_dir.get(), nullptr));
  auto context =
      GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new_with_website_data_manager(data.get()));
  const GCharPtr cookies(g_build_filename(data_dir.get(), "cookies.sqlite", nullptr));
  webkit_cookie_manager_set_persistent_storage(webkit_web_context_get_cookie_manager(context.get()),
                                               cookies.get(), WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  // Before the first web view, as the engine requires.
  webkit_web_context_set_sandbox_enabled(context.get(), sandboxed ? TRUE : FALSE);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, "ipc");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "ipc");
  webkit_web_context_register_uri_scheme(context.get(), "ipc", on_ipc_request, &floor, nullptr);

  auto manager = GObjectPtr<WebKitUserContentManager>::adopt(webkit_user_content_manager_new());
  const auto scripts = page_scripts();
  if (scripts.empty()) {
    std::fprintf(stderr, "the page scripts did not render\n");
    return 1;
  }
  const std::string bridge_world(talvenor::bridge::protocol::script_world);
  for (const auto& source : scripts) {
    const std::string strict = std::string(talvenor::bridge::protocol::script_world_prologue) + source.source;
    const WebKitUserScriptPtr script(
        source.world == talvenor::platform::ScriptWorld::bridge
            ? webkit_user_script_new_for_world(strict.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                                               bridge_world.c_str(), nullptr, nullptr)
            : webkit_user_script_new(source.source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                     WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(manager.get(), script.get());
  }

  // The bridge's world finds its message handler there, as in the shell; the
  // floor's calls all go over the scheme.
  webkit_user_content_manager_register_script_message_handler_in_world(
      manager.get(), std::string(talvenor::bridge::protocol::ipc_message_handler).c_str(),
      bridge_world.c_str());

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Talvenor floor");
  gtk_window_set_default_size(GTK_WINDOW(window), 1440, 900);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  // Ends like the shell on SIGTERM, so that the stage trace is written.
  g_unix_signal_add(
      SIGTERM,
      [](gpointer) -> gboolean {
        gtk_main_quit();
        return G_SOURCE_REMOVE;
      },
      nullptr);
  floor.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context.get(),
                                            "user-content-manager", manager.get(), nullptr));
  g_signal_connect(floor.view, "load-changed", G_CALLBACK(on_load_changed), &floor);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(floor.view));
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(floor.view, url);
  gtk_main();
  return 0;
}
