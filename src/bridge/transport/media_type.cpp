#include "bridge/transport/media_type.hpp"

#include <algorithm>

namespace talvenor::bridge {
namespace {

bool is_token_char(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool is_whitespace(char c) { return c == ' ' || c == '\t'; }

std::string lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(),
                         [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return out;
}

// Reads text from the front of the view as it goes.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  bool at_end() const { return text_.empty(); }
  bool take(char c) {
    if (text_.empty() || text_.front() != c) return false;
    text_.remove_prefix(1);
    return true;
  }
  void skip_whitespace() {
    while (!text_.empty() && is_whitespace(text_.front())) text_.remove_prefix(1);
  }
  std::string_view token() {
    std::size_t n = 0;
    while (n < text_.size() && is_token_char(text_[n])) ++n;
    const std::string_view read = text_.substr(0, n);
    text_.remove_prefix(n);
    return read;
  }
  // After the opening quote: qdtext and quoted pairs up to the closing quote.
  std::optional<std::string> quoted_rest() {
    std::string value;
    while (!text_.empty()) {
      const char c = text_.front();
      text_.remove_prefix(1);
      if (c == '"') return value;
      if (c == '\\') {
        if (text_.empty()) return std::nullopt;
        value.push_back(text_.front());
        text_.remove_prefix(1);
        continue;
      }
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 0x20 ? c != '\t' : byte == 0x7f) return std::nullopt;
      value.push_back(c);
    }
    return std::nullopt;
  }

 private:
  std::string_view text_;
};

}  // namespace

std::optional<MediaType> parse_media_type(std::string_view text) {
  Reader reader(text);
  reader.skip_whitespace();
  MediaType media;
  const std::string_view type = reader.token();
  if (type.empty() || !reader.take('/')) return std::nullopt;
  const std::string_view subtype = reader.token();
  if (subtype.empty()) return std::nullopt;
  media.type = lower(type);
  media.subtype = lower(subtype);

  while (true) {
    reader.skip_whitespace();
    if (reader.at_end()) return media;
    if (!reader.take(';')) return std::nullopt;
    reader.skip_whitespace();
    const std::string_view name = reader.token();
    if (name.empty()) continue;  // an empty parameter is allowed
    if (!reader.take('=')) return std::nullopt;
    std::string value;
    if (reader.take('"')) {
      auto quoted = reader.quoted_rest();
      if (!quoted) return std::nullopt;
      value = std::move(*quoted);
    } else {
      value = std::string(reader.token());
      if (value.empty()) return std::nullopt;
    }
    media.parameters.emplace_back(lower(name), std::move(value));
  }
}

std::string MediaType::serialize() const {
  std::string text = type + "/" + subtype;
  for (const auto& [name, value] : parameters) {
    text += "; " + name + "=";
    if (!value.empty() && std::ranges::all_of(value, is_token_char)) {
      text += value;
      continue;
    }
    text += '"';
    for (const char c : value) {
      if (c == '"' || c == '\\') text += '\\';
      text += c;
    }
    text += '"';
  }
  return text;
}

bool MediaType::is(std::string_view essence) const {
  return parameters.empty() && essence.size() == type.size() + 1 + subtype.size() &&
         essence.substr(0, type.size()) == type && essence[type.size()] == '/' &&
         essence.substr(type.size() + 1) == subtype;
}

}  // namespace talvenor::bridge
