#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace talvenor::platform {

// A scheme request's body. The backend may leave it with the engine until
// the reader of the request takes it: a request refused on its head then
// never has its body copied out, however large a page made it.
class RequestBody {
 public:
  using Reader = std::function<std::vector<std::uint8_t>()>;

  RequestBody() = default;
  // Implicit: a body at hand is just its bytes.
  RequestBody(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  // A body read by `reader` when it is first taken, on the thread that takes it.
  static RequestBody read_later(Reader reader) {
    RequestBody body;
    body.reader_ = std::move(reader);
    return body;
  }

  // The bytes, read now if they were left with the engine; the body is empty
  // afterwards.
  std::vector<std::uint8_t> take() {
    if (reader_) bytes_ = std::exchange(reader_, nullptr)();
    return std::exchange(bytes_, {});
  }

  // The bytes it holds: none of a body still left with the engine.
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  Reader reader_;
};

}  // namespace talvenor::platform
