#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace talvenor::bridge {

// A grant's context: the application's own pages, or remote pages whose URL
// (its serialised href) matches a glob pattern.
struct LocalContext {
  friend bool operator==(const LocalContext&, const LocalContext&) = default;
};
struct RemoteContext {
  std::string url_pattern;
  friend bool operator==(const RemoteContext&, const RemoteContext&) = default;
};
using GrantContext = std::variant<LocalContext, RemoteContext>;

// One grant, or one denial, of one command key. Window and web view patterns
// are globs over the whole label.
struct CommandGrant {
  std::optional<std::string> scope;
  std::vector<std::string> windows;
  std::vector<std::string> webviews;
  GrantContext context = LocalContext{};
  friend bool operator==(const CommandGrant&, const CommandGrant&) = default;
};

}  // namespace talvenor::bridge
