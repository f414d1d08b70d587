// Plain shapes, buttons, arrows, panels, cards, backgrounds and the pictograms drawn on them.

#include <cmath>
#include <string_view>

#include "shapes.h"

namespace assetgen {
namespace {

const Rgba kWhite{1, 1, 1, 1};

// Radius of the largest circle that fits the canvas. Round shapes measure from it, so a wide
// picture does not stretch them.
float half(const ShapeArgs& a) {
  return std::min(a.w(), a.h()) * 0.5f;
}

// ---- pictograms --------------------------------------------------------------------------

struct IconFn {
  const char* name = nullptr;
  // Takes the centre, size and colour. The functions below place their parts by offsets in
  // fractions of the size, y upwards, so one drawing serves a small button and a large card.
  void (*draw)(Painter&, Vec2, float, Rgba) = nullptr;
};

void iconHome(Painter& p, Vec2 c, float s, Rgba k) {
  p.plain(Polygon{{c + Vec2{-0.42f * s, 0.02f * s}, c + Vec2{0, 0.4f * s},
                   c + Vec2{0.42f * s, 0.02f * s}}},
          k);
  // The walls reach from -0.4 to 0.04 and so overlap the roof, whose lower edge is at 0.02. The
  // door, -0.4 to -0.12, is cut out rather than painted, and what lies behind shows through.
  p.plain(RoundRect{c + Vec2{0, -0.18f * s}, 0.28f * s, 0.22f * s, 0.04f * s} -
              RoundRect{c + Vec2{0, -0.26f * s}, 0.08f * s, 0.14f * s, 0.04f * s},
          k);
}

void iconNote(Painter& p, Vec2 c, float s, Rgba k) {
  p.plain(Ellipse{c + Vec2{-0.2f * s, -0.26f * s}, 0.14f * s, 0.11f * s}, k);
  p.plain(Ellipse{c + Vec2{0.22f * s, -0.18f * s}, 0.14f * s, 0.11f * s}, k);
  p.plain(Capsule{c + Vec2{-0.08f * s, -0.26f * s}, c + Vec2{-0.08f * s, 0.3f * s}, 0.045f * s}, k);
  p.plain(Capsule{c + Vec2{0.34f * s, -0.18f * s}, c + Vec2{0.34f * s, 0.38f * s}, 0.045f * s}, k);
  p.plain(Polygon{{c + Vec2{-0.12f * s, 0.22f * s}, c + Vec2{0.38f * s, 0.3f * s},
                   c + Vec2{0.38f * s, 0.42f * s}, c + Vec2{-0.12f * s, 0.34f * s}}},
          k);
}

void iconMute(Painter& p, Vec2 c, float s, Rgba k) {
  // The faded note goes first, so that the stroke across it, red whatever k is, stands out on top.
  iconNote(p, c, s, alpha(k, 0.55f));
  p.plain(Capsule{c + Vec2{-0.38f * s, 0.38f * s}, c + Vec2{0.38f * s, -0.38f * s}, 0.06f * s},
          Rgba{0.9f, 0.25f, 0.35f, 1});
}

void iconRefresh(Painter& p, Vec2 c, float s, Rgba k) {
  p.plain(Arc{c, 0.3f * s, 0.06f * s, 40, 320}, k);
  // The arc leaves a gap of 80 degrees at the right, and the arrow head is built around its 40
  // degree end. A change to that angle or to the radius of 0.3 has to be made in both places.
  const Vec2 tip = c + rotate({0.3f * s, 0}, 40);
  p.plain(Polygon{{tip + Vec2{-0.16f * s, 0.02f * s}, tip + Vec2{0.12f * s, 0.04f * s},
                   tip + Vec2{0.02f * s, -0.22f * s}}},
          k);
}

void iconArrow(Painter& p, Vec2 c, float s, Rgba k, float turn) {
  const auto shaft =
      Capsule{c + rotate({-0.3f * s, 0}, turn), c + rotate({0.12f * s, 0}, turn), 0.09f * s};
  // turn is in degrees, anticlockwise from pointing right: 90 points up, 180 left. The shaft runs
  // 0.1 past the head's base at 0.02, so the two join without a gap at any angle.
  const Polygon head{{c + rotate({0.36f * s, 0}, turn), c + rotate({0.02f * s, 0.28f * s}, turn),
                      c + rotate({0.02f * s, -0.28f * s}, turn)}};
  p.plain(shaft | head, k);
}
void iconNext(Painter& p, Vec2 c, float s, Rgba k) {
  iconArrow(p, c, s, k, 0);
}
void iconBack(Painter& p, Vec2 c, float s, Rgba k) {
  iconArrow(p, c, s, k, 180);
}

void iconPlay(Painter& p, Vec2 c, float s, Rgba k) {
  p.plain(Grow<Polygon>{Polygon{{c + Vec2{-0.2f * s, 0.3f * s}, c + Vec2{0.34f * s, 0},
                                 c + Vec2{-0.2f * s, -0.3f * s}}},
                        0.05f * s},
          k);
}

void iconStar(Painter& p, Vec2 c, float s, Rgba k) {
  p.plain(star(c, 0.42f * s, 0.18f * s, 5), k);
}
void iconHeart(Painter& p, Vec2 c, float s, Rgba k) {
  p.plain(heart(c, 0.8f * s), k);
}

void iconSpa(Painter& p, Vec2 c, float s, Rgba k) {
  for (int i = 0; i < 5; ++i) {
    // Neighbouring petals have centres 2 * 0.22 * sin 36 = 0.259 apart and radii adding up to
    // 0.26, so they just touch. They begin 0.22 - 0.13 = 0.09 from the middle, which the yellow
    // disc of 0.12 covers.
    const Vec2 d = rotate({0, 0.22f * s}, 72.f * i);
    p.fill(Ellipse{c + d, 0.13f * s, 0.13f * s}, lighter(k, 0.25f));
  }
  p.fill(Circle{c, 0.12f * s}, Rgba{1, 0.85f, 0.35f, 1});
  for (int i = 0; i < 3; ++i)
    p.plain(Arc{c + Vec2{(-0.36f + 0.2f * i) * s, (0.34f + 0.05f * i) * s}, (0.05f + 0.02f * i) * s,
                0.018f * s},
            lighter(k, 0.6f));
}

void iconLipstick(Painter& p, Vec2 c, float s, Rgba k) {
  p.fill(RoundRect{c + Vec2{0, -0.22f * s}, 0.15f * s, 0.2f * s, 0.04f * s},
         Rgba{0.95f, 0.78f, 0.35f, 1});
  // The stick stands on the top edge of its case, -0.22 + 0.2 = -0.02. Its left side ends higher
  // than its right, 0.4 against 0.26, for a slanted tip.
  p.fill(Polygon{{c + Vec2{-0.11f * s, -0.02f * s}, c + Vec2{0.11f * s, -0.02f * s},
                  c + Vec2{0.11f * s, 0.26f * s}, c + Vec2{-0.11f * s, 0.4f * s}}},
         k);
}

void iconDress(Painter& p, Vec2 c, float s, Rgba k) {
  p.fill(Polygon{{c + Vec2{-0.14f * s, 0.3f * s}, c + Vec2{0.14f * s, 0.3f * s},
                  c + Vec2{0.12f * s, 0.06f * s}, c + Vec2{0.36f * s, -0.4f * s},
                  c + Vec2{-0.36f * s, -0.4f * s}, c + Vec2{-0.12f * s, 0.06f * s}}},
         k);
  p.plain(Capsule{c + Vec2{-0.09f * s, 0.3f * s}, c + Vec2{-0.1f * s, 0.42f * s}, 0.025f * s}, k);
  p.plain(Capsule{c + Vec2{0.09f * s, 0.3f * s}, c + Vec2{0.1f * s, 0.42f * s}, 0.025f * s}, k);
  p.plain(RoundRect{c + Vec2{0, 0.05f * s}, 0.13f * s, 0.03f * s, 0.02f * s}, lighter(k, 0.6f));
}

void iconHair(Painter& p, Vec2 c, float s, Rgba k) {
  p.fill(Ellipse{c + Vec2{0, 0.06f * s}, 0.36f * s, 0.38f * s} |
             RoundRect{c + Vec2{0, -0.2f * s}, 0.36f * s, 0.2f * s, 0.12f * s},
         k);
  // Painted back to front: the mass of hair, the face over it in a fixed skin tone, then the
  // fringe over the forehead. Only the hair takes k.
  p.fill(Ellipse{c + Vec2{0, -0.04f * s}, 0.24f * s, 0.27f * s}, Rgba{1, 0.86f, 0.78f, 1});
  p.fill(Ellipse{c + Vec2{0, 0.24f * s}, 0.3f * s, 0.13f * s}, k);
}

void iconEye(Painter& p, Vec2 c, float s, Rgba k) {
  const Ellipse white{c, 0.4f * s, 0.24f * s};
  p.fill(white, kWhite);
  // The intersection keeps the iris within the white. At 0.18 against a half height of 0.24 it
  // fits anyway, so this matters only when the sizes change.
  p.fill(Circle{c, 0.18f * s} & white, k);
  p.plain(Circle{c, 0.08f * s}, Rgba{0.12f, 0.08f, 0.12f, 1});
  p.plain(Circle{c + Vec2{0.06f * s, 0.06f * s}, 0.04f * s}, kWhite);
}

void iconLiner(Painter& p, Vec2 c, float s, Rgba k) {
  // The eye is drawn in a fixed brown, lower and smaller, so that k marks just the line and its
  // wing.
  iconEye(p, c + Vec2{0, -0.08f * s}, s * 0.9f, Rgba{0.45f, 0.35f, 0.3f, 1});
  p.plain(Arc{c + Vec2{0, -0.2f * s}, 0.4f * s, 0.05f * s, 35, 150}, k);
  p.plain(Polygon{{c + Vec2{0.3f * s, 0.06f * s}, c + Vec2{0.48f * s, 0.2f * s},
                   c + Vec2{0.26f * s, 0.16f * s}}},
          k);
}

void iconShadow(Painter& p, Vec2 c, float s, Rgba k) {
  p.fill(RoundRect{c, 0.42f * s, 0.32f * s, 0.1f * s}, Rgba{0.98f, 0.92f, 0.96f, 1});
  for (int i = 0; i < 4; ++i) {
    // The low bit of i picks the column and i < 2 the upper row, so 1 is upper right and 2 lower
    // left. The amount mixed in rises from 0 to 0.45 to tell the four apart.
    const Vec2 q = c + Vec2{(i % 2 ? 0.18f : -0.18f) * s, (i < 2 ? 0.13f : -0.13f) * s};
    p.fill(Circle{q, 0.13f * s}, mix(k, kWhite, 0.15f * i));
  }
}

void iconLash(Painter& p, Vec2 c, float s, Rgba k) {
  p.plain(Arc{c + Vec2{0, -0.18f * s}, 0.34f * s, 0.045f * s, 25, 155}, k);
  for (int i = 0; i < 5; ++i) {
    // Lashes stand at 40, 65, 90, 115 and 140 degrees. Their roots use the centre and radius of
    // the lid's arc above, so they stay attached to it only while those numbers agree.
    const float a = 40.f + 25.f * i;
    const Vec2 b = c + Vec2{0, -0.18f * s} + rotate({0.34f * s, 0}, a);
    p.plain(Taper{b, b + rotate({0.2f * s, 0}, a + 10), 0.035f * s, 0.01f * s}, k);
  }
  p.plain(Arc{c + Vec2{0, 0.2f * s}, 0.34f * s, 0.03f * s, 210, 330}, alpha(k, 0.5f));
}

void iconBrow(Painter& p, Vec2 c, float s, Rgba k) {
  Polygon b;
  for (int i = 0; i <= 12; ++i) {
    // t runs along the brow from left to right and th is its thickness: 0.05 at the left end, 0.17
    // in the middle, 0.09 at the right. This loop lays the upper edge and the next one comes back
    // along the lower, so the outline closes without crossing itself. Both must use the same
    // formulas.
    const float t = i / 12.f, th = 0.05f + 0.1f * std::sin(3.14159f * t) + 0.04f * t;
    b.pts.push_back(
        c + Vec2{(-0.4f + 0.8f * t) * s, (0.05f + 0.16f * std::sin(3.14159f * t) + th * 0.5f) * s});
  }
  for (int i = 12; i >= 0; --i) {
    const float t = i / 12.f, th = 0.05f + 0.1f * std::sin(3.14159f * t) + 0.04f * t;
    b.pts.push_back(
        c + Vec2{(-0.4f + 0.8f * t) * s, (0.05f + 0.16f * std::sin(3.14159f * t) - th * 0.5f) * s});
  }
  p.fill(b, k);
}

void iconBlush(Painter& p, Vec2 c, float s, Rgba k) {
  p.fill(Circle{c, 0.36f * s}, Rgba{1, 0.9f, 0.82f, 1});
  p.soft(Circle{c + Vec2{0, -0.05f * s}, 0.2f * s}, alpha(k, 0.85f), 0.14f * s);
  p.plain(Circle{c + Vec2{-0.12f * s, 0.12f * s}, 0.03f * s}, kWhite);
}

void iconLips(Painter& p, Vec2 c, float s, Rgba k) {
  const Polygon up =
      smooth({c + Vec2{-0.4f * s, 0}, c + Vec2{-0.18f * s, 0.16f * s}, c + Vec2{0, 0.09f * s},
              c + Vec2{0.18f * s, 0.16f * s}, c + Vec2{0.4f * s, 0}, c + Vec2{0, -0.01f * s}},
             6);
  const Polygon lo = smooth({c + Vec2{-0.4f * s, 0}, c + Vec2{0, -0.01f * s}, c + Vec2{0.4f * s, 0},
                             c + Vec2{0.2f * s, -0.18f * s}, c + Vec2{-0.2f * s, -0.18f * s}},
                            6);
  // Both lips have the mouth's corners and the point just below the centre in common, so they meet
  // along that line. The upper one goes second and a little lighter to keep the line visible.
  p.fill(lo, k);
  p.fill(up, lighter(k, 0.08f));
  p.soft(Ellipse{c + Vec2{0.06f * s, -0.09f * s}, 0.1f * s, 0.03f * s}, alpha(kWhite, 0.6f),
         0.03f * s);
}

void iconNecklace(Painter& p, Vec2 c, float s, Rgba k) {
  for (int i = 0; i <= 10; ++i) {
    // Eleven beads hang on the lower part of an ellipse, from 200 to 340 degrees. The angle is
    // turned into radians for std::cos and std::sin, unlike the degrees rotate takes. Bead 5 is at
    // 270 degrees, so at y = 0.3 - 0.5 = -0.2, just above the pendant.
    const float a = (200.f + 14.f * i) * 3.14159f / 180.f;
    p.fill(Circle{c + Vec2{0.36f * s * std::cos(a), 0.3f * s + 0.5f * s * std::sin(a)}, 0.05f * s},
           i % 2 ? lighter(k, 0.45f) : k);
  }
  p.fill(heart(c + Vec2{0, -0.3f * s}, 0.22f * s), k);
}

void iconBag(Painter& p, Vec2 c, float s, Rgba k) {
  p.fill(Arc{c + Vec2{0, 0.06f * s}, 0.2f * s, 0.035f * s, 10, 170}, darker(k, 0.25f));
  p.fill(RoundRect{c + Vec2{0, -0.12f * s}, 0.36f * s, 0.24f * s, 0.1f * s}, k);
  p.plain(Circle{c + Vec2{0, -0.04f * s}, 0.05f * s}, kWhite);
}

void iconShoes(Painter& p, Vec2 c, float s, Rgba k) {
  for (float dx : {-0.2f, 0.2f}) {
    p.fill(Ellipse{c + Vec2{dx * s, -0.05f * s}, 0.18f * s, 0.3f * s}, k);
    p.plain(Capsule{c + Vec2{(dx - 0.13f) * s, 0.1f * s}, c + Vec2{(dx + 0.13f) * s, 0.1f * s},
                    0.035f * s},
            lighter(k, 0.6f));
  }
}

void iconComb(Painter& p, Vec2 c, float s, Rgba k) {
  p.fill(RoundRect{c + Vec2{0, 0.14f * s}, 0.42f * s, 0.1f * s, 0.06f * s}, k);
  // The teeth start at 0.06, inside the bar, whose lower edge is at 0.14 - 0.1 = 0.04, so no gap
  // opens between them.
  for (int i = 0; i < 9; ++i)
    p.plain(Capsule{c + Vec2{(-0.36f + 0.09f * i) * s, 0.06f * s},
                    c + Vec2{(-0.36f + 0.09f * i) * s, -0.26f * s}, 0.025f * s},
            k);
}

void iconCamera(Painter& p, Vec2 c, float s, Rgba k) {
  const Vec2 lens = c + Vec2{0, -0.06f * s};
  // The hole of 0.19 is wider than the disc of 0.12 painted into it next. The clear ring of 0.07
  // between them draws the lens without needing a second colour.
  p.plain((RoundRect{c + Vec2{0, -0.06f * s}, 0.42f * s, 0.27f * s, 0.08f * s} |
           RoundRect{c + Vec2{-0.1f * s, 0.22f * s}, 0.15f * s, 0.08f * s, 0.04f * s}) -
              Circle{lens, 0.19f * s},
          k);
  p.plain(Circle{lens, 0.12f * s}, k);
  p.plain(Circle{c + Vec2{0.28f * s, 0.1f * s}, 0.045f * s}, alpha(k, 0.6f));
}

// A framed picture (a hill under a sun) with a second frame behind it: the photos.
void iconPhotos(Painter& p, Vec2 c, float s, Rgba k) {
  const Vec2 back = c + Vec2{0.1f * s, 0.1f * s};
  // Cutting the smaller rectangle out leaves a band 0.07 wide. The rear frame is turned about its
  // own centre and faded, so that it stays distinct from the front one where they cross.
  p.plain(turned(RoundRect{back, 0.32f * s, 0.25f * s, 0.05f * s} -
                     RoundRect{back, 0.25f * s, 0.18f * s, 0.02f * s},
                 back, 10),
          alpha(k, 0.6f));
  const Vec2 f = c + Vec2{-0.06f * s, -0.08f * s};
  p.plain(
      RoundRect{f, 0.34f * s, 0.27f * s, 0.05f * s} - RoundRect{f, 0.27f * s, 0.2f * s, 0.02f * s},
      k);
  p.plain(Polygon{{f + Vec2{-0.25f * s, -0.18f * s}, f + Vec2{-0.06f * s, 0.06f * s},
                   f + Vec2{0.06f * s, -0.06f * s}, f + Vec2{0.13f * s, 0.02f * s},
                   f + Vec2{0.25f * s, -0.18f * s}}},
          k);
  p.plain(Circle{f + Vec2{0.13f * s, 0.11f * s}, 0.05f * s}, k);
}

void iconClose(Painter& p, Vec2 c, float s, Rgba k) {
  const float d = 0.26f * s;
  // The two bars are joined before painting, so a translucent colour is not laid on twice where
  // they cross.
  p.plain(Capsule{c + Vec2{-d, -d}, c + Vec2{d, d}, 0.08f * s} |
              Capsule{c + Vec2{-d, d}, c + Vec2{d, -d}, 0.08f * s},
          k);
}

void iconBin(Painter& p, Vec2 c, float s, Rgba k) {
  const Polygon body{{c + Vec2{-0.26f * s, 0.16f * s}, c + Vec2{0.26f * s, 0.16f * s},
                      c + Vec2{0.2f * s, -0.38f * s}, c + Vec2{-0.2f * s, -0.38f * s}}};
  // The grooves are collected first and cut from the body in one step. Their lower ends are drawn
  // in to 0.8 of x, which roughly follows the body's taper from 0.26 to 0.2.
  Many<Capsule> grooves;
  for (float x : {-0.1f, 0.f, 0.1f})
    grooves.items.push_back(
        Capsule{c + Vec2{x * s, 0.06f * s}, c + Vec2{x * s * 0.8f, -0.28f * s}, 0.025f * s});
  p.plain(body - grooves, k);
  p.plain(Capsule{c + Vec2{-0.32f * s, 0.24f * s}, c + Vec2{0.32f * s, 0.24f * s}, 0.04f * s}, k);
  p.plain(Arc{c + Vec2{0, 0.28f * s}, 0.08f * s, 0.03f * s, 0, 180}, k);
}

// Names may share a drawing, as "dressup" and "dress" do. A new entry also has to go into
// kIconNames in basicShapes, or no row can ask for it as a style.
const IconFn kIcons[] = {
    {"home", iconHome},         {"music", iconNote},      {"mute", iconMute},
    {"refresh", iconRefresh},   {"next", iconNext},       {"back", iconBack},
    {"play", iconPlay},         {"star", iconStar},       {"heart", iconHeart},
    {"spa", iconSpa},           {"makeup", iconLipstick}, {"dressup", iconDress},
    {"hair", iconHair},         {"eye", iconEye},         {"eyeliner", iconLiner},
    {"eyeshadow", iconShadow},  {"lash", iconLash},       {"brow", iconBrow},
    {"blush", iconBlush},       {"lips", iconLips},       {"dress", iconDress},
    {"necklace", iconNecklace}, {"bag", iconBag},         {"shoes", iconShoes},
    {"comb", iconComb},         {"camera", iconCamera},   {"photos", iconPhotos},
    {"close", iconClose},       {"bin", iconBin},
};

// ---- shapes ------------------------------------------------------------------------------

void shapeRect(Painter& p, const ShapeArgs& a) {
  a.useOutline(p, 0);
  const float o = p.outline();
  p.fill(RoundRect{{0, 0}, a.w() * 0.5f - o, a.h() * 0.5f - o, 0}, a.colour(0));
}

void shapeRoundRect(Painter& p, const ShapeArgs& a) {
  a.useOutline(p, 3);
  // Room for the outline and one pixel more. A picture 100 wide with an outline of 3 gets a half
  // width of 50 - 4 = 46.
  const float o = p.outline() + 1;
  p.fillGrad(RoundRect{{0, 0}, a.w() * 0.5f - o, a.h() * 0.5f - o, half(a) * 0.4f},
             lighter(a.colour(0), 0.2f), a.colour(0));
}

void shapeEllipse(Painter& p, const ShapeArgs& a) {
  a.useOutline(p, 3);
  const float o = p.outline() + 1;
  p.fillGrad(Ellipse{{0, 0}, a.w() * 0.5f - o, a.h() * 0.5f - o}, lighter(a.colour(0), 0.2f),
             a.colour(0));
}

void shapeCircle(Painter& p, const ShapeArgs& a) {
  a.useOutline(p, 3);
  p.fillGrad(Circle{{0, 0}, half(a) - p.outline() - 1}, lighter(a.colour(0), 0.2f), a.colour(0));
}

void shapeRing(Painter& p, const ShapeArgs& a) {
  a.useOutline(p, 2);
  // t is half the band's width, so taking it off the radius puts the outer edge exactly at r. With
  // r = 50 the band runs from 36 to 50.
  const float r = half(a) - p.outline() - 1, t = r * 0.14f;
  p.fill(Arc{{0, 0}, r - t, t}, a.colour(0));
}

void shapeStar(Painter& p, const ShapeArgs& a) {
  a.useOutline(p, 3);
  const float r = half(a) - p.outline() - 1;
  // The points reach 0.92 r and growing adds 0.06 r, while the centre is lowered by that same 0.06
  // r. The top therefore ends no higher than 0.92 r.
  p.fillGrad(Grow<Polygon>{star({0, -r * 0.06f}, r * 0.92f, r * 0.42f, 5), r * 0.06f},
             lighter(a.colour(0), 0.25f), a.colour(0));
}

void shapeHeart(Painter& p, const ShapeArgs& a) {
  a.useOutline(p, 3);
  p.fillGrad(heart({0, 0}, std::min(a.w(), a.h() * 1.1f) - 2 * p.outline() - 4),
             lighter(a.colour(0), 0.25f), a.colour(0));
}

// Soft glowing dot; the invisible probes use it too (nothing shows them, but they stay findable).
void shapeDot(Painter& p, const ShapeArgs& a) {
  p.soft(Circle{{0, 0}, half(a) * 0.7f}, a.colour(0), half(a) * 0.5f);
}

void shapeDrop(Painter& p, const ShapeArgs& a) {
  a.useOutline(p, 1.2f);
  const float r = a.w() * 0.36f;
  // The circle rests 2 pixels above the bottom edge. The point's base lies 0.3 r above the
  // circle's centre, where the circle is still 0.954 r wide to each side, so a base of 0.94 r
  // starts just inside it and the sides leave the round part without a visible step.
  const auto drop =
      Circle{{0, -a.h() * 0.5f + r + 2}, r} | Polygon{{{-r * 0.94f, -a.h() * 0.5f + r * 1.3f + 2},
                                                       {0, a.h() * 0.5f - 2},
                                                       {r * 0.94f, -a.h() * 0.5f + r * 1.3f + 2}}};
  p.fillGrad(drop, lighter(a.colour(0), 0.45f), a.colour(0));
  p.plain(Ellipse{{-r * 0.35f, -a.h() * 0.5f + r * 1.2f}, r * 0.2f, r * 0.35f},
          alpha(kWhite, 0.8f));
}

// White textures for particles, tinted by the particle colours.
void shapeSparkle(Painter& p, const ShapeArgs& a) {
  const float r = half(a);
  p.soft(Circle{{0, 0}, r * 0.25f}, alpha(kWhite, 0.6f), r * 0.5f);
  p.soft(star({0, 0}, r * 0.95f, r * 0.2f, 4), kWhite, r * 0.12f);
}

void shapePuff(Painter& p, const ShapeArgs& a) {
  const float r = half(a);
  p.soft(Circle{{0, 0}, r * 0.45f}, alpha(kWhite, 0.9f), r * 0.9f);
}

void shapeArrow(Painter& p, const ShapeArgs& a) {
  const float turn = a.style == "left"   ? 180.f
                     : a.style == "up"   ? 90.f
                     : a.style == "down" ? -90.f
                                         : 0.f;
  a.useOutline(p, 3);
  const float r = half(a) - p.outline() - 1;
  p.fillGrad(Circle{{0, 0}, r}, lighter(a.colour(0), 0.3f), a.colour(0));
  // Cleared only after r was worked out, because r depends on the outline the button was painted
  // with.
  p.setOutline(0);
  p.soft(Ellipse{{0, r * 0.5f}, r * 0.6f, r * 0.25f}, alpha(kWhite, 0.35f), r * 0.2f);
  iconArrow(p, {0, 0}, r * 1.5f, a.colourOr(1, kWhite), turn);
}

void shapeGear(Painter& p, const ShapeArgs& a) {
  a.useOutline(p, 3);
  const float r = half(a) - p.outline() - 1;
  Blob g;
  g.add(Circle{{0, 0}, r * 0.72f});
  // Eight teeth, 45 degrees apart, each narrowing from 0.16 r to 0.11 r on either side of its
  // axis. They start at 0.6 r, well inside the disc of 0.72 r, so they join it without gaps.
  for (int i = 0; i < 8; ++i)
    g.add(Polygon{{rotate({r * 0.6f, -r * 0.16f}, 45.f * i), rotate({r, -r * 0.11f}, 45.f * i),
                   rotate({r, r * 0.11f}, 45.f * i), rotate({r * 0.6f, r * 0.16f}, 45.f * i)}});
  p.fillGrad(g - Circle{{0, 0}, r * 0.28f}, lighter(a.colour(0), 0.3f), a.colour(0));
  p.fill(Arc{{0, 0}, r * 0.4f, r * 0.07f}, a.colourOr(1, kWhite));
}

// An app icon: the whole square filled (a launcher may cut it to any shape), a soft light at
// the top, and the pictogram within the middle circle of four fifths that every cut keeps.
void shapeAppIcon(Painter& p, const ShapeArgs& a) {
  p.setOutline(0);
  // One pixel past the canvas on every side, so that the soft edge of the rectangle falls outside
  // and the corners stay fully covered.
  const float w = a.w() * 0.5f + 1, h = a.h() * 0.5f + 1, r = half(a);
  p.fillGrad(RoundRect{{0, 0}, w, h, 0}, lighter(a.colour(0), 0.35f), a.colour(0));
  p.soft(Ellipse{{0, r * 0.55f}, r * 0.8f, r * 0.35f}, alpha(kWhite, 0.3f), r * 0.25f);
  p.setOutline(std::max(1.f, r * 0.02f), 0.3f);
  // Half of the size 1.3 r is 0.65 r, which keeps the pictogram's reach up, down and sideways
  // within the middle circle of 0.8 r. Without a style it is a star.
  drawIcon(p, a.style.empty() ? "star" : a.style, {0, 0}, r * 1.3f, a.colourOr(1, kWhite));
  p.setOutline(0);
}

void shapeButton(Painter& p, const ShapeArgs& a) {
  a.useOutline(p, 3);
  const float r = half(a) - p.outline() - 1;
  p.fillGrad(Circle{{0, 0}, r}, lighter(a.colour(0), 0.3f), a.colour(0));
  p.setOutline(0);
  p.soft(Ellipse{{0, r * 0.52f}, r * 0.6f, r * 0.24f}, alpha(kWhite, 0.35f), r * 0.2f);
  const bool labelled = !a.labelAt.empty();
  // With a label the pictogram moves up and shrinks to leave room below: for r = 40 it sits at 7.2
  // with size 44, otherwise at -0.8 with size 58.
  drawIcon(p, a.style.empty() ? "star" : a.style, {0, labelled ? r * 0.18f : -r * 0.02f},
           r * (labelled ? 1.1f : 1.45f), a.colourOr(1, kWhite));
}

// A rounded card with a pictogram; a label, when the row has one, goes under it.
void shapeCard(Painter& p, const ShapeArgs& a) {
  a.useOutline(p, 3);
  const float o = p.outline() + 1;
  const Rgba card = a.colourOr(1, kWhite), rim = a.colourOr(2, lighter(a.colour(0), 0.5f));
  const RoundRect body{{0, 0}, a.w() * 0.5f - o, a.h() * 0.5f - o, half(a) * 0.3f};
  p.fill(body, rim);
  p.setOutline(0);
  // The body was filled in the rim colour, and the same body shrunk covers all but its border. On
  // a 200 by 200 card that border is 7 pixels; on small cards it stays at 3.
  p.fillGrad(Grow<RoundRect>{body, -std::max(3.f, half(a) * 0.07f)}, card, darker(card, 0.06f));
  p.soft(Ellipse{{0, a.h() * 0.36f}, a.w() * 0.32f, a.h() * 0.06f}, alpha(kWhite, 0.5f), 4);
  const bool labelled = !a.labelAt.empty();
  // A labelled card of 200 by 200 gets min(160, 124) = 124 and a centre raised by 24, so the
  // pictogram's box ends at 24 - 62 = -38 and the label has the space below.
  const float s = std::min(a.w() * 0.8f, a.h() * (labelled ? 0.62f : 0.8f));
  const Vec2 c{0, labelled ? a.h() * 0.12f : 0};
  p.setOutline(std::max(1.f, s * 0.02f), 0.3f);
  drawIcon(p, a.style.empty() ? "star" : a.style, c, s, a.colour(0));
  p.setOutline(0);
}

void shapeBanner(Painter& p, const ShapeArgs& a) {
  a.useOutline(p, 4);
  const float w = a.w() * 0.5f, h = a.h() * 0.5f, o = p.outline() + 1;
  const Rgba c = a.colour(0), tail = a.colourOr(1, darker(c, 0.2f));
  // The sign mirrors one tail to both sides, its fifth point being the notch in the outer end.
  // Tails go first: they start at 0.72 w, and the ribbon painted next reaches 0.82 w and hides
  // their inner ends.
  for (int s : {-1, 1})
    p.fill(Polygon{{{s * (w - o), -h * 0.55f},
                    {s * (w * 0.72f), -h * 0.55f},
                    {s * (w * 0.72f), h * 0.25f},
                    {s * (w - o), h * 0.25f},
                    {s * (w - o - h * 0.3f), -h * 0.15f}}},
           tail);
  p.fillGrad(RoundRect{{0, h * 0.05f}, w * 0.82f, h - o - h * 0.05f, h * 0.45f}, lighter(c, 0.3f),
             c);
  p.setOutline(0);
  p.soft(RoundRect{{0, h * 0.5f}, w * 0.7f, h * 0.14f, h * 0.1f}, alpha(kWhite, 0.35f), h * 0.12f);
  for (int s : {-1, 1})
    p.plain(star({s * w * 0.72f, h * 0.05f}, h * 0.2f, h * 0.08f, 5), alpha(kWhite, 0.9f));
}

void shapePanel(Painter& p, const ShapeArgs& a) {
  a.useOutline(p, 3);
  const float w = a.w() * 0.5f, h = a.h() * 0.5f, o = p.outline() + 1;
  const Rgba c = a.colour(0), rim = a.colourOr(1, darker(c, 0.15f));
  // Any other style, or none, falls through to the board below. The counter is 20 wider than the
  // canvas on each side, so it seems to run on past the picture.
  if (a.style == "shelf") {
    // a counter along the bottom edge: rounded top lip, front face and a soft sheen
    p.fillGrad(RoundRect{{0, -o}, w + 20, h - o, 28}, c, darker(c, 0.1f));
    p.fill(RoundRect{{0, h - 20}, w + 20, 12, 12}, rim);
    p.setOutline(0);
    for (int i = 0; i < 6; ++i)
      p.soft(Circle{{-w + (i + 0.5f) * a.w() / 6, -h * 0.35f}, 8}, alpha(kWhite, 0.3f), 6);
    return;
  }
  const RoundRect body{{0, 0}, w - o, h - o, std::min(w, h) * 0.35f};
  p.fill(body, rim);
  p.setOutline(0);
  // The rim is 8 pixels at every size, unlike a card's, which grows with the picture.
  p.fillGrad(Grow<RoundRect>{body, -8}, lighter(c, 0.2f), c);
  p.soft(RoundRect{{0, h - 30}, w * 0.6f, 8, 8}, alpha(kWhite, 0.35f), 6);
}

void shapeBackground(Painter& p, const ShapeArgs& a) {
  const float w = a.w() * 0.5f, h = a.h() * 0.5f;
  const Rgba top = a.colour(0), bottom = a.colourOr(1, darker(top, 0.1f)),
             accent = a.colourOr(2, lighter(top, 0.5f));
  p.fillGrad(RoundRect{{0, 0}, w + 2, h + 2, 0}, top, bottom);
  // Seeded from the size and the length of the style's name, so a row paints the same backdrop on
  // each run. The patterns and the final sparkles draw from this one sequence: an extra r.range
  // call in a pattern moves everything placed after it.
  Rand r(unsigned(a.w() + a.h() * 3 + a.style.size()));
  if (a.style == "tiles") {
    // Tiles are 58 wide on a grid of 64, which leaves joints of 6. Counting starts at the lower
    // left corner, so a size that is no multiple of 64 cuts the tiles at the top and right.
    for (float y = -h; y < h; y += 64)
      for (float x = -w; x < w; x += 64)
        p.plain(RoundRect{{x + 32, y + 32}, 29, 29, 8}, alpha(accent, 0.25f));
    for (int i = 0; i < 22; ++i) {
      const Vec2 q{r.range(-w, w), r.range(-h * 0.2f, h)};
      const float rad = r.range(8, 26);
      p.plain(Arc{q, rad, 2}, alpha(kWhite, 0.7f));
      p.plain(Circle{q + Vec2{-rad * 0.35f, rad * 0.35f}, rad * 0.2f}, alpha(kWhite, 0.7f));
    }
  } else if (a.style == "salon") {
    p.fillGrad(RoundRect{{0, h * 0.25f}, w * 0.78f, h * 0.62f, 60}, lighter(accent, 0.4f), accent);
    for (int i = 0; i < 9; ++i) {
      // Nine lights along the top edge of the mirror: i = 0 is at its left end, -0.78 w, and i = 8
      // at its right, +0.78 w. The factors repeat the mirror's own position and half sizes and
      // must change with them.
      const Vec2 q = Vec2{0, h * 0.25f} + Vec2{-w * 0.78f + i * w * 1.56f / 8, h * 0.62f + 2};
      p.soft(Circle{q, 14}, Rgba{1, 0.97f, 0.8f, 0.95f}, 8);
    }
    p.plain(RoundRect{{0, -h + 150}, w + 2, 8, 0}, alpha(darker(bottom, 0.15f), 0.5f));
  } else if (a.style == "room") {
    for (float x = -w; x < w; x += 48)
      p.plain(RoundRect{{x + 24, h * 0.25f}, 12, h * 0.78f, 6}, alpha(accent, 0.3f));
    p.fillGrad(RoundRect{{0, -h * 0.8f}, w + 2, h * 0.22f, 0}, lighter(bottom, 0.2f),
               darker(bottom, 0.15f));
    p.fill(Ellipse{{-20, -h * 0.86f}, w * 0.6f, 40}, alpha(lighter(accent, 0.4f), 0.7f));
    p.fillGrad(RoundRect{{-w * 0.25f, h * 0.45f}, 110, 150, 18}, Rgba{0.8f, 0.93f, 1, 1},
               Rgba{0.6f, 0.82f, 1, 1});
    p.plain(RoundRect{{-w * 0.25f, h * 0.45f}, 4, 150, 2}, kWhite);
    p.plain(RoundRect{{-w * 0.25f, h * 0.45f}, 110, 4, 2}, kWhite);
  } else if (a.style == "stripes") {
    // Turned by 25 degrees, a stripe is shifted sideways by about 0.47 h where it meets the top
    // and bottom edges. Starting h beyond each side keeps the corners from staying bare, and the
    // intersection trims what sticks out.
    for (float x = -w - h; x < w + h; x += 90)
      p.plain(turned(RoundRect{{x, 0}, 22, h * 1.6f, 0}, {x, 0}, 25) & RoundRect{{0, 0}, w, h, 0},
              alpha(accent, 0.22f));
  }
  // sparkles and bubbles over every background
  const int count = a.style == "bubbles" ? 40 : 26;
  for (int i = 0; i < count; ++i) {
    const Vec2 q{r.range(-w, w), r.range(-h, h)};
    if (a.style == "bubbles") {
      const float rad = r.range(10, 40);
      p.plain(Circle{q, rad}, alpha(accent, 0.18f));
      p.plain(Arc{q, rad, 1.6f}, alpha(kWhite, 0.55f));
    } else {
      p.plain(star(q, r.range(6, 14), 3, 4), alpha(kWhite, r.range(0.35f, 0.8f)));
    }
  }
}

}  // namespace

bool iconExists(std::string_view name) {
  for (const IconFn& i : kIcons)
    if (name == i.name) return true;
  return false;
}

void drawIcon(Painter& p, std::string_view name, Vec2 centre, float size, Rgba colour) {
  // An unknown name draws nothing and reports nothing, so names have to be checked beforehand, by
  // iconExists or by the style list of the shape.
  for (const IconFn& i : kIcons)
    if (name == i.name) return i.draw(p, centre, size, colour);
}

std::vector<ShapeInfo> basicShapes() {
  // Has to agree with kIcons. A name left out here is refused by checkPictureRow, and one that is
  // only here passes that check but leaves the button, card or app icon without a pictogram.
  // ShapeInfo keeps just the pointer, which is sound because a string literal lives for the whole
  // run.
  static const char* kIconNames =
      "home,music,mute,refresh,next,back,play,star,heart,spa,makeup,dressup,hair,eye,eyeliner,"
      "eyeshadow,lash,brow,blush,lips,dress,necklace,bag,shoes,comb,camera,photos,close,bin";
  return {
      {"rect", shapeRect, false, "", "a filled rectangle"},
      {"roundrect", shapeRoundRect, false, "", "a rounded rectangle"},
      {"ellipse", shapeEllipse, false, "", "an ellipse filling the canvas"},
      {"circle", shapeCircle, false, "", "a circle"},
      {"ring", shapeRing, false, "", "a ring"},
      {"star", shapeStar, false, "", "a five-pointed star"},
      {"heart", shapeHeart, false, "", "a heart"},
      {"dot", shapeDot, false, "", "a soft dot (probes, targets)"},
      {"drop", shapeDrop, false, "", "a water drop"},
      {"sparkle", shapeSparkle, false, "", "a white four-pointed glint (particle texture)"},
      {"puff", shapePuff, false, "", "a white soft puff (particle texture)"},
      {"arrow", shapeArrow, false, "left,right,up,down",
       "a round button with an arrow in colour 2"},
      {"gear", shapeGear, false, "", "a gear; colour 2 for the hub ring"},
      {"button", shapeButton, false, kIconNames, "a round button with a pictogram in colour 2"},
      {"appicon", shapeAppIcon, false, kIconNames,
       "an app icon: the whole square in colour 1, a pictogram in colour 2 in its safe middle"},
      {"card", shapeCard, false, kIconNames,
       "a rounded card with a pictogram in colour 1 on colour 2, rim colour 3"},
      {"banner", shapeBanner, false, "", "a ribbon banner for a title; colour 2 for its tails"},
      {"panel", shapePanel, false, "shelf,board",
       "a panel: shelf (bottom counter) or board; colour 2 rim"},
      {"background", shapeBackground, false, "plain,tiles,bubbles,salon,room,stripes",
       "a full-screen backdrop: gradient colour 1 to 2, pattern in colour 3"},
  };
}

}  // namespace assetgen
