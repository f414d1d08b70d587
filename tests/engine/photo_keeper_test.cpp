// Photos handed to the keeper: with its thread, the tap returns while the photo is still being
// encoded and written, a second tap waits its turn and a third is refused with a reason; the
// file written is the same, byte for byte, as the one written at the tap without the thread;
// a frame whose pixels the host reads back later waits for them in line.
#include "engine/core/photo_keeper.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/folder_album.h"
#include "engine/core/photo_album.h"
#include "engine/core/picture.h"
#include "tests/support/temp_folder.h"

namespace {

eng::Picture gradient(int width, int height, std::uint8_t blue) {
  eng::Picture p{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.rgba.insert(p.rgba.end(), {static_cast<std::uint8_t>(x * 7),
                                   static_cast<std::uint8_t>(y * 5), blue, 255});
  return p;
}

// An album that holds every write until the test lets it through, and keeps what it was given.
class HeldAlbum : public eng::PhotoAlbum {
 public:
  Kept keep(const std::vector<std::uint8_t>& png) override {
    std::unique_lock lock(mutex_);
    ++arrived_;
    changed_.notify_all();
    changed_.wait(lock, [this] { return open_; });
    kept.push_back(png);
    return {true, "held " + std::to_string(kept.size()), {}};
  }
  std::vector<std::string> list() override { return {}; }
  bool read(const std::string&, std::vector<std::uint8_t>&, std::string&) override { return false; }
  bool remove(const std::string&, std::string&) override { return false; }

  void waitForArrival() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return arrived_ > 0; });
  }
  void letThrough() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

  std::vector<std::vector<std::uint8_t>> kept;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int arrived_ = 0;
  bool open_ = false;
};

class PhotoKeeperTest : public ::testing::Test {
 protected:
  void TearDown() override {
    keeper.setWorker(false);
    keeper.setEncoder({});
    keeper.setLaterCapture({});
    eng::setPhotoAlbum(nullptr);
  }
  eng::PhotoKeeper keeper;
};

TEST_F(PhotoKeeperTest, TheTapReturnsWhileThePhotoIsWrittenOneWaitsAndAThirdIsRefused) {
  HeldAlbum album;
  eng::setPhotoAlbum(&album);
  keeper.setWorker(true);
  ASSERT_TRUE(keeper.hasWorker());
  std::string error;
  ASSERT_TRUE(keeper.keep(gradient(40, 30, 1), error)) << error;
  album.waitForArrival();  // encoded and being written, while the caller went on
  EXPECT_EQ(keeper.pending(), 1u);
  EXPECT_TRUE(keeper.takeFinished().empty());
  ASSERT_TRUE(keeper.keep(gradient(40, 30, 2), error)) << error;
  EXPECT_FALSE(keeper.keep(gradient(40, 30, 3), error));
  EXPECT_EQ(error, "the photos before it are still being saved");
  EXPECT_EQ(keeper.pending(), 2u);

  album.letThrough();
  keeper.finish();
  const std::vector<eng::PhotoAlbum::Kept> finished = keeper.takeFinished();
  ASSERT_EQ(finished.size(), 2u);
  EXPECT_EQ(finished[0].where, "held 1");
  EXPECT_EQ(finished[1].where, "held 2");
  ASSERT_EQ(album.kept.size(), 2u);
  for (std::uint8_t blue : {1, 2}) {
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(eng::encodePng(gradient(40, 30, blue), png, error)) << error;
    EXPECT_EQ(album.kept[blue - 1], png);
  }
  // Room again once they are written.
  EXPECT_TRUE(keeper.keep(gradient(40, 30, 4), error)) << error;
  keeper.setWorker(false);  // waits for it
  EXPECT_EQ(album.kept.size(), 3u);
}

std::vector<char> bytesOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(PhotoKeeperTest, TheFileIsTheSameWithTheThreadAndWithout) {
  testkit::TempFolder at{"keeper"};
  std::vector<std::filesystem::path> files;
  for (bool worker : {false, true}) {
    SCOPED_TRACE(worker ? "on its thread" : "at the tap");
    const std::filesystem::path folder = at.path() / (worker ? "thread" : "tap");
    eng::FolderAlbum album(folder.string(), [] { return std::int64_t{1798126212345}; });
    eng::setPhotoAlbum(&album);
    keeper.setWorker(worker);
    std::string error;
    ASSERT_TRUE(keeper.keep(gradient(96, 128, 200), error)) << error;
    // Without the thread it is kept before keep() returns.
    if (!worker) {
      EXPECT_EQ(keeper.takeFinished().size(), 1u);
    }
    keeper.finish();
    if (worker) {
      EXPECT_EQ(keeper.takeFinished().size(), 1u);
    }
    const std::vector<std::string> names = album.list();
    ASSERT_EQ(names.size(), 1u);
    files.push_back(folder / names.front());
  }
  EXPECT_EQ(files[0].filename(), files[1].filename());
  EXPECT_EQ(bytesOf(files[0]), bytesOf(files[1]));
  EXPECT_FALSE(bytesOf(files[0]).empty());
}

TEST_F(PhotoKeeperTest, AFailureIsReportedAndAPendingPhotoIsWrittenBeforeTheThreadStops) {
  testkit::TempFolder at{"keeper"};
  std::ofstream(at.path() / "a-file") << "not a folder";
  eng::FolderAlbum broken((at.path() / "a-file" / "photos").string());
  eng::setPhotoAlbum(&broken);
  keeper.setWorker(true);
  std::string error;
  ASSERT_TRUE(keeper.keep(gradient(8, 8, 9), error));
  eng::Picture empty;
  ASSERT_TRUE(keeper.keep(empty, error));
  keeper.setWorker(false);
  const std::vector<eng::PhotoAlbum::Kept> finished = keeper.takeFinished();
  ASSERT_EQ(finished.size(), 2u);
  EXPECT_FALSE(finished[0].ok);
  EXPECT_EQ(finished[0].error.rfind("cannot make the folder '", 0), 0u) << finished[0].error;
  EXPECT_FALSE(finished[1].ok);
  EXPECT_FALSE(finished[1].error.empty());
}

