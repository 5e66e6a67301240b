#include "gtk/runtime/wake_source.hpp"

#include <utility>

namespace talvenor::gtk {
namespace {

// Ready only when woken: no prepare or check, just the ready time.
gboolean dispatch(GSource* source, GSourceFunc callback, gpointer data) {
  // Not ready again until the next wake, which may come during the callback.
  g_source_set_ready_time(source, -1);
  return callback(data);
}

GSourceFuncs wake_funcs = {
    .prepare = nullptr,
    .check = nullptr,
    .dispatch = dispatch,
    .finalize = nullptr,
    .closure_callback = nullptr,
    .closure_marshal = nullptr,
};

}  // namespace

WakeSource::WakeSource(int priority, std::function<void()> on_wake)
    : on_wake_(std::move(on_wake)), source_(g_source_new(&wake_funcs, sizeof(GSource))) {
  g_source_set_priority(source_.get(), priority);
  g_source_set_name(source_.get(), "talvenor main-thread queue");
  // A callback that runs a nested loop still lets later wakes through.
  g_source_set_can_recurse(source_.get(), TRUE);
  g_source_set_callback(
      source_.get(),
      [](gpointer self) -> gboolean {
        static_cast<WakeSource*>(self)->on_wake_();
        return G_SOURCE_CONTINUE;
      },
      this, nullptr);
  g_source_attach(source_.get(), nullptr);
}

WakeSource::~WakeSource() { g_source_destroy(source_.get()); }

}  // namespace talvenor::gtk
