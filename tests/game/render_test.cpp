// Frames drawn to pictures by the one renderer in its offscreen context: colours, opacity,
// drawing order, hidden subtrees, blend modes and the fade, checked pixel by pixel on tiny scenes
// made of solid-colour pictures; and the runner's screenshots, with no context or little memory.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/draw_list.h"
#include "engine/core/png_write.h"
#include "engine/core/scene.h"
#include "engine/core/sprite.h"
#include "engine/core/stage.h"
#include "engine/core/texture.h"
#include "engine/core/view.h"
#include "engine/host/headless/headless_host.h"
#include "engine/render_gles2/offscreen.h"
#include "tests/support/shell.h"

namespace {

namespace fs = std::filesystem;
using eng::Color4;
using eng::Picture;

// Half the design size: one pixel is two design units, and the picture stays small.
constexpr int kWidth = 384;
constexpr int kHeight = 512;
constexpr int kTolerance = 3;

struct Swatch {
  const char* file;
  Color4 color;
};

constexpr Swatch kSwatches[] = {
    {"red.png", {255, 0, 0, 255}},      {"green.png", {0, 255, 0, 255}},
    {"blue.png", {0, 0, 255, 255}},     {"white.png", {255, 255, 255, 255}},
    {"grey.png", {100, 100, 100, 255}},
};

// A node that draws one quad over its content with a chosen blend, as particle systems do.
class BlendQuad : public eng::Node {
 public:
  BlendQuad(Color4 color, eng::BlendFunc blend) : color_(color), blend_(blend) {}
  void draw(eng::DrawList& out, const eng::Affine& world) const override {
    eng::appendQuad(out, nullptr, size(), world, color_);
    out.back().blend = blend_;
  }

 private:
  Color4 color_;
  eng::BlendFunc blend_;
};

::testing::AssertionResult near(Color4 actual, Color4 expected) {
  auto off = [](int a, int b) { return std::abs(a - b) > kTolerance; };
  if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b))
    return ::testing::AssertionFailure()
           << "pixel (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b)
           << "), expected (" << int(expected.r) << "," << int(expected.g) << "," << int(expected.b)
           << ")";
  return ::testing::AssertionSuccess();
}

class RenderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder() = (fs::temp_directory_path() / ("render_test_" + std::to_string(getpid()))).string();
    for (const Swatch& s : kSwatches) {
      Picture p;
      p.width = p.height = 64;
      for (int i = 0; i < 64 * 64; ++i)
        p.rgba.insert(p.rgba.end(), {s.color.r, s.color.g, s.color.b, s.color.a});
      std::string error;
      ASSERT_TRUE(eng::writePng(folder() + "/" + s.file, p.width, p.height, p.rgba.data(), error))
          << error;
    }
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::remove_all(folder(), ec);
  }
  static std::string& folder() {
    static std::string path;
    return path;
  }

  void SetUp() override {
    host_ = std::make_unique<eng::headless::HeadlessHost>(eng::Size{kWidth, kHeight},
                                                          std::vector<std::string>{folder()});
    auto view = std::make_unique<eng::View>("render", eng::Size{kWidth, kHeight});
    view->setDesignSize(768, 1024, eng::DesignFit::KeepHeight);
    stage().setView(std::move(view));
  }
  void TearDown() override { host_.reset(); }

  static eng::Stage& stage() { return eng::Stage::instance(); }

  // A new scene, run at once (first) or through a fade of `fade` seconds.
  eng::Scene* newScene(float fade = 0) {
    auto scene = std::make_unique<eng::Scene>();
    eng::Scene* raw = scene.get();
    if (fade > 0) {
      stage().switchTo(std::move(scene), fade);
    } else {
      stage().show(std::move(scene));
    }
    return raw;
  }
  // A 64 x 64 design-unit square centred on (x, y).
  static eng::Sprite* square(eng::Node& parent, const char* file, float x, float y, int z = 0) {
    eng::Sprite* s = parent.add(std::make_unique<eng::Sprite>(file), z);
    s->setPosition(x, y);
    return s;
  }
  static eng::Sprite* fullScreen(eng::Node& parent, const char* file, int z = 0) {
    eng::Sprite* s = square(parent, file, 384, 512, z);
    s->setScale(768.0f / 64, 1024.0f / 64);
    return s;
  }

  Picture frame() {
    Picture p;
    std::string error;
    EXPECT_TRUE(eng::gles2::renderFrame(p, error)) << error;
    return p;
  }
  // The pixel under a design point.
  static Color4 at(const Picture& p, float x, float y) {
    return p.at(static_cast<int>(x / 2), static_cast<int>((1024 - y) / 2));
  }

  std::unique_ptr<eng::headless::HeadlessHost> host_;
};

