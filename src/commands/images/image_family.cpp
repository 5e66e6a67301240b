#include "commands/images/image_family.hpp"

#include <tuple>

#include "bridge/json/expected_steps.hpp"
#include "bridge/json/json_record.hpp"
#include "commands/images/image_ref.hpp"

namespace talvenor::commands {
namespace {

using bridge::Invocation;

struct NewImageArgs {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  static constexpr auto fields = std::tuple{
      bridge::required("rgba", &NewImageArgs::rgba),
      bridge::required("width", &NewImageArgs::width),
      bridge::required("height", &NewImageArgs::height),
  };
};

struct ImageArgs {
  ResourceId rid = 0;
  static constexpr auto fields = std::tuple{bridge::required("rid", &ImageArgs::rid)};
};

// A command over the image the caller holds as "rid".
template <class Answer>
CommandTableFamily::Command on_image(ResourceTableRegistry& resources, Answer answer) {
  return with_args<ImageArgs>(
      [&resources, answer](const ImageArgs& args, const Invocation& call) -> CommandResult {
        return bridge::transform(resources.webview(call.webview_label)->get<Image>(args.rid), answer);
      });
}

}  // namespace

CommandTableFamily::Table image_commands(ResourceTableRegistry& resources) {
  return {
      {"new",
       with_args<NewImageArgs>([&resources](NewImageArgs args, const Invocation& call) -> CommandResult {
         return bridge::transform(Image::create(std::move(args.rgba), args.width, args.height),
                                  [&](std::shared_ptr<Image> image) {
                                    return resources.webview(call.webview_label)->add(std::move(image));
                                  });
       })},
      {"from_bytes",
       [](const Invocation&) -> CommandResult {
         return std::unexpected(std::string(image_file_bytes_text));
       }},
      {"from_path",
       [](const Invocation&) -> CommandResult { return std::unexpected(std::string(image_file_path_text)); }},
      {"rgba",
       on_image(resources,
                [](const std::shared_ptr<Image>& image) -> nlohmann::ordered_json { return image->rgba(); })},
      {"size",
       on_image(resources,
                [](const std::shared_ptr<Image>& image) {
                  return nlohmann::ordered_json{{"width", image->width()}, {"height", image->height()}};
                })},
  };
}

}  // namespace talvenor::commands
