/*
 * Turns an input string, with or without a base URL, into a Url by running a state machine that
 * writes the serialised href and records the offsets of its parts as it goes. The constructor
 * trims and cleans the input, run() moves a cursor over it and switches states, and finish()
 * settles where the path ends; parse() calls them in that order. out_ refers to the href being
 * built, so the helpers append text and note size() as an offset, which means the parts must be
 * written in URL order. An error from run() discards the partly built Url.
 */
#include "url/url_parser.hpp"

#include <charconv>
#include <limits>

#include "url/host_parser.hpp"
#include "url/percent_encoding.hpp"

namespace talvenor::url {
namespace {

// Input bytes are widened through unsigned char to 0..255, so a byte 0xFF cannot be mistaken for
// the end of input.
constexpr int kEof = -1;

// Offsets into href are 32-bit and encoding can grow a byte ninefold (a
// malformed byte becomes "%EF%BF%BD"), which bounds the input we take.
constexpr std::size_t kMaxInput = std::numeric_limits<uint32_t>::max() / 9;

bool is_c0_or_space(char c) { return static_cast<unsigned char>(c) <= 0x20; }
bool is_tab_or_newline(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // The range check comes first because shifting a 32-bit value by 32 or more is undefined.
  return byte <= '\r' && ((1U << byte) & ((1U << '\t') | (1U << '\n') | (1U << '\r'))) != 0;
}
bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char to_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_scheme_char(char c) { return is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.'; }

bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

// Takes ":" but not "|", as it tests paths already written, where finish_segment has turned a
// leading "C|" into "C:".
bool is_normalized_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_alpha(s[0]) && s[1] == ':';
}

// Only `a` is folded, so `lower` must already be lower-case.
bool equals_ignoring_case(std::string_view a, std::string_view lower) {
  if (a.size() != lower.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (to_lower(a[i]) != lower[i]) return false;
  }
  return true;
}

bool is_single_dot(std::string_view s) { return s == "." || equals_ignoring_case(s, "%2e"); }

bool is_double_dot(std::string_view s) {
  return s == ".." || equals_ignoring_case(s, ".%2e") || equals_ignoring_case(s, "%2e.") ||
         equals_ignoring_case(s, "%2e%2e");
}

}  // namespace

std::expected<Url, UrlError> UrlParser::parse(std::string_view input, const Url* base) {
  if (input.size() > kMaxInput) return std::unexpected(UrlError{"the input is too long for a URL"});
  UrlParser parser(input, base);
  if (const auto error = parser.run()) return std::unexpected(UrlError{std::string(describe(*error))});
  parser.finish();
  return std::move(parser.url_);
}

UrlParser::UrlParser(std::string_view input, const Url* base) : base_(base), out_(url_.href_) {
  while (!input.empty() && is_c0_or_space(input.front())) input.remove_prefix(1);
  while (!input.empty() && is_c0_or_space(input.back())) input.remove_suffix(1);
  bool has_tab_or_newline = false;
  for (char c : input) has_tab_or_newline |= is_tab_or_newline(c);
  // The copy is made only when something has to be removed. Otherwise in_ views the caller's
  // bytes, which must outlive the parser.
  if (has_tab_or_newline) {
    cleaned_.reserve(input.size());
    for (char c : input) {
      if (!is_tab_or_newline(c)) cleaned_.push_back(c);
    }
    input = cleaned_;
  }
  in_ = input;
  n_ = static_cast<std::ptrdiff_t>(input.size());
  out_.reserve(input.size() + 8);
}

std::optional<ParseError> UrlParser::run() {
  std::ptrdiff_t p = 0;
  const auto index = [](std::ptrdiff_t i) { return static_cast<std::size_t>(i); };
  // Each pass handles the character at p and then steps forward once. A state that wants its
  // successor to see the same character does --p first, and one that has read up to `end` sets p
  // to end - 1. The end of input gets a pass of its own with p == n_, so a --p there makes the
  // next state run on kEof as well.
  for (;;) {
    const int c = p < n_ ? static_cast<unsigned char>(in_[index(p)]) : kEof;
    const auto next_is = [&](char ch) { return p + 1 < n_ && in_[index(p + 1)] == ch; };
    switch (state_) {
      case State::scheme_start:
        if (c != kEof && is_alpha(static_cast<char>(c))) {
          out_.push_back(to_lower(static_cast<char>(c)));
          state_ = State::scheme;
        } else {
          state_ = State::no_scheme;
          --p;
        }
        break;

      case State::scheme:
        if (c != kEof && is_scheme_char(static_cast<char>(c))) {
          std::ptrdiff_t end = p;
          while (end < n_ && is_scheme_char(in_[index(end)])) out_.push_back(to_lower(in_[index(end++)]));
          p = end - 1;
        } else if (c == ':') {
          // out_ holds just the lower-cased name at this point, which is what scheme_kind
          // compares, so the ":" has to be pushed afterwards.
          url_.scheme_kind_ = scheme_kind(out_);
          special_ = url_.scheme_kind_ != SchemeKind::other;
          out_.push_back(':');
          set_scheme_end();
          if (url_.scheme_kind_ == SchemeKind::file) {
            state_ = State::file;
          } else if (special_ && base_ != nullptr && base_->scheme_kind_ == url_.scheme_kind_) {
            state_ = State::special_relative_or_authority;
          } else if (special_) {
            state_ = State::special_authority_slashes;
          } else if (next_is('/')) {
            state_ = State::path_or_authority;
            ++p;
          } else {
            // No slash follows the colon, as in "mailto:a@b": the rest is one opaque string
            // without segments.
            url_.opaque_path_ = true;
            state_ = State::opaque_path;
          }
        } else {
          // Not a scheme after all: start over, reading the input as relative.
          out_.clear();
          state_ = State::no_scheme;
          // The step at the end of the loop brings p back to 0.
          p = -1;
        }
        break;

      case State::no_scheme:
        // A base with an opaque path has no segments to resolve against, so only an input starting
        // with "#" can use it.
        if (base_ == nullptr || (base_->opaque_path_ && c != '#')) return ParseError::missing_scheme;
        if (base_->opaque_path_) {
          const std::size_t keep = base_->fragment_begin_ ? *base_->fragment_begin_ - 1 : base_->href_.size();
          // The assignment brings the base's offsets along and leaves out_ bound to url_.href_.
          // The old fragment is then cut off and its offset cleared before a new one is begun.
          url_ = *base_;
          url_.href_.resize(keep);
          url_.fragment_begin_.reset();
          special_ = url_.is_special();
          begin_fragment();
          state_ = State::fragment;
        } else {
          write_base_scheme();
          state_ = base_->scheme_kind_ == SchemeKind::file ? State::file : State::relative;
          --p;
        }
        break;

      case State::special_relative_or_authority:
        if (c == '/' && next_is('/')) {
          state_ = State::special_authority_ignore_slashes;
          ++p;
        } else {
          state_ = State::relative;
          --p;
        }
        break;

      case State::path_or_authority:
        if (c == '/') {
          begin_authority();
          state_ = State::authority;
        } else {
          state_ = State::path;
          --p;
        }
        break;

      case State::relative:
        if (c == '/' || (special_ && c == '\\')) {
          state_ = State::relative_slash;
        } else {
          // The base's path is taken whole and loses its last segment only if the input brings a
          // path. Against "/a/b?q", "c" gives "/a/c", "?x" gives "/a/b?x", and an empty input
          // keeps "/a/b?q". The base's fragment is not carried over.
          copy_base_authority();
          copy_base_path();
          if (c == '?') {
            begin_query();
            state_ = State::query;
          } else if (c == '#') {
            copy_base_query();
            begin_fragment();
            state_ = State::fragment;
          } else if (c != kEof) {
            shorten_path();
            state_ = State::path;
            --p;
          } else {
            copy_base_query();
          }
        }
        break;

      case State::relative_slash:
        if (special_ && (c == '/' || c == '\\')) {
          state_ = State::special_authority_ignore_slashes;
        } else if (c == '/') {
          begin_authority();
          state_ = State::authority;
        } else {
          // The input's path starts at the root, so only the authority is taken from the base.
          copy_base_authority();
          state_ = State::path;
          --p;
        }
        break;

      case State::special_authority_slashes:
        if (c == '/' && next_is('/')) {
          state_ = State::special_authority_ignore_slashes;
          ++p;
        } else {
          state_ = State::special_authority_ignore_slashes;
          --p;
        }
        break;

      case State::special_authority_ignore_slashes:
        if (c != '/' && c != '\\') {
          begin_authority();
          state_ = State::authority;
          --p;
        }
        break;

      case State::authority: {
        // The last "@" before the end of the authority ends the userinfo;
        // earlier ones belong to it, encoded.
        std::ptrdiff_t end = p;
        while (end < n_ && !is_delimiter(in_[index(end)])) ++end;
        const std::string_view span = in_.substr(index(p), index(end - p));
        const std::size_t at = span.rfind('@');
        if (at == std::string_view::npos) {
          // No userinfo, so the host state starts again at the same character.
          --p;
        } else {
          if (at + 1 == span.size()) return ParseError::host_missing;
          const std::string_view userinfo = span.substr(0, at);
          const std::size_t colon = userinfo.find(':');
          // The first ":" splits the userinfo and later ones stay in the password. "a@b:c@h" gives
          // the username "a%40b" and the password "c".
          write_userinfo(userinfo.substr(0, colon),
                         colon == std::string_view::npos ? std::string_view{} : userinfo.substr(colon + 1));
          // Leaves p on the "@", so the host state begins just after it.
          p += static_cast<std::ptrdiff_t>(at);
        }
        state_ = State::host;
        break;
      }

      case State::host: {
        std::ptrdiff_t end = p;
        // A ":" between brackets belongs to an IPv6 address and must not start the port.
        bool inside_brackets = false;
        while (end < n_) {
          const char ch = in_[index(end)];
          if ((ch == ':' && !inside_brackets) || is_delimiter(ch)) break;
          if (ch == '[') inside_brackets = true;
          if (ch == ']') inside_brackets = false;
          ++end;
        }
        const std::string_view buffer = in_.substr(index(p), index(end - p));
        const bool port_follows = end < n_ && in_[index(end)] == ':';
        if (buffer.empty() && (port_follows || special_)) return ParseError::host_missing;
        url_.host_begin_ = size();
        const auto kind = append_host(out_, buffer, !special_);
        if (!kind) return kind.error();
        url_.host_kind_ = *kind;
        url_.host_end_ = size();
        if (port_follows) {
          state_ = State::port;
          // Stays on the ":", so the next pass starts at the first port digit.
          p = end;
        } else {
          end_authority();
          state_ = State::path_start;
          p = end - 1;
        }
        break;
      }

      case State::port: {
        std::ptrdiff_t end = p;
        while (end < n_ && is_digit(in_[index(end)])) ++end;
        // The digits must run up to a delimiter or the end of input, so "80a" is an error rather
        // than port 80.
        if (end < n_ && !is_delimiter(in_[index(end)])) return ParseError::port_invalid;
        if (const auto error = parse_port(in_.substr(index(p), index(end - p)))) return error;
        end_authority();
        state_ = State::path_start;
        p = end - 1;
        break;
      }

      case State::file:
        begin_authority();
        url_.host_begin_ = url_.host_end_ = size();
        url_.host_kind_ = HostKind::empty;
        end_authority();
        if (c == '/' || c == '\\') {
          state_ = State::file_slash;
        } else if (base_ != nullptr && base_->scheme_kind_ == SchemeKind::file) {
          copy_base_host();
          copy_base_path();
          if (c == '?') {
            begin_query();
            state_ = State::query;
          } else if (c == '#') {
            copy_base_query();
            begin_fragment();
            state_ = State::fragment;
          } else if (c != kEof) {
            if (!starts_with_windows_drive_letter(p)) {
              shorten_path();
            } else {
              // An input with its own drive letter replaces the base's whole path instead of just
              // its last segment.
              out_.resize(url_.path_begin_);
            }
            state_ = State::path;
            --p;
          } else {
            copy_base_query();
          }
        } else {
          state_ = State::path;
          --p;
        }
        break;

      case State::file_slash:
        if (c == '/' || c == '\\') {
          state_ = State::file_host;
        } else {
          if (base_ != nullptr && base_->scheme_kind_ == SchemeKind::file) {
            copy_base_host();
            // A drive letter in the base stays unless the input brings its own.
            const std::string_view base_path = base_->path();
            // With no second slash, find returns npos and the count stays huge; substr clamps it
            // to the rest of the path.
            const std::string_view first =
                base_path.empty() ? base_path : base_path.substr(1, base_path.find('/', 1) - 1);
            if (!starts_with_windows_drive_letter(p) && is_normalized_windows_drive_letter(first)) {
              out_.push_back('/');
              out_.append(first);
            }
          }
          state_ = State::path;
          --p;
        }
        break;

      case State::file_host: {
        std::ptrdiff_t end = p;
        while (end < n_) {
          const char ch = in_[index(end)];
          if (ch == '/' || ch == '\\' || ch == '?' || ch == '#') break;
          ++end;
        }
        const std::string_view buffer = in_.substr(index(p), index(end - p));
        p = end - 1;
        if (is_windows_drive_letter(buffer)) {
          // "file://C:/x": the drive letter is the first path segment, not a host.
          open_segment();
          // Leaves the segment open, so the path state closes it and finish_segment can turn "C|"
          // into "C:".
          out_.append(buffer);
          state_ = State::path;
        } else if (buffer.empty()) {
          state_ = State::path_start;
        } else {
          out_.resize(url_.host_begin_);
          const auto kind = append_host(out_, buffer, false);
          if (!kind) return kind.error();
          url_.host_kind_ = *kind;
          if (std::string_view(out_).substr(url_.host_begin_) == "localhost") {
            out_.resize(url_.host_begin_);
            url_.host_kind_ = HostKind::empty;
          }
          url_.host_end_ = size();
          end_authority();
          state_ = State::path_start;
        }
        break;
      }

      case State::path_start:
        if (special_) {
          state_ = State::path;
          if (c != '/' && c != '\\') --p;
        } else if (c == '?') {
          begin_query();
          state_ = State::query;
        } else if (c == '#') {
          begin_fragment();
          state_ = State::fragment;
        } else if (c != kEof) {
          state_ = State::path;
          if (c != '/') --p;
        }
        break;

      case State::path:
        // A drive letter found by file_host arrives with its segment already open; opening it
        // again would write a second slash.
        if (!segment_open_) open_segment();
        if (c == kEof || is_delimiter(static_cast<char>(c))) {
          finish_segment(c);
          if (c == '?') {
            begin_query();
            state_ = State::query;
          } else if (c == '#') {
            begin_fragment();
            state_ = State::fragment;
          }
        } else {
          std::ptrdiff_t end = p + 1;
          while (end < n_ && !is_delimiter(in_[index(end)])) ++end;
          append_percent_encoded(out_, in_.substr(index(p), index(end - p)), EncodeSet::path);
          p = end - 1;
        }
        break;

      case State::opaque_path:
        if (c == '?') {
          begin_query();
          state_ = State::query;
        } else if (c == '#') {
          begin_fragment();
          state_ = State::fragment;
        } else if (c != kEof) {
          std::ptrdiff_t end = p + 1;
          while (end < n_ && in_[index(end)] != '?' && in_[index(end)] != '#') ++end;
          // A space right before the query or fragment is encoded: without
          // them, a path ending in a space would lose it when re-parsed.
          const bool space_last = end < n_ && in_[index(end - 1)] == ' ';
          const std::ptrdiff_t plain_end = space_last ? end - 1 : end;
          append_percent_encoded(out_, in_.substr(index(p), index(plain_end - p)), EncodeSet::c0_control);
          if (space_last) out_.append("%20");
          p = end - 1;
        }
        break;

      case State::query:
        if (c == '#') {
          begin_fragment();
          state_ = State::fragment;
        } else if (c != kEof) {
          std::ptrdiff_t end = p + 1;
          while (end < n_ && in_[index(end)] != '#') ++end;
          // The run stops only at an ASCII "#" or the end, so a multi-byte UTF-8 sequence reaches
          // the encoder in one piece.
          append_percent_encoded(out_, in_.substr(index(p), index(end - p)),
                                 special_ ? EncodeSet::special_query : EncodeSet::query);
          p = end - 1;
        }
        break;

      case State::fragment:
        if (c != kEof) {
          append_percent_encoded(out_, in_.substr(index(p)), EncodeSet::fragment);
          p = n_ - 1;
        }
        break;
    }
    // Checked before the increment: a state that did --p at the end leaves p at n_ - 1, and the
    // loop goes round once more.
    if (p >= n_) break;
    ++p;
  }
  return std::nullopt;
}

void UrlParser::finish() {
  Url& url = url_;
  // The path ends just before the separator of whichever part follows it, and this must be settled
  // before the path is examined below.
  if (url.query_begin_) {
    url.path_end_ = *url.query_begin_ - 1;
  } else if (url.fragment_begin_) {
    url.path_end_ = *url.fragment_begin_ - 1;
  } else {
    url.path_end_ = size();
  }
  // A host-less path starting with an empty segment would serialise as an
  // authority ("//"); the Standard writes "/." before it instead.
  const std::string_view path =
      std::string_view(out_).substr(url.path_begin_, url.path_end_ - url.path_begin_);
  if (url.host_kind_ == HostKind::none && !url.opaque_path_ && path.starts_with("//")) {
    out_.insert(url.path_begin_, "/.");
    // Each offset behind the insertion moves by two. authority_end_ stays, so a URL resolved
    // against this one does not copy the marker.
    url.path_begin_ += 2;
    url.path_end_ += 2;
    if (url.query_begin_) *url.query_begin_ += 2;
    if (url.fragment_begin_) *url.fragment_begin_ += 2;
  }
}

bool UrlParser::starts_with_windows_drive_letter(std::ptrdiff_t p) const {
  const std::string_view rest = in_.substr(static_cast<std::size_t>(p));
  if (rest.size() < 2 || !is_windows_drive_letter(rest.substr(0, 2))) return false;
  // The pair must be a whole segment: "C:/x" qualifies, "C:x" does not.
  return rest.size() == 2 || rest[2] == '/' || rest[2] == '\\' || rest[2] == '?' || rest[2] == '#';
}

// Must run right after the ":" is written. All later parts start out as empty ranges at this
// point, so they read as empty if no authority follows.
void UrlParser::set_scheme_end() {
  url_.scheme_end_ = size() - 1;
  url_.username_begin_ = url_.username_end_ = size();
  url_.password_begin_ = url_.password_end_ = size();
  url_.host_begin_ = url_.host_end_ = size();
  url_.authority_end_ = url_.path_begin_ = size();
}

void UrlParser::write_base_scheme() {
  out_.assign(base_->href_, 0, base_->scheme_end_ + 1);
  url_.scheme_kind_ = base_->scheme_kind_;
  special_ = url_.is_special();
  set_scheme_end();
}

void UrlParser::begin_authority() {
  out_.append("//");
  url_.username_begin_ = url_.username_end_ = size();
  url_.password_begin_ = url_.password_end_ = size();
}

void UrlParser::write_userinfo(std::string_view username, std::string_view password) {
  if (username.empty() && password.empty()) return;
  url_.username_begin_ = size();
  append_percent_encoded(out_, username, EncodeSet::userinfo);
  url_.username_end_ = size();
  if (!password.empty()) {
    out_.push_back(':');
    url_.password_begin_ = size();
    append_percent_encoded(out_, password, EncodeSet::userinfo);
  } else {
    // An empty password leaves no ":" behind, so "u:@h" is written as "u@h".
    url_.password_begin_ = size();
  }
  url_.password_end_ = size();
  out_.push_back('@');
}

// Call it once host and port are written, since whatever is appended next belongs to the path.
void UrlParser::end_authority() { url_.authority_end_ = url_.path_begin_ = size(); }

void UrlParser::copy_base_authority() {
  const Url& base = *base_;
  if (base.host_kind_ != HostKind::none) {
    // Same scheme, so the copied authority lands at the base's own offsets.
    const uint32_t start = base.scheme_end_ + 1;
    out_.append(base.href_, start, base.authority_end_ - start);
    url_.username_begin_ = base.username_begin_;
    url_.username_end_ = base.username_end_;
    url_.password_begin_ = base.password_begin_;
    url_.password_end_ = base.password_end_;
    url_.host_begin_ = base.host_begin_;
    url_.host_end_ = base.host_end_;
    url_.host_kind_ = base.host_kind_;
    url_.port_ = base.port_;
  }
  end_authority();
}

void UrlParser::copy_base_host() {
  // Drops whatever follows host_begin_, so out_ must not hold a path yet.
  out_.resize(url_.host_begin_);
  if (const auto host = base_->host()) out_.append(*host);
  url_.host_kind_ = base_->host_kind_;
  url_.host_end_ = size();
  end_authority();
}

void UrlParser::copy_base_path() { out_.append(base_->path()); }

void UrlParser::copy_base_query() {
  if (const auto query = base_->query()) {
    begin_query();
    out_.append(*query);
  }
}

void UrlParser::begin_query() {
  out_.push_back('?');
  url_.query_begin_ = size();
}

void UrlParser::begin_fragment() {
  out_.push_back('#');
  url_.fragment_begin_ = size();
}

// segment_start_ marks the slash itself, so cutting out_ back to it removes the segment together
// with its slash.
void UrlParser::open_segment() {
  segment_start_ = size();
  out_.push_back('/');
  segment_open_ = true;
}

void UrlParser::finish_segment(int c) {
  segment_open_ = false;
  // This is the encoded text, but the path set leaves ".", "%", ":" and "|" alone, so the dot and
  // drive letter tests still work.
  const std::string_view segment = std::string_view(out_).substr(segment_start_ + 1);
  const bool slash_follows = c == '/' || (special_ && c == '\\');
  if (is_double_dot(segment)) {
    out_.resize(segment_start_);
    shorten_path();
    // When a slash follows, the next segment writes it; otherwise it must be added here. "/a/b/.."
    // becomes "/a/", while "/a/b/../c" becomes "/a/c".
    if (!slash_follows) out_.push_back('/');
  } else if (is_single_dot(segment)) {
    out_.resize(segment_start_);
    if (!slash_follows) out_.push_back('/');
  } else if (url_.scheme_kind_ == SchemeKind::file && segment_start_ == url_.path_begin_ &&
             is_windows_drive_letter(segment)) {
    // The slash is at segment_start_ and the letter after it, so + 2 is the ":" or "|".
    out_[segment_start_ + 2] = ':';
  }
}

void UrlParser::shorten_path() {
  const std::string_view path = std::string_view(out_).substr(url_.path_begin_);
  if (path.empty()) return;
  const std::size_t last = path.rfind('/');
  // A lone drive letter is the root of a file path and stays.
  if (url_.scheme_kind_ == SchemeKind::file && last == 0 &&
      is_normalized_windows_drive_letter(path.substr(1))) {
    return;
  }
  // Cuts off the last segment with its slash: in "/a/b" `last` is 2, which leaves "/a".
  out_.resize(url_.path_begin_ + last);
}

std::optional<ParseError> UrlParser::parse_port(std::string_view digits) {
  // A ":" with no digits after it is accepted and leaves no trace in the href.
  if (digits.empty()) return std::nullopt;
  uint32_t value = 0;
  for (char d : digits) {
    value = value * 10 + static_cast<uint32_t>(d - '0');
    // Checking after each digit keeps `value` far from overflow however long the input is, while
    // leading zeros do no harm: "0080" is 80.
    if (value > 65535) return ParseError::port_out_of_range;
  }
  const auto port = static_cast<uint16_t>(value);
  if (port == default_port(url_.scheme_kind_)) return std::nullopt;
  url_.port_ = port;
  char text[8];
  const auto result = std::to_chars(text, text + sizeof(text), port);
  out_.push_back(':');
  // to_chars writes no terminator, so the end comes from result.ptr; a port has at most five
  // digits and fits.
  out_.append(text, result.ptr);
  return std::nullopt;
}

}  // namespace talvenor::url
