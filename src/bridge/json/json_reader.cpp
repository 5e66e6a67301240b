#include "bridge/json/json_reader.hpp"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <iterator>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace talvenor::bridge {
namespace {

using nlohmann::json;
// The value types the library's SAX events carry.
using number_integer_t = json::number_integer_t;
using number_unsigned_t = json::number_unsigned_t;
using number_float_t = json::number_float_t;
using string_t = json::string_t;
using binary_t = json::binary_t;

// Walks the text like a pointer and records how far the parser has read, so the
// handler can place errors that the parser itself does not report (duplicates,
// depth) at the right line and column.
class TrackingIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  TrackingIterator() = default;
  TrackingIterator(const char* at, const char** cursor) : at_(at), cursor_(cursor) {}

  reference operator*() const { return *at_; }
  TrackingIterator& operator++() {
    ++at_;
    *cursor_ = at_;
    return *this;
  }
  TrackingIterator operator++(int) {
    TrackingIterator before = *this;
    ++*this;
    return before;
  }
  friend bool operator==(const TrackingIterator& a, const TrackingIterator& b) { return a.at_ == b.at_; }

 private:
  const char* at_ = nullptr;
  const char** cursor_ = nullptr;
};

std::string locate(std::string_view text, std::size_t consumed) {
  const TextPlace place = place_after(text, consumed);
  return " at line " + std::to_string(place.line) + " column " + std::to_string(place.column);
}

// The library's messages start with "[json.exception.<kind>.<id>] " and, for
// syntax errors, "parse error at line L, column C: "; keep only what went wrong
// so that every error of this reader has one shape.
std::string reason_of(const std::string& message) {
  std::string_view reason = message;
  if (reason.starts_with("[json.exception.")) {
    if (const auto close = reason.find("] "); close != std::string_view::npos)
      reason.remove_prefix(close + 2);
  }
  if (reason.starts_with("parse error")) {
    if (const auto colon = reason.find(": "); colon != std::string_view::npos)
      reason.remove_prefix(colon + 2);
  }
  return std::string(reason);
}

// The parser quotes the token it stopped in, which may be megabytes long or hold
// the very bytes that are not UTF-8; quote only its tail, with every byte outside
// printable ASCII written as \xNN, so that the error text itself is always safe
// to encode as JSON.
std::string excerpt_of(std::string_view token) {
  constexpr std::size_t kept = 32;
  std::string out;
  if (token.size() > kept) {
    out = "...";
    token.remove_prefix(token.size() - kept);
  }
  static constexpr char hex[] = "0123456789ABCDEF";
  for (const char c : token) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F) {
      out += c;
    } else {
      out += "\\x";
      out += hex[byte >> 4];
      out += hex[byte & 0xF];
    }
  }
  return out;
}

std::string syntax_reason(const std::string& message, const std::string& last_token) {
  std::string reason = reason_of(message);
  const std::string quoted = "last read: '" + last_token + "'";
  if (const auto at = reason.find(quoted); at != std::string::npos) {
    reason.replace(at, quoted.size(), "last read: '" + excerpt_of(last_token) + "'");
  }
  return reason;
}

// Builds the value as the parser reports it, without recursion: containers
// being filled are kept on an explicit stack.
class DomBuilder {
 public:
  DomBuilder(std::string_view text, const char* const& cursor, RepeatedMembers repeated)
      : text_(text), cursor_(cursor), repeated_(repeated) {}

  bool null() { return put(nullptr) != nullptr; }
  bool boolean(bool value) { return put(value) != nullptr; }
  bool number_integer(number_integer_t value) { return put(value) != nullptr; }
  bool number_unsigned(number_unsigned_t value) { return put(value) != nullptr; }
  bool number_float(number_float_t value, const string_t& /*text*/) { return put(value) != nullptr; }
  bool string(string_t& value) { return put(std::move(value)) != nullptr; }
  bool binary(binary_t& value) { return put(json::binary(std::move(value))) != nullptr; }

  bool start_object(std::size_t /*size*/) { return open(json::value_t::object); }
  bool start_array(std::size_t /*size*/) { return open(json::value_t::array); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(string_t& name) {
    auto& members = open_.back()->get_ref<json::object_t&>();
    // try_emplace leaves the name untouched when the member exists already.
    auto [member, inserted] = members.try_emplace(std::move(name));
    if (!inserted) {
      const bool refused = repeated_ == RepeatedMembers::refused ||
                           (repeated_ == RepeatedMembers::refused_at_top && open_.size() == 1);
      if (refused) return fail("duplicate field `" + name + "`", consumed());
      member->second = nullptr;  // the value that follows replaces the earlier one
    }
    member_ = &member->second;
    return true;
  }

  bool parse_error(std::size_t position, const std::string& last_token,
                   const nlohmann::detail::exception& error) {
    return fail(syntax_reason(error.what(), last_token), position);
  }

  json take_root() { return std::move(root_); }
  std::string take_error() { return std::move(error_); }

 private:
  std::size_t consumed() const { return static_cast<std::size_t>(cursor_ - text_.data()); }

  bool fail(std::string reason, std::size_t position) {
    error_ = std::move(reason) + locate(text_, position);
    return false;
  }

  template <typename Value>
  json* put(Value&& value) {
    if (open_.empty()) {
      root_ = json(std::forward<Value>(value));
      return &root_;
    }
    json& container = *open_.back();
    if (container.is_array()) {
      auto& elements = container.get_ref<json::array_t&>();
      elements.emplace_back(std::forward<Value>(value));
      return &elements.back();
    }
    *member_ = json(std::forward<Value>(value));
    return member_;
  }

  bool open(json::value_t kind) {
    if (open_.size() >= json_max_depth) return fail("recursion limit exceeded", consumed());
    json* container = put(kind);
    open_.push_back(container);
    return true;
  }

  bool close() {
    open_.pop_back();
    return true;
  }

  std::string_view text_;
  const char* const& cursor_;
  RepeatedMembers repeated_;
  json root_;
  std::vector<json*> open_;
  json* member_ = nullptr;
  std::string error_;
};

// The library's events turned into a handler's, each with the offset where
// its token starts. The parser reports a token once it has read it, so the
// start is found by stepping back from the cursor over the token.
class EventSax {
 public:
  EventSax(std::string_view text, const char* const& cursor, JsonEventHandler& handler)
      : text_(text), cursor_(cursor), handler_(handler) {}

