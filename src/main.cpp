/*
 * Starts the program by handing app::launch its settings: the entry URL's text, a callback that
 * builds the GTK layer from a shell config, the access tables and the command line. Nothing of GTK
 * is created here directly; that waits until the callback is run. The process exits with what
 * launch returns.
 */
#include <string>
#include <vector>

#include "app/config/compiled_grants.hpp"
#include "app/config/entry_url.hpp"
#include "app/config/semantic_version.hpp"
#include "app/launch.hpp"
#include "app/program_identity_of.hpp"
#include "gtk/runtime/gtk_shell_runtime.hpp"

int main(int argc, char** argv) {
  using namespace talvenor;
  return app::launch(app::LaunchSettings{
      .entry_url = app::entry_url_text(),
      .make_native = [](const app::ShellConfig& config) -> std::expected<app::NativeLayer, std::string> {
        const auto& icon = config.default_window_icon;
        auto native = gtk::create_gtk_native({
            .application_id = config.identity.identifier,
            .identity = app::program_identity_of(config),
            .icon_rgba = icon.rgba,
            .icon_width = static_cast<int>(icon.width),
            .icon_height = static_cast<int>(icon.height),
        });
        // A failed start goes back as its error text; the lines below move from the result, so it
        // must hold a value.
        if (!native) return std::unexpected(native.error());
        return app::NativeLayer{std::move(native->runtime), native->menu_bar,
                                app::web_engine_present(native->web_engine_version),
                                std::move(native->profile)};
      },
      .access_tables = app::compiled_access_tables,
      // Recorded for the commands that report them; the shell reads no options.
      .arguments = std::vector<std::string>(argv, argv + argc),
  });
}
