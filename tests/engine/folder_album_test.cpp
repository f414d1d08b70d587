// The folder album and where a desktop keeps pictures: names that sort by time and never
// replace one another, only the album's own files listed, read and removed, a folder that
// cannot be made reported, whole files only even when the process is killed in the middle of
// writing one, and the XDG rules for the pictures folder.
#include "engine/core/folder_album.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/picture.h"
#include "engine/core/texture.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testkit::TempFolder;

void writeText(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A PNG of w x h pixels of noise, which compresses to about its raw size.
std::vector<std::uint8_t> noisePng(int w, int h, unsigned seed) {
  eng::Picture p{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h * 4)};
  std::mt19937 rng(seed);
  for (std::uint8_t& b : p.rgba)
    b = static_cast<std::uint8_t>(rng());
  std::vector<std::uint8_t> png;
  std::string error;
  EXPECT_TRUE(eng::encodePng(p, png, error)) << error;
  return png;
}

bool decodes(const std::vector<std::uint8_t>& png) {
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba;
  return eng::decodePng(png.data(), png.size(), w, h, rgba);
}

// 2026-12-24 15:30:12.345 UTC.
constexpr std::int64_t kMoment = 1798126212345;

TEST(FolderAlbum, NamesSortByTimeAndNoPhotoReplacesAnother) {
  EXPECT_EQ(eng::FolderAlbum::nameFor(kMoment), "photo-20261224-153012-345.png");
  TempFolder folder{"album"};
  std::int64_t now = kMoment;
  eng::FolderAlbum album((folder.path() / "makeover").string(), [&] { return now; });
  const std::vector<std::uint8_t> png = noisePng(4, 4, 1);
  // Three in the same millisecond, then one a day later: four names, in the order taken.
  std::vector<std::string> kept;
  for (int i = 0; i < 3; ++i) {
    eng::PhotoAlbum::Kept k = album.keep(png);
    ASSERT_TRUE(k.ok) << k.error;
    kept.push_back(fs::path(k.where).filename().string());
  }
  now += 24 * 3600 * 1000;
  kept.push_back(fs::path(album.keep(png).where).filename().string());
  EXPECT_EQ(kept, (std::vector<std::string>{
                      "photo-20261224-153012-345.png", "photo-20261224-153012-346.png",
                      "photo-20261224-153012-347.png", "photo-20261225-153012-345.png"}));
  EXPECT_EQ(album.list(), (std::vector<std::string>{kept[3], kept[2], kept[1], kept[0]}));
  std::vector<std::uint8_t> back;
  std::string error;
  ASSERT_TRUE(album.read(kept[1], back, error)) << error;
  EXPECT_EQ(back, png);
}

// Players keeping photos into one folder at the same frozen moment, each with an album of its
// own: every photo kept is a file of its own, under the name it was reported under.
TEST(FolderAlbum, PlayersKeepingPhotosAtOnceNeverShareAName) {
  TempFolder folder{"album"};
  constexpr int kPlayers = 4;
  constexpr int kPhotos = 40;
  std::vector<std::vector<std::string>> where(kPlayers);
  std::vector<std::thread> players;
  for (int p = 0; p < kPlayers; ++p) {
    players.emplace_back([&, p] {
      eng::FolderAlbum album(folder.path().string(), [] { return kMoment; });
      const std::vector<std::uint8_t> png = noisePng(2, 2, static_cast<unsigned>(p));
      for (int i = 0; i < kPhotos; ++i) {
        eng::PhotoAlbum::Kept k = album.keep(png);
        if (k.ok) where[static_cast<std::size_t>(p)].push_back(k.where);
      }
    });
  }
  for (std::thread& t : players)
    t.join();
  std::set<std::string> names;
  for (int p = 0; p < kPlayers; ++p) {
    EXPECT_EQ(where[static_cast<std::size_t>(p)].size(), static_cast<std::size_t>(kPhotos));
    const std::vector<std::uint8_t> png = noisePng(2, 2, static_cast<unsigned>(p));
    for (const std::string& path : where[static_cast<std::size_t>(p)]) {
      names.insert(path);
      std::ifstream in(path, std::ios::binary);
      std::vector<std::uint8_t> back((std::istreambuf_iterator<char>(in)), {});
      EXPECT_TRUE(back == png) << path << " holds another player's photo";
    }
  }
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kPlayers * kPhotos));
  eng::FolderAlbum album(folder.path().string());
  EXPECT_EQ(album.list().size(), static_cast<std::size_t>(kPlayers * kPhotos));
  // Nothing is left behind but the photos.
  EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(folder.path()), {})),
            names.size());
}

