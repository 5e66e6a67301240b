#pragma once

#include <glib.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace talvenor::gtk {

// Releases a value with the function GLib names for its type: a free or an
// unref.
template <auto Release>
struct ReleaseWith {
  template <class T>
  void operator()(T* value) const {
    Release(value);
  }
};

// Owns one GLib value that is not a GObject (a boxed value, a string, a
// string array, a list) and releases it with `Release`. GObjects have
// GObjectPtr, which can also add a reference.
template <class T, auto Release>
using GlibPtr = std::unique_ptr<T, ReleaseWith<Release>>;

using GErrorPtr = GlibPtr<GError, g_error_free>;
using GCharPtr = GlibPtr<gchar, g_free>;
using GStrvPtr = GlibPtr<gchar*, g_strfreev>;
using GBytesPtr = GlibPtr<GBytes, g_bytes_unref>;
using GUriPtr = GlibPtr<GUri, g_uri_unref>;
using GVariantPtr = GlibPtr<GVariant, g_variant_unref>;
using GSourcePtr = GlibPtr<GSource, g_source_unref>;
// The list's links only: what they point to is not the list's (see
// retain_each for a list of GObjects).
using GListPtr = GlibPtr<GList, g_list_free>;

// Takes what a C call hands back through an out-parameter (a GError**) into
// an owner: `call(..., out(error))`. The owner holds it once the full
// expression the call is in has run; an owner that held something before
// lets it go then.
template <class Owner>
class OutParam {
 public:
  explicit OutParam(Owner& owner) : owner_(owner) {}
  OutParam(const OutParam&) = delete;
  OutParam& operator=(const OutParam&) = delete;
  ~OutParam() { owner_.reset(value_); }

  operator typename Owner::pointer *() { return &value_; }

 private:
  Owner& owner_;
  typename Owner::pointer value_ = nullptr;
};

template <class Owner>
OutParam<Owner> out(Owner& owner) {
  return OutParam<Owner>(owner);
}

// Bytes over the vector's own storage, without a copy: the bytes own the
// vector from here on.
inline GBytesPtr bytes_taking(std::vector<std::uint8_t> data) {
  auto owned = std::make_unique<std::vector<std::uint8_t>>(std::move(data));
  const std::uint8_t* start = owned->data();
  const std::size_t size = owned->size();
  return GBytesPtr(g_bytes_new_with_free_func(
      start, size, [](gpointer vector) { delete static_cast<std::vector<std::uint8_t>*>(vector); },
      owned.release()));
}

}  // namespace talvenor::gtk
