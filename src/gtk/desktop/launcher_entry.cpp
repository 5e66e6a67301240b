#include "gtk/desktop/launcher_entry.hpp"

#include <algorithm>

#include "gtk/desktop/session_bus.hpp"
#include "gtk/glib/glib_ptr.hpp"

namespace talvenor::gtk {
namespace {

constexpr const char* entry_interface = "com.canonical.Unity.LauncherEntry";
constexpr std::string_view no_bus_error = "no session bus to reach the task bar";

// An object path under the identifier's own name: its dots become slashes and
// anything a path may not hold becomes "_".
std::string object_path_for(const std::string& application_id) {
  std::string path = "/";
  for (const char c : application_id) {
    if (c == '.') {
      path += '/';
    } else {
      path += g_ascii_isalnum(c) ? c : '_';
    }
  }
  return path + "/launcher";
}

std::string error_text(const GErrorPtr& error) { return error ? error->message : "unknown error"; }

}  // namespace

LauncherEntry::LauncherEntry(const std::string& application_id)
    : application_uri_("application://" + application_id + ".desktop"),
      object_path_(object_path_for(application_id)) {}

std::expected<void, std::string> LauncherEntry::set_count(std::optional<std::int64_t> count) {
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
  if (count) g_variant_builder_add(&properties, "{sv}", "count", g_variant_new_int64(*count));
  g_variant_builder_add(&properties, "{sv}", "count-visible", g_variant_new_boolean(count.has_value()));
  return announce(g_variant_builder_end(&properties));
}

std::expected<void, std::string> LauncherEntry::set_progress(const platform::ProgressBar& progress) {
  using Status = platform::ProgressBar::Status;
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
  // The protocol knows a value and whether it is shown: an indeterminate or
  // paused bar shows the last value, an error one too.
  if (progress.progress) {
    const double fraction = static_cast<double>(std::min<std::uint64_t>(*progress.progress, 100)) / 100.0;
    g_variant_builder_add(&properties, "{sv}", "progress", g_variant_new_double(fraction));
  }
  if (progress.status) {
    g_variant_builder_add(&properties, "{sv}", "progress-visible",
                          g_variant_new_boolean(*progress.status != Status::none));
  }
  return announce(g_variant_builder_end(&properties));
}

std::expected<void, std::string> LauncherEntry::announce(GVariant* properties) {
  // Taken before any failure so that the floating value is always freed.
  const GVariantPtr parameters(
      g_variant_ref_sink(g_variant_new("(s@a{sv})", application_uri_.c_str(), properties)));
  if (!bus_) {
    if (!session_bus_present()) return std::unexpected(std::string(no_bus_error));
    GErrorPtr error;
    bus_ = GObjectPtr<GDBusConnection>::adopt(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, out(error)));
    if (!bus_) return std::unexpected(error_text(error));
  }
  GErrorPtr error;
  if (!g_dbus_connection_emit_signal(bus_.get(), nullptr, object_path_.c_str(), entry_interface, "Update",
                                     parameters.get(), out(error))) {
    return std::unexpected(error_text(error));
  }
  return {};
}

}  // namespace talvenor::gtk