TEST(FolderAlbum, OnlyItsOwnFilesAreListedReadAndRemoved) {
  TempFolder folder{"album"};
  eng::FolderAlbum album(folder.path().string(), [] { return kMoment; });
  ASSERT_TRUE(album.keep(noisePng(2, 2, 2)).ok);
  const fs::path& f = folder.path();
  writeText(f / "holiday.png", "the user's own");
  writeText(f / ".photo-20261224-153012-999.png.a1b2c3", "half a photo being written");
  writeText(f / "photo-2026122x-153012-999.png", "almost the pattern");
  fs::create_directory(f / "photo-20261224-153013-000.png");
  fs::create_symlink(f / "holiday.png", f / "photo-20261224-153014-000.png");
  fs::create_directories(f / "inner");
  writeText(f / "inner" / "photo-20261224-153015-000.png", "in a folder below");
  EXPECT_EQ(album.list(), (std::vector<std::string>{"photo-20261224-153012-345.png"}));

  std::string error;
  std::vector<std::uint8_t> bytes;
  for (const char* other : {"holiday.png", "../holiday.png", "inner/photo-20261224-153015-000.png",
                            "photo-20261224-153014-000.png", "photo-20261224-153013-000.png"}) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(album.read(other, bytes, error));
    EXPECT_FALSE(album.remove(other, error));
  }
  EXPECT_TRUE(fs::exists(f / "holiday.png"));
  EXPECT_TRUE(fs::exists(f / "inner" / "photo-20261224-153015-000.png"));
  EXPECT_TRUE(fs::is_symlink(f / "photo-20261224-153014-000.png"));
  EXPECT_TRUE(album.remove("photo-20261224-153012-345.png", error)) << error;
  EXPECT_TRUE(album.list().empty());
  EXPECT_FALSE(album.remove("photo-20261224-153012-345.png", error));
}

TEST(FolderAlbum, AFolderThatCannotBeMadeIsSaidNotThrown) {
  TempFolder folder{"album"};
  writeText(folder.path() / "a-file", "not a folder");
  for (const std::string& where :
       {(folder.path() / "a-file" / "makeover").string(), std::string()}) {
    SCOPED_TRACE(where);
    eng::FolderAlbum album(where);
    eng::PhotoAlbum::Kept k = album.keep(noisePng(2, 2, 3));
    EXPECT_FALSE(k.ok);
    EXPECT_FALSE(k.error.empty());
    EXPECT_TRUE(album.list().empty());
  }
}

// A pictures folder, or its makeover folder, that is a link to nothing is said to be one,
// not "File exists", and nothing is made where it leads.
TEST(FolderAlbum, ALinkToNothingOnTheWayIsSaidToBeOne) {
  TempFolder folder{"album"};
  fs::create_symlink(folder.path() / "gone", folder.path() / "makeover");
  fs::create_symlink(folder.path() / "gone too", folder.path() / "Pictures");
  for (const fs::path& where :
       {folder.path() / "makeover", folder.path() / "Pictures" / "makeover"}) {
    SCOPED_TRACE(where.string());
    eng::FolderAlbum album(where.string());
    eng::PhotoAlbum::Kept k = album.keep(noisePng(2, 2, 3));
    EXPECT_FALSE(k.ok);
    EXPECT_NE(k.error.find("is a link to nothing"), std::string::npos) << k.error;
  }
  EXPECT_FALSE(fs::exists(folder.path() / "gone"));
  EXPECT_FALSE(fs::exists(folder.path() / "gone too"));
}

