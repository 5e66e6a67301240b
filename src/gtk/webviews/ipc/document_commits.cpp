/*
 * Follows a view's page loads and numbers each committed document, then runs the script made for
 * that number in the bridge's world of the new page. The tracker is stored on the view under a
 * key, so other code reaches the list of documents through the view alone. A tracker has to be
 * attached before the first commit that should be counted.
 */
#include "gtk/webviews/ipc/document_commits.hpp"

#include <memory>
#include <utility>

#include "bridge/transport/page_protocol.hpp"
#include "gtk/glib/object_data.hpp"
#include "gtk/glib/signal_connection.hpp"

namespace talvenor::gtk {
namespace {

constexpr const char* document_commits_key = "talvenor-document-commits";

class DocumentCommits {
 public:
  DocumentCommits(WebKitWebView* view,
                  std::function<std::string(platform::DocumentGeneration)> document_script)
      : document_script_(std::move(document_script)) {
    signals_.connect(view, "load-changed", on_load_changed, this);
  }
  // The signal handler is given this object's address, so a copy would not be the one it updates.
  DocumentCommits(const DocumentCommits&) = delete;
  DocumentCommits& operator=(const DocumentCommits&) = delete;

  const CommittedDocuments& documents() const { return documents_; }

 private:
  // A new top-level document: the engine's word on which URL loaded it, and
  // the bridge's world in it told its number before anything else reaches it.
  static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
    // The signal also fires when a load starts, is redirected or finishes; acting on those too
    // would number one document several times.
    if (event != WEBKIT_LOAD_COMMITTED) return;
    auto* self = static_cast<DocumentCommits*>(data);
    const char* uri = webkit_web_view_get_uri(view);
    // A null URI is recorded as an empty string, so the document still gets its number.
    const platform::DocumentGeneration document = self->documents_.commit(uri ? uri : "");
    if (self->document_script_) evaluate_in_bridge_world(view, self->document_script_(document));
  }

  CommittedDocuments documents_;
  std::function<std::string(platform::DocumentGeneration)> document_script_;
  SignalConnections signals_;
};

}  // namespace

void evaluate_in_bridge_world(WebKitWebView* view, std::string_view script) {
  const std::string world(bridge::protocol::script_world);
  // A strict mode directive counts only at the head of a script, so the prologue goes in front.
  std::string strict(bridge::protocol::script_world_prologue);
  strict += script;
  webkit_web_view_evaluate_javascript(view, strict.data(), static_cast<gssize>(strict.size()), world.c_str(),
                                      nullptr, nullptr, nullptr, nullptr);
}

void attach_document_commits(WebKitWebView* view,
                             std::function<std::string(platform::DocumentGeneration)> document_script) {
  keep_until_destroyed(view, document_commits_key,
                       std::make_unique<DocumentCommits>(view, std::move(document_script)));
}

const CommittedDocuments* committed_documents(WebKitWebView* view) {
  if (!view) return nullptr;
  // The stored pointer is untyped: the key must hold nothing but a DocumentCommits.
  const auto* commits =
      static_cast<const DocumentCommits*>(g_object_get_data(G_OBJECT(view), document_commits_key));
  return commits ? &commits->documents() : nullptr;
}

}  // namespace talvenor::gtk
