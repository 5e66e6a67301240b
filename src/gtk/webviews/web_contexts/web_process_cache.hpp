#pragma once

#include <string>
#include <string_view>

namespace talvenor::gtk {

// The engine binds GLib's user cache folder, whole and writable, into every
// sandboxed web process (measured with WebKitGTK 2.50: ~/.cache), for the
// font and shader caches; that would hand web content every program's cache,
// thumbnails of the user's files among them. So before GTK or the engine
// first asks GLib for it, the program gives GLib a folder of its own inside
// the profile's cache for it, and puts XDG_CACHE_HOME back as it was for
// the processes it starts. Call once, first thing, on the main thread, before
// any other thread exists.
void give_web_processes_a_cache_folder(std::string_view application_id);

// The user's cache folder, as GLib would have named it: the profile's cache
// and what pages are told live under this one.
std::string user_cache_folder();

}  // namespace talvenor::gtk
