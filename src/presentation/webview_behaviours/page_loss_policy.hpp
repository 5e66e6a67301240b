#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace talvenor::presentation {

// Whether a web view whose web process ended (a crash, the memory limit, a
// kill) gets its page back. The first loss is reloaded; a page that brings
// its process down again soon after is left as it is, so that it cannot
// loop: a second loss before the page has stayed up for `quiet_time` after
// its last load is not reloaded. Giving up starts the count again. A load
// is the page's: its document committed, or its load finished, whichever
// came last; a page whose load never finishes (an image its server never
// sends) still stands once its document is in.
class PageLossPolicy {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds quiet_time{30};

  enum class Answer { reload, leave };

  // The page's document committed, or its load finished (the first one
  // included).
  void page_loaded(Clock::time_point at);
  // The page's web process ended by itself at `at`.
  Answer process_lost(Clock::time_point at);

 private:
  unsigned recent_losses_ = 0;
  std::optional<Clock::time_point> last_load_;
  std::optional<Clock::time_point> last_loss_;
};

// What the program says when it loads a page again, and, once, when it
// leaves a page it would not reload. `label` names the web view, `cause`
// says how the process ended.
std::string page_reloaded_message(std::string_view label, std::string_view cause);
std::string page_left_message(std::string_view label, std::string_view cause);

}  // namespace talvenor::presentation
