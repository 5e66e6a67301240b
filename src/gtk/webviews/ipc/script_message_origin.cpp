#include "gtk/webviews/ipc/script_message_origin.hpp"

#include <cmath>

#include "gtk/glib/glib_ptr.hpp"
#include "gtk/glib/gobject_ptr.hpp"

namespace talvenor::gtk {

std::optional<CreditedMessage> credit_script_message(const CommittedDocuments& documents, JSCValue* posted) {
  if (!jsc_value_is_object(posted)) return std::nullopt;
  auto document = GObjectPtr<JSCValue>::adopt(jsc_value_object_get_property(posted, "document"));
  auto text = GObjectPtr<JSCValue>::adopt(jsc_value_object_get_property(posted, "text"));
  if (!document || !text || !jsc_value_is_number(document.get()) || !jsc_value_is_string(text.get())) {
    return std::nullopt;
  }
  const double number = jsc_value_to_double(document.get());
  if (!(number >= 1 && number < static_cast<double>(generation_limit)) || std::trunc(number) != number) {
    return std::nullopt;
  }
  const auto generation = static_cast<DocumentGeneration>(number);
  const std::string* url = documents.url_of(generation);
  if (url == nullptr) return std::nullopt;
  const GCharPtr chars(jsc_value_to_string(text.get()));
  if (!chars) return std::nullopt;
  return CreditedMessage{.frame_url = *url, .document = generation, .text = chars.get()};
}

}  // namespace talvenor::gtk
