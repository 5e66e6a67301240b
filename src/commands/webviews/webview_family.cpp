#include "commands/webviews/webview_family.hpp"

#include <memory>
#include <utility>

#include "bridge/routing/argument_decoder.hpp"
#include "commands/geometry/position_spec.hpp"
#include "commands/geometry/size_spec.hpp"
#include "commands/main_thread_reply.hpp"
#include "commands/windows/colour.hpp"
#include "commands/windows/value_argument.hpp"
#include "commands/windows/window_results.hpp"
#include "commands/windows/window_target.hpp"

namespace talvenor::commands {
namespace {

using platform::NativeWebView;
using Failure = std::unexpected<std::string>;

// One web view command's call: its arguments and the web view it addresses.
class WebViewTarget {
 public:
  WebViewTarget(const WindowServices& services, const bridge::Invocation& call) : window_(services, call) {}

  const WindowServices& services() const { return window_.services(); }
  const bridge::Invocation& invocation() const { return window_.invocation(); }
  template <class Args>
  std::expected<Args, std::string> read() const {
    return window_.read<Args>();
  }

  // The web view named by "label"; missing, null or empty is the caller.
  std::expected<WebViewRecord, std::string> webview() const {
    auto args = read<LabelArgs>();
    if (!args) return Failure(args.error());
    if (auto found = services().registry.webview(args->or_own(invocation().webview_label))) {
      return std::move(*found);
    }
    return Failure(std::string(webview_not_found_text));
  }

  // Runs fn(NativeWebView&) -> CommandResult on the main thread (at once when
  // the command runs there), which answers the call with its result. fn must
  // own what it uses: a command thread does not wait for it.
  template <class Fn>
  CommandOutcome on_webview(Fn fn) const {
    auto record = webview();
    if (!record) return Failure(record.error());
    auto& runtime = services().runtime;
    return answer_on_main(runtime,
                          [&runtime, id = record->id, fn = std::move(fn)]() mutable -> CommandResult {
                            NativeWebView* native = runtime.webview(id);
                            if (native == nullptr) return Failure(std::string(webview_not_found_text));
                            return fn(*native);
                          });
  }

