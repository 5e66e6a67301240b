#pragma once

#include <glib-object.h>

#include <memory>
#include <utility>

#include "gtk/glib/gobject_ptr.hpp"

namespace talvenor::gtk {

// Makes `owner` keep `value` under `key` until the object is finalised or the
// key is set again; returns the value, which lives exactly that long.
template <class T>
T* keep_with(gpointer owner, const char* key, std::unique_ptr<T> value) {
  T* kept = value.get();
  g_object_set_data_full(G_OBJECT(owner), key, value.release(),
                         [](gpointer data) { delete static_cast<T*>(data); });
  return kept;
}

// The same for a reference to a GObject; returns the object.
template <class T>
T* keep_with(gpointer owner, const char* key, GObjectPtr<T> object) {
  return keep_with(owner, key, std::make_unique<GObjectPtr<T>>(std::move(object)))->get();
}

// The same for a widget, let go of as soon as the widget is destroyed rather
// than when it is finalised: what is kept may hold references to the widget
// (its signal connections do), which would otherwise keep it alive for ever.
// `key` must be a string that lives as long as the program.
template <class T>
T* keep_until_destroyed(gpointer widget, const char* key, std::unique_ptr<T> value) {
  T* kept = keep_with(widget, key, std::move(value));
  g_signal_connect(widget, "destroy", G_CALLBACK(+[](GObject* object, gpointer name) {
                     g_object_set_data(object, static_cast<const char*>(name), nullptr);
                   }),
                   const_cast<char*>(key));
  return kept;
}

}  // namespace talvenor::gtk