TEST_F(RenderTest, PictureIsTheSurfaceSizeAndBlackWhereNothingIsDrawn) {
  newScene();
  Picture p = frame();
  EXPECT_EQ(p.width, kWidth);
  EXPECT_EQ(p.height, kHeight);
  EXPECT_TRUE(near(p.at(0, 0), {0, 0, 0, 255}));
  EXPECT_TRUE(near(p.at(kWidth - 1, kHeight - 1), {0, 0, 0, 255}));
}

TEST_F(RenderTest, SpriteShowsItsColourAtItsPlaceWithYUp) {
  struct Case {
    const char* file;
    float x, y;
    eng::Color3 tint;
    Color4 expected;
  };
  const Case cases[] = {
      {"red.png", 384, 512, {255, 255, 255}, {255, 0, 0, 255}},
      // Near the bottom-left corner of the design: the bottom-left of the picture.
      {"green.png", 100, 100, {255, 255, 255}, {0, 255, 0, 255}},
      {"blue.png", 700, 950, {255, 255, 255}, {0, 0, 255, 255}},
      // The node's colour tints its picture.
      {"white.png", 300, 700, {255, 128, 0}, {255, 128, 0, 255}},
  };
  eng::Scene* scene = newScene();
  for (const Case& c : cases)
    square(*scene, c.file, c.x, c.y)->setColor(c.tint);
  Picture p = frame();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_TRUE(near(at(p, c.x, c.y), c.expected));
    // 64 units wide: 40 units to the side is outside it.
    EXPECT_TRUE(near(at(p, c.x + 40, c.y), {0, 0, 0, 255}));
  }
  // Design y grows upwards: the sprite at y 100 is in the bottom rows of the picture.
  EXPECT_TRUE(near(p.at(50, kHeight - 50), {0, 255, 0, 255}));
}

TEST_F(RenderTest, HalfOpacityBlendsHalfWay) {
  eng::Scene* scene = newScene();
  square(*scene, "white.png", 200, 512)->setOpacity(128);
  // Over another picture: half way between white and blue.
  square(*scene, "blue.png", 500, 512);
  square(*scene, "white.png", 500, 512, 1)->setOpacity(128);
  Picture p = frame();
  EXPECT_TRUE(near(at(p, 200, 512), {128, 128, 128, 255}));
  EXPECT_TRUE(near(at(p, 500, 512), {128, 128, 255, 255}));
}

TEST_F(RenderTest, HigherZIsDrawnOverLowerWhateverTheOrderAdded) {
  eng::Scene* scene = newScene();
  square(*scene, "red.png", 200, 512, 2);
  square(*scene, "green.png", 200, 512, 1);
  // Equal z: the later one is drawn over the earlier.
  square(*scene, "blue.png", 500, 512, 0);
  square(*scene, "grey.png", 500, 512, 0);
  // A child below zero goes under its parent.
  eng::Sprite* parent = square(*scene, "white.png", 384, 200);
  square(*parent, "red.png", 32, 32, -1);
  Picture p = frame();
  EXPECT_TRUE(near(at(p, 200, 512), {255, 0, 0, 255}));
  EXPECT_TRUE(near(at(p, 500, 512), {100, 100, 100, 255}));
  EXPECT_TRUE(near(at(p, 384, 200), {255, 255, 255, 255}));
}

