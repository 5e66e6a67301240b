// The runtime contract against the GTK runtime, on the display the test is
// given (Xvfb with openbox in the suite). Each case makes a runtime of its
// own; all share one process, and one profile of the run's own.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "contract/runtime_contract.hpp"
#include "gtk/runtime/gtk_runtime_probe.hpp"
#include "gtk/runtime/gtk_shell_runtime.hpp"

namespace talvenor::contract {
namespace {

// Far beyond any wait a case has, so that only a hung case meets it.
constexpr std::chrono::seconds patience{30};

class GtkBackend final : public RuntimeBackend {
 public:
  GtkBackend() {
    auto native = gtk::create_gtk_native({.application_id = "com.talvenor.contract", .identity = {}});
    if (!native) {
      std::fprintf(stderr, "no GTK runtime: %s\n", native.error().c_str());
      std::abort();
    }
    runtime_ = std::move(native->runtime);
  }

  platform::ShellRuntime& runtime() override { return *runtime_; }
  bool has(Trait) const override { return true; }
  bool has(KnownFault) const override { return false; }

  bool turn_until(const std::function<bool()>& done) override {
    return gtk::turn_main_loop_until(done, patience);
  }

  bool placed(platform::WindowId window) override {
    const auto* native = runtime_->window(window);
    return native && gtk::window_placed(native->title());
  }

  void press_close_button(platform::WindowId window) override {
    if (const auto* native = runtime_->window(window)) gtk::press_close_button(native->title());
  }

  std::optional<WindowHints> hints(platform::WindowId window) override {
    const auto* native = runtime_->window(window);
    if (!native) return std::nullopt;
    const auto told = gtk::window_hints(native->title());
    if (!told) return std::nullopt;
    return WindowHints{.skips_taskbar = told->skips_taskbar,
                       .kept_above = told->kept_above,
                       .kept_below = told->kept_below,
                       .owner_title = told->owner_title};
  }

 private:
  std::unique_ptr<platform::ShellRuntime> runtime_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Gtk, RuntimeContract, ::testing::Types<GtkBackend>);

}  // namespace
}  // namespace talvenor::contract

int main(int argc, char** argv) {
  // A profile of the run's own beside the program, made afresh at each run
  // (the engine's processes may outlive this one for a moment), and no
  // session bus: nothing of the user's is read or kept, and no running copy
  // of the program is asked to take over.
  const auto base = std::filesystem::absolute(argv[0]).parent_path() / "contract-profile";
  std::filesystem::remove_all(base);
  for (const auto& [variable, folder] :
       {std::pair{"XDG_DATA_HOME", "data"}, std::pair{"XDG_CACHE_HOME", "cache"},
        std::pair{"XDG_CONFIG_HOME", "config"}, std::pair{"XDG_RUNTIME_DIR", "run"}}) {
    const auto path = base / folder;
    std::filesystem::create_directories(path);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    setenv(variable, path.c_str(), 1);
  }
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
