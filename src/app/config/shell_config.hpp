#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/config/semantic_version.hpp"
#include "app/config/window_options.hpp"
#include "app/default_window_icon.hpp"
#include "url/url.hpp"

namespace talvenor::app {

// The origin of the application's own private scheme, and the base URL when the
// configuration names no distribution URL.
inline constexpr std::string_view app_scheme_url_text = "varlo://localhost";

// The version of the shell itself, as the application reports it.
inline constexpr std::string_view shell_version = "2.12.1";

struct Identity {
  std::optional<std::string> product_name;
  std::optional<std::string> version;
  std::string identifier;
};

struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string authors;
  std::string description;
  std::string short_name;
};

// Page files shipped with the program; this program ships none.
struct LocalPageFiles {
  std::filesystem::path directory;
};
using DistributionSource = std::variant<url::Url, LocalPageFiles>;

struct BuildUrls {
  std::optional<url::Url> development_url;
  std::optional<DistributionSource> distribution_source;
};

// How the bridge scripts are shaped: "brownfield" means no isolation frame.
enum class Pattern { brownfield };
std::string_view pattern_name(Pattern pattern);

struct SecuritySettings {
  std::optional<std::string> content_security_policy;
  std::optional<std::string> development_content_security_policy;
  bool freeze_prototype = false;
  Pattern pattern = Pattern::brownfield;
  std::vector<std::string> capabilities;
};

// Used when the application package is made; nothing reads it at run time.
struct PackagingMetadata {
  std::vector<std::string> icon_files;
  std::string macos_minimum_system_version;
};

using PluginSettings = std::map<std::string, nlohmann::json, std::less<>>;

// The whole compiled-in configuration; read-only once built.
struct ShellConfig {
  Identity identity;
  std::vector<WindowOptions> windows;
  BuildUrls build;
  SecuritySettings security;
  PackagingMetadata packaging;
  PackageInfo package;
  RgbaImageView default_window_icon;
  PluginSettings plugins;
  url::Url app_scheme_url;

  // The distribution source when it is a URL, otherwise the app-scheme URL.
  const url::Url& base_url() const;
  // The settings of one command family; null when it has none.
  nlohmann::json plugin_settings(std::string_view family) const;
};

// Builds the configuration around the vendor's entry URL. Fails when the text
// does not parse as an absolute URL: "invalid entry URL `TEXT`: " and why.
std::expected<ShellConfig, std::string> build_shell_config(std::string_view entry_url_text);

}  // namespace talvenor::app
