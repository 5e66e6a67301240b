#include "gtk/webviews/ipc/scheme_request.hpp"

#include <libsoup/soup.h>

#include <array>
#include <cstddef>
#include <memory>
#include <mutex>
#include <utility>

#include "gtk/glib/glib_ptr.hpp"
#include "gtk/glib/gobject_ptr.hpp"
#include "platform/answer_handoff.hpp"
#include "platform/stage_trace.hpp"

namespace talvenor::gtk {
namespace {

std::vector<std::uint8_t> read_body(WebKitURISchemeRequest* request) {
  auto stream = GObjectPtr<GInputStream>::adopt(webkit_uri_scheme_request_get_http_body(request));
  std::vector<std::uint8_t> body;
  if (!stream) return body;
  // Read through a buffer on the stack and append what arrived. Growing the
  // body by a cleared chunk and cutting it back after each read made a
  // 16 MiB body take 100-300 ms to read here; appending takes about 10 ms,
  // and a small call's body is only as large as the call.
  std::array<std::uint8_t, 64 * 1024> chunk;
  for (;;) {
    gsize read = 0;
    if (!g_input_stream_read_all(stream.get(), chunk.data(), chunk.size(), &read, nullptr, nullptr)) read = 0;
    body.insert(body.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(read));
    if (read < chunk.size()) break;
  }
  g_input_stream_close(stream.get(), nullptr, nullptr);
  return body;
}

// How long the engine's callback waits for an answer from a command thread
// (a command that runs as a task) before leaving it to the main-thread
// queue. A quick task's answer comes within some 10 us once its thread is
// awake; finishing the request in the callback then saves the main loop's
// wake-up for it. The wait ends at once when anything is posted to the main
// thread (the task may need it) or when no answer can come.
constexpr platform::AnswerHandoff::Wait answer_wait{.budget = std::chrono::microseconds(100),
                                                    .spin = std::chrono::microseconds(40)};

// The request is a main-thread object: it is let go of on the main thread,
// as soon as it is answered there; one left unanswered is handed back to the
// main thread by whichever thread drops it last.
struct PendingRequest {
  GObjectPtr<WebKitURISchemeRequest> request;  // empty once answered
  platform::ShellRuntime* runtime;
  std::once_flag answered;
  platform::AnswerHandoff handoff;

  ~PendingRequest() {
    if (!request || runtime->on_main_thread()) return;
    runtime->post([held = std::move(request)] {});
  }
};

void finish(WebKitURISchemeRequest* request, platform::SchemeResponse response) {
  platform::stage_trace::mark(platform::stage_trace::Stage::finish_begun);
  // The stream reads the body where it is, without a copy.
  const auto size = static_cast<gint64>(response.body.size());
  const GBytesPtr bytes = bytes_taking(std::move(response.body));
  auto stream = GObjectPtr<GInputStream>::adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
  auto reply = GObjectPtr<WebKitURISchemeResponse>::adopt(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_status(reply.get(), static_cast<guint>(response.status), nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : response.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
    // The engine takes the type and its charset from here, not from the
    // headers it is given.
    if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0) {
      webkit_uri_scheme_response_set_content_type(reply.get(), value.c_str());
    }
  }
  // Takes ownership of the headers.
  webkit_uri_scheme_response_set_http_headers(reply.get(), headers);
  webkit_uri_scheme_request_finish_with_response(request, reply.get());
  platform::stage_trace::mark(platform::stage_trace::Stage::finish_done);
}

}  // namespace

platform::SchemeRequest read_scheme_request(WebKitURISchemeRequest* request) {
  platform::stage_trace::mark(platform::stage_trace::Stage::scheme_arrived);
  platform::SchemeRequest out;
  if (const char* method = webkit_uri_scheme_request_get_http_method(request)) out.method = method;
  if (const char* uri = webkit_uri_scheme_request_get_uri(request)) out.uri = uri;
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    soup_message_headers_foreach(
        headers,
        [](const char* name, const char* value, gpointer data) {
          static_cast<platform::Headers*>(data)->emplace_back(name, value);
        },
        &out.headers);
  }
  out.body = platform::RequestBody::read_later(
      [held = GObjectPtr<WebKitURISchemeRequest>::retain(request)] { return read_body(held.get()); });
  platform::stage_trace::mark(platform::stage_trace::Stage::request_read);
  return out;
}

void serve_scheme_request(WebKitURISchemeRequest* request, platform::SchemeRequest read,
                          platform::ShellRuntime& runtime, const platform::SchemeHandler& handler) {
  const auto posts = [&runtime] { return runtime.posted_task_count(); };
  auto pending = std::make_shared<PendingRequest>();
  pending->request = GObjectPtr<WebKitURISchemeRequest>::retain(request);
  pending->runtime = &runtime;
  pending->handoff.open();
  const std::uint64_t posts_before = posts();
  handler(std::move(read), [pending](platform::SchemeResponse response) {
    std::call_once(pending->answered, [&] {
      if (pending->runtime->on_main_thread()) {
        // Taken out, so that a worker dropping the last reference later has
        // nothing to send back.
        const auto answered = std::exchange(pending->request, {});
        finish(answered.get(), std::move(response));
        return;
      }
      if (pending->handoff.offer(response)) return;
      pending->runtime->post([pending, response = std::move(response)]() mutable {
        const auto answered = std::exchange(pending->request, {});
        finish(answered.get(), std::move(response));
      });
    });
  });
  if (!pending->request) return;  // answered in the handler
  auto answer = pending->handoff.wait(answer_wait, [&] {
    // Only this function's reference left: the responder was dropped unanswered.
    return posts() != posts_before || pending.use_count() == 1;
  });
  if (!answer) return;  // it is or will be posted
  if (posts() != posts_before) {
    // What the work posted before answering (an event's delivery to the
    // page, say) reaches the engine first, as it would have from the queue.
    runtime.post([pending, response = std::move(*answer)]() mutable {
      const auto answered = std::exchange(pending->request, {});
      finish(answered.get(), std::move(response));
    });
    return;
  }
  const auto answered = std::exchange(pending->request, {});
  finish(answered.get(), std::move(*answer));
}

}  // namespace talvenor::gtk
