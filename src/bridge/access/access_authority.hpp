#pragma once

#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bridge/access/command_grant.hpp"
#include "bridge/access/glob_pattern.hpp"
#include "url/url.hpp"

namespace talvenor::bridge {

// Grants (or denials) by command key, ordered by key.
using GrantTable = std::map<std::string, std::vector<CommandGrant>, std::less<>>;

struct AccessTables {
  GrantTable allowed;
  GrantTable denied;
  bool application_grants = false;  // grants declared for unprefixed commands
  friend bool operator==(const AccessTables&, const AccessTables&) = default;
};

// Which pages are the application's own.
struct OwnPages {
  url::Url base;                         // the distribution URL, or "varlo://localhost"
  std::vector<std::string> app_schemes;  // private schemes registered application-wide
};

// Where a call comes from: one of the application's own pages, or any other.
struct CallOrigin {
  enum class Kind { local, remote };
  Kind kind = Kind::local;
  url::Url url;  // the calling page; matched against remote contexts only
};

// Decides whether a page may run a command in a given window and web view.
// Immutable once made, so it is read from any thread without a lock.
class AccessAuthority {
 public:
  // Fails when a pattern in the tables is not a valid glob.
  static std::expected<AccessAuthority, std::string> create(OwnPages pages, AccessTables tables);

  bool is_own_page(const url::Url& url) const;
  CallOrigin classify(const url::Url& page) const;

  // The matching grants, in table order, or none.
  std::optional<std::vector<CommandGrant>> resolve(std::string_view command, std::string_view window_label,
                                                   std::string_view webview_label,
                                                   const CallOrigin& origin) const;

  // The access gate: the grants the call carries on (possibly none), or the
  // refusal text.
  std::expected<std::vector<CommandGrant>, std::string> gate(std::string_view command,
                                                             std::string_view window_label,
                                                             std::string_view webview_label,
                                                             const url::Url& page) const;

  bool application_grants() const { return application_grants_; }

 private:
  struct CompiledGrant {
    CommandGrant grant;
    std::vector<GlobPattern> windows;
    std::vector<GlobPattern> webviews;
    std::optional<GlobPattern> url_pattern;  // remote contexts only
  };
  using CompiledTable = std::map<std::string, std::vector<CompiledGrant>, std::less<>>;

  AccessAuthority() = default;
  static std::expected<CompiledTable, std::string> compile(const GrantTable& table);
  bool context_matches(const CompiledGrant& grant, const CallOrigin& origin) const;

  OwnPages pages_;
  CompiledTable allowed_;
  CompiledTable denied_;
  bool application_grants_ = false;
};

// Nothing granted, nothing denied: the tables of a build without a grant file.
AccessTables shipped_access_tables();

}  // namespace talvenor::bridge
