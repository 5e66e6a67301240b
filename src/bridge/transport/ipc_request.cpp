#include "bridge/transport/ipc_request.hpp"

#include <optional>
#include <string_view>
#include <utility>

#include "bridge/json/json_reader.hpp"
#include "bridge/text/unsigned_decimal.hpp"
#include "bridge/transport/header_values.hpp"
#include "bridge/transport/media_type.hpp"
#include "bridge/transport/page_protocol.hpp"
#include "url/percent_encoding.hpp"

namespace talvenor::bridge {
namespace {

// The path after its leading "/", percent-decoded; host and query are not
// looked at.
std::string command_of(const std::string& uri) {
  auto url = url::Url::parse(uri);
  if (!url) return {};
  std::string_view path = url->path();
  if (path.starts_with('/')) path.remove_prefix(1);
  std::string decoded;
  url::append_percent_decoded(decoded, path);
  std::string command;
  command.reserve(decoded.size());
  url::append_utf8_sanitized(command, decoded);
  return command;
}

struct IdTexts {
  std::string_view header;
  std::string_view missing;
  std::string_view not_string;
  std::string_view not_numeric;
};

constexpr IdTexts callback_texts{protocol::callback_header, "missing Varlo-Callback header",
                                 "Varlo callback header value must be a string",
                                 "Varlo callback header value must be a numeric string"};
constexpr IdTexts error_texts{protocol::error_header, "missing Varlo-Error header",
                              "Varlo error header value must be a string",
                              "Varlo error header value must be a numeric string"};

std::expected<CallbackId, std::string> callback_id(const platform::Headers& headers, const IdTexts& texts) {
  const std::string* value = find_header(headers, texts.header);
  if (value == nullptr) return std::unexpected(std::string(texts.missing));
  if (!is_visible_ascii(*value)) return std::unexpected(std::string(texts.not_string));
  const auto id = parse_u32_decimal(*value);
  if (!id) return std::unexpected(std::string(texts.not_numeric));
  return *id;
}

}  // namespace

std::expected<IpcRequestHead, std::string> parse_ipc_request_head(platform::SchemeRequest request) {
  IpcRequestHead head;
  InvokeMessage& message = head.message;
  message.command = command_of(request.uri);

  MediaType content_type{.type = "application", .subtype = "octet-stream", .parameters = {}};
  if (const std::string* value = find_header(request.headers, "Content-Type");
      value != nullptr && is_visible_ascii(*value)) {
    auto parsed = parse_media_type(*value);
    if (!parsed) return std::unexpected(std::string("unknown content type"));
    content_type = std::move(*parsed);
  }

  const std::string* key = find_header(request.headers, protocol::invoke_key_header);
  if (key == nullptr) return std::unexpected(std::string("missing Varlo-Invoke-Key header"));
  if (!is_visible_ascii(*key))
    return std::unexpected(std::string("Varlo invoke key header value must be a string"));
  message.invoke_key = *key;

  const std::string* origin = find_header(request.headers, "Origin");
  if (origin == nullptr) return std::unexpected(std::string("missing Origin header"));
  if (!is_visible_ascii(*origin)) return std::unexpected(std::string("Origin header value must be a string"));
  auto origin_url = url::Url::parse(*origin);
  if (!origin_url) return std::unexpected(std::string("Origin header is not a valid URL"));
  message.origin = std::move(*origin_url);

  auto callback = callback_id(request.headers, callback_texts);
  if (!callback) return std::unexpected(std::move(callback.error()));
  message.callback = *callback;
  auto error = callback_id(request.headers, error_texts);
  if (!error) return std::unexpected(std::move(error.error()));
  message.error = *error;

  if (content_type.is("application/json")) {
    head.json_body = true;
  } else if (!content_type.is("application/octet-stream")) {
    return std::unexpected("content type " + content_type.serialize() + " is not implemented");
  }
  head.body = std::move(request.body);
  message.headers = std::move(request.headers);
  return head;
}

std::expected<InvokeMessage, std::string> with_ipc_request_body(IpcRequestHead head) {
  InvokeMessage& message = head.message;
  std::vector<std::uint8_t> body = head.body.take();
  if (!head.json_body) {
    message.body = std::move(body);
  } else if (body.empty()) {
    message.body = nlohmann::json::object();
  } else {
    const std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
    auto json = read_json(text, RepeatedMembers::last_wins);
    if (!json) return std::unexpected(std::move(json.error()));
    message.body = std::move(*json);
  }
  return std::move(message);
}

std::expected<InvokeMessage, std::string> parse_ipc_request(platform::SchemeRequest request) {
  auto head = parse_ipc_request_head(std::move(request));
  if (!head) return std::unexpected(std::move(head.error()));
  return with_ipc_request_body(std::move(*head));
}

}  // namespace talvenor::bridge
