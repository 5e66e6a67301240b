#include "presentation/webview_behaviours/drag_session.hpp"

#include <utility>

namespace talvenor::presentation {

void DragSession::emit(platform::DragPhase phase, platform::ViewPoint position, bool with_paths) {
  if (!handler_) return;
  handler_(platform::DragEvent{
      .phase = phase, .paths = with_paths ? paths_ : std::vector<std::string>{}, .position = position});
}

bool DragSession::motion(platform::ViewPoint position, bool offers_files) {
  position_ = position;
  switch (state_) {
    case State::outside:
      paths_.clear();
      if (offers_files) {
        state_ = State::reading;
        return true;
      }
      state_ = State::inside;
      emit(platform::DragPhase::enter, position, true);
      return false;
    case State::reading:
      // Entry is reported with the latest position once the paths are known.
      return false;
    case State::inside:
      emit(platform::DragPhase::over, position, false);
      return false;
  }
  return false;
}

bool DragSession::paths_read(std::vector<std::string> paths) {
  // Late data for a drag that has already left is of no use.
  if (state_ != State::reading) return false;
  paths_ = std::move(paths);
  state_ = State::inside;
  emit(platform::DragPhase::enter, position_, true);
  if (!drop_pending_) return false;
  drop_pending_ = false;
  state_ = State::outside;
  emit(platform::DragPhase::drop, drop_position_, true);
  return true;
}

void DragSession::left() {
  if (state_ != State::outside) leave_pending_ = true;
}

void DragSession::settle() {
  if (!leave_pending_) return;
  leave_pending_ = false;
  // A drag that left before its paths were known was never reported as entered.
  const bool entered = state_ == State::inside;
  state_ = State::outside;
  drop_pending_ = false;
  if (entered) emit(platform::DragPhase::leave, position_, false);
}

DragSession::DropStep DragSession::drop(platform::ViewPoint position, bool offers_files) {
  leave_pending_ = false;
  switch (state_) {
    case State::inside:
      state_ = State::outside;
      emit(platform::DragPhase::drop, position, true);
      return DropStep::done;
    case State::reading:
      drop_pending_ = true;
      drop_position_ = position;
      return DropStep::wait;
    case State::outside:
      // A drop with no motion before it: it enters and drops at once.
      if (motion(position, offers_files)) {
        drop_pending_ = true;
        drop_position_ = position;
        return DropStep::read_paths;
      }
      state_ = State::outside;
      emit(platform::DragPhase::drop, position, true);
      return DropStep::done;
  }
  return DropStep::done;
}

}  // namespace talvenor::presentation
