// Threaded: the ThreadSanitizer build runs these tests too.
// The runtime contract against the fake that the unit tests run the shell on,
// so that the fake behaves as the real runtimes do.
#include "contract/runtime_contract.hpp"
#include "support/fake_runtime.hpp"

namespace talvenor::contract {
namespace {

class FakeBackend final : public RuntimeBackend {
 public:
  FakeBackend() {
    // One display of 1920 x 1080 points with a panel along its top.
    runtime_.displays.attached = {{.name = "fake-1",
                                   .position = {0, 0},
                                   .size = {1920, 1080},
                                   .work_position = {0, 32},
                                   .work_size = {1920, 1048},
                                   .scale = 2}};
  }

  platform::ShellRuntime& runtime() override { return runtime_; }
  bool has(Trait) const override { return false; }
  bool has(KnownFault) const override { return false; }

  bool turn_until(const std::function<bool()>& done) override {
    // Nothing happens to the fake but what is queued.
    while (!done()) {
      if (runtime_.queued() == 0) return false;
      runtime_.drain();
    }
    return true;
  }

  bool placed(platform::WindowId window) override {
    const auto* native = runtime_.native_window(window);
    return native && native->state().visible;
  }

  void press_close_button(platform::WindowId window) override { runtime_.user_closes(window); }

  std::optional<WindowHints> hints(platform::WindowId window) override {
    const testing::FakeWindow* native = runtime_.native_window(window);
    if (!native) return std::nullopt;
    WindowHints hints{.skips_taskbar = native->skips_taskbar,
                      .kept_above = native->state().always_on_top,
                      .kept_below = native->kept_below,
                      .owner_title = std::nullopt};
    // Ids count the windows made, from 1.
    if (const auto parent = runtime_.windows.at(window - 1).parent) {
      if (const auto* owner = runtime_.native_window(*parent)) hints.owner_title = owner->title();
    }
    return hints;
  }

 private:
  testing::FakeRuntime runtime_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Fake, RuntimeContract, ::testing::Types<FakeBackend>);

}  // namespace
}  // namespace talvenor::contract
