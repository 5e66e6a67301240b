#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "bridge/scripts/page_document.hpp"
#include "bridge/transport/reply_body.hpp"

namespace talvenor::bridge {

// Channel messages too large to go inline, waiting for the page to fetch them.
// One entry per web view label, each with its own wrapping id counter. Each
// message is kept for the document it was sent to: ids count from 0 and are
// easily guessed, and the document that takes its place must find nothing.
class ChannelPayloadQueue {
 public:
  // Stores the body under the next free id of the web view's entry, while
  // `webview_live` holds. It is asked under the queue's lock, so a web view
  // whose entry is discarded meanwhile is not given a new one. The body is
  // taken only when it is stored.
  std::optional<std::uint32_t> store(std::string_view webview_label, DocumentGeneration document,
                                     ReplyBody&& body, const std::function<bool()>& webview_live);
  // Removes and returns what is stored under the id, when it was stored for that document.
  std::optional<ReplyBody> take(std::string_view webview_label, DocumentGeneration document,
                                std::uint32_t id);
  // Drops the web view's whole entry; call when the web view is closed or destroyed.
  void discard(std::string_view webview_label);

  // Sets where the web view's counter stands, so wrap-around can be tested.
  void set_next_id_for_testing(std::string_view webview_label, std::uint32_t next);

 private:
  struct Stored {
    DocumentGeneration document = 0;
    ReplyBody body;
  };
  struct Entry {
    std::uint32_t next_id = 0;
    std::map<std::uint32_t, Stored> payloads;
  };

  std::mutex entries_mutex_;  // guards entries_
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace talvenor::bridge
