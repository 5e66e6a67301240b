#pragma once

#include <glib-object.h>

#include <vector>

#include "gtk/glib/gobject_ptr.hpp"

namespace talvenor::gtk {

// Signal handlers an owner connected; all are disconnected when it goes, so a
// callback never reaches a destroyed owner.
class SignalConnections {
 public:
  SignalConnections() = default;
  SignalConnections(const SignalConnections&) = delete;
  SignalConnections& operator=(const SignalConnections&) = delete;
  ~SignalConnections() { disconnect_all(); }

  // Connects a C callback of the signal's own signature with the owner as data.
  template <class Callback>
  void connect(gpointer instance, const char* signal, Callback callback, gpointer data) {
    keep(instance, g_signal_connect(instance, signal, G_CALLBACK(callback), data));
  }

  // The same, run after the object's own handler of the signal.
  template <class Callback>
  void connect_after(gpointer instance, const char* signal, Callback callback, gpointer data) {
    keep(instance, g_signal_connect_after(instance, signal, G_CALLBACK(callback), data));
  }

  void disconnect_all() {
    for (auto& connection : connections_) {
      if (g_signal_handler_is_connected(connection.instance.get(), connection.id)) {
        g_signal_handler_disconnect(connection.instance.get(), connection.id);
      }
    }
    connections_.clear();
  }

 private:
  void keep(gpointer instance, gulong id) {
    connections_.push_back({GObjectPtr<GObject>::retain(G_OBJECT(instance)), id});
  }

  struct Connection {
    GObjectPtr<GObject> instance;
    gulong id;
  };
  std::vector<Connection> connections_;
};

}  // namespace talvenor::gtk
