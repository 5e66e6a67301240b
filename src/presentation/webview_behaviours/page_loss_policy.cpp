#include "presentation/webview_behaviours/page_loss_policy.hpp"

namespace talvenor::presentation {

void PageLossPolicy::page_loaded(Clock::time_point at) { last_load_ = at; }

PageLossPolicy::Answer PageLossPolicy::process_lost(Clock::time_point at) {
  // The count is forgotten only once a load after the last loss has stood
  // for the quiet time: a reload that never got its document in proves
  // nothing.
  const bool settled_since =
      last_load_ && (!last_loss_ || *last_load_ > *last_loss_) && at - *last_load_ >= quiet_time;
  if (settled_since) recent_losses_ = 0;
  last_loss_ = at;
  if (++recent_losses_ > 1) {
    recent_losses_ = 0;
    return Answer::leave;
  }
  return Answer::reload;
}

std::string page_reloaded_message(std::string_view label, std::string_view cause) {
  return "the page of the web view `" + std::string(label) + "` is reloaded: its web process " +
         std::string(cause);
}

std::string page_left_message(std::string_view label, std::string_view cause) {
  return "the page of the web view `" + std::string(label) + "` is not reloaded: its web process " +
         std::string(cause) + " again within " + std::to_string(PageLossPolicy::quiet_time.count()) +
         " s of its last load, and the page is left as it is";
}

}  // namespace talvenor::presentation
