/*
 * Numbers committed documents and credits a posted script message to the one it names. commit()
 * hands out rising numbers and keeps the latest URLs; credit_script_message() takes the frame's
 * URL from that record, not from the message.
 */
#include "gtk/script_message_origin.hpp"

#include <cmath>
#include <memory>

#include "gtk/gobject_ptr.hpp"

namespace talvenor::platform::gtk {

DocumentGeneration CommittedDocuments::commit(std::string url) {
  recent_.emplace_back(++last_, std::move(url));
  // A document dropped here is no longer found by url_of(), so its late messages are refused.
  if (recent_.size() > kept) recent_.pop_front();
  return last_;
}

const std::string* CommittedDocuments::url_of(DocumentGeneration document) const {
  for (const auto& [generation, url] : recent_) {
    if (generation == document) return &url;
  }
  return nullptr;
}

std::optional<CreditedMessage> credit_script_message(const CommittedDocuments& documents, JSCValue* posted) {
  if (!jsc_value_is_object(posted)) return std::nullopt;
  auto document = GObjectPtr<JSCValue>::adopt(jsc_value_object_get_property(posted, "document"));
  auto text = GObjectPtr<JSCValue>::adopt(jsc_value_object_get_property(posted, "text"));
  if (!document || !text || !jsc_value_is_number(document.get()) || !jsc_value_is_string(text.get())) {
    return std::nullopt;
  }
  const double number = jsc_value_to_double(document.get());
  // The negated range also turns down NaN. With current() at 5, 3 passes, while 0, 2.5 and 6 do
  // not.
  if (!(number >= 1 && number <= static_cast<double>(documents.current())) || std::trunc(number) != number) {
    return std::nullopt;
  }
  const auto generation = static_cast<DocumentGeneration>(number);
  const std::string* url = documents.url_of(generation);
  if (url == nullptr) return std::nullopt;
  std::unique_ptr<char, GFreeDeleter> chars(jsc_value_to_string(text.get()));
  if (!chars) return std::nullopt;
  return CreditedMessage{.frame_url = *url, .document = generation, .text = chars.get()};
}

}  // namespace talvenor::platform::gtk
