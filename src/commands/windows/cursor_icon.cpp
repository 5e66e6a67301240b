#include "commands/windows/cursor_icon.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "bridge/json/name_table.hpp"

namespace talvenor::commands {
namespace {

// Page names in camelCase, each with its CSS cursor name.
constexpr bridge::NameTable<std::string_view, 35> cursor_names = {{
    {"default", "default"},
    {"crosshair", "crosshair"},
    {"hand", "pointer"},
    {"arrow", "default"},
    {"move", "move"},
    {"text", "text"},
    {"wait", "wait"},
    {"help", "help"},
    {"progress", "progress"},
    {"notAllowed", "not-allowed"},
    {"contextMenu", "context-menu"},
    {"cell", "cell"},
    {"verticalText", "vertical-text"},
    {"alias", "alias"},
    {"copy", "copy"},
    {"noDrop", "no-drop"},
    {"grab", "grab"},
    {"grabbing", "grabbing"},
    {"allScroll", "all-scroll"},
    {"zoomIn", "zoom-in"},
    {"zoomOut", "zoom-out"},
    {"eResize", "e-resize"},
    {"nResize", "n-resize"},
    {"neResize", "ne-resize"},
    {"nwResize", "nw-resize"},
    {"sResize", "s-resize"},
    {"seResize", "se-resize"},
    {"swResize", "sw-resize"},
    {"wResize", "w-resize"},
    {"ewResize", "ew-resize"},
    {"nsResize", "ns-resize"},
    {"neswResize", "nesw-resize"},
    {"nwseResize", "nwse-resize"},
    {"colResize", "col-resize"},
    {"rowResize", "row-resize"},
}};

}  // namespace
}  // namespace talvenor::commands

namespace talvenor::bridge {

std::expected<commands::CursorIcon, std::string> ArgumentTraits<commands::CursorIcon>::decode(
    const nlohmann::json& value) {
  if (!value.is_string()) return std::unexpected(invalid_type(value, "a cursor name"));
  const auto& name = value.get_ref<const std::string&>();
  // The PascalCase spelling names the same cursor.
  std::string camel = name;
  if (!camel.empty()) camel[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(camel[0])));
  if (auto css = find_name(camel, commands::cursor_names)) return commands::CursorIcon{*css};
  return std::unexpected(unknown_variant(name, names_of(commands::cursor_names)));
}

}  // namespace talvenor::bridge
