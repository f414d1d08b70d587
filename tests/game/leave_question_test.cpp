// Back on the title, through the host core's key rule as every host hands keys over: the title
// asks whether to leave on Back's release; a press the host's own question took (the page's
// "leave the game?" closes on it) must not let its release reach the title and ask again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/input.h"
#include "engine/host/common/host_input.h"
#include "tests/support/harness.h"

namespace {

int asked(const testkit::Harness& game) {
  int n = 0;
  for (const std::string& call : game.javaCalls())
    n += call == "BackButtonClicked";
  return n;
}

TEST(LeaveQuestion, AKeyTheQuestionTookDoesNotAskAgain) {
  testkit::Harness game;
  game.settle();
  ASSERT_EQ(game.screenName(), "HelloWorld");
  eng::host::HostInput input;
  game.clearEvents();

  // Back pressed and released in the game: the title asks once.
  EXPECT_TRUE(input.keyDown(eng::kKeyBack));
  game.frames(1);
  EXPECT_EQ(asked(game), 0);  // the title acts on the release
  EXPECT_TRUE(input.keyUp(eng::kKeyBack));
  game.frames(1);
  EXPECT_EQ(asked(game), 1);

  // The question is open and closes on the next press, which the page keeps from the game;
  // the release that follows is handed over as the page hears it, and must do nothing.
  EXPECT_FALSE(input.keyUp(eng::kKeyBack));
  game.frames(5);
  EXPECT_EQ(asked(game), 1);
  EXPECT_EQ(game.screenName(), "HelloWorld");

  // Held down, the key's repeats are one press: one question for one release.
  EXPECT_TRUE(input.keyDown(eng::kKeyBack));
  EXPECT_FALSE(input.keyDown(eng::kKeyBack));
  EXPECT_TRUE(input.keyUp(eng::kKeyBack));
  game.frames(1);
  EXPECT_EQ(asked(game), 2);
}

}  // namespace