TEST_F(RenderTest, HiddenParentHidesItsChildren) {
  eng::Scene* scene = newScene();
  eng::Node* group = scene->add(std::make_unique<eng::Node>());
  eng::Sprite* child = square(*group, "red.png", 384, 512);
  square(*child, "green.png", 32, 32, 1)->setScale(0.25f);
  group->setVisible(false);
  EXPECT_TRUE(near(at(frame(), 384, 512), {0, 0, 0, 255}));
  group->setVisible(true);
  child->setVisible(false);
  EXPECT_TRUE(near(at(frame(), 384, 512), {0, 0, 0, 255}));
  child->setVisible(true);
  EXPECT_TRUE(near(at(frame(), 384, 540), {255, 0, 0, 255}));
  EXPECT_TRUE(near(at(frame(), 384, 512), {0, 255, 0, 255}));
}

TEST_F(RenderTest, AdditiveBlendAddsAndAlphaBlendCovers) {
  eng::Scene* scene = newScene();
  square(*scene, "red.png", 200, 512);
  square(*scene, "red.png", 500, 512);
  struct Row {
    float x;
    eng::BlendFunc blend;
  };
  for (Row row : {Row{200, eng::kBlendAdditive}, Row{500, eng::kBlendAlpha}}) {
    auto quad = std::make_unique<BlendQuad>(Color4{0, 255, 0, 255}, row.blend);
    quad->setSize({20, 20});
    quad->setPosition(row.x - 10, 502);
    scene->add(std::move(quad), 1);
  }
  Picture p = frame();
  EXPECT_TRUE(near(at(p, 200, 512), {255, 255, 0, 255}));
  EXPECT_TRUE(near(at(p, 500, 512), {0, 255, 0, 255}));
  EXPECT_TRUE(eng::isAdditive({1, 1}));
  EXPECT_FALSE(eng::isAdditive(eng::kBlendPremultiplied));
}

TEST_F(RenderTest, FadeGoesThroughBlack) {
  fullScreen(*newScene(), "white.png");
  fullScreen(*newScene(1.0f), "green.png");
  auto framesOf = [](int n) {
    for (int i = 0; i < n; ++i)
      stage().step(1.0 / 60);
  };
  // A quarter through: the old screen under half black.
  framesOf(15);
  EXPECT_TRUE(near(at(frame(), 384, 512), {128, 128, 128, 255}));
  // Half way: black.
  framesOf(15);
  EXPECT_TRUE(near(at(frame(), 384, 512), {0, 0, 0, 255}));
  // Three quarters: the new screen under half black.
  framesOf(15);
  EXPECT_TRUE(near(at(frame(), 384, 512), {0, 128, 0, 255}));
  framesOf(16);
  EXPECT_FALSE(stage().isFading());
  EXPECT_TRUE(near(at(frame(), 384, 512), {0, 255, 0, 255}));
}

TEST_F(RenderTest, WindowSizeFollowsTheViewUnderFixedHeight) {
  // A phone-shaped surface: the design is squeezed to 576 units wide, every pixel still drawn.
  auto view = std::make_unique<eng::View>("render", eng::Size{288, 512});
  view->setDesignSize(768, 1024, eng::DesignFit::KeepHeight);
  stage().setView(std::move(view));
  eng::Scene* scene = newScene();
  fullScreen(*scene, "blue.png")->setPosition(288, 512);
  square(*scene, "red.png", 560, 20);
  Picture p = frame();
  EXPECT_EQ(p.width, 288);
  EXPECT_TRUE(near(p.at(0, 0), {0, 0, 255, 255}));
  EXPECT_TRUE(near(p.at(287, 511), {255, 0, 0, 255}));
}