// A host's encoder that answers later (the page's): the photo is pending until the answer comes,
// answers may come in any order, a failed encoding is said, and an answer for a photo the host
// dropped at its teardown is ignored.
TEST_F(PhotoKeeperTest, AHostsEncoderAnswersLaterInAnyOrder) {
  HeldAlbum album;
  album.letThrough();
  eng::setPhotoAlbum(&album);
  std::vector<eng::PhotoKeeper::Encoded> answers;
  std::vector<int> widths;
  keeper.setEncoder([&](const eng::Picture& frame, eng::PhotoKeeper::Encoded done) {
    widths.push_back(frame.width);
    answers.push_back(std::move(done));
  });
  std::string error;
  ASSERT_TRUE(keeper.keep(gradient(10, 4, 1), error));
  ASSERT_TRUE(keeper.keep(gradient(20, 4, 2), error));
  EXPECT_FALSE(keeper.keep(gradient(30, 4, 3), error));
  EXPECT_EQ(error, "the photos before it are still being saved");
  EXPECT_EQ(widths, (std::vector<int>{10, 20}));
  EXPECT_EQ(keeper.pending(), 2u);
  EXPECT_TRUE(album.kept.empty());

  answers[1]({}, "the browser could not encode the photo");
  answers[0]({1, 2, 3}, {});
  EXPECT_EQ(keeper.pending(), 0u);
  std::vector<eng::PhotoAlbum::Kept> finished = keeper.takeFinished();
  ASSERT_EQ(finished.size(), 2u);
  EXPECT_FALSE(finished[0].ok);
  EXPECT_EQ(finished[0].error, "the browser could not encode the photo");
  EXPECT_TRUE(finished[1].ok);
  EXPECT_EQ(album.kept, (std::vector<std::vector<std::uint8_t>>{{1, 2, 3}}));

  ASSERT_TRUE(keeper.keep(gradient(40, 4, 4), error));
  keeper.reset();  // the host goes before the page answers
  answers[2]({4, 5, 6}, {});
  EXPECT_TRUE(keeper.takeFinished().empty());
  EXPECT_EQ(album.kept.size(), 1u);
}

// A host whose pixels come frames after the tap (the window's and the page's GPU): the photo
// holds its place in line from the tap, so the cap counts it; its pixels are written as a
// frame handed in at once would be, whether they come to the thread or to a keeper without
// one; a frame that could not be read is said; and pixels for a photo dropped with its host
// are ignored.
TEST_F(PhotoKeeperTest, AFrameReadBackLaterHoldsItsPlaceFromTheTap) {
  HeldAlbum album;
  album.letThrough();
  eng::setPhotoAlbum(&album);
  std::vector<eng::PhotoKeeper::Ready> frames;
  bool canBegin = true;
  keeper.setLaterCapture([&](eng::PhotoKeeper::Ready ready, std::string& error) {
    if (!canBegin) {
      error = "the window draws nothing yet";
      return false;
    }
    frames.push_back(std::move(ready));
    return true;
  });
  std::string error;
  std::vector<std::uint8_t> png;
  ASSERT_TRUE(eng::encodePng(gradient(12, 6, 1), png, error)) << error;

  for (bool worker : {true, false}) {
    SCOPED_TRACE(worker ? "on its thread" : "at once");
    frames.clear();
    album.kept.clear();
    keeper.setWorker(worker);
    ASSERT_TRUE(keeper.keepShownFrame(error)) << error;
    ASSERT_TRUE(keeper.keepShownFrame(error)) << error;
    EXPECT_FALSE(keeper.keepShownFrame(error));
    EXPECT_EQ(error, "the photos before it are still being saved");
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(keeper.pending(), 2u);
    keeper.finish();  // nothing to wait for while the pixels are on their way
    EXPECT_TRUE(album.kept.empty());

    frames[0](gradient(12, 6, 1), {});
    frames[1]({}, "the picture could not be read back");
    keeper.finish();
    const std::vector<eng::PhotoAlbum::Kept> finished = keeper.takeFinished();
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_TRUE(finished[0].ok);
    EXPECT_FALSE(finished[1].ok);
    EXPECT_EQ(finished[1].error, "the picture could not be read back");
    EXPECT_EQ(album.kept, (std::vector<std::vector<std::uint8_t>>{png}));
    EXPECT_EQ(keeper.pending(), 0u);
  }

  // The thread stops while a frame is on its way: it does not wait for it, and the pixels,
  // when they come, are written at once.
  keeper.setWorker(true);
  ASSERT_TRUE(keeper.keepShownFrame(error)) << error;
  keeper.setWorker(false);
  frames.back()(gradient(12, 6, 1), {});
  EXPECT_EQ(keeper.takeFinished().size(), 1u);

  // A host that cannot begin keeps no place; one that goes drops the photo on its way.
  canBegin = false;
  EXPECT_FALSE(keeper.keepShownFrame(error));
  EXPECT_EQ(error, "the window draws nothing yet");
  EXPECT_EQ(keeper.pending(), 0u);
  canBegin = true;
  ASSERT_TRUE(keeper.keepShownFrame(error)) << error;
  keeper.reset();
  frames.back()(gradient(12, 6, 1), {});
  EXPECT_TRUE(keeper.takeFinished().empty());
  EXPECT_EQ(album.kept.size(), 2u);
}

}  // namespace
