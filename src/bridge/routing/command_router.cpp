/*
 * Takes a call from the transport to the code that runs it. admit checks the key, resolves the web
 * view and its window, and asks the access gate; what it learns travels on as an Admission. The
 * second dispatch splits the command name, packs everything into an Invocation and offers it to a
 * family or to the application's handler. The reply sink moves along with the call, so whoever
 * holds it last owes the answer.
 */
#include "bridge/routing/command_router.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "bridge/json/json_text.hpp"
#include "platform/stage_trace.hpp"

namespace talvenor::bridge {
namespace {

// Takes as long for every received key of a given length, wherever the first
// difference lies, so the key cannot be guessed byte by byte from timings.
bool same_key(std::string_view received, std::string_view expected) {
  // A length mismatch is recorded up front, since the loop covers just the expected length: a
  // longer key that begins with the right one would otherwise match. Bits are only ever added, so
  // a later equal byte cannot hide an earlier difference.
  unsigned difference = received.size() == expected.size() ? 0u : 1u;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // Past the end of a short key a zero byte stands in, which keeps the index in range and the
    // loop at full length.
    const char got = i < received.size() ? received[i] : '\0';
    difference |=
        static_cast<unsigned>(static_cast<unsigned char>(got) ^ static_cast<unsigned char>(expected[i]));
  }
  return difference == 0;
}

void write_stderr(std::string_view line) {
  // A string_view need not end in a null byte, so the length is passed as the precision.
  std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

// The views point into the text given to split, which must outlive them.
struct CommandParts {
  bool family_command = false;
  std::string_view family;
  std::string_view name;
};

// "plugin:" + family + "|" + name, anything after a second "|" ignored.
CommandParts split(std::string_view command) {
  constexpr std::string_view prefix = "plugin:";
  if (!command.starts_with(prefix))
    return CommandParts{.family_command = false, .family = {}, .name = command};
  std::string_view rest = command.substr(prefix.size());
  const std::size_t bar = rest.find('|');
  if (bar == std::string_view::npos) return CommandParts{.family_command = true, .family = rest, .name = {}};
  std::string_view name = rest.substr(bar + 1);
  // Without a second bar, find returns npos and substr keeps the whole name. "plugin:a|b|c" gives
  // family "a" and name "b".
  name = name.substr(0, name.find('|'));
  return CommandParts{.family_command = true, .family = rest.substr(0, bar), .name = name};
}

}  // namespace

// The access authority, families and web view host are kept as references and must outlive the
// router. An empty log is replaced here, so log_ can be called without a check.
CommandRouter::CommandRouter(Parts parts)
    : invoke_key_(std::move(parts.invoke_key)),
      access_(parts.access),
      families_(parts.families),
      webviews_(parts.webviews),
      application_commands_(std::move(parts.application_commands)),
      log_(parts.log ? std::move(parts.log) : DiagnosticLog(write_stderr)) {}

void CommandRouter::dispatch(std::string_view webview_label, InvokeMessage message, ReplySink sink) const {
  auto admission = admit(webview_label, message, sink);
  // Nothing is left to do on refusal: admit has already answered through the sink or emptied it.
  if (!admission) return;
  dispatch(webview_label, std::move(message), std::move(*admission), std::move(sink));
}

std::optional<CommandRouter::Admission> CommandRouter::admit(std::string_view webview_label,
                                                             const InvokeMessage& message,
                                                             ReplySink& sink) const {
  platform::stage_trace::mark(platform::stage_trace::Stage::routing, message.command);
  if (!same_key(message.invoke_key, invoke_key_)) {
    // Only what was received is shown, and only its start: a page chooses
    // its length. The run's key never leaves the shell.
    constexpr std::size_t shown = 64;
    const std::string_view received = message.invoke_key;
    // Continuation bytes in UTF-8 have the form 10xxxxxx, so the cut steps back until it stands at
    // the start of a character. If a three-byte character fills bytes 63 to 65 of a 70-byte key,
    // the cut moves from 64 to 63.
    std::size_t cut = std::min(received.size(), shown);
    // Not inside a character.
    while (cut < received.size() && cut > 0 && (static_cast<unsigned char>(received[cut]) & 0xC0u) == 0x80u)
      --cut;
    // Written as JSON text, a line break in the received key comes out escaped and the message
    // stays on one line.
    log_("the IPC call's \"__VARLO_INVOKE_KEY__\" did not match the key of this run; received " +
         to_json_text(received.substr(0, cut)) +
         (received.size() > cut
              ? " (the first " + std::to_string(cut) + " of " + std::to_string(received.size()) + " bytes)"
              : std::string()));
    sink = ReplySink();
    return std::nullopt;
  }

  const auto webview = webviews_.find_webview(webview_label);
  auto window_label = webviews_.window_label_of(webview_label);
  if (!webview || !window_label) {
    sink.fail("failed to acquire webview reference");
    return std::nullopt;
  }

  // The gate is given the whole command text, prefix included, not the split name.
  auto grants = access_.gate(message.command, *window_label, webview_label, message.origin);
  if (!grants) {
    sink.fail(grants.error());
    return std::nullopt;
  }
  return Admission{
      .webview = *webview, .window_label = std::move(*window_label), .grants = std::move(*grants)};
}

void CommandRouter::dispatch(std::string_view webview_label, InvokeMessage message, Admission admission,
                             ReplySink sink) const {
  using platform::stage_trace::Stage;
  // The destructor marks the stage on every way out of the function. Being declared first, it runs
  // after the other locals are destroyed.
  struct Routed {
    ~Routed() { platform::stage_trace::mark(Stage::routed); }
  } const routed;
  // These parts are views into message.command, so that member is left in place while body and
  // headers are moved out below.
  const CommandParts parts = split(message.command);
  Invocation invocation{
      .webview_label = std::string(webview_label),
      .webview = admission.webview,
      .document = message.document,
      .window_label = std::move(admission.window_label),
      .command = std::string(parts.name),
      .body = std::move(message.body),
      .headers = std::move(message.headers),
      .grants = std::move(admission.grants),
      .sink = std::move(sink),
  };

  if (parts.family_command) {
    const auto family = families_.find(parts.family);
    if (!family) {
      invocation.sink.fail("plugin " + std::string(parts.family) + " not found");
      return;
    }
    // Replying here relies on handle leaving the invocation untouched when it returns false. After
    // true the sink may have been moved away, so it is not used again.
    if (!family->handle(parts.name, invocation)) {
      invocation.sink.fail("Command " + std::string(parts.name) + " not found");
    }
    return;
  }

  // The emptiness test must come first, because calling an empty std::function throws.
  if (!application_commands_ || !application_commands_(message.command, invocation)) {
    invocation.sink.fail("Command " + message.command + " not found");
  }
}

}  // namespace talvenor::bridge
