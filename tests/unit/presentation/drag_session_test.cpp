/*
 * Drives a drag session with the calls a platform would make and compares the events it emits.
 * File drags are asynchronous: motion or drop asks for the paths, paths_read delivers them, and
 * enter is held back until then. A leave is also held back, until settle, because it may turn out
 * to belong to a drop. The return values tell the caller what to do next: read the paths, wait, or
 * finish the drop.
 */
#include "presentation/webview_behaviours/drag_session.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace talvenor::presentation {
namespace {

using platform::DragEvent;
using platform::DragPhase;
using platform::ViewPoint;

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::vector<std::string> files = {"/srv/a.txt", "/srv/b.txt"};

// The session's callback captures this, so a Recorder must stay where it was built. The events are
// declared first and so exist before the session that fills them.
struct Recorder {
  std::vector<DragEvent> events;
  DragSession session{[this](DragEvent event) { events.push_back(std::move(event)); }};
};

DragEvent event(DragPhase phase, std::vector<std::string> paths, double x, double y) {
  return DragEvent{phase, std::move(paths), {x, y}};
}

TEST(DragSession, AFileDragEntersOnceItsPathsAreReadThenMovesAndLeaves) {
  Recorder r;
  EXPECT_TRUE(r.session.motion({10, 20}, true));   // read the paths
  EXPECT_FALSE(r.session.motion({11, 21}, true));  // still reading: no event, no second read
  EXPECT_THAT(r.events, IsEmpty());
  // False, because no drop is waiting for these paths.
  EXPECT_FALSE(r.session.paths_read(files));
  EXPECT_FALSE(r.session.motion({12, 22}, true));
  r.session.left();
  EXPECT_EQ(r.events.size(), 2u);  // the leave waits for the event to settle
  r.session.settle();
  // Enter takes the latest position before the paths came, 11,21 rather than 10,20. Leave has no
  // position of its own and repeats the last one, 12,22.
  EXPECT_THAT(r.events, ElementsAre(event(DragPhase::enter, files, 11, 21),
                                    event(DragPhase::over, {}, 12, 22), event(DragPhase::leave, {}, 12, 22)));
}

TEST(DragSession, ALeaveJustBeforeADropIsNotReported) {
  Recorder r;
  ASSERT_TRUE(r.session.motion({5, 5}, true));
  r.session.paths_read(files);
  r.session.left();
  // The drop cancels the pending leave, so the settle that follows adds nothing.
  EXPECT_EQ(r.session.drop({6, 7}, true), DragSession::DropStep::done);
  r.session.settle();
  EXPECT_THAT(r.events,
              ElementsAre(event(DragPhase::enter, files, 5, 5), event(DragPhase::drop, files, 6, 7)));
  // The next drag starts afresh.
  EXPECT_FALSE(r.session.motion({1, 1}, false));
  // Enter rather than over shows that the drop ended the old drag and cleared its paths.
  EXPECT_EQ(r.events.back(), event(DragPhase::enter, {}, 1, 1));
}

TEST(DragSession, ADropBeforeThePathsArriveCompletesWhenTheyDo) {
  Recorder r;
  ASSERT_TRUE(r.session.motion({5, 5}, true));
  r.session.left();
  // The read asked for by the motion is still running, so the drop waits for it instead of
  // starting another.
  EXPECT_EQ(r.session.drop({8, 9}, true), DragSession::DropStep::wait);
  r.session.settle();
  EXPECT_THAT(r.events, IsEmpty());
  EXPECT_TRUE(r.session.paths_read(files));  // the platform ends the drop now
  // One delivery emits both events, each with its own position: enter where the motion was, drop
  // where the release was.
  EXPECT_THAT(r.events,
              ElementsAre(event(DragPhase::enter, files, 5, 5), event(DragPhase::drop, files, 8, 9)));
}

TEST(DragSession, ADropWithNoMotionBeforeItEntersAndDrops) {
  Recorder files_drag;
  // Without a motion nobody has asked for the paths yet, so the drop itself requests the read.
  EXPECT_EQ(files_drag.session.drop({3, 3}, true), DragSession::DropStep::read_paths);
  EXPECT_TRUE(files_drag.session.paths_read(files));
  EXPECT_THAT(files_drag.events,
              ElementsAre(event(DragPhase::enter, files, 3, 3), event(DragPhase::drop, files, 3, 3)));

  Recorder text_drag;
  EXPECT_EQ(text_drag.session.drop({3, 3}, false), DragSession::DropStep::done);
  EXPECT_THAT(text_drag.events,
              ElementsAre(event(DragPhase::enter, {}, 3, 3), event(DragPhase::drop, {}, 3, 3)));
}

TEST(DragSession, ADragWithoutFilesHasEmptyPathsAndNeedsNoRead) {
  Recorder r;
  // With no files there is nothing to wait for, and enter is emitted at once with an empty list.
  EXPECT_FALSE(r.session.motion({1, 2}, false));
  EXPECT_FALSE(r.session.motion({3, 4}, false));
  EXPECT_EQ(r.session.drop({3, 4}, false), DragSession::DropStep::done);
  EXPECT_THAT(r.events, ElementsAre(event(DragPhase::enter, {}, 1, 2), event(DragPhase::over, {}, 3, 4),
                                    event(DragPhase::drop, {}, 3, 4)));
}

TEST(DragSession, PathsArrivingAfterTheDragLeftAreIgnored) {
  Recorder r;
  ASSERT_TRUE(r.session.motion({1, 1}, true));
  r.session.left();
  r.session.settle();
  // The settled leave ended the drag, so the late paths neither emit an enter nor complete a drop.
  EXPECT_FALSE(r.session.paths_read(files));
  EXPECT_THAT(r.events, IsEmpty());  // it never entered, so it does not leave either
}

}  // namespace
}  // namespace talvenor::presentation
