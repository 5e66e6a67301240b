#pragma once

namespace talvenor::commands {

// Marks a command that runs at its dispatch, inside the engine's callback for
// the page's call. The pages it hands scripts to are alive then (nothing is
// torn down inside that callback), and the engine runs a script later anyway,
// so the registry hands such scripts over at once instead of queueing them
// for a later turn of the loop: an event reaches its listeners before the
// emitting call is answered, with no wake-up of the loop for it.
class DispatchScope {
 public:
  DispatchScope() : outer_(active_) { active_ = true; }
  ~DispatchScope() { active_ = outer_; }
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;

  // True on this thread while a command runs at its dispatch.
  static bool active() { return active_; }

 private:
  static thread_local bool active_;
  bool outer_;
};

}  // namespace talvenor::commands
