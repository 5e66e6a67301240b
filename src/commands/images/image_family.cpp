#include "commands/images/image_family.hpp"

#include "bridge/routing/argument_decoder.hpp"
#include "commands/images/image_ref.hpp"

namespace talvenor::commands {
namespace {

CommandResult new_image(ResourceTableRegistry& resources, const bridge::Invocation& call) {
  const bridge::ArgumentDecoder args("new", call.body);
  auto rgba = args.required<std::vector<std::uint8_t>>("rgba");
  if (!rgba) return std::unexpected(rgba.error());
  auto width = args.required<std::uint32_t>("width");
  if (!width) return std::unexpected(width.error());
  auto height = args.required<std::uint32_t>("height");
  if (!height) return std::unexpected(height.error());
  auto image = Image::create(std::move(*rgba), *width, *height);
  if (!image) return std::unexpected(image.error());
  return resources.webview(call.webview_label)->add(std::move(*image));
}

std::expected<std::shared_ptr<Image>, std::string> image_argument(ResourceTableRegistry& resources,
                                                                  const bridge::Invocation& call,
                                                                  std::string_view command) {
  const bridge::ArgumentDecoder args(command, call.body);
  auto rid = args.required<ResourceId>("rid");
  if (!rid) return std::unexpected(rid.error());
  return resources.webview(call.webview_label)->get<Image>(*rid);
}

}  // namespace

CommandTableFamily::Table image_commands(ResourceTableRegistry& resources) {
  return {
      {"new", [&resources](const bridge::Invocation& call) { return new_image(resources, call); }},
      {"from_bytes",
       [](const bridge::Invocation&) -> CommandResult { return std::unexpected(std::string(image_file_bytes_text)); }},
      {"from_path",
       [](const bridge::Invocation&) -> CommandResult { return std::unexpected(std::string(image_file_path_text)); }},
      {"rgba",
       [&resources](const bridge::Invocation& call) -> CommandResult {
         auto image = image_argument(resources, call, "rgba");
         if (!image) return std::unexpected(image.error());
         return (*image)->rgba();
       }},
      {"size",
       [&resources](const bridge::Invocation& call) -> CommandResult {
         auto image = image_argument(resources, call, "size");
         if (!image) return std::unexpected(image.error());
         return nlohmann::ordered_json{{"width", (*image)->width()}, {"height", (*image)->height()}};
       }},
  };
}

}  // namespace talvenor::commands
