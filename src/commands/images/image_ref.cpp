#include "commands/images/image_ref.hpp"

#include <algorithm>

namespace talvenor::commands {

std::expected<std::shared_ptr<Image>, std::string> resolve_image(const ImageRef& ref,
                                                                 const ResourceTable& table) {
  if (std::holds_alternative<ImageFilePath>(ref)) return std::unexpected(std::string(image_file_path_text));
  if (std::holds_alternative<ImageFileBytes>(ref)) return std::unexpected(std::string(image_file_bytes_text));
  if (const auto* id = std::get_if<ResourceId>(&ref)) return table.get<Image>(*id);
  auto pixels = std::get<ImagePixels>(ref);
  return Image::create(std::move(pixels.rgba), pixels.width, pixels.height);
}

}  // namespace talvenor::commands

namespace talvenor::bridge {
namespace {

bool is_byte(const nlohmann::json& item) {
  return (item.is_number_unsigned() && item.get<std::uint64_t>() <= 255) ||
         (item.is_number_integer() && item.get<std::int64_t>() >= 0 && item.get<std::int64_t>() <= 255);
}

std::optional<commands::ImagePixels> pixels_of(const nlohmann::json& value) {
  if (!value.is_object()) return std::nullopt;
  const auto rgba = value.find("rgba");
  const auto width = value.find("width");
  const auto height = value.find("height");
  if (rgba == value.end() || width == value.end() || height == value.end()) return std::nullopt;
  auto bytes = ArgumentTraits<std::vector<std::uint8_t>>::decode(*rgba);
  auto w = ArgumentTraits<std::uint32_t>::decode(*width);
  auto h = ArgumentTraits<std::uint32_t>::decode(*height);
  if (!bytes || !w || !h) return std::nullopt;
  return commands::ImagePixels{std::move(*bytes), *w, *h};
}

}  // namespace

std::expected<commands::ImageRef, std::string> ArgumentTraits<commands::ImageRef>::decode(
    const nlohmann::json& value) {
  if (value.is_string()) return commands::ImageFilePath{value.get<std::string>()};
  if (value.is_array() && std::all_of(value.begin(), value.end(), is_byte)) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(value.size());
    for (const auto& item : value) bytes.push_back(static_cast<std::uint8_t>(item.get<std::uint64_t>()));
    return commands::ImageFileBytes{std::move(bytes)};
  }
  if (auto id = ArgumentTraits<commands::ResourceId>::decode(value)) return *id;
  if (auto pixels = pixels_of(value)) return std::move(*pixels);
  return std::unexpected(std::string("data did not match any variant of untagged enum ImageRef"));
}

}  // namespace talvenor::bridge
