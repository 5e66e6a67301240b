/*
 * Builds the program's configuration from constants and the one text passed in, the entry URL, and
 * answers lookups on the result. Building stops at the first text that does not parse and returns
 * its message, so a caller gets either a complete configuration or none. The security and plugin
 * settings are left at their defaults here.
 */
#include "app/config/shell_config.hpp"

#include <utility>

namespace talvenor::app {
namespace {

std::expected<url::Url, std::string> parse_entry_url(std::string_view text) {
  auto parsed = url::Url::parse(text);
  if (!parsed)
    return std::unexpected("invalid entry URL `" + std::string(text) + "`: " + parsed.error().message);
  return std::move(*parsed);
}

// Members not named here keep the defaults of WindowOptions, among them the label "main" and the
// page "index.html".
WindowOptions main_window() {
  return WindowOptions{
      .center = true,
      .width = 1440,
      .height = 900,
      .min_width = 1024,
      .min_height = 680,
      .title = "Talvenor",
  };
}

}  // namespace

std::string_view pattern_name(Pattern pattern) {
  switch (pattern) {
    case Pattern::brownfield:
      return "brownfield";
  }
  return "brownfield";
}

// The reference points into this configuration, so it must not outlive it. Local page files have
// no URL of their own and therefore also lead to the app-scheme URL.
const url::Url& ShellConfig::base_url() const {
  if (build.distribution_source) {
    if (const auto* url = std::get_if<url::Url>(&*build.distribution_source)) return *url;
  }
  return app_scheme_url;
}

// Returns a copy, so a caller cannot change the stored settings through it. The lookup takes a
// string_view without building a string, thanks to the map's std::less<> comparison.
nlohmann::json ShellConfig::plugin_settings(std::string_view family) const {
  const auto found = plugins.find(family);
  return found == plugins.end() ? nlohmann::json() : found->second;
}

std::expected<ShellConfig, std::string> build_shell_config(std::string_view entry_url_text) {
  ShellConfig config;
  config.identity = Identity{
      .product_name = "Talvenor",
      .version = "1.0.0",
      .identifier = "com.talvenor.app",
  };
  config.windows = {main_window()};

  // Each use of the entry URL gets its own parse of the same text.
  auto development_url = parse_entry_url(entry_url_text);
  if (!development_url) return std::unexpected(std::move(development_url.error()));
  config.build.development_url = std::move(*development_url);
  auto distribution_url = parse_entry_url(entry_url_text);
  if (!distribution_url) return std::unexpected(std::move(distribution_url.error()));
  config.build.distribution_source = DistributionSource(std::move(*distribution_url));

  config.packaging = PackagingMetadata{
      .icon_files = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                     "icons/icon.ico"},
      .macos_minimum_system_version = "10.13",
  };

  // The same version as the identity's text above, here in parsed form; change both together.
  auto version = parse_semantic_version("1.0.0");
  if (!version) return std::unexpected(std::move(version.error()));
  config.package = PackageInfo{
      .name = "Talvenor",
      .version = std::move(*version),
      .authors = "",
      .description = "Talvenor — planification et ordonnancement de production",
      .short_name = "talvenor",
  };

  config.default_window_icon = default_window_icon();

  // Parsed even though the distribution URL takes precedence, since base_url() falls back on this
  // member.
  auto app_scheme_url = url::Url::parse(app_scheme_url_text);
  if (!app_scheme_url) {
    return std::unexpected("invalid app-scheme URL `" + std::string(app_scheme_url_text) +
                           "`: " + app_scheme_url.error().message);
  }
  config.app_scheme_url = std::move(*app_scheme_url);
  return config;
}

}  // namespace talvenor::app
