#include "bridge/transport/fallback_record.hpp"

#include <set>
#include <utility>

#include "bridge/json/json_reader.hpp"
#include "bridge/json/json_value_errors.hpp"
#include "bridge/routing/argument_decoder.hpp"
#include "bridge/transport/header_values.hpp"
#include "bridge/transport/page_protocol.hpp"

namespace talvenor::bridge {
namespace {

using nlohmann::json;

std::string in_field(std::string text, std::string_view field) {
  return std::move(text) + " in field `" + std::string(field) + "`";
}

std::expected<std::string, std::string> string_field(const json& value, std::string_view field) {
  if (!value.is_string()) return std::unexpected(in_field(bridge::invalid_type(value, "a string"), field));
  return value.get<std::string>();
}

std::expected<CallbackId, std::string> id_field(const json& value, std::string_view field) {
  auto id = ArgumentTraits<CallbackId>::decode(value);
  if (!id) return std::unexpected(in_field(std::move(id.error()), field));
  return *id;
}

std::expected<platform::Headers, std::string> headers_field(const json& value) {
  platform::Headers headers;
  if (value.is_null()) return headers;
  if (!value.is_object()) return std::unexpected(in_field(bridge::invalid_type(value, "a map"), "headers"));
  for (const auto& [name, entry] : value.items()) {
    if (!entry.is_string())
      return std::unexpected(in_field(bridge::invalid_type(entry, "a string"), "headers"));
    const auto& text = entry.get_ref<const std::string&>();
    if (!is_header_name(name) || !is_header_value(text)) {
      return std::unexpected("invalid header `" + name + "` `" + text + "`");
    }
    headers.emplace_back(name, text);
  }
  return headers;
}

// Collects the head's members at the top level and stops the reading once it
// has them all.
class HeadReader final : public JsonEventHandler {
 public:
  JsonStep scalar(nlohmann::json value, std::size_t at) override {
    if (depth_ == 1 && member_) take(*member_, std::move(value));
    member_.reset();
    return done(at);
  }
  JsonStep start_object(std::size_t at) override { return open(at); }
  JsonStep start_array(std::size_t at) override { return open(at); }
  JsonStep key(std::string name, std::size_t at) override {
    if (depth_ == 1) member_ = std::move(name);
    return done(at);
  }
  JsonStep end_container() override {
    --depth_;
    return {};
  }

  std::optional<FallbackHead> head() const {
    if (!cmd_ || !callback_ || !error_ || !key_) return std::nullopt;
    return FallbackHead{.cmd = *cmd_, .callback = *callback_, .error = *error_, .invoke_key = *key_};
  }
  bool complete() const { return head().has_value(); }

 private:
  JsonStep open(std::size_t at) {
    // A member of the head's names that holds a container is none of the head.
    if (depth_ == 1 && member_) spoiled_.insert(*member_);
    member_.reset();
    ++depth_;
    return done(at);
  }

  void take(const std::string& name, nlohmann::json value) {
    if (spoiled_.contains(name)) return;
    spoiled_.insert(name);  // a repeat is for the whole record to refuse
    if (name == "cmd" && value.is_string()) cmd_ = value.get<std::string>();
    if (name == protocol::invoke_key_member && value.is_string()) key_ = value.get<std::string>();
    if (name == "callback" || name == "error") {
      if (auto id = ArgumentTraits<CallbackId>::decode(value))
        (name == "callback" ? callback_ : error_) = *id;
    }
  }

  // Stops the reading once the head is whole.
  JsonStep done(std::size_t at) const {
    if (complete()) return std::unexpected(JsonRefusal{at, "the head is read"});
    return {};
  }

  std::size_t depth_ = 0;
  std::optional<std::string> member_;
  std::set<std::string, std::less<>> spoiled_;
  std::optional<std::string> cmd_;
  std::optional<CallbackId> callback_;
  std::optional<CallbackId> error_;
  std::optional<std::string> key_;
};

}  // namespace

std::optional<FallbackHead> read_fallback_head(std::string_view text) {
  HeadReader reader;
  (void)read_json_events(text, reader);
  return reader.head();
}

std::expected<FallbackRecord, std::string> parse_fallback_record(std::string_view text) {
  auto document = read_json(text, RepeatedMembers::refused_at_top);
  if (!document) return std::unexpected(std::move(document.error()));
  const json& record = *document;
  if (!record.is_object()) return std::unexpected(bridge::invalid_type(record, "an IPC message object"));

  FallbackRecord result;
  const auto member = [&](std::string_view name) -> const json* {
    const auto found = record.find(name);
    return found == record.end() ? nullptr : &*found;
  };

  const json* cmd = member("cmd");
  if (cmd == nullptr) return std::unexpected(bridge::missing_field("cmd"));
  auto cmd_text = string_field(*cmd, "cmd");
  if (!cmd_text) return std::unexpected(std::move(cmd_text.error()));
  result.cmd = std::move(*cmd_text);

  for (const auto& [name, target] :
       {std::pair{"callback", &result.callback}, std::pair{"error", &result.error}}) {
    const json* value = member(name);
    if (value == nullptr) return std::unexpected(bridge::missing_field(name));
    auto id = id_field(*value, name);
    if (!id) return std::unexpected(std::move(id.error()));
    *target = *id;
  }

  const json* payload = member("payload");
  if (payload == nullptr) return std::unexpected(bridge::missing_field("payload"));
  result.payload = *payload;

  if (const json* options = member("options"); options != nullptr && !options->is_null()) {
    if (!options->is_object())
      return std::unexpected(in_field(bridge::invalid_type(*options, "a map"), "options"));
    if (const auto headers = options->find("headers"); headers != options->end()) {
      auto read = headers_field(*headers);
      if (!read) return std::unexpected(std::move(read.error()));
      result.headers = std::move(*read);
    }
    if (const auto blocked = options->find("customProtocolIpcBlocked");
        blocked != options->end() && !blocked->is_null()) {
      if (!blocked->is_boolean()) {
        return std::unexpected(
            in_field(bridge::invalid_type(*blocked, "a boolean"), "customProtocolIpcBlocked"));
      }
      result.custom_protocol_ipc_blocked = blocked->get<bool>();
    }
  }

  const json* key = member(protocol::invoke_key_member);
  if (key == nullptr) return std::unexpected(bridge::missing_field(protocol::invoke_key_member));
  auto key_text = string_field(*key, protocol::invoke_key_member);
  if (!key_text) return std::unexpected(std::move(key_text.error()));
  result.invoke_key = std::move(*key_text);
  return result;
}

}  // namespace talvenor::bridge
