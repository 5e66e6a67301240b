#pragma once

#include "gtk/webviews/web_contexts/web_contexts.hpp"

namespace talvenor::gtk {

// Keeps the profile (the default store's data and cache folders, and the
// stores kept by identifier under them) its owner's alone: every folder
// 0700, no file readable by group or others. The engine makes its files
// 0644 and its folders 0755 (the umask's say), so the program tightens them
// instead; it leaves the umask alone, since that also shapes what the user
// saves through the program (a print to a file, say). A failure is told on
// standard error; the program runs on.

// At start, before the engine opens anything there: a folder not yet its
// owner's alone (as earlier versions left it) is tightened throughout. One
// that is already private costs nothing more: nobody else can reach in, and
// the end of the last run tightened what it holds.
void close_profile(const WebContexts& contexts);

// Once the engine's processes have ended: whatever they made during the run.
void tighten_profile(const WebContexts& contexts);

}  // namespace talvenor::gtk