 private:
  WindowTarget window_;
};

template <class T, class Apply>
CommandOutcome set_value(const WebViewTarget& target, Apply apply) {
  auto value = target.read<ValueArg<T>>();
  if (!value) return Failure(value.error());
  return target.on_webview([apply, value = std::move(value->value)](NativeWebView& webview) -> CommandResult {
    apply(webview, value);
    return nullptr;
  });
}

// An operation that reports its end later: the main thread starts it, and its
// completion answers the call. A completion dropped unrun (the loop ended
// first) answers so rather than never.
CommandOutcome until_done(const WebViewTarget& target, void (NativeWebView::*start)(platform::Completion)) {
  auto record = target.webview();
  if (!record) return Failure(record.error());
  auto& runtime = target.services().runtime;
  return reply_on_main(runtime,
                       [&runtime, id = record->id, start](const std::shared_ptr<MainThreadReply>& reply) {
                         NativeWebView* native = runtime.webview(id);
                         if (native == nullptr) {
                           (*reply)(Failure(std::string(webview_not_found_text)));
                           return;
                         }
                         (native->*start)([reply](std::expected<void, std::string> outcome) {
                           if (!outcome) {
                             (*reply)(Failure(std::string(runtime_error_prefix) + outcome.error()));
                           } else {
                             (*reply)(nullptr);
                           }
                         });
                       });
}

CommandResult get_all_webviews(const WindowServices& services) {
  auto list = nlohmann::ordered_json::array();
  for (const WebViewRecord& webview : services.registry.webviews()) {
    list.push_back({{"window_label", webview.window_label}, {"label", webview.label}});
  }
  return list;
}

CommandOutcome webview_close(const WebViewTarget& target) {
  auto record = target.webview();
  if (!record) return Failure(record.error());
  auto closed = target.services().control.close_webview(*record);
  if (!closed) return Failure(closed.error());
  return nullptr;
}

struct ReparentArgs {
  std::string window;
  static constexpr auto fields = std::tuple{bridge::required("window", &ReparentArgs::window)};
};

// Every web view fills its own window, so there is nothing it could move to.
CommandOutcome reparent(const WebViewTarget& target) {
  auto record = target.webview();
  if (!record) return Failure(record.error());
  auto args = target.read<ReparentArgs>();
  if (!args) return Failure(args.error());
  if (!target.services().registry.window(args->window)) return Failure(std::string(window_not_found_text));
  return Failure(std::string(reparent_text));
}

using Body = CommandOutcome (*)(const WebViewTarget& target);

constexpr std::pair<std::string_view, Body> bodies[] = {
    {"webview_position",
     [](const WebViewTarget& t) {
       return t.on_webview([](NativeWebView& v) -> CommandResult {
         return physical_position_json(v.position(), v.scale_factor());
       });
     }},
    {"webview_size",
     [](const WebViewTarget& t) {
       return t.on_webview(
           [](NativeWebView& v) -> CommandResult { return physical_size_json(v.size(), v.scale_factor()); });
     }},
    {"set_webview_position",
     [](const WebViewTarget& t) {
       return set_value<PositionSpec>(t, [](NativeWebView& v, const PositionSpec& at) {
         v.set_position(at.to_logical(v.scale_factor()));
       });
     }},
    {"set_webview_size",
     [](const WebViewTarget& t) {
       return set_value<SizeSpec>(
           t, [](NativeWebView& v, const SizeSpec& size) { v.set_size(size.to_logical(v.scale_factor())); });
     }},
    {"set_webview_auto_resize",
     [](const WebViewTarget& t) {
       return set_value<bool>(t, [](NativeWebView& v, bool on) { v.set_auto_resize(on); });
     }},
    {"set_webview_focus",
     [](const WebViewTarget& t) {
       return t.on_webview([](NativeWebView& v) -> CommandResult {
         v.focus();
         return nullptr;
       });
     }},
    {"set_webview_zoom",
     [](const WebViewTarget& t) {
       return set_value<double>(t, [](NativeWebView& v, double zoom) { v.set_zoom(zoom); });
     }},
    {"set_webview_background_color",
     [](const WebViewTarget& t) {
       auto colour = t.read<OptionalValueArg<platform::Colour>>();
       if (!colour) return CommandOutcome(Failure(colour.error()));
       return t.on_webview([colour = colour->value](NativeWebView& v) -> CommandResult {
         v.set_background_colour(colour);
         return nullptr;
       });
     }},
    {"webview_show",
     [](const WebViewTarget& t) {
       return t.on_webview([](NativeWebView& v) -> CommandResult {
         v.show();
         return nullptr;
       });
     }},
    {"webview_hide",
     [](const WebViewTarget& t) {
       return t.on_webview([](NativeWebView& v) -> CommandResult {
         v.hide();
         return nullptr;
       });
     }},
    {"clear_all_browsing_data",
     [](const WebViewTarget& t) { return until_done(t, &NativeWebView::clear_browsing_data); }},
    {"reparent", reparent},
};

CommandOutcome print(const WebViewTarget& t) { return until_done(t, &NativeWebView::print); }

}  // namespace

CommandTableFamily::Table webview_commands(WindowServices given) {
  const auto services = std::make_shared<const WindowServices>(given);
  CommandTableFamily::Table table;
  // A web view's own calls are brief and run at their dispatch; what takes
  // one apart, and printing, whose dialog runs a loop of its own, run as
  // tasks, away from the engine's callback for the call.
  const auto add = [&](std::string_view name, Body body, Runs runs = Runs::at_dispatch) {
    table.emplace(std::string(name), CommandTableFamily::Entry(
                                         [services, body](const bridge::Invocation& call) -> CommandOutcome {
                                           return body(WebViewTarget(*services, call));
                                         },
                                         runs));
  };
  for (const auto& [name, body] : bodies) add(name, body);
  add("print", print, Runs::as_task);
  add("webview_close", webview_close, Runs::as_task);
  table.emplace("create_webview_window", [services](const bridge::Invocation& call) {
    return create_from_options(call, [&control = services->control](const nlohmann::json& options) {
      return control.create_webview_window(options);
    });
  });
  table.emplace("create_webview", at_dispatch([](const bridge::Invocation&) -> CommandResult {
                  return Failure(std::string(extra_webview_text));
                }));
  table.emplace("get_all_webviews",
                at_dispatch([services](const bridge::Invocation&) { return get_all_webviews(*services); }));
  return table;
}

}  // namespace talvenor::commands
