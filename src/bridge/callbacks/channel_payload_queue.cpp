#include "bridge/callbacks/channel_payload_queue.hpp"

#include <utility>

namespace talvenor::bridge {

std::optional<std::uint32_t> ChannelPayloadQueue::store(std::string_view webview_label,
                                                        DocumentGeneration document, ReplyBody&& body,
                                                        const std::function<bool()>& webview_live) {
  std::scoped_lock lock(entries_mutex_);
  if (!webview_live()) return std::nullopt;
  auto entry = entries_.find(webview_label);
  if (entry == entries_.end()) entry = entries_.emplace(std::string(webview_label), Entry{}).first;
  std::uint32_t id = 0;
  do {
    id = entry->second.next_id++;  // wraps after 4294967295
  } while (entry->second.payloads.contains(id));
  entry->second.payloads.emplace(id, Stored{document, std::move(body)});
  return id;
}

std::optional<ReplyBody> ChannelPayloadQueue::take(std::string_view webview_label,
                                                   DocumentGeneration document, std::uint32_t id) {
  std::scoped_lock lock(entries_mutex_);
  const auto entry = entries_.find(webview_label);
  if (entry == entries_.end()) return std::nullopt;
  const auto found = entry->second.payloads.find(id);
  // Another document's message stays for its own (it is dropped with the web view).
  if (found == entry->second.payloads.end() || found->second.document != document) return std::nullopt;
  ReplyBody body = std::move(found->second.body);
  entry->second.payloads.erase(found);
  return body;
}

void ChannelPayloadQueue::discard(std::string_view webview_label) {
  std::map<std::uint32_t, Stored> dropped;  // freed outside the lock
  std::scoped_lock lock(entries_mutex_);
  if (const auto entry = entries_.find(webview_label); entry != entries_.end()) {
    dropped.swap(entry->second.payloads);
    entries_.erase(entry);
  }
}

void ChannelPayloadQueue::set_next_id_for_testing(std::string_view webview_label, std::uint32_t next) {
  std::scoped_lock lock(entries_mutex_);
  auto entry = entries_.find(webview_label);
  if (entry == entries_.end()) entry = entries_.emplace(std::string(webview_label), Entry{}).first;
  entry->second.next_id = next;
}

}  // namespace talvenor::bridge