TEST_F(RenderTest, ScreenshotFileHoldsTheFramePixels) {
  square(*newScene(), "red.png", 384, 512);
  std::string path = folder() + "/shots/deeper/frame.png";
  std::string error;
  ASSERT_TRUE(eng::gles2::writeFramePng(path, error)) << error;
  std::vector<std::uint8_t> bytes;
  {
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    int c;
    while ((c = std::fgetc(f)) != EOF)
      bytes.push_back(static_cast<std::uint8_t>(c));
    std::fclose(f);
  }
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba;
  ASSERT_TRUE(eng::decodePng(bytes.data(), bytes.size(), w, h, rgba));
  Picture decoded{w, h, rgba};
  EXPECT_EQ(w, kWidth);
  EXPECT_EQ(h, kHeight);
  EXPECT_TRUE(near(at(decoded, 384, 512), {255, 0, 0, 255}));
  EXPECT_TRUE(near(at(decoded, 100, 100), {0, 0, 0, 255}));

  // A file that cannot be written is an error with a reason, not a crash.
  std::string blocked = folder() + "/red.png/inside.png";
  EXPECT_FALSE(eng::gles2::writeFramePng(blocked, error));
  EXPECT_NE(error.find("inside.png"), std::string::npos) << error;
}

#ifdef MAKEOVER_BINARY
// Runs the built program through the shell and returns its exit status, with standard output
// and standard error in `out`.
int runProgram(const std::string& command, std::string& out) {
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
    out.append(buffer, n);
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ProgramPictures, RunnerScreenshotWritesTheFrameAndSaysSo) {
  std::string folder =
      (fs::temp_directory_path() / ("render_test_runner_" + std::to_string(getpid()))).string();
  std::string shot = folder + "/title.png";
  std::string out;
  int status = runProgram("printf 'frames 60\\nscreenshot " + shot +
                              "\\nscreenshot /proc/none/x.png\\n' | '" MAKEOVER_BINARY
                              "' --headless --surface 300x400",
                          out);
  EXPECT_EQ(status, 2);
  EXPECT_NE(out.find("{\"screenshot\":\"" + shot + "\"}"), std::string::npos) << out;
  EXPECT_NE(out.find("{\"error\":\"line 3: screenshot: cannot write '/proc/none/x.png'"),
            std::string::npos)
      << out;

  std::vector<std::uint8_t> bytes;
  if (FILE* f = std::fopen(shot.c_str(), "rb")) {
    for (int c; (c = std::fgetc(f)) != EOF;)
      bytes.push_back(static_cast<std::uint8_t>(c));
    std::fclose(f);
  }
  int w = 0, h = 0;
  std::vector<std::uint8_t> rgba;
  ASSERT_TRUE(eng::decodePng(bytes.data(), bytes.size(), w, h, rgba));
  EXPECT_EQ(w, 300);
  EXPECT_EQ(h, 400);
  // The title's background fills the frame.
  Picture picture{w, h, rgba};
  EXPECT_FALSE(near(picture.at(150, 200), {0, 0, 0, 255}));
  std::error_code ec;
  fs::remove_all(folder, ec);
}

using ProgramScreenshots = testkit::ShellTest;

