#pragma once

#include <jsc/jsc.h>

#include <optional>
#include <string>

#include "gtk/webviews/ipc/committed_documents.hpp"

namespace talvenor::gtk {

// One message of the "ipc" handler, credited to its sender.
struct CreditedMessage {
  std::string frame_url;
  DocumentGeneration document = 0;
  std::string text;
};

// Who sent what reached the "ipc" message handler. The handler exists in the
// bridge's script world only, and the bridge's scripts run in the top frame
// only: no sub-frame and no page code can post on it. The bridge's world
// posts {document, text}, the document being the generation the shell gave
// it when the engine reported its commit; the message is credited to the URL
// the engine reported for that commit. Nothing else is taken into account:
// not the web view's current URL, which is the requested one while a load is
// under way. A message naming no document the engine committed (or one too
// old to be kept), or whose text is no string, is not credited to anyone.
std::optional<CreditedMessage> credit_script_message(const CommittedDocuments& documents, JSCValue* posted);

}  // namespace talvenor::gtk
