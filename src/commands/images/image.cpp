#include "commands/images/image.hpp"

namespace talvenor::commands {

std::expected<std::shared_ptr<Image>, std::string> Image::create(std::vector<std::uint8_t> rgba,
                                                                 std::uint32_t width, std::uint32_t height) {
  const std::uint64_t wanted = std::uint64_t{width} * height * 4;
  if (rgba.size() != wanted) {
    return std::unexpected("the RGBA data has " + std::to_string(rgba.size()) + " bytes, but " +
                           std::to_string(width) + " × " + std::to_string(height) + " pixels need " +
                           std::to_string(wanted));
  }
  return std::make_shared<Image>(std::move(rgba), width, height);
}

}  // namespace talvenor::commands
