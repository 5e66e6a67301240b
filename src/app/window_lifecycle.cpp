/*
 * Creates and closes windows and web views while keeping the native objects and the registry in
 * step. Creation first checks what it can on the calling thread, then does the native work and the
 * registration in a single main-thread task, closing the new window again if a later step fails.
 * Closing is split: request_close lets the page take over the decision, and window_destroyed
 * clears the records and per-label state of a window that is gone. A web view can also be closed
 * alone, which leaves its window registered.
 */
#include "app/window_lifecycle.hpp"

#include "app/config/window_spec_from_options.hpp"
#include "app/fatal.hpp"
#include "app/window_label.hpp"
#include "commands/windows/window_services.hpp"
#include "platform/main_thread_call.hpp"
#include "platform/thread_rules.hpp"

namespace talvenor::app {
namespace {

constexpr std::string_view creation_failed_text = "failed to create window";

// The page is told only that creation failed; the platform's reason goes to
// standard error, once, so that it is not lost.
std::string creation_failed(std::string_view what, std::string_view label, std::string_view reason) {
  diagnose("cannot create the " + std::string(what) + " `" + std::string(label) +
           "`: " + std::string(reason));
  return std::string(creation_failed_text);
}

}  // namespace

// Makes the native window but does not register it: the caller must either add the returned id to
// the registry or close the window. It has to run in the same main-thread task as that
// registration, so that the label found free here is still free then.
std::expected<platform::WindowId, std::string> WindowLifecycle::make_window(const WindowOptions& options) {
  platform::expect_main_thread(parts_.runtime);
  auto& registry = parts_.registry;
  if (registry.window(options.label))
    return std::unexpected(commands::WindowRegistry::window_taken_text(options.label));
  platform::WindowSpec description = window_spec_from_options(options);
  // The options name the parent by label and the spec needs its id. An unknown parent is refused
  // here, before there is a native window to undo.
  if (options.parent) {
    const auto parent = registry.window(*options.parent);
    if (!parent) return std::unexpected(std::string(commands::window_not_found_text));
    description.parent = parent->id;
  }
  auto window = parts_.runtime.create_window(description);
  if (!window) return std::unexpected(creation_failed("window", options.label, window.error()));
  return *window;
}

std::expected<void, std::string> WindowLifecycle::create(const WindowOptions& options) {
  if (auto valid = check_window_label(options.label); !valid) return valid;
  // The refusals a page can be told before anything is made, in their order;
  // the main thread checks the labels again as it takes them.
  if (parts_.registry.webview(options.label)) {
    return std::unexpected(commands::WindowRegistry::webview_taken_text(options.label));
  }
  // Built ahead of the main-thread task, so a bad address or a script error is reported before any
  // native window appears.
  auto webview = parts_.webview_specs.build(options);
  if (!webview) return std::unexpected(webview.error());
  if (parts_.registry.window(options.label)) {
    return std::unexpected(commands::WindowRegistry::window_taken_text(options.label));
  }

  // The lambda uses `options` and `webview` from this frame by reference, which holds only because
  // get() waits for it to finish.
  return platform::call_on_main(
             parts_.runtime,
             [&]() -> std::expected<void, std::string> {
               auto& registry = parts_.registry;
               // Another creation may have taken the label between the check above and this turn.
               // make_window repeats the check for the window's own label.
               if (registry.webview(options.label)) {
                 return std::unexpected(commands::WindowRegistry::webview_taken_text(options.label));
               }
               auto window = make_window(options);
               if (!window) return std::unexpected(window.error());
               // The web view's spec can be completed only now that the window has an id. The next
               // step moves the spec away, so it must not be read after that.
               webview->window = *window;
               auto view = parts_.runtime.create_webview(std::move(*webview));
               if (!view) {
                 // The window is not registered yet, so without this it would stay open with no
                 // label to find it by.
                 parts_.runtime.close_window(*window);
                 return std::unexpected(creation_failed("web view", options.label, view.error()));
               }
               // Both labels were checked on this turn of the main thread, the only
               // one that registers, so neither can be refused here.
               auto added = registry.add_window({.id = *window, .label = options.label});
               // The web view's record names the window, so it is added second and only if the
               // window's record was accepted.
               if (added) {
                 added = registry.add_webview(
                     {.id = *view, .label = options.label, .window_label = options.label, .window = *window});
               }
               if (!added) {
                 parts_.runtime.close_window(*window);
                 return std::unexpected(added.error());
               }
               // Sent once both records exist, so a listener that looks the label up finds them;
               // the window is announced before its web view.
               parts_.window_events.created(presentation::window_created_event, options.label);
               parts_.window_events.created(presentation::webview_created_event, options.label);
               return {};
             })
      .get();
}

// Makes a window with no web view: no address is resolved and no scripts are rendered, so errors
// in those options do not show up here. Only the window's label has to be free, and only the
// window event is sent.
std::expected<void, std::string> WindowLifecycle::create_bare(const WindowOptions& options) {
  if (auto valid = check_window_label(options.label); !valid) return valid;
  if (parts_.registry.window(options.label)) {
    return std::unexpected(commands::WindowRegistry::window_taken_text(options.label));
  }
  return platform::call_on_main(
             parts_.runtime,
             [&]() -> std::expected<void, std::string> {
               auto window = make_window(options);
               if (!window) return std::unexpected(window.error());
               if (auto added = parts_.registry.add_window({.id = *window, .label = options.label}); !added) {
                 // Closes the window that the registry refused, since no record would lead to it.
                 parts_.runtime.close_window(*window);
                 return std::unexpected(added.error());
               }
               parts_.window_events.created(presentation::window_created_event, options.label);
               return {};
             })
      .get();
}

// Both kinds of failure carry plain text, so the stage is what lets a caller tell options that
// could not be read from a window that could not be made.
commands::Creation WindowLifecycle::create_from_json(const nlohmann::json& value, bool with_webview) {
  using Failure = commands::CreationFailure;
  auto options = read_window_options(value);
  if (!options)
    return std::unexpected(Failure{.stage = Failure::Stage::reading_options, .text = options.error()});
  auto made = with_webview ? create(*options) : create_bare(*options);
  if (!made) return std::unexpected(Failure{.stage = Failure::Stage::creating, .text = made.error()});
  return {};
}

commands::Creation WindowLifecycle::create_window(const nlohmann::json& options) {
  return create_from_json(options, false);
}

commands::Creation WindowLifecycle::create_webview_window(const nlohmann::json& options) {
  return create_from_json(options, true);
}

void WindowLifecycle::request_close(platform::WindowId window) {
  platform::expect_main_thread(parts_.runtime);
  const auto record = parts_.registry.window(window);
  // When close_requested returns true the window stays open and nothing more happens here. A
  // window the registry does not know has no label to ask under, so it goes straight on to be
  // closed.
  if (record && parts_.window_events.close_requested(record->label))
    return;  // the page closes it when it decides to
  // On the next turn, so that the pages' listeners are handed the request
  // before the window and its web views go.
  if (!parts_.runtime.post([this, window] { parts_.runtime.close_window(window); })) {
    parts_.runtime.close_window(window);
  }
}

// Drops the state kept under a web view's label, for both ways a web view can end. Labels can be
// used again, and a new web view could otherwise meet payloads, resources or menu clicks left by
// the old one. Page listeners are not covered: close_webview drops them itself.
void WindowLifecycle::forget_webview(const std::string& label) {
  parts_.payloads.discard(label);
  parts_.resources.drop_webview(label);
  parts_.menu_clicks.drop_webview(label);
}

std::expected<void, std::string> WindowLifecycle::close_webview(const commands::WebViewRecord& webview) {
  // `webview` is captured by reference, so the caller's record must stay valid until get()
  // returns.
  return platform::call_on_main(parts_.runtime,
                                [this, &webview] {
                                  // What the page could still reach goes first, so that nothing
                                  // is delivered to a web view on its way out.
                                  parts_.events.drop_page_listeners(webview.label);
                                  forget_webview(webview.label);
                                  // The record goes before the native close, so a lookup made
                                  // while the web view is closing no longer finds it.
                                  parts_.registry.remove_webview(webview.id);
                                  // The native web view may already be gone; the clearing above is
                                  // done either way.
                                  if (platform::NativeWebView* native = parts_.runtime.webview(webview.id)) {
                                    native->close();
                                  }
                                })
      .get();
}

void WindowLifecycle::window_destroyed(platform::WindowId window) {
  platform::expect_main_thread(parts_.runtime);
  // Removal hands back the records, and the steps below need their labels, which the registry can
  // no longer supply.
  const auto removed = parts_.registry.remove_window(window);
  std::vector<std::string> gone_webviews;
  for (const auto& gone : removed.webviews) {
    forget_webview(gone.label);
    gone_webviews.push_back(gone.label);
  }
  // A window closed before it was registered, as when its web view could not be made, has no
  // record here, so there is no label to clean up under and no event to send.
  if (!removed.window) return;
  const std::string& label = removed.window->label;
  parts_.resources.drop_window(label);
  parts_.window_menus.forget(label);
  // Sent last, when the label is out of the registry and its resources and menu are dropped, so a
  // listener does not see half-cleared state. The web view labels go along because their records
  // no longer exist.
  parts_.window_events.destroyed(label, gone_webviews);
}

}  // namespace talvenor::app