  bool null() { return take(handler_.scalar(nullptr, consumed() - 4)); }
  bool boolean(bool value) { return take(handler_.scalar(value, consumed() - (value ? 4 : 5))); }
  bool number_integer(number_integer_t value) { return take(handler_.scalar(value, number_start())); }
  bool number_unsigned(number_unsigned_t value) { return take(handler_.scalar(value, number_start())); }
  bool number_float(number_float_t value, const string_t& /*text*/) {
    return take(handler_.scalar(value, number_start()));
  }
  bool string(string_t& value) { return take(handler_.scalar(std::move(value), string_start())); }
  bool binary(binary_t& /*value*/) {
    return take(std::unexpected(JsonRefusal{consumed(), "binary values are not JSON"}));
  }
  bool start_object(std::size_t /*size*/) { return take(handler_.start_object(consumed() - 1)); }
  bool start_array(std::size_t /*size*/) { return take(handler_.start_array(consumed() - 1)); }
  bool end_object() { return take(handler_.end_container()); }
  bool end_array() { return take(handler_.end_container()); }
  bool key(string_t& name) { return take(handler_.key(std::move(name), string_start())); }

  bool parse_error(std::size_t position, const std::string& last_token,
                   const nlohmann::detail::exception& error) {
    error_ = PlacedJsonError{place_after(text_, position), syntax_reason(error.what(), last_token)};
    return false;
  }

  PlacedJsonError take_error() { return std::move(error_); }

 private:
  std::size_t consumed() const { return static_cast<std::size_t>(cursor_ - text_.data()); }

  bool take(JsonStep step) {
    if (step) return true;
    error_ = PlacedJsonError{place_after(text_, step.error().at + 1), std::move(step.error().reason)};
    return false;
  }

  // The closing quote was the last byte read; the opening one is the first
  // quote before it that no backslash escapes.
  std::size_t string_start() const {
    std::size_t at = consumed() - 1;
    while (at > 0) {
      --at;
      if (text_[at] != '"') continue;
      std::size_t backslashes = 0;
      while (backslashes < at && text_[at - backslashes - 1] == '\\') ++backslashes;
      if (backslashes % 2 == 0) break;
    }
    return at;
  }

  // A number ends only when the byte after it has been read, unless the text
  // ends with it.
  std::size_t number_start() const {
    const auto in_number = [](char c) {
      return (c >= '0' && c <= '9') || std::string_view("+-.eE").contains(c);
    };
    std::size_t at = consumed();
    if (at > 0 && !in_number(text_[at - 1])) --at;
    while (at > 0 && in_number(text_[at - 1])) --at;
    return at;
  }

  std::string_view text_;
  const char* const& cursor_;
  JsonEventHandler& handler_;
  PlacedJsonError error_;
};

// Runs the library's strict parser over the text with a handler that follows
// the cursor: false when the handler stopped it, an error text when the
// library threw.
template <typename Handler>
std::expected<bool, std::string> parse_tracked(std::string_view text, const char*& cursor, Handler& handler) {
  try {
    const TrackingIterator first(text.data(), &cursor);
    const TrackingIterator last(text.data() + text.size(), &cursor);
    return json::sax_parse(first, last, &handler, json::input_format_t::json, /*strict=*/true,
                           /*ignore_comments=*/false);
  } catch (const std::bad_alloc&) {
    return std::unexpected(std::string("out of memory while reading JSON"));
  } catch (const std::exception& error) {
    return std::unexpected(reason_of(error.what()));
  }
}

}  // namespace

TextPlace place_after(std::string_view text, std::size_t consumed) {
  consumed = std::min(consumed, text.size());
  const std::string_view read = text.substr(0, consumed);
  const auto line = static_cast<std::size_t>(1 + std::count(read.begin(), read.end(), '\n'));
  const std::size_t line_start = read.rfind('\n');
  const std::size_t column = line_start == std::string_view::npos ? consumed : consumed - line_start - 1;
  return TextPlace{.line = line, .column = column};
}

std::expected<nlohmann::json, std::string> read_json(std::string_view text, RepeatedMembers repeated) {
  const char* cursor = text.data();
  DomBuilder builder(text, cursor, repeated);
  auto parsed = parse_tracked(text, cursor, builder);
  if (!parsed) return std::unexpected(std::move(parsed.error()));
  if (!*parsed) return std::unexpected(builder.take_error());
  return builder.take_root();
}

std::expected<void, PlacedJsonError> read_json_events(std::string_view text, JsonEventHandler& handler) {
  const char* cursor = text.data();
  EventSax sax(text, cursor, handler);
  auto parsed = parse_tracked(text, cursor, sax);
  if (!parsed) {
    return std::unexpected(PlacedJsonError{place_after(text, static_cast<std::size_t>(cursor - text.data())),
                                           std::move(parsed.error())});
  }
  if (!*parsed) return std::unexpected(sax.take_error());
  return {};
}

}  // namespace talvenor::bridge
