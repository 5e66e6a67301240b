#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>

#include "platform/window_values.hpp"

namespace talvenor::platform {

// Told once, on the main thread, how an operation that takes its time ended;
// an error gives the platform's reason.
using Completion = std::function<void(std::expected<void, std::string>)>;

// The operations of one live web view, in the toolkit's logical pixels.
// Handed out by the runtime on the main thread and used there at once; never
// kept.
class NativeWebView {
 public:
  virtual ~NativeWebView() = default;

  virtual double scale_factor() const = 0;
  // Within its window's content area.
  virtual LogicalPosition position() const = 0;
  virtual LogicalSize size() const = 0;
  virtual void set_position(LogicalPosition position) = 0;
  virtual void set_size(LogicalSize size) = 0;
  // Whether it follows its window's content area when that is resized.
  virtual void set_auto_resize(bool on) = 0;
  virtual void focus() = 0;
  // 1 is the page's own size.
  virtual void set_zoom(double factor) = 0;
  virtual void set_background_colour(std::optional<Colour> colour) = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  // Opens the print dialog for the page; done once the dialog is closed,
  // whether the page was printed or not.
  virtual void print(Completion done) = 0;
  // Cookies, storage and caches of its website data store.
  virtual void clear_browsing_data(Completion done) = 0;
  // The web view leaves its window at once; its window stays.
  virtual void close() = 0;
};

}  // namespace talvenor::platform
