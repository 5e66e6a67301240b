#include "gtk/webviews/script_dialogs.hpp"

#include <memory>

#include "gtk/glib/object_data.hpp"
#include "gtk/glib/signal_connection.hpp"

namespace talvenor::gtk {
namespace {

constexpr const char* script_dialogs_key = "talvenor-script-dialogs";

class ScriptDialogs {
 public:
  explicit ScriptDialogs(WebKitWebView* view) {
    signals_.connect(view, "script-dialog", on_script_dialog, this);
  }
  ScriptDialogs(const ScriptDialogs&) = delete;
  ScriptDialogs& operator=(const ScriptDialogs&) = delete;

 private:
  static gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer) {
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
      case WEBKIT_SCRIPT_DIALOG_CONFIRM:
        webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
        break;
      case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
        webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
        break;
      case WEBKIT_SCRIPT_DIALOG_ALERT:
      case WEBKIT_SCRIPT_DIALOG_PROMPT:
        break;
    }
    return TRUE;
  }

  SignalConnections signals_;
};

}  // namespace

void attach_script_dialogs(WebKitWebView* view) {
  keep_until_destroyed(view, script_dialogs_key, std::make_unique<ScriptDialogs>(view));
}

}  // namespace talvenor::gtk
