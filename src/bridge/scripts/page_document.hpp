#pragma once

#include <string>
#include <string_view>

#include "platform/document_generation.hpp"

namespace talvenor::bridge {

using platform::DocumentGeneration;

// The scripts by which the shell reaches one document of a web view and none
// other. They run in the bridge's script world (bridge_world.js), which the
// engine makes afresh for every document and which page code cannot reach:
// a delivery made there for a document that is no longer shown finds another
// number and does nothing, whatever the page now shown has defined.

// Tells the bridge's world of the document just committed which one it is.
std::string document_begin_script(DocumentGeneration document);

// The script, run only where the given document is the one shown.
std::string for_document(DocumentGeneration document, std::string_view script);

}  // namespace talvenor::bridge
