#include "url/domain_to_ascii.hpp"

#include <unicode/uidna.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>

#include "url/punycode.hpp"

namespace talvenor::url {
namespace {

struct UidnaCloser {
  void operator()(UIDNA* idna) const { uidna_close(idna); }
};
using UidnaHandle = std::unique_ptr<UIDNA, UidnaCloser>;

// UTS #46 with the URL Standard's settings: non-transitional, CheckBidi and
// CheckJoiners on; UseSTD3ASCIIRules off (ICU's default). ICU cannot turn off
// CheckHyphens or VerifyDnsLength; it reports them as the error bits below,
// which the Standard does not check. ICU's CONTEXTO checks are not UTS #46
// and stay off. The mapper is immutable, so one serves every thread.
const UIDNA* uts46() {
  static const UidnaHandle mapper = [] {
    UErrorCode status = U_ZERO_ERROR;
    UidnaHandle handle(
        uidna_openUTS46(UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ, &status));
    if (U_FAILURE(status)) handle.reset();
    return handle;
  }();
  return mapper.get();
}

constexpr uint32_t kUncheckedErrors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                      UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                      UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// ICU 72 carries Unicode 15.0's mapping table, which maps U+1E9E (capital
// sharp s) to "ss"; since 15.1 it maps to U+00DF, which non-transitional
// processing keeps, so that mapping is applied first.
constexpr std::string_view kCapitalSharpS = "\xE1\xBA\x9E";
constexpr std::string_view kSharpS = "\xC3\x9F";

std::string with_current_sharp_s(std::string_view domain) {
  std::string mapped;
  mapped.reserve(domain.size());
  std::size_t start = 0;
  for (std::size_t at = domain.find(kCapitalSharpS); at != std::string_view::npos;
       at = domain.find(kCapitalSharpS, start)) {
    mapped.append(domain, start, at - start);
    mapped.append(kSharpS);
    start = at + kCapitalSharpS.size();
  }
  mapped.append(domain, start);
  return mapped;
}

// Without CheckHyphens, UTS #46 (since 15.1) refuses a label that begins with
// "xn--" once decoded; ICU 72 reports it only as a hyphen error.
bool has_decoded_ace_prefix(std::string_view ascii) {
  std::size_t start = 0;
  while (start <= ascii.size()) {
    const std::size_t dot = std::min(ascii.find('.', start), ascii.size());
    const std::string_view label = ascii.substr(start, dot - start);
    if (label.starts_with("xn--")) {
      const auto decoded = punycode_decode_to_utf8(label.substr(4));
      if (decoded && decoded->starts_with("xn--")) return true;
    }
    start = dot + 1;
  }
  return false;
}

// Appends ICU's ASCII form of a non-ASCII domain, retrying once with the
// length ICU asks for when the first guess is short.
bool map_with_icu(std::string& out, std::string_view domain) {
  const UIDNA* mapper = uts46();
  constexpr std::size_t kMaxLength = std::numeric_limits<int32_t>::max() / 4;
  if (mapper == nullptr || domain.size() > kMaxLength) return false;
  const std::size_t begin = out.size();
  int32_t capacity = static_cast<int32_t>(domain.size() * 3 + 16);
  for (int attempt = 0; attempt < 2; ++attempt) {
    out.resize(begin + static_cast<std::size_t>(capacity));
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uidna_nameToASCII_UTF8(mapper, domain.data(), static_cast<int32_t>(domain.size()),
                                                  out.data() + begin, capacity, &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      capacity = length;
      continue;
    }
    out.resize(begin + static_cast<std::size_t>(std::max(length, 0)));
    if (U_FAILURE(status) || (info.errors & ~kUncheckedErrors) != 0) return false;
    // ICU leaves a label it could not encode as it was; that is no ASCII form.
    const std::string_view ascii = std::string_view(out).substr(begin);
    if (!is_ascii(ascii)) return false;
    return (info.errors & UIDNA_ERROR_HYPHEN_3_4) == 0 || !has_decoded_ace_prefix(ascii);
  }
  out.resize(begin);
  return false;
}

}  // namespace

bool append_domain_to_ascii(std::string& out, std::string_view domain) {
  if (is_ascii(domain)) {
    for (char c : domain) out.push_back(ascii_lower(c));
    return true;
  }
  if (domain.find(kCapitalSharpS) != std::string_view::npos)
    return map_with_icu(out, with_current_sharp_s(domain));
  return map_with_icu(out, domain);
}

}  // namespace talvenor::url
