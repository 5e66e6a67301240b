#pragma once

#include <glib-object.h>

#include <utility>
#include <vector>

namespace talvenor::gtk {

// Owns one reference to a GObject. Built either by adopting a reference the
// caller already owns, or by retaining (adding) one: the two are spelled out
// so that no call site has to guess.
template <class T>
class GObjectPtr {
 public:
  GObjectPtr() = default;
  static GObjectPtr adopt(T* object) { return GObjectPtr(object); }
  static GObjectPtr retain(T* object) {
    if (object) g_object_ref(object);
    return GObjectPtr(object);
  }

  GObjectPtr(const GObjectPtr& other) : object_(other.object_) {
    if (object_) g_object_ref(object_);
  }
  GObjectPtr(GObjectPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  GObjectPtr& operator=(GObjectPtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~GObjectPtr() {
    if (object_) g_object_unref(object_);
  }

  T* get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  explicit GObjectPtr(T* object) : object_(object) {}
  T* object_ = nullptr;
};

// A reference to each GObject in a list: they stay alive while the caller
// works through them, whatever that destroys on the way.
template <class T>
std::vector<GObjectPtr<T>> retain_each(const GList* list) {
  std::vector<GObjectPtr<T>> held;
  for (const GList* item = list; item; item = item->next) {
    held.push_back(GObjectPtr<T>::retain(static_cast<T*>(item->data)));
  }
  return held;
}

}  // namespace talvenor::gtk
