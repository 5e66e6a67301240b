#pragma once

#include <cstdint>
#include <expected>
#include <string>

namespace talvenor::presentation {

// The mouse buttons that move through history, by the number the page sees.
enum class HistoryButton : std::uint8_t { back = 3, forward = 4 };

struct KeyModifiers {
  bool control = false;
  bool meta = false;
  bool shift = false;
  bool alt = false;
  friend bool operator==(const KeyModifiers&, const KeyModifiers&) = default;
};

// Bits of the pressed-buttons mask, as pages read MouseEvent.buttons.
inline constexpr unsigned primary_button_bit = 1;
inline constexpr unsigned secondary_button_bit = 2;
inline constexpr unsigned middle_button_bit = 4;
inline constexpr unsigned back_button_bit = 8;
inline constexpr unsigned forward_button_bit = 16;

// A press or release of a history button over a web view.
struct HistoryButtonEvent {
  HistoryButton button = HistoryButton::back;
  bool pressed = true;  // a press ("mousedown") or a release ("mouseup")
  std::uint32_t x = 0;  // the pointer in the view's points, from its top-left corner
  std::uint32_t y = 0;
  unsigned buttons = 0;  // the buttons held, as a pressed-buttons mask
  unsigned click_count = 1;
  KeyModifiers modifiers{};
};

// A coordinate in view points as the history button script takes it: whole,
// and clamped to 0 ... 4294967295.
std::uint32_t view_coordinate(double points);

// The script that hands the event to the page and, on an uncancelled release,
// moves back or forward in its history. Every value is JSON-encoded into it.
std::expected<std::string, std::string> history_button_script(const HistoryButtonEvent& event);

}  // namespace talvenor::presentation
