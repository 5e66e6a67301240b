#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>
#include <string_view>

#include "gtk/webviews/ipc/committed_documents.hpp"
#include "platform/document_generation.hpp"

namespace talvenor::gtk {

// Runs the script in the bridge's script world of the document the view
// shows, in strict mode as every script of that world, with nothing handed
// back.
void evaluate_in_bridge_world(WebKitWebView* view, std::string_view script);

// Numbers the top-level documents the engine commits in the view, with the
// URL it reports for each (see CommittedDocuments). At each commit the
// bridge's world of the new document is told its number, by the script
// `document_script` makes for it, before anything else reaches it; an empty
// `document_script` tells it nothing. Kept until the view is destroyed.
void attach_document_commits(WebKitWebView* view,
                             std::function<std::string(platform::DocumentGeneration)> document_script);

// The documents the view committed; null for no view, one with none
// attached, or one already destroyed.
const CommittedDocuments* committed_documents(WebKitWebView* view);

}  // namespace talvenor::gtk
