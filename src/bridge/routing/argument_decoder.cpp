/*
 * Looks up a command's arguments in the call body and words the failures. member does the lookup
 * and tells three outcomes apart: a pointer to the value, nullptr for an absent key, and an error
 * text for a body or key that cannot be used. The error texts made by the decoder's methods pass
 * through invalid_args, which adds the command name held by the decoder.
 */
#include "bridge/routing/argument_decoder.hpp"

#include <variant>

#include "bridge/text/unsigned_decimal.hpp"
#include "bridge/transport/page_protocol.hpp"

namespace talvenor::bridge {

std::string invalid_args_text(std::string_view argument, std::string_view command, std::string_view detail) {
  return "invalid args `" + std::string(argument) + "` for command `" + std::string(command) +
         "`: " + std::string(detail);
}

std::string state_not_managed_text(std::string_view argument, std::string_view command) {
  return "state not managed for field `" + std::string(argument) + "` on command `" + std::string(command) +
         "`. You must call `.manage()` before using this command";
}

std::expected<ChannelId, std::string> parse_channel_value(std::string_view text) {
  constexpr std::string_view prefix = protocol::channel_argument_prefix;
  if (text.starts_with(prefix)) {
    // A missing prefix and an unparsable id end in the same error below. The prefix followed by 7
    // gives ChannelId{7}.
    if (const auto id = parse_u32_decimal(text.substr(prefix.size()))) return ChannelId{*id};
  }
  return std::unexpected("invalid channel value `" + std::string(text) +
                         "`, expected a string in the `__CHANNEL__:ID` format");
}

std::string ArgumentDecoder::invalid_args(std::string_view key, std::string_view detail) const {
  return invalid_args_text(key, command_, detail);
}

std::string ArgumentDecoder::missing(std::string_view key) const {
  // For key `id` of command `open` the detail reads "command open missing required key id", after
  // the usual opening that names both.
  return invalid_args(key, "command " + std::string(command_) + " missing required key " + std::string(key));
}

std::expected<const nlohmann::json*, std::string> ArgumentDecoder::member(std::string_view key) const {
  if (key.empty()) {
    return std::unexpected(invalid_args(
        key, "command " + std::string(command_) + " has an argument with no name with a non-optional value"));
  }
  const auto* json = std::get_if<nlohmann::json>(body_);
  // The body is a variant, and a call that sent raw bytes holds no JSON alternative, so a named
  // argument cannot be looked up in it.
  if (json == nullptr) {
    return std::unexpected(invalid_args(key, "command " + std::string(command_) +
                                                 " expected a value for key " + std::string(key) +
                                                 " but the IPC call used a bytes payload"));
  }
  // An array, a text or null has no members, so the key counts as absent, not as an error; an
  // optional argument can then still be left out.
  if (!json->is_object()) return nullptr;
  const auto found = json->find(key);
  // The pointer leads into the body itself, so it is valid only while that body lives and is not
  // changed.
  return found == json->end() ? nullptr : &*found;
}

}  // namespace talvenor::bridge
