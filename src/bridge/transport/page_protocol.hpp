#pragma once

#include <string_view>

// The wire contract between page script and the shell, in one place: the
// schemes and the message handler a page reaches the shell through, the
// headers a call and its answer carry, and the page globals the shell's
// scripts call. The page half of it lives in bridge/scripts/*.js.
namespace talvenor::bridge::protocol {

// The private scheme calls are POSTed to, and the name of the message handler
// that carries the same calls when the scheme cannot.
inline constexpr std::string_view ipc_scheme = "ipc";
inline constexpr std::string_view ipc_message_handler = "ipc";
// The script world of the bridge's own half (bridge_world.js), where the
// message handler lives and the shell's deliveries run, and the events by
// which it and the page's half (transport.js) reach each other through the
// document they share.
inline constexpr std::string_view script_world = "talvenor-bridge";
// Every script of that world runs in strict mode, so that no function of the
// world is ever handed to page code as the `caller` of a page function: the
// engine runs page getters while it copies an event's detail from the page
// across, and page listeners while the bridge dispatches to the page, with
// the world's functions below them on the stack. A sloppy one there would
// give the page that world's Function, and with it the key.
inline constexpr std::string_view script_world_prologue = "'use strict';\n";
inline constexpr std::string_view request_event = "talvenor-bridge-request";
inline constexpr std::string_view delivery_event = "talvenor-bridge-delivery";
// The bridge world's own global, through which the shell tells it which
// document it runs in and asks whether a delivery is for it.
inline constexpr std::string_view bridge_world_global = "__TALVENOR_BRIDGE__";
// The application's own scheme, and the host its pages are on.
inline constexpr std::string_view app_scheme = "varlo";
inline constexpr std::string_view app_host = "localhost";

// Headers of a call on the "ipc" scheme.
inline constexpr std::string_view callback_header = "Varlo-Callback";
inline constexpr std::string_view error_header = "Varlo-Error";
inline constexpr std::string_view invoke_key_header = "Varlo-Invoke-Key";
// The answer's header, "ok" or "error", which the page must be allowed to read.
inline constexpr std::string_view response_header = "Varlo-Response";
inline constexpr std::string_view response_ok = "ok";
inline constexpr std::string_view response_error = "error";
// The invoke key's member in a call posted through the message handler.
inline constexpr std::string_view invoke_key_member = "__VARLO_INVOKE_KEY__";

// The bridge's own command family, through which the page fetches channel
// messages too large to travel inside a script.
inline constexpr std::string_view channel_family_name = "__VARLO_CHANNEL__";
inline constexpr std::string_view channel_fetch_command = "plugin:__VARLO_CHANNEL__|fetch";
inline constexpr std::string_view channel_id_header = "Varlo-Channel-Id";
// A channel argument: this prefix and the channel's unsigned 32-bit id.
inline constexpr std::string_view channel_argument_prefix = "__CHANNEL__:";

// Page globals the shell's scripts call: the bridge's internals (invoke,
// runCallback), and the page half of the event bus.
inline constexpr std::string_view internals_global = "__VARLO_INTERNALS__";
inline constexpr std::string_view listeners_object_global = "__internal_unstable_listeners_object_id__";
inline constexpr std::string_view delivery_function_global = "__internal_unstable_listeners_function_id__";

}  // namespace talvenor::bridge::protocol
