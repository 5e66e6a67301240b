#pragma once

#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/drag_event.hpp"

namespace talvenor::presentation {

// "varlo://drag-enter", "varlo://drag-over", "varlo://drag-drop", "varlo://drag-leave".
std::string_view drag_event_name(platform::DragPhase phase);

// The event's page payload: {"paths":[...],"position":{"x":X,"y":Y}} for
// enter and drop, {"position":{...}} for over, null for leave; positions are
// written with a fraction ("120.0"). Fails when a path is not UTF-8 text.
std::expected<nlohmann::json, std::string> drag_event_payload(const platform::DragEvent& event);

}  // namespace talvenor::presentation
