#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "url/parse_error.hpp"
#include "url/url.hpp"

namespace talvenor::url {

// The URL Standard's basic URL parser, without state overrides (this program
// has no URL setters). It runs the Standard's state machine but writes the
// serialisation directly into the result's href as it goes: the components
// arrive in href order, so the only late edit is the rare "/." that keeps a
// host-less path starting with "//" from reading as an authority.
class UrlParser {
 public:
  static std::expected<Url, UrlError> parse(std::string_view input, const Url* base);

 private:
  enum class State : uint8_t {
    scheme_start,
    scheme,
    no_scheme,
    special_relative_or_authority,
    path_or_authority,
    relative,
    relative_slash,
    special_authority_slashes,
    special_authority_ignore_slashes,
    authority,
    host,
    port,
    file,
    file_slash,
    file_host,
    path_start,
    path,
    opaque_path,
    query,
    fragment,
  };

  UrlParser(std::string_view input, const Url* base);
  std::optional<ParseError> run();
  void finish();

  uint32_t size() const { return static_cast<uint32_t>(out_.size()); }
  bool is_delimiter(char c) const { return c == '/' || c == '?' || c == '#' || (special_ && c == '\\'); }
  bool starts_with_windows_drive_letter(std::ptrdiff_t p) const;

  void set_scheme_end();
  void write_base_scheme();
  void begin_authority();
  void write_userinfo(std::string_view username, std::string_view password);
  void end_authority();
  void copy_base_authority();
  void copy_base_host();
  void copy_base_path();
  void copy_base_query();
  void begin_query();
  void begin_fragment();
  void open_segment();
  void finish_segment(int c);
  void shorten_path();
  std::optional<ParseError> parse_port(std::string_view digits);

  std::string cleaned_;  // the input without tabs and newlines, when it had any
  std::string_view in_;
  std::ptrdiff_t n_ = 0;
  const Url* base_;
  Url url_;
  std::string& out_;
  State state_ = State::scheme_start;
  bool special_ = false;
  bool segment_open_ = false;
  uint32_t segment_start_ = 0;
};

}  // namespace talvenor::url