// A child keeps photos as fast as it can and is killed at a random moment, again and again:
// every photo the album lists afterwards is whole. A kill in the middle of a write leaves only
// a temporary file, which the album does not list.
TEST(FolderAlbum, APhotoIsWholeEvenWhenTheProcessIsKilledWhileSavingIt) {
  TempFolder folder{"album"};
  const std::string where = (folder.path() / "makeover").string();
  const std::vector<std::uint8_t> big = noisePng(512, 512, 4);  // about a megabyte
  std::mt19937 rng(20261224);
  int killedMidway = 0;
  for (int round = 0; round < 60 && (round < 8 || killedMidway == 0); ++round) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      eng::FolderAlbum album(where);
      for (;;)
        album.keep(big);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 20000));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    for (const auto& entry : fs::directory_iterator(where))
      if (entry.path().filename().string().front() == '.') ++killedMidway;
  }
  EXPECT_GT(killedMidway, 0) << "no kill landed in the middle of a write";
  eng::FolderAlbum album(where);
  const std::vector<std::string> listed = album.list();
  ASSERT_FALSE(listed.empty());
  for (const std::string& name : listed) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(album.read(name, bytes, error)) << error;
    EXPECT_EQ(bytes.size(), big.size()) << name;
    EXPECT_TRUE(decodes(bytes)) << name;
  }
}

class PicturesFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"XDG_PICTURES_DIR", "XDG_CONFIG_HOME", "HOME"}) {
      const char* v = std::getenv(name);
      saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
    unsetenv("XDG_PICTURES_DIR");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", home_.path().c_str(), 1);
    fs::create_directories(home_.path() / ".config");
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    }
  }
  void userDirs(const std::string& text) {
    writeText(home_.path() / ".config" / "user-dirs.dirs", text);
  }
  std::string home() const { return home_.path().string(); }

 private:
  TempFolder home_{"album"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(PicturesFolder, TheXdgRulesInTheirOrder) {
  // Nothing set: ~/Pictures.
  EXPECT_EQ(eng::userPicturesFolder(), home() + "/Pictures");
  // The user-dirs file: $HOME expanded, quotes and escapes read, comments and others passed over.
  userDirs(
      "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
      "XDG_PICTURES_DIR=\"$HOME/My \\\"Photos\\\"\"\n");
  EXPECT_EQ(eng::userPicturesFolder(), home() + "/My \"Photos\"");
  userDirs("XDG_PICTURES_DIR=\"/srv/pictures\"\n");
  EXPECT_EQ(eng::userPicturesFolder(), "/srv/pictures");
  // A line that is no absolute path is not followed.
  userDirs("XDG_PICTURES_DIR=\"pictures\"\n");
  EXPECT_EQ(eng::userPicturesFolder(), home() + "/Pictures");
  // $XDG_CONFIG_HOME is where the file is looked for when set.
  TempFolder config{"album"};
  writeText(config.path() / "user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Elsewhere\"\n");
  setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
  EXPECT_EQ(eng::userPicturesFolder(), home() + "/Elsewhere");
  // The variable itself wins over everything.
  setenv("XDG_PICTURES_DIR", "/tmp/set-by-hand", 1);
  EXPECT_EQ(eng::userPicturesFolder(), "/tmp/set-by-hand");
}

// The folder a person is told of: the home folder written "~", and only a whole folder name.
TEST_F(PicturesFolder, TheFolderIsToldWithTheHomeFolderAsATilde) {
  EXPECT_EQ(eng::FolderAlbum(home() + "/Pictures/makeover").keptIn(), "~/Pictures/makeover");
  EXPECT_EQ(eng::FolderAlbum(home()).keptIn(), "~");
  EXPECT_EQ(eng::FolderAlbum(home() + "-other/makeover").keptIn(), home() + "-other/makeover");
  EXPECT_EQ(eng::FolderAlbum("/srv/pictures").keptIn(), "/srv/pictures");
}

}  // namespace
