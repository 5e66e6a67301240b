#include "bridge/scripts/page_document.hpp"

#include "bridge/transport/page_protocol.hpp"

namespace talvenor::bridge {

std::string document_begin_script(DocumentGeneration document) {
  return "window." + std::string(protocol::bridge_world_global) + ".begin(" + std::to_string(document) + ")";
}

std::string for_document(DocumentGeneration document, std::string_view script) {
  std::string guarded = "if (window." + std::string(protocol::bridge_world_global) + ".shows(" +
                        std::to_string(document) + ")) {\n";
  guarded.reserve(guarded.size() + script.size() + 3);
  guarded += script;
  // On a line of its own, so that a closing line comment stays closed.
  guarded += "\n}";
  return guarded;
}

}  // namespace talvenor::bridge
