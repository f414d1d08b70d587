// The browser host's touch ids and frame clock, which need no browser.
#include "engine/host/web/frame_pace.h"

#include <gtest/gtest.h>

namespace {

using eng::web::FrameClock;
using eng::web::TouchIds;

TEST(TouchIds, SmallStableIdsLowestFreeFirst) {
  TouchIds ids;
  EXPECT_EQ(ids.begin(9001), 0);
  EXPECT_EQ(ids.begin(9002), 1);
  EXPECT_EQ(ids.begin(9001), 0);  // a repeated down keeps its id
  EXPECT_EQ(ids.find(9002), 1);
  EXPECT_EQ(ids.end(9001), 0);
  EXPECT_EQ(ids.find(9001), -1);
  EXPECT_EQ(ids.begin(9003), 0);  // the freed id goes to the next finger
  EXPECT_EQ(ids.find(9002), 1);   // while the other keeps its own
  EXPECT_EQ(ids.end(4), -1);      // never down
  for (int p = 0; p < TouchIds::kMaxTouches - 2; ++p)
    EXPECT_EQ(ids.begin(100 + p), 2 + p);
  EXPECT_EQ(ids.begin(555), -1);  // all ten are down
}

TEST(FrameClock, SameStepsAtAnyDisplayRate) {
  struct Case {
    double hertz;
    int steps;  // over one second
  };
  for (Case c : {Case{60, 60}, Case{30, 60}, Case{144, 60}, Case{59.94, 60}}) {
    FrameClock clock;
    int steps = clock.advance(100.0);  // the first frame only starts the clock
    for (int frame = 1; frame <= static_cast<int>(c.hertz + 0.5); ++frame)
      steps += clock.advance(100.0 + frame / c.hertz);
    EXPECT_NEAR(steps, c.steps, 1) << c.hertz << " Hz";
  }
}

TEST(FrameClock, LongGapsAreNotCaughtUpOn) {
  FrameClock clock;
  clock.advance(0);
  EXPECT_EQ(clock.advance(5.0), 1);        // a page away for five seconds: one step, not 300
  EXPECT_EQ(clock.advance(5.0 + 0.2), 4);  // a slow frame buys at most four steps
  clock.restart();
  EXPECT_EQ(clock.advance(60.0), 0);
  EXPECT_EQ(clock.advance(60.0 + FrameClock::kStep), 1);
}

}  // namespace
