#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "bridge/callbacks/callback_id.hpp"
#include "bridge/json/argument_traits.hpp"
#include "bridge/json/json_record.hpp"
#include "bridge/transport/invoke_message.hpp"

namespace talvenor::bridge {

// Reads a command's named arguments from the call body, a JSON object whose
// members are named in camelCase. Each failure comes back as the full
// "invalid args `NAME` for command `COMMAND`: DETAIL" text.
class ArgumentDecoder {
 public:
  ArgumentDecoder(std::string_view command, const InvokeBody& body) : command_(command), body_(&body) {}

  // All of a command's arguments as one record (see json_record.hpp), read in
  // the order of its table; the first failure is the answer.
  template <class Record>
  std::expected<Record, std::string> read() const {
    return read<Record>(Record::fields);
  }
  template <class Record, class Fields>
  std::expected<Record, std::string> read(const Fields& fields) const {
    return read_fields<Record>(fields, Members{*this});
  }

  template <class T>
  std::expected<T, std::string> required(std::string_view key) const {
    return bridge::transform(read<One<T>>(std::tuple{bridge::required(key, &One<T>::value)}), &One<T>::take);
  }

  // Absent when the member is missing or null.
  template <class T>
  std::expected<std::optional<T>, std::string> optional(std::string_view key) const {
    return bridge::transform(
        read<One<std::optional<T>>>(std::tuple{bridge::optional(key, &One<std::optional<T>>::value)}),
        &One<std::optional<T>>::take);
  }

  std::string_view command() const { return command_; }

 private:
  template <class T>
  struct One {
    T value{};
    T take() && { return std::move(value); }
  };

  // The body as read_fields asks for it.
  struct Members {
    const ArgumentDecoder& decoder;
    std::expected<const nlohmann::json*, std::string> find(std::string_view key) const {
      return decoder.member(key);
    }
    std::string missing(std::string_view key) const { return decoder.missing(key); }
    std::string failed(std::string_view key, std::string_view detail) const {
      return decoder.invalid_args(key, detail);
    }
  };

  // The member, nullptr when missing, or the failure text.
  std::expected<const nlohmann::json*, std::string> member(std::string_view key) const;
  std::string missing(std::string_view key) const;
  std::string invalid_args(std::string_view key, std::string_view detail) const;

  std::string_view command_;
  const InvokeBody* body_;
};

// "invalid args `ARGUMENT` for command `COMMAND`: DETAIL"
std::string invalid_args_text(std::string_view argument, std::string_view command, std::string_view detail);
// For a command that needs shared state the shell does not hold.
std::string state_not_managed_text(std::string_view argument, std::string_view command);

// "__CHANNEL__:" followed by an unsigned 32-bit decimal id.
std::expected<ChannelId, std::string> parse_channel_value(std::string_view text);

template <>
struct ArgumentTraits<ChannelId> {
  static std::expected<ChannelId, std::string> decode(const nlohmann::json& value) {
    if (!value.is_string()) return std::unexpected(invalid_type(value, "a string"));
    return parse_channel_value(value.get_ref<const std::string&>());
  }
};

}  // namespace talvenor::bridge
