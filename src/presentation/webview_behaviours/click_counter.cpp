#include "presentation/webview_behaviours/click_counter.hpp"

#include <cmath>

namespace talvenor::presentation {

unsigned ClickCounter::press(unsigned button, std::uint32_t time_ms, platform::ViewPoint at) {
  // Unsigned subtraction keeps the pause right across a wrap of the clock.
  const bool continues = count_ > 0 && button == button_ && time_ms - time_ms_ <= rule_.interval_ms &&
                         std::abs(at.x - at_.x) <= rule_.distance && std::abs(at.y - at_.y) <= rule_.distance;
  count_ = continues ? count_ + 1 : 1;
  button_ = button;
  time_ms_ = time_ms;
  at_ = at;
  return count_;
}

}  // namespace talvenor::presentation
