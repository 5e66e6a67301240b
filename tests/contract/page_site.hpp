#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/shell_runtime.hpp"

namespace talvenor::contract {

// Pages served to a case's web views from a scheme of its own, with what
// reached the native side: the requests, the navigations and the texts the
// pages posted.
class PageSite {
 public:
  static constexpr std::string_view scheme = "contract";
  using Answer = std::function<platform::SchemeResponse(const platform::SchemeRequest&)>;

  // Answers requests for `uri` (the whole URI, as "contract://pages/x.html").
  void serve(std::string uri, Answer answer) { answers_[std::move(uri)] = std::move(answer); }
  void serve_html(std::string uri, std::string html) {
    serve(std::move(uri), [html = std::move(html)](const platform::SchemeRequest&) {
      platform::SchemeResponse page;
      page.headers = {{"Content-Type", "text/html; charset=utf-8"}};
      page.body.assign(html.begin(), html.end());
      return page;
    });
  }

  // A web view of `window` that fetches from this site, reports navigations
  // and messages here, and runs `scripts` at document start.
  platform::WebViewSpec view(platform::WindowId window, std::optional<std::string> url,
                             std::vector<platform::BridgeScript> scripts = {}) {
    platform::WebViewSpec description;
    description.window = window;
    description.label = "contract";
    description.url = std::move(url);
    description.scripts = std::move(scripts);
    description.scripts.push_back(relay_script());
    description.document_script = [](platform::DocumentGeneration document) {
      return "window.contractBegin(" + std::to_string(document) + ")";
    };
    description.schemes.emplace_back(
        std::string(scheme), [this](platform::SchemeRequest request, platform::SchemeResponder respond) {
          request.body = request.body.take();  // kept with the request
          const auto found = answers_.find(request.uri);
          platform::SchemeResponse response;
          if (found != answers_.end()) {
            response = found->second(request);
          } else {
            response.status = 404;
          }
          requests.push_back(std::move(request));
          respond(std::move(response));
        });
    description.message_handler = [this](std::string frame_url, platform::DocumentGeneration document,
                                         std::string text) {
      messages.emplace_back(std::move(frame_url), std::move(text));
      documents.push_back(document);
    };
    description.navigation_handler = [this](std::string_view target) {
      navigations.emplace_back(target);
      return true;
    };
    // Nothing of a case's pages outlives it.
    description.data_store.kind = platform::DataStoreChoice::Kind::ephemeral;
    return description;
  }

  // The texts the pages posted, in order.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& [frame, posted] : messages) out.push_back(posted);
    return out;
  }

  // The message handler is in the bridge's script world only: this script
  // of that world posts what the page's scripts hand it (post_text), with the
  // number of the document it runs in, as the bridge's own world does. Texts
  // handed over before it ran (the page's world runs first) wait in an
  // attribute of the document element.
  static platform::BridgeScript relay_script() {
    return {.source = R"((function () {
  let shown = null;
  const waiting = [];
  const send = (text) => {
    if (shown === null) waiting.push(text);
    else webkit.messageHandlers.ipc.postMessage({document: shown, text});
  };
  const root = document.documentElement;
  for (const text of JSON.parse((root && root.getAttribute('data-contract-waiting')) || '[]')) send(text);
  if (root) root.removeAttribute('data-contract-waiting');
  document.addEventListener('contract-post', (event) => {
    event.preventDefault();
    send(event.detail);
  });
  window.contractBegin = (document) => {
    shown = document;
    for (const text of waiting.splice(0)) send(text);
  };
})();)",
            .main_frame_only = true,
            .world = platform::ScriptWorld::bridge};
  }

  std::vector<platform::SchemeRequest> requests;
  std::vector<std::string> navigations;
  std::vector<std::pair<std::string, std::string>> messages;  // frame URL, text
  std::vector<platform::DocumentGeneration> documents;        // of each message

 private:
  std::map<std::string, Answer, std::less<>> answers_;
};

}  // namespace talvenor::contract
