#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

#include "bridge/json/argument_traits.hpp"
#include "commands/images/image.hpp"
#include "commands/resources/resource_table.hpp"

namespace talvenor::commands {

// The JSON forms of an image argument, tried in this order: a text (a file
// path), an array of bytes (an encoded image file), a number (the id of an
// image held for the page), an object with "rgba", "width" and "height" (raw
// pixels). Only the last two give an image: this build decodes no image files.
struct ImageFilePath {
  std::string path;
};
struct ImageFileBytes {
  std::vector<std::uint8_t> bytes;
};
struct ImagePixels {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};
using ImageRef = std::variant<ImageFilePath, ImageFileBytes, ResourceId, ImagePixels>;

inline constexpr std::string_view image_file_path_text = "expected RGBA image data, found a file path";
inline constexpr std::string_view image_file_bytes_text = "expected RGBA image data, found raw bytes";

// The image an argument names, looked up in `table` when it is an id.
std::expected<std::shared_ptr<Image>, std::string> resolve_image(const ImageRef& ref,
                                                                 const ResourceTable& table);

}  // namespace talvenor::commands

namespace talvenor::bridge {

template <>
struct ArgumentTraits<commands::ImageRef> {
  static std::expected<commands::ImageRef, std::string> decode(const nlohmann::json& value);
};

}  // namespace talvenor::bridge
