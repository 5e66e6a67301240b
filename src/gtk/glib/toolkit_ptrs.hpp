#pragma once

#include <gdk/gdk.h>
#include <webkit2/webkit2.h>

#include "gtk/glib/glib_ptr.hpp"

namespace talvenor::gtk {

// Owners of the toolkit's and the engine's own boxed values.
using GdkEventPtr = GlibPtr<GdkEvent, gdk_event_free>;
using CairoRegionPtr = GlibPtr<cairo_region_t, cairo_region_destroy>;
using WebKitUserScriptPtr = GlibPtr<WebKitUserScript, webkit_user_script_unref>;
using WebKitFeatureListPtr = GlibPtr<WebKitFeatureList, webkit_feature_list_unref>;
using WebKitApplicationInfoPtr = GlibPtr<WebKitApplicationInfo, webkit_application_info_unref>;

}  // namespace talvenor::gtk
