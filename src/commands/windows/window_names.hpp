#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>

#include "bridge/json/argument_traits.hpp"
#include "bridge/json/name_table.hpp"
#include "platform/native_window.hpp"
#include "platform/window_values.hpp"

namespace talvenor::commands {

// The texts that name a window's fixed-vocabulary values in arguments and
// results.
inline constexpr bridge::NameTable<platform::Theme, 2> theme_names = {{
    {"light", platform::Theme::light},
    {"dark", platform::Theme::dark},
}};

inline constexpr bridge::NameTable<platform::TitleBarStyle, 3> title_bar_style_names = {{
    {"visible", platform::TitleBarStyle::visible},
    {"transparent", platform::TitleBarStyle::transparent},
    {"overlay", platform::TitleBarStyle::overlay},
}};

inline constexpr bridge::NameTable<platform::ResizeEdge, 8> resize_edge_names = {{
    {"East", platform::ResizeEdge::east},
    {"North", platform::ResizeEdge::north},
    {"NorthEast", platform::ResizeEdge::north_east},
    {"NorthWest", platform::ResizeEdge::north_west},
    {"South", platform::ResizeEdge::south},
    {"SouthEast", platform::ResizeEdge::south_east},
    {"SouthWest", platform::ResizeEdge::south_west},
    {"West", platform::ResizeEdge::west},
}};

inline constexpr bridge::NameTable<platform::AttentionKind, 2> attention_names = {{
    {"Critical", platform::AttentionKind::critical},
    {"Informational", platform::AttentionKind::informational},
}};

}  // namespace talvenor::commands

namespace talvenor::bridge {

template <>
struct ArgumentTraits<platform::Theme> {
  static std::expected<platform::Theme, std::string> decode(const nlohmann::json& value) {
    return read_name(value, commands::theme_names);
  }
};

template <>
struct ArgumentTraits<platform::TitleBarStyle> {
  static std::expected<platform::TitleBarStyle, std::string> decode(const nlohmann::json& value) {
    return read_name(value, commands::title_bar_style_names);
  }
};

template <>
struct ArgumentTraits<platform::ResizeEdge> {
  static std::expected<platform::ResizeEdge, std::string> decode(const nlohmann::json& value) {
    return read_name(value, commands::resize_edge_names);
  }
};

// A request for the user's attention: {"type": "Critical"} or
// {"type": "Informational"} (null, withdrawing it, is the optional's).
template <>
struct ArgumentTraits<platform::AttentionKind> {
  static std::expected<platform::AttentionKind, std::string> decode(const nlohmann::json& value) {
    if (!value.is_object()) return std::unexpected(invalid_type(value, "struct UserAttentionType"));
    const auto type = value.find("type");
    if (type == value.end()) return std::unexpected(missing_field("type"));
    return read_name(*type, commands::attention_names);
  }
};

}  // namespace talvenor::bridge