#if !defined(__SANITIZE_ADDRESS__)
// The sanitizers reserve more address space than these limits allow, so only the plain build.
TEST(ProgramPictures, AScreenshotThereIsNoMemoryForIsAnErrorNotTheEnd) {
  std::string out;
  // 512 MiB of framebuffer fit under the limit; the picture read back from it does not.
  int status = runProgram(
      "ulimit -v 1400000 && printf 'screenshot /proc/none.png\\necho alive\\n' | '" MAKEOVER_BINARY
      "' --headless --surface 16384x8192",
      out);
  EXPECT_EQ(status, 2) << out;
  EXPECT_NE(out.find("{\"error\":\"line 1: screenshot: not enough memory for the picture\"}"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("alive"), std::string::npos) << out;
}

// Mesa's rasteriser starts a thread a core, each reserving address space of its own; under a
// limit the offscreen context keeps within it, and every screenshot of a tour of the screens
// is drawn.
TEST_F(ProgramScreenshots, AreDrawnUnderAnAddressSpaceLimit) {
  for (const char* limit : {"700000", "2000000"}) {
    SCOPED_TRACE(limit);
    Outcome o = run(std::string("(ulimit -v ") + limit +
                    "; printf 'wait 2\\nscreenshot a.png\\ntap 199 352\\nwait 1.5\\n"
                    "screenshot b.png\\n' | MAKEOVER --headless)");
    EXPECT_EQ(o.status, 0) << o.out;
    EXPECT_NE(o.out.find("{\"screenshot\":\"b.png\"}"), std::string::npos) << o.out;
  }
}
#endif

// Where no context can be had (here: no EGL driver at all) a screenshot fails with a reason
// on one line, the run goes on and ends with its error status.
TEST_F(ProgramScreenshots, WithoutAContextFailWithAReason) {
  Outcome o =
      run("printf 'screenshot a.png\\necho alive\\nscreenshot b.png\\n' | "
          "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent MAKEOVER --headless --surface 30x40");
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.out.find("{\"error\":\"line 1: screenshot: no EGL display for an offscreen picture"),
            std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("{\"echo\":\"alive\"}\n{\"error\":\"line 3: screenshot: no EGL display"),
            std::string::npos)
      << o.out;
  EXPECT_EQ(names(), std::vector<std::string>{});
}

// A screenshot replaces its file only by a rename of a whole picture: a write that fails leaves
// the earlier picture as it was and no part-written file beside it, and a path that is not a
// regular file is refused untouched.
TEST_F(ProgramScreenshots, AreWrittenWholeOrLeaveThePathAsItWas) {
  write("shot.png", "the earlier picture");
  ASSERT_EQ(mkfifo((folder_ / "pipe").c_str(), 0600), 0);
  Outcome o =
      run("(ulimit -f 8; printf 'frames 30\\nscreenshot shot.png\\nscreenshot pipe\\n' | "
          "timeout 20 MAKEOVER --headless --surface 300x400)");
  EXPECT_EQ(o.status, 2);
  EXPECT_NE(o.out.find("{\"error\":\"line 2: screenshot: cannot write 'shot.png': File too "
                       "large\"}\n{\"error\":\"line 3: screenshot: cannot write 'pipe': it is "
                       "not a regular file\"}\n"),
            std::string::npos)
      << o.out;
  EXPECT_EQ(read("shot.png"), "the earlier picture");
  EXPECT_TRUE(fs::is_fifo(folder_ / "pipe"));
  EXPECT_EQ(names(), (std::vector<std::string>{"pipe", "shot.png"}));

  o = run("printf 'screenshot shot.png\\n' | MAKEOVER --headless --surface 30x40");
  EXPECT_EQ(o.status, 0) << o.out;
  EXPECT_EQ(read("shot.png").substr(1, 3), "PNG");
  EXPECT_EQ(names(), (std::vector<std::string>{"pipe", "shot.png"}));
}

TEST(ProgramPictures, DesktopPlayerWithoutADisplaySaysSoWithItsOwnStatus) {
  std::string out;
  int status =
      runProgram("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER '" MAKEOVER_BINARY "'", out);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(out, "makeover: no display (DISPLAY and WAYLAND_DISPLAY are not set)\n");

  // A display that names no running server is no display either, not a window nobody sees.
  int number = 4000;
  while (fs::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
         fs::exists("/tmp/.X" + std::to_string(number) + "-lock"))
    ++number;
  const std::string display = ":" + std::to_string(number);
  out.clear();
  status = runProgram("env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=" + display +
                          " timeout 20 '" MAKEOVER_BINARY "'",
                      out);
  EXPECT_EQ(status, 3);
  EXPECT_EQ(out, "makeover: no display (cannot reach DISPLAY=" + display + ")\n");
}
#endif

}  // namespace
