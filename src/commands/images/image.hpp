#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <vector>

#include "commands/resources/resource_table.hpp"

namespace talvenor::commands {

// An image held for the page: `width` × `height` pixels of four bytes each
// (red, green, blue, alpha), rows top to bottom.
class Image final : public Resource {
 public:
  // Fails when the bytes are not exactly four per pixel.
  static std::expected<std::shared_ptr<Image>, std::string> create(std::vector<std::uint8_t> rgba,
                                                                   std::uint32_t width, std::uint32_t height);

  Image(std::vector<std::uint8_t> rgba, std::uint32_t width, std::uint32_t height)
      : rgba_(std::move(rgba)), width_(width), height_(height) {}

  const std::vector<std::uint8_t>& rgba() const { return rgba_; }
  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }

 private:
  const std::vector<std::uint8_t> rgba_;
  const std::uint32_t width_;
  const std::uint32_t height_;
};

}  // namespace talvenor::commands
