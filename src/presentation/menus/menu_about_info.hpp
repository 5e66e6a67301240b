#pragma once

#include <optional>
#include <string>
#include <vector>

#include "presentation/menus/menu_image.hpp"

namespace talvenor::presentation {

// What the About entry tells about the application. Every field is optional;
// the About panel shows name, version, short version, copyright, credits and
// icon, and ignores the rest.
struct AboutInfo {
  std::optional<std::string> name{};
  std::optional<std::string> version{};
  std::optional<std::string> short_version{};
  std::optional<std::vector<std::string>> authors{};
  std::optional<std::string> comments{};
  std::optional<std::string> copyright{};
  std::optional<std::string> license{};
  std::optional<std::string> website{};
  std::optional<std::string> website_label{};
  std::optional<std::string> credits{};
  std::optional<MenuImage> icon{};

  friend bool operator==(const AboutInfo&, const AboutInfo&) = default;
};

}  // namespace talvenor::presentation
