// The heroine's pieces: faces, eyes, brows, lips, cheeks, hair, masks and the full figure with
// its wardrobe. All are drawn in design space from one face model, so every layer lines up on
// the authored points of its scene whatever its own canvas.

#include <cmath>
#include <string_view>

#include "shapes.h"

namespace assetgen {
namespace {

// Draws the heroine from one set of proportions: a Face holds a centre and a scale, and the
// drawers turn face units into design coordinates through it, so eyes, hair or mask made on
// separate canvases fall on the same spots. The shape entry points at the end choose the Face,
// fill in default colours and styles, and call a shared drawer. Clothes, limbs and hands of the
// figure are instead written directly in design coordinates that fit the smaller face. The drawers
// share the Painter's outline setting; those that change it set it back to 0 before returning.
// Scattered details use fixed seeds, so a picture repeats exactly.
constexpr float kPi = 3.14159265f;
const Rgba kWhite{1, 1, 1, 1};
const Rgba kInk{0.17f, 0.11f, 0.16f, 1};

// The face in close-up units (the spa and make-up face is 1:1), placed by centre and scale.
struct Face {
  // Centre of the face in design space; y points up.
  Vec2 c;
  // Design units per face unit: 1 for the close-up, 0.39 for the figure.
  float s = 1;
  // Turns a face position into design space. For the figure, the left eye at (-113.5, 36) becomes
  // 382 - 44.3 = 337.7 across and 747 + 14 = 761 up.
  Vec2 at(float x, float y) const { return {c.x + x * s, c.y + y * s}; }
  // Scales a length without moving it. Radii, outline widths and blur go through it, or they would
  // look far too heavy on the small face.
  float k(float v) const { return v * s; }
};

// Close-up: eyes at (271.5, 561) and (498.5, 561), brows at 641, lips at 413, cheeks at 452.
// Figure: the same face at 0.39, eyes at 761, brows at 792, lips at 703, cheeks at 718.
Face faceOf(const ShapeArgs& a) {
  // Any model other than "figure", including an empty one, gives the close-up. The same centres
  // and scales are written again in kFig and closeupBody, so a change has to reach all of them.
  return a.model == "figure" ? Face{{382.f, 747.f}, 0.39f} : Face{{385.f, 525.f}, 1.f};
}

// Eye centre and half axes in face units from the face's centre. x is for the right-hand side and
// is mirrored by multiplying with side, which is -1 or 1.
constexpr float kEyeX = 113.5f, kEyeY = 36.f, kEyeRx = 50.f, kEyeRy = 35.f;
constexpr float kBrowX = 115.f, kBrowY = 116.f;
// The mouth lies on the middle axis, so a height is enough. In the close-up, 525 - 112 gives 413.
constexpr float kLipsY = -112.f;
constexpr float kCheekX = 123.f, kCheekY = -73.f;

// The face: a broad upper ellipse blended into a narrower chin.
using FaceShape = SmoothUnion<Ellipse, Ellipse>;
// The upper ellipse spans -196 to 236 in height and 220 to each side, the lower one -238 to 62 and
// 178. The blend width is scaled too, so the jaw line keeps its form at both sizes.
FaceShape facePoly(const Face& f) {
  return {Ellipse{f.at(0, 20), f.k(220), f.k(216)}, Ellipse{f.at(0, -88), f.k(178), f.k(150)},
          f.k(40)};
}

// side is -1 for the eye on the left of the picture and 1 for the one on the right.
Vec2 eyeCentre(const Face& f, int side) {
  return f.at(side * kEyeX, kEyeY);
}
// `grow` widens both half axes in face units before scaling. Layers use it to overlap or to keep
// clear of each other: the whites take 3, the masks 8.
Ellipse eyeOpening(const Face& f, int side, float grow = 0) {
  return {eyeCentre(f, side), f.k(kEyeRx + grow), f.k(kEyeRy + grow)};
}

// A point on the upper lid: u runs from the inner corner (0) to the outer corner (1); `out`
// moves it away from the opening.
Vec2 lidPoint(const Face& f, int side, float u, float out) {
  // The angle is mirrored so that u = 0 faces the nose on both sides. For the left eye u = 0 gives
  // 0 degrees, its right end; for the right eye it gives 180 degrees, its left end.
  const float th = (side < 0 ? u : 1 - u) * kPi;
  return eyeCentre(f, side) +
         Vec2{std::cos(th) * f.k(kEyeRx + out), std::sin(th) * f.k(kEyeRy + out)};
}

// The band along the upper lid, thin at the inner corner, thick at the outer one, with an
// optional flick beyond the outer corner.
Polygon lidBand(const Face& f, int side, float w0, float w1, float wing) {
  // Runs along the outer edge from the inner to the outer corner, adds the flick's point if asked,
  // then comes back along the lid. This order makes a closed outline; the flick has to stay
  // between the two passes.
  Polygon p;
  const int steps = 18;
  for (int i = 0; i <= steps; ++i) {
    const float u = float(i) / steps;
    // The distance from the lid grows evenly from w0 to w1; drawLiner passes 3 and 9, so the
    // middle of the lid gets 6.
    p.pts.push_back(lidPoint(f, side, u, w0 + (w1 - w0) * u));
  }
  if (wing > 0) {
    const Vec2 corner = lidPoint(f, side, 1, 0);
    // The flick goes outwards by `wing` and up by 0.55 of it: 20 gives a point 20 out and 11 above
    // the corner.
    p.pts.push_back(corner + Vec2{side * f.k(wing), f.k(wing * 0.55f)});
  }
  // The return edge lies 1.5 units inside the opening, so the band overlaps the rim of the eye and
  // leaves no light gap.
  for (int i = steps; i >= 0; --i)
    p.pts.push_back(lidPoint(f, side, float(i) / steps, -1.5f));
  return p;
}

// Collects the upper edge directly and the lower edge in a second list, which is appended in
// reverse to close the outline.
Polygon browPoly(const Face& f, int side, float thick) {
  Polygon p;
  const int steps = 16;
  std::vector<Vec2> bottom;
  for (int i = 0; i <= steps; ++i) {
    const float t = float(i) / steps;
    // t runs from left to right on both sides, so the brow covers 104 units around its centre: 63
    // to 167 on the right, -167 to -63 on the left.
    const float x = side * kBrowX + (t - 0.5f) * 104.f;
    const float y = kBrowY - 7.f + 15.f * std::sin(kPi * t);
    // 1 at the end nearest the nose and 0 at the outer end, whichever side is drawn. Without this
    // flip one brow would taper the wrong way.
    const float inner = side < 0 ? t : 1 - t;
    // With thick = 15 the brow is 9.75 at the nose end, about 13.9 in the middle and 4.5 at the
    // outer end.
    const float th = thick * (0.3f + 0.45f * std::sin(kPi * t) + 0.35f * inner);
    p.pts.push_back(f.at(x, y + th * 0.5f));
    bottom.push_back(f.at(x, y - th * 0.5f));
  }
  for (auto it = bottom.rbegin(); it != bottom.rend(); ++it)
    p.pts.push_back(*it);
  return p;
}

// The tables hold offsets from the middle of the mouth. Both start with the corner at -56 and
// include the one at 56, so the lips join there; move a corner in both tables.
Polygon lipPoly(const Face& f, bool upper) {
  static const float up[][2] = {{-56, 0}, {-32, 12}, {-12, 17}, {0, 11}, {12, 17},
                                {32, 12}, {56, 0},   {30, -1},  {0, 1},  {-30, -1}};
  static const float lo[][2] = {{-56, 0}, {-30, -2}, {0, -1},  {30, -2},
                                {56, 0},  {36, -17}, {0, -27}, {-36, -17}};
  std::vector<Vec2> ctl;
  if (upper)
    for (const auto& q : up)
      ctl.push_back(f.at(q[0], kLipsY + q[1]));
  else
    for (const auto& q : lo)
      ctl.push_back(f.at(q[0], kLipsY + q[1]));
  return smooth(ctl, 6);
}

// The hairline: the face shows below it; hair covers the face above it.
Clip<FaceShape, Ellipse> faceHole(const Face& f) {
  // The ellipse tops out at -40 + 240 = 200 while the face reaches 236, so the strip between them
  // stays outside the hole and is covered by hair. hairlineY() follows the same ellipse.
  return facePoly(f) & Ellipse{f.at(0, -40), f.k(260), f.k(240)};
}

// ---- shared drawers ------------------------------------------------------------------------

void drawEars(Painter& p, const Face& f, Rgba skin) {
  // Has to run before the face is painted: an ear starts 173 from the middle and the face is 220
  // wide to each side, so the face covers the inner part.
  for (int side : {-1, 1}) {
    p.fill(Ellipse{f.at(side * 203.f, 25), f.k(30), f.k(46)}, skin);
    p.soft(Ellipse{f.at(side * 205.f, 22), f.k(13), f.k(25)}, alpha(darker(skin, 0.15f), 0.7f),
           f.k(6));
  }
}

// Takes the region as a template parameter so that the close-up can pass a face with the eyes cut
// out. The nose and cheek marks are not clipped to it; they lie clear of the openings by position.
template <class FaceShape>
void drawFaceSkin(Painter& p, const Face& f, const FaceShape& shape, Rgba skin) {
  p.fillGrad(shape, lighter(skin, 0.12f), skin);
  // The nose is suggested by a soft shade, a curved line under it (210 to 330 degrees is the lower
  // part of a circle) and a small highlight.
  p.soft(Ellipse{f.at(0, -40), f.k(14), f.k(7)}, alpha(darker(skin, 0.12f), 0.6f), f.k(8));
  p.plain(Arc{f.at(0, -30), f.k(13), f.k(2), 210, 330}, alpha(darker(skin, 0.32f), 0.7f));
  p.soft(Circle{f.at(-5, -29), f.k(4)}, alpha(kWhite, 0.5f), f.k(3));
  for (int side : {-1, 1})
    p.soft(Ellipse{f.at(side * kCheekX, kCheekY), f.k(46), f.k(28)}, Rgba{1.f, 0.55f, 0.6f, 0.16f},
           f.k(26));
}

// Needs the whites beneath it, as it paints iris, pupil and glints and nothing else. The outline
// is left at 0 afterwards for the next drawer.
void drawIrises(Painter& p, const Face& f, Rgba c) {
  p.setOutline(f.k(2.f), 0.45f);
  for (int side : {-1, 1}) {
    const Vec2 e = eyeCentre(f, side);
    // The clip follows the opening widened by 2. The iris spans 7 to 61 in height and this opening
    // -1 to 73, so the clip takes effect once the iris is enlarged or moved.
    const Ellipse open = eyeOpening(f, side, 2);
    p.fillGrad(Circle{e + Vec2{0, -f.k(2)}, f.k(27)} & open, darker(c, 0.35f), lighter(c, 0.25f));
    p.plain(Circle{e + Vec2{0, -f.k(2)}, f.k(12.5f)} & open, Rgba{0.13f, 0.08f, 0.14f, 1});
    // Both glints use the same offset on either eye and are not mirrored, so the light seems to
    // come from one direction.
    p.plain(Circle{e + Vec2{f.k(9), f.k(9)}, f.k(7)}, alpha(kWhite, 0.95f));
    p.plain(Circle{e + Vec2{-f.k(9), -f.k(11)}, f.k(3.5f)}, alpha(kWhite, 0.8f));
  }
  p.setOutline(0);
}

void drawWhites(Painter& p, const Face& f) {
  // Widened by 3 beyond the opening, so that under the open-eyed face the whites reach beneath the
  // skin's edge and no gap shows. The gradient is darker at the top, like the shade of the lid.
  for (int side : {-1, 1})
    p.fillGrad(eyeOpening(f, side, 3), Rgba{0.86f, 0.85f, 0.93f, 1}, kWhite);
}

void drawLashes(Painter& p, const Face& f, Rgba c, float lengthScale, int count) {
  for (int side : {-1, 1}) {
    // A thin band joins the roots of the lashes into a line; it is finer than the eyeliner's and
    // has a shorter flick.
    p.plain(lidBand(f, side, 1.5f, 4.5f, 6), c);
    for (int i = 0; i < count; ++i) {
      // Lashes spread from 0.35 of the way along the lid to the outer corner: five give 0.35,
      // 0.51, 0.68, 0.84 and 1. The max avoids a division by zero when a single lash is asked for.
      const float u = 0.35f + 0.65f * i / std::max(count - 1, 1);
      const Vec2 base = lidPoint(f, side, u, 2);
      const float th = (side < 0 ? u : 1 - u) * kPi;
      const Vec2 normal{std::cos(th), std::sin(th)};
      // Turned by 22 degrees in opposite senses on the two eyes, which keeps them mirrored and
      // lifts the outermost lashes upwards.
      const Vec2 dir = rotate(normal, side * 22.f);
      // Longer towards the outer corner: at scale 1 about 16 units for the first lash and 24 for
      // the last.
      const float len = f.k((12.f + 12.f * u) * lengthScale);
      p.plain(Taper{base, base + dir * len, f.k(2.6f), f.k(0.7f)}, c);
    }
  }
}

void drawBrows(Painter& p, const Face& f, Rgba c, float thick) {
  // Outline and strength are set here because the previous drawer leaves the outline at 0.
  p.setOutline(f.k(1.2f), 0.3f);
  for (int side : {-1, 1})
    p.fill(browPoly(f, side, thick), c);
  p.setOutline(0);
}

void drawLips(Painter& p, const Face& f, Rgba c) {
  p.setOutline(f.k(1.8f), 0.3f);
  // The lower lip goes first and the upper one over it, so the upper lip's edge draws the line of
  // the mouth. The gloss follows with the outline off.
  p.fillGrad(lipPoly(f, false), c, darker(c, 0.12f));
  p.fillGrad(lipPoly(f, true), lighter(c, 0.08f), darker(c, 0.08f));
  p.setOutline(0);
  p.soft(Ellipse{f.at(8, kLipsY - 13), f.k(16), f.k(5)}, alpha(kWhite, 0.45f), f.k(5));
}

void drawCheeks(Painter& p, const Face& f, Rgba c) {
  for (int side : {-1, 1}) {
    p.soft(Ellipse{f.at(side * kCheekX, kCheekY), f.k(52), f.k(32)}, alpha(c, 0.5f), f.k(26));
    // The highlight is shifted 12 to the left on both cheeks, not mirrored, as if lit from one
    // side.
    p.soft(Circle{f.at(side * kCheekX - 12, kCheekY + 10), f.k(4)}, alpha(kWhite, 0.5f), f.k(3));
  }
}

void drawShadow(Painter& p, const Face& f, Rgba c) {
  for (int side : {-1, 1}) {
    const Vec2 e = eyeCentre(f, side);
    // Takes an ellipse set 14 above the eye, removes the opening so the eyeball stays clear, and
    // keeps what lies above -4 from the eye's centre, which drops the part under the eye.
    const auto lid = (Ellipse{e + Vec2{0, f.k(14)}, f.k(62), f.k(46)} - eyeOpening(f, side, 1)) &
                     RoundRect{e + Vec2{0, f.k(60)}, f.k(80), f.k(64), 0};
    p.soft(lid, alpha(c, 0.72f), f.k(10));
    // Seed 6 for the left eye and 8 for the right: the glitter differs between the eyes yet
    // repeats on each run. It falls 38 to 52 above the eye's centre, over the opening's top at 35.
    Rand r(unsigned(side + 7));
    for (int i = 0; i < 6; ++i)
      p.soft(Circle{e + Vec2{f.k(r.range(-40, 40)), f.k(r.range(38, 52))}, f.k(2.2f)},
             alpha(kWhite, 0.7f), f.k(2));
  }
}

void drawLiner(Painter& p, const Face& f, Rgba c) {
  for (int side : {-1, 1})
    p.plain(lidBand(f, side, 3, 9, 20), c);
}

// ---- hair ----------------------------------------------------------------------------------

float hairlineY(float x) {
  // Height of the hairline at x, on the upper half of the ellipse used in faceHole: 200 in the
  // middle and about 137.5 at x = 175. Beyond 260 the max keeps the root at 0, so the result is
  // -40 and not a NaN.
  return -40.f + 240.f * std::sqrt(std::max(0.f, 1 - (x / 260) * (x / 260)));
}

// Collects the hair in three groups, since they are treated differently: the mass `b` has the face
// cut out of it, `bangs` may hang over the face, and `ties` are painted last in the accent colour.
void drawHair(Painter& p, const Face& f, Rgba c, Rgba accent, std::string_view style) {
  Blob b;
  Many<Circle> bangs;
  Blob ties;
  // The cap of hair that each style starts from. It has to be the first ellipse added, because
  // "bob" changes it by index.
  b.add(Ellipse{f.at(0, 45), f.k(252), f.k(265)});
  // Adds the same lock on both sides, with x measured from the middle of the face.
  const auto side = [&](float x, float y, float hx, float hy, float r) {
    for (int s : {-1, 1})
      b.add(RoundRect{f.at(s * x, y), f.k(hx), f.k(hy), f.k(r)});
  };
  // Eight circles from -175 to 175, each centred 0.35r above the hairline, so 0.65r hangs below
  // it: r = 34 gives scallops 22 deep. The limit of 176 leaves a little slack for the float
  // counter.
  const auto fringe = [&](float r) {
    for (float x = -175; x <= 176; x += 50)
      bangs.items.push_back(Circle{f.at(x, hairlineY(x) + r * 0.35f), f.k(r)});
  };
  if (style == "long" || style == "wavy") {
    // Long locks from 85 down to -385. "wavy" adds circles along their outer edge, with the sine
    // moving them in and out by 10.
    side(200, -150, 70, 235, 60);
    if (style == "wavy")
      for (int s : {-1, 1})
        for (float y = 60; y > -380; y -= 55)
          b.add(Circle{f.at(s * (262 + 10 * std::sin(y * 0.05f)), y), f.k(34)});
    fringe(34);
  } else if (style == "bob") {
    b.ellipses.items[0].rx = f.k(266);
    // Widens the cap itself from 252 to 266; items[0] is the ellipse added at the top.
    side(210, -30, 70, 135, 65);
    fringe(38);
  } else if (style == "curly") {
    // Curls around the cap, one every 18 degrees. Those at -120 or lower are skipped, or they
    // would close the ring under the chin: 13 of the 20 remain, and the next loop continues down
    // the sides.
    for (int i = 0; i < 20; ++i) {
      const float a = 360.f * i / 20;
      const Vec2 q = rotate({255, 0}, a);
      if (q.y > -120) b.add(Circle{f.at(q.x, 45 + q.y), f.k(52)});
    }
    for (int s : {-1, 1})
      for (float y = -120; y > -300; y -= 60)
        b.add(Circle{f.at(s * 225, y), f.k(50)});
    fringe(40);
  } else if (style == "pigtails") {
    for (int s : {-1, 1}) {
      b.add(Circle{f.at(s * 262, 30), f.k(60)});
      b.add(Capsule{f.at(s * 272, 0), f.at(s * 290, -220), f.k(42)});
      ties.add(Circle{f.at(s * 244, 80), f.k(20)});
    }
    fringe(34);
  } else if (style == "bun") {
    // The one style without a fringe, so `bangs` stays empty and the hairline shows as a clean
    // curve.
    b.add(Circle{f.at(0, 295), f.k(68)});
    ties.add(RoundRect{f.at(0, 240), f.k(62), f.k(12), f.k(12)});
    side(205, 40, 50, 80, 40);
  } else if (style == "short") {
    side(205, 40, 52, 90, 40);
    fringe(30);
  } else if (style == "braid") {
    side(200, -20, 60, 120, 55);
    // Seven lobes moving outwards and down on one side, from (200, -160) to (272, -412), while
    // their half width falls from 34 to 25. The tie sits just past the last one.
    for (int i = 0; i < 7; ++i)
      b.add(Ellipse{f.at(200 + i * 12, -160 - i * 42), f.k(34 - i * 1.5f), f.k(28)});
    ties.add(Circle{f.at(284, -440), f.k(15)});
    fringe(32);
  } else {  // ponytail
    // Also catches style names that match none of the branches above.
    side(200, 0, 55, 100, 50);
    b.add(Capsule{f.at(230, 160), f.at(290, -60), f.k(46)});
    b.add(Capsule{f.at(290, -60), f.at(270, -300), f.k(38)});
    ties.add(Circle{f.at(228, 175), f.k(20)});
    fringe(30);
  }
  // The order of operations matters: the face is cut from the mass first and the fringe joined
  // afterwards. Cutting last would remove the fringe from the forehead.
  const auto hair = (b - faceHole(f)) | bangs;
  p.setOutline(f.k(3), 0.4f);
  p.fillGrad(hair, lighter(c, 0.18f), darker(c, 0.1f));
  p.setOutline(0);
  // a shine band and a few strands, only where there is hair
  p.soft(Arc{f.at(-20, 40), f.k(220), f.k(9), 105, 145} & hair, alpha(kWhite, 0.2f), f.k(10));
  // strands flow down from the crown and bow outwards
  for (int i = 0; i < 6; ++i) {
    // Each strand is a piece of a large circle of radius 520 whose centre lies 520 to the side, so
    // that it passes through x0 at height 120. Strands left of the middle use the circle's left
    // edge (165 to 195 degrees), the others its right edge (-15 to 15), and so both halves bow
    // outwards.
    const float x0 = -190.f + i * 76.f, side = x0 < 0 ? 1.f : -1.f;
    const float from = side > 0 ? 165.f : -15.f;
    p.plain(Arc{f.at(x0 + side * 520, 120), f.k(520), f.k(2), from, from + 30} & hair,
            alpha(darker(c, 0.35f), 0.4f));
  }
  // Tests circles and rectangles, the two kinds the styles add to `ties`. A tie made from another
  // kind of shape needs adding here, or it would not be painted.
  if (!ties.circles.items.empty() || !ties.rects.items.empty()) {
    p.setOutline(f.k(2), 0.35f);
    p.fill(ties, accent);
    p.setOutline(0);
  }
}

// ---- full figure ---------------------------------------------------------------------------

// Dress-up pose, design space: the right hand is raised to hold the bag.
const Face kFig{{382.f, 747.f}, 0.39f};
// Joints in design space; L and R mean the left and right of the picture. They are shared by body,
// hands and shoes, so moving one moves all the pieces attached to it.
const Vec2 kShoulderL{322, 616}, kShoulderR{442, 616};
// This arm hangs down, from the shoulder at 616 to the hand at 452.
const Vec2 kElbowL{298, 535}, kWristL{284, 466}, kHandL{280, 452};
// Here the wrist lies above the elbow (688 against 566). The bags are placed to hang from this
// hand, so moving it means moving them too.
const Vec2 kElbowR{498, 566}, kWristR{520, 688}, kHandR{522, 702};
const Vec2 kHipL{356, 330}, kAnkleL{352, 80}, kHipR{410, 330}, kAnkleR{446, 78};
// Centres of the shoes, a little below the ankles.
const Vec2 kFootL{352, 60}, kFootR{447, 58};

void drawBody(Painter& p, Rgba skin, Rgba slip, Rgba hair) {
  const Face& f = kFig;
  p.setOutline(2.2f, 0.3f);
  // tucked up behind the head: every hairstyle layer covers it
  p.fillGrad(Ellipse{f.at(0, 45), f.k(250), f.k(262)}, lighter(hair, 0.15f), darker(hair, 0.1f));
  // Legs, arms and neck go first and the slip after them, so the slip hides where they join the
  // trunk: its hem at about 300 lies below the hips at 330.
  p.fill(Taper{kHipL, kAnkleL, 19, 12}, skin);
  p.fill(Taper{kHipR, kAnkleR, 19, 12}, skin);
  // Upper and lower arm are joined before filling, with the same radius of 12 at the elbow, so the
  // outline runs round the whole arm without crossing the joint.
  p.fill(Taper{kShoulderL, kElbowL, 15, 12} | Taper{kElbowL, kWristL, 12, 10}, skin);
  p.fill(Taper{kShoulderR, kElbowR, 15, 12} | Taper{kElbowR, kWristR, 12, 10}, skin);
  p.fill(RoundRect{{382, 640}, 18, 28, 9}, skin);
  p.fill(smooth({{324, 630},
                 {440, 630},
                 {452, 598},
                 {436, 520},
                 {428, 470},
                 {442, 380},
                 {444, 300},
                 {322, 300},
                 {324, 380},
                 {336, 470},
                 {328, 520},
                 {312, 598}},
                4),
         slip);
  // Ears, then face: the head comes after the neck and covers its upper end.
  drawEars(p, f, skin);
  drawFaceSkin(p, f, facePoly(f), skin);
  p.setOutline(0);
}

// Kept apart from drawBody so that hands and bangles can be a layer of their own over clothes. The
// small ellipses are the thumbs, both pointing towards the body.
void drawHands(Painter& p, Rgba skin, Rgba bangle) {
  p.setOutline(2, 0.3f);
  p.fill(Circle{kHandL, 14} | Ellipse{kHandL + Vec2{9, 6}, 6, 9}, skin);
  p.fill(Circle{kHandR, 13} | Ellipse{kHandR + Vec2{-8, 6}, 6, 9}, skin);
  p.fill(Capsule{kWristL + Vec2{-12, 4}, kWristL + Vec2{12, 2}, 3.5f}, bangle);
  p.fill(Capsule{kWristR + Vec2{-11, -2}, kWristR + Vec2{11, 1}, 3.5f}, bangle);
  p.setOutline(0);
}

// The top shared by all dress styles. It ends at 468, while the skirts start at 476 or 478, so the
// two overlap at the waist.
Polygon bodice() {
  return smooth({{322, 632},
                 {442, 632},
                 {452, 600},
                 {434, 520},
                 {427, 468},
                 {337, 468},
                 {330, 520},
                 {312, 600}},
                4);
}

void drawDress(Painter& p, Rgba c, Rgba accent, std::string_view style) {
  const Ellipse neck{{382, 636}, 30, 17};
  p.setOutline(2.4f, 0.3f);
  // Holds whichever skirt the style builds, so the trims further down can be clipped to it without
  // knowing its form.
  Blob skirt;
  if (style == "frock") {
    skirt.add(smooth(
        {{338, 476}, {426, 476}, {470, 380}, {505, 248}, {382, 226}, {259, 248}, {294, 380}}, 5));
  } else if (style == "gown") {
    skirt.add(smooth(
        {{338, 476}, {426, 476}, {468, 330}, {516, 110}, {382, 96}, {248, 110}, {296, 330}}, 5));
  } else if (style == "saree") {
    skirt.add(smooth(
        {{336, 478}, {428, 478}, {452, 300}, {470, 102}, {382, 92}, {294, 102}, {312, 300}}, 5));
  } else if (style == "lehenga") {
    skirt.add(smooth(
        {{336, 476}, {428, 476}, {480, 300}, {520, 112}, {382, 100}, {244, 112}, {284, 300}}, 5));
  } else {  // tutu
    // A row of nine overlapping puffs 28 apart forms the wavy hem. Names that match no branch
    // above also end up here.
    for (int i = 0; i < 9; ++i)
      skirt.add(Circle{{270 + i * 28.f, 330}, 34});
    skirt.add(smooth({{338, 476}, {426, 476}, {490, 340}, {274, 340}}, 4));
  }
  p.fillGrad(skirt, lighter(c, 0.15f), darker(c, 0.1f));
  // Painted over the skirt's top edge, with the neckline cut out so the skin beneath shows. The
  // sleeves follow and cover the shoulder seams.
  p.fill(bodice() - neck, c);
  for (const Vec2 s : {Vec2{318, 604}, Vec2{446, 604}})
    p.fill(Ellipse{s, 21, 17}, lighter(c, 0.1f));
  p.setOutline(0);
  // trims and patterns, kept inside the dress
  if (style == "frock") {
    // Ten circles along the hem; the intersection keeps the parts inside the skirt, which gives a
    // scalloped border.
    for (int i = 0; i < 10; ++i)
      p.fill(Circle{{268 + i * 25.f, 242}, 11} & skirt, accent);
    // Fixed seed, so the dots fall in the same places each time. Positions cover a box larger than
    // the skirt, and the clip removes what falls outside.
    Rand r(3);
    for (int i = 0; i < 26; ++i)
      p.plain(Circle{{r.range(280, 485), r.range(260, 460)}, 5} & skirt,
              alpha(lighter(c, 0.6f), 0.9f));
  } else if (style == "gown") {
    p.plain(RoundRect{{382, 478}, 50, 9, 5}, accent);
    Rand r(5);
    for (int i = 0; i < 22; ++i)
      p.plain(star({r.range(270, 495), r.range(130, 440)}, 7, 2.8f, 4) & skirt,
              alpha(kWhite, 0.85f));
  } else if (style == "saree") {
    // Pleats spread towards the hem: 16 apart at the top and 21 at the bottom.
    for (int i = 0; i < 5; ++i)
      p.plain(Capsule{{350 + i * 16.f, 440}, {340 + i * 21.f, 110}, 1.6f} & skirt,
              alpha(darker(c, 0.3f), 0.5f));
    p.plain(RoundRect{{382, 100}, 100, 9, 4} & skirt, accent);
    // The loose end of the saree crosses from the shoulder to the hip. It lies over bodice and
    // skirt, so it is not clipped and gets an outline of its own.
    const Polygon pallu{{{322, 630}, {366, 632}, {456, 420}, {448, 350}, {420, 360}}};
    p.setOutline(2, 0.3f);
    p.fill(pallu, accent);
    p.setOutline(0);
    p.plain(Capsule{{350, 628}, {440, 380}, 3.5f}, lighter(accent, 0.5f));
  } else if (style == "lehenga") {
    // Bands at heights 150, 245 and 340, drawn wider than the skirt and trimmed to its sides by
    // the clip.
    for (int i = 0; i < 3; ++i)
      p.plain(RoundRect{{382, 150.f + i * 95}, 160, 10, 5} & skirt, accent);
    p.plain(RoundRect{{382, 472}, 48, 7, 4}, accent);
  } else {
    for (int i = 0; i < 9; ++i)
      p.plain(Circle{{270 + i * 28.f, 332}, 30} & skirt, alpha(lighter(c, 0.35f), 0.6f));
    p.plain(RoundRect{{382, 474}, 46, 7, 4}, accent);
  }
}

void drawNecklace(Painter& p, Rgba c, Rgba chain, std::string_view style) {
  // Maps t from 0 to 1 onto the lower part of an ellipse, 200 to 340 degrees. The ends lie near
  // (348, 628) and (416, 628), and t = 0.5 gives the lowest point, (382, 606).
  const auto curve = [](float t) {
    const float a = (200.f + 140.f * t) * kPi / 180.f;
    return Vec2{382 + 36 * std::cos(a), 640 + 34 * std::sin(a)};
  };
  p.setOutline(1.4f, 0.35f);
  if (style == "beads" || style == "pearls") {
    const int n = style == "beads" ? 11 : 15;
    for (int i = 0; i < n; ++i) {
      const Rgba b = style == "pearls" ? lighter(c, 0.75f) : (i % 2 ? lighter(c, 0.4f) : c);
      // Dividing by n - 1 puts a bead on each end of the curve. Both styles leave the chain colour
      // unused.
      p.fill(Circle{curve(float(i) / (n - 1)), style == "beads" ? 4.6f : 3.6f}, b);
    }
  } else {
    // The chain is made of 24 short pieces; their round ends overlap and hide the joints.
    for (int i = 0; i < 24; ++i)
      p.plain(Capsule{curve(i / 24.f), curve((i + 1) / 24.f), 1.3f}, chain);
    // Hanging point of the pendant, 9 below the lowest point of the chain: (382, 597). Names other
    // than "heart" and "star" get the drop, a disc joined to a triangle pointing down.
    const Vec2 tip = curve(0.5f) + Vec2{0, -9};
    if (style == "heart")
      p.fill(heart(tip, 18), c);
    else if (style == "star")
      p.fill(star(tip, 10, 4.5f, 5), c);
    else
      p.fill(Circle{tip + Vec2{0, 2}, 7} |
                 Polygon{{{tip.x - 6, tip.y}, {tip.x + 6, tip.y}, {tip.x, tip.y - 10}}},
             c);
    p.plain(Circle{tip + Vec2{-2, 3}, 2}, alpha(kWhite, 0.8f));
  }
  p.setOutline(0);
}

void drawBag(Painter& p, Rgba c, Rgba accent, std::string_view style) {
  const Vec2 body{519, 655};
  p.setOutline(2, 0.35f);
  // The handle's arc peaks at 676 + 24 = 700, at the height of the raised hand (702), so the bag
  // seems to hang from it. It goes first, with the body painted after it.
  p.fill(Arc{{521, 676}, 24, 3, 15, 165}, darker(c, 0.2f));
  if (style == "heart") {
    p.fillGrad(heart(body + Vec2{0, -2}, 78), lighter(c, 0.2f), c);
  } else if (style == "round") {
    p.fillGrad(Circle{body, 32}, lighter(c, 0.2f), c);
    p.fill(Circle{body, 12}, accent);
  } else if (style == "tote") {
    p.fillGrad(Polygon{{{483, 682}, {555, 682}, {548, 624}, {490, 624}}}, lighter(c, 0.2f), c);
    p.fill(RoundRect{body + Vec2{0, 4}, 20, 6, 3}, accent);
  } else if (style == "clutch") {
    p.fillGrad(RoundRect{body, 40, 22, 10}, lighter(c, 0.2f), c);
    // The flap is a triangle whose point reaches 646, and the clasp sits just above that point.
    // Flap and clasp have fixed coordinates and do not follow `body`.
    p.fill(Polygon{{{479, 672}, {559, 672}, {519, 646}}}, darker(c, 0.08f));
    p.fill(Circle{{519, 648}, 5}, accent);
  } else {  // purse
    p.fillGrad(RoundRect{body, 36, 27, 14}, lighter(c, 0.2f), c);
    p.fill(RoundRect{body + Vec2{0, 14}, 36, 8, 6}, darker(c, 0.1f));
    p.fill(Circle{body + Vec2{0, 10}, 6}, accent);
  }
  p.setOutline(0);
}

void drawShoes(Painter& p, Rgba c, Rgba accent, std::string_view style) {
  p.setOutline(2, 0.35f);
  for (const Vec2 foot : {kFootL, kFootR}) {
    // Shafts and heels come before the foot, so that the shoe itself covers where they join. A
    // boot shaft spans 2 to 82 above the foot's centre.
    if (style == "boots")
      p.fillGrad(RoundRect{foot + Vec2{0, 42}, 17, 40, 9}, lighter(c, 0.15f), c);
    if (style == "heels") p.fill(RoundRect{foot + Vec2{0, -11}, 5, 8, 2}, darker(c, 0.2f));
    p.fillGrad(Ellipse{foot, 27, 14}, lighter(c, 0.2f), c);
    // Trims come after the foot, on top of it. "boots" has no trim, so the accent colour goes
    // unused there.
    if (style == "sneakers") {
      p.fill(RoundRect{foot + Vec2{0, -9}, 27, 5, 4}, kWhite);
      p.plain(Capsule{foot + Vec2{-8, 6}, foot + Vec2{8, 6}, 1.6f}, accent);
      p.plain(Capsule{foot + Vec2{-8, 1}, foot + Vec2{8, 1}, 1.6f}, accent);
    } else if (style == "sandals") {
      p.plain(Capsule{foot + Vec2{-20, 8}, foot + Vec2{20, 8}, 3}, accent);
    } else if (style == "flats") {
      p.fill(Circle{foot + Vec2{0, 6}, 6}, accent);
    } else if (style == "heels") {
      p.fill(star(foot + Vec2{0, 6}, 7, 3, 5), accent);
    }
    p.plain(Ellipse{foot + Vec2{-9, 5}, 7, 3}, alpha(kWhite, 0.5f));
  }
  p.setOutline(0);
}

// ---- shape entry points --------------------------------------------------------------------

void closeupBody(Painter& p, const ShapeArgs& a, bool openEyes) {
  // Fixed to the close-up placement; the row's model is not read here.
  const Face f{{385.f, 525.f}, 1.f};
  const Rgba skin = a.colour(0), outfit = a.colourOr(1, kWhite),
             hair = a.colourOr(2, Rgba{0.42f, 0.26f, 0.2f, 1});
  a.useOutline(p, 3);
  // with open eyes nothing may cover the openings: the eye layers beneath show through them
  const auto openings =
      eyeOpening(f, -1, openEyes ? 0 : -100) | eyeOpening(f, 1, openEyes ? 0 : -100);
  // under the salon cape the hair is tucked up (the towel and the chosen style cover it)
  const float drop = a.style == "cape" ? 0.f : 1.f;
  // Hair behind the head. Without the cape a rounded block of half size 237 x 171 is added for
  // hair falling to the shoulders; with it `drop` is 0 and the block shrinks to 1 x 1, hidden
  // inside the ellipse. The openings are cut here as well, or hair would show through the open
  // eyes.
  p.fillGrad(
      (Ellipse{f.at(0, 45), 250, 262} |
       RoundRect{f.at(0, -100 + 90 * (1 - drop)), 236 * drop + 1, 170 * drop + 1, 120 * drop}) -
          openings,
      lighter(hair, 0.15f), darker(hair, 0.1f));
  const Polygon body = smooth({{-340, -560},
                               {340, -560},
                               {338, -420},
                               {285, -345},
                               {150, -305},
                               {0, -298},
                               {-150, -305},
                               {-285, -345},
                               {-338, -420}},
                              6);
  // The outline is smoothed in face units and then moved into design space point by point: (0,
  // -298) becomes (385, 227).
  Polygon placed;
  for (Vec2 q : body.pts)
    placed.pts.push_back(f.at(q.x, q.y));
  p.fillGrad(placed, lighter(outfit, 0.1f), darker(outfit, 0.08f));
  if (a.style == "cape") {
    // Dots of the cape, with a fixed seed; those crossing its edge are trimmed to it.
    Rand r(11);
    for (int i = 0; i < 40; ++i)
      p.plain(Circle{f.at(r.range(-320, 320), r.range(-520, -330)), 9} & placed,
              alpha(lighter(outfit, 0.55f), 0.9f));
  }
  // Skin from the throat to the point of the neckline, painted over the outfit. The neck follows,
  // and later the face covers the neck's upper end.
  p.fill(Polygon{{f.at(-66, -300), f.at(66, -300), f.at(0, -415)}}, skin);
  p.fill(RoundRect{f.at(0, -262), 58, 78, 30}, skin);
  // The shadow of the chin, limited to the neck by repeating its rectangle; keep the two the same.
  p.soft(Ellipse{f.at(0, -212), 70, 20} & RoundRect{f.at(0, -262), 58, 78, 30},
         alpha(darker(skin, 0.2f), 0.6f), 10);
  if (a.style == "cape") {
    p.fill(Arc{f.at(0, -262), 92, 13, 205, 335}, darker(outfit, 0.15f));
  } else {
    // The two lapels run along the sides of the neckline and meet at its point, covering the edges
    // of the skin triangle.
    p.fill(Capsule{f.at(-78, -300), f.at(0, -425), 15}, lighter(outfit, 0.3f));
    p.fill(Capsule{f.at(78, -300), f.at(0, -425), 15}, lighter(outfit, 0.3f));
  }
  drawEars(p, f, skin);
  if (openEyes)
    drawFaceSkin(p, f, facePoly(f) - openings, skin);
  else
    drawFaceSkin(p, f, facePoly(f), skin);
  p.setOutline(0);
}

void shapeCloseup(Painter& p, const ShapeArgs& a) {
  closeupBody(p, a, false);
}
void shapeCloseupOpen(Painter& p, const ShapeArgs& a) {
  closeupBody(p, a, true);
}

void shapeEyesBack(Painter& p, const ShapeArgs& a) {
  drawWhites(p, faceOf(a));
}
void shapeIrises(Painter& p, const ShapeArgs& a) {
  drawIrises(p, faceOf(a), a.colour(0));
}

// Stands alone, without a separate layer of whites: outlined whites at the exact size of the
// opening, then the irises, which set and clear the outline themselves.
void shapeEyesOpen(Painter& p, const ShapeArgs& a) {
  const Face f = faceOf(a);
  p.setOutline(f.k(2.5f), 0.45f);
  for (int side : {-1, 1})
    p.fill(eyeOpening(f, side), kWhite);
  p.setOutline(0);
  drawIrises(p, f, a.colour(0));
}

void shapeLashLine(Painter& p, const ShapeArgs& a) {
  const Face f = faceOf(a);
  // Three lashes at 0.8 of the normal length, shorter and fewer than the five of the "eyelashes"
  // shape.
  drawLashes(p, f, a.colour(0), 0.8f, 3);
}

void shapeEyesClosed(Painter& p, const ShapeArgs& a) {
  const Face f = faceOf(a);
  const Rgba skin = a.colour(0), ink = a.colourOr(1, kInk);
  for (int side : {-1, 1}) {
    const Vec2 e = eyeCentre(f, side);
    // The lid is 6 units larger than the opening, so it covers an open eye drawn beneath it.
    p.fillGrad(eyeOpening(f, side, 6), darker(skin, 0.06f), skin);
    Vec2 prev{};
    // Fifteen points on the lower part of a flat ellipse, joined by 14 round-ended pieces. The
    // first point has no predecessor, so drawing starts at i = 1.
    for (int i = 0; i <= 14; ++i) {
      const float th = (200.f + 140.f * i / 14) * kPi / 180.f;
      const Vec2 q = e + Vec2{std::cos(th) * f.k(46), f.k(4) + std::sin(th) * f.k(16)};
      if (i > 0) p.plain(Capsule{prev, q, f.k(3)}, ink);
      prev = q;
    }
    for (int i = 0; i < 3; ++i) {
      // Three lashes, 20, 31 and 42 units outwards from the eye's centre and slightly higher each
      // time, following the curve up to the outer corner. They point out and down.
      const Vec2 base = e + Vec2{side * f.k(20.f + i * 11), -f.k(9.f - i * 2)};
      p.plain(Taper{base, base + Vec2{side * f.k(5), -f.k(11)}, f.k(2.2f), f.k(0.6f)}, ink);
    }
  }
}

void shapeBrows(Painter& p, const ShapeArgs& a) {
  drawBrows(p, faceOf(a), a.colour(0), 15);
}
void shapeLips(Painter& p, const ShapeArgs& a) {
  drawLips(p, faceOf(a), a.colour(0));
}
void shapeCheeks(Painter& p, const ShapeArgs& a) {
  drawCheeks(p, faceOf(a), a.colour(0));
}
void shapeShadow(Painter& p, const ShapeArgs& a) {
  drawShadow(p, faceOf(a), a.colour(0));
}
void shapeLiner(Painter& p, const ShapeArgs& a) {
  drawLiner(p, faceOf(a), a.colour(0));
}
void shapeLashes(Painter& p, const ShapeArgs& a) {
  // Members of a family get longer lashes by 5 percent each: index 0 gives 1.0 and index 4 gives
  // 1.2.
  drawLashes(p, faceOf(a), a.colour(0), 1.f + 0.05f * a.index, 5);
}

void shapeHair(Painter& p, const ShapeArgs& a) {
  // An empty style means "long", whereas an unknown name reaches drawHair's last branch and comes
  // out as the ponytail.
  drawHair(p, faceOf(a), a.colour(0), a.colourOr(1, Rgba{1, 0.45f, 0.65f, 1}),
           a.style.empty() ? "long" : a.style);
}

void shapeTurban(Painter& p, const ShapeArgs& a) {
  const Face f = faceOf(a);
  const Rgba c = a.colour(0), stripe = a.colourOr(1, lighter(c, 0.5f));
  // the wrap hugs the top of the head; a twist of towel sits on top, a little to one side
  // its lower edge stays above the brows (unit 132), which it is drawn over
  const auto wrap =
      Ellipse{f.at(0, 244), f.k(262), f.k(100)} | Ellipse{f.at(0, 200), f.k(234), f.k(56)};
  // Turned by 12 degrees about its own centre, so the same point appears twice; change both or the
  // knot swings away.
  const auto knot = turned(Ellipse{f.at(60, 322), f.k(96), f.k(46)}, f.at(60, 322), 12);
  p.setOutline(f.k(3), 0.22f);
  p.fillGrad(wrap, lighter(c, 0.25f), darker(c, 0.06f));
  // The stripe and the folds are arcs longer than the wrap is wide, trimmed to it. The knot comes
  // after them and hides their upper parts.
  p.plain(Arc{f.at(0, -230), f.k(400), f.k(8), 62, 118} & wrap, stripe);
  for (int i = 0; i < 4; ++i)
    p.plain(Arc{f.at(-230 + i * 150, 80), f.k(230), f.k(2.5f), 58, 100} & wrap,
            alpha(darker(c, 0.25f), 0.45f));
  p.fillGrad(knot, lighter(c, 0.3f), c);
  p.plain(Arc{f.at(60, 280), f.k(56), f.k(2.5f), 45, 135} & knot, alpha(darker(c, 0.25f), 0.55f));
  p.setOutline(0);
}

// Scattered pieces (bubbles, swirls, specks) are kept only where they sit wholly inside the
// region, so none needs clipping.
template <class Region>
bool inside(const Region& region, Vec2 q, float margin) {
  // dist is negative inside a region, so this asks that q lies deeper than `margin`. A bubble of
  // radius 20 needs a distance below -20.
  return region.dist(q) < -margin;
}

// Masks cover the face but leave the eyes and mouth clear, like a real face mask.
void shapeMask(Painter& p, const ShapeArgs& a) {
  const Face f = faceOf(a);
  // The face less both eyes, widened by 8, and less an ellipse around the mouth that is 66 wide to
  // each side where the lips reach 56.
  const auto region = (facePoly(f) - (eyeOpening(f, -1, 8) | eyeOpening(f, 1, 8))) -
                      Ellipse{f.at(0, kLipsY), f.k(66), f.k(32)};
  const Rgba c = a.colour(0);
  // Each member of a family gets its own scatter, repeated exactly on each run.
  Rand r(unsigned(17 + a.index));
  if (a.style == "foam") {
    p.soft(region, alpha(c, 0.72f), f.k(14));
    // 160 is the number of tries, not of bubbles: those too near an edge are dropped. Place and
    // radius are drawn before the test, so a dropped bubble still uses up its random numbers.
    for (int i = 0; i < 160; ++i) {
      const Vec2 q = f.at(r.range(-200, 200), r.range(-230, 230));
      const float rad = f.k(r.range(9, 30));
      if (!inside(region, q, rad)) continue;
      p.plain(Circle{q, rad}, alpha(Rgba{0.93f, 0.97f, 1, 1}, 0.75f));
      p.plain(Arc{q, rad - f.k(1.5f), f.k(1.6f)}, alpha(Rgba{0.62f, 0.78f, 0.95f, 1}, 0.9f));
      p.plain(Circle{q + Vec2{-rad * 0.35f, rad * 0.35f}, rad * 0.22f}, alpha(kWhite, 0.95f));
    }
    return;
  }
  p.soft(region, alpha(c, 0.88f), f.k(10));
  for (int i = 0; i < 24; ++i) {
    const Vec2 q = f.at(r.range(-160, 160), r.range(-200, 210));
    const float rad = f.k(r.range(18, 40)), a0 = r.range(0, 360);
    if (!inside(region, q, rad + f.k(4))) continue;
    // Each swirl is an arc of 200 degrees with a random start. The test above allows for the
    // radius plus 4, more than the stroke's half width of 3.
    p.plain(Arc{q, rad, f.k(3), a0, a0 + 200}, alpha(lighter(c, 0.45f), 0.7f));
  }
  // Used by "clay" for specks and by "honey" for a shine on every fifth try; "cream" keeps the
  // plain swirls and adds nothing here.
  for (int i = 0; i < 80; ++i) {
    const Vec2 q = f.at(r.range(-190, 190), r.range(-220, 220));
    if (!inside(region, q, f.k(15))) continue;
    if (a.style == "clay")
      p.plain(Circle{q, f.k(r.range(1.5f, 3.5f))}, alpha(darker(c, 0.3f), 0.6f));
    else if (a.style == "honey" && i % 5 == 0)
      p.soft(Ellipse{q, f.k(14), f.k(7)}, alpha(kWhite, 0.55f), f.k(5));
  }
}

void shapeDirt(Painter& p, const ShapeArgs& a) {
  const Face f = faceOf(a);
  // Keeps 10 units clear of the eyes; unlike the masks, it may cover the mouth.
  const auto region = facePoly(f) - (eyeOpening(f, -1, 10) | eyeOpening(f, 1, 10));
  const Rgba c = a.colour(0);
  Rand r(unsigned(29 + a.index));
  // "dots" is faint patches with small specks over them and returns early. Any other style gives
  // the smudges below.
  if (a.style == "dots") {
    for (int i = 0; i < 24; ++i) {
      const Vec2 q = f.at(r.range(-170, 170), r.range(-200, 200));
      if (inside(region, q, f.k(40)))
        p.soft(Ellipse{q, f.k(30), f.k(20)}, alpha(lighter(c, 0.3f), 0.22f), f.k(16));
    }
    for (int i = 0; i < 70; ++i) {
      const Vec2 q = f.at(r.range(-175, 175), r.range(-205, 210));
      if (inside(region, q, f.k(6)))
        p.soft(Circle{q, f.k(r.range(1.8f, 3.6f))}, alpha(c, 0.7f), f.k(1.5f));
    }
    return;
  }
  for (int i = 0; i < 26; ++i) {
    const Vec2 q = f.at(r.range(-170, 170), r.range(-200, 200));
    const float rx = f.k(r.range(16, 34)), ry = f.k(r.range(9, 16)), turn = r.range(0, 180);
    // Tested with the longer half axis, as the smudge may be turned to any angle.
    if (inside(region, q, rx + f.k(8)))
      p.soft(turned(Ellipse{q, rx, ry}, q, turn), alpha(c, 0.32f), f.k(12));
  }
  for (int i = 0; i < 24; ++i) {
    const Vec2 q = f.at(r.range(-170, 170), r.range(-200, 200));
    const float rad = f.k(r.range(2, 5));
    if (inside(region, q, rad + f.k(3)))
      p.soft(Circle{q, rad}, alpha(darker(c, 0.25f), 0.7f), f.k(2));
  }
}

void shapeTeeth(Painter& p, const ShapeArgs& a) {
  p.setOutline(1.5f, 0.2f);
  const float w = a.w() * 0.42f, h = a.h() * 0.36f;
  p.fill(RoundRect{{0, 0}, w, h, h}, a.colour(0));
  // Five lines a third of the half width apart divide the row into six equal teeth.
  for (int i = -2; i <= 2; ++i)
    p.plain(Capsule{{i * w / 3, -h * 0.8f}, {i * w / 3, h * 0.8f}, 0.8f},
            darker(a.colour(0), 0.15f));
  p.setOutline(0);
}

void shapeFigureBody(Painter& p, const ShapeArgs& a) {
  drawBody(p, a.colour(0), a.colourOr(1, kWhite), a.colourOr(2, Rgba{0.42f, 0.26f, 0.2f, 1}));
}
void shapeFigureHands(Painter& p, const ShapeArgs& a) {
  drawHands(p, a.colour(0), a.colourOr(1, Rgba{1, 0.8f, 0.3f, 1}));
}
void shapeDress(Painter& p, const ShapeArgs& a) {
  // The default for an empty style is "frock", but a name drawDress does not know gives the tutu.
  drawDress(p, a.colour(0), a.colourOr(1, kWhite), a.style.empty() ? "frock" : a.style);
}
void shapeNecklace(Painter& p, const ShapeArgs& a) {
  drawNecklace(p, a.colour(0), a.colourOr(1, Rgba{1, 0.8f, 0.3f, 1}),
               a.style.empty() ? "beads" : a.style);
}
void shapeBag(Painter& p, const ShapeArgs& a) {
  drawBag(p, a.colour(0), a.colourOr(1, kWhite), a.style.empty() ? "purse" : a.style);
}
void shapeShoes(Painter& p, const ShapeArgs& a) {
  drawShoes(p, a.colour(0), a.colourOr(1, kWhite), a.style.empty() ? "flats" : a.style);
}

// The whole heroine, dressed, for the title screen: the dress-up figure seen smaller.
void shapeFigureFull(Painter& p, const ShapeArgs& a) {
  Canvas& cv = p.canvas();
  // Sets its own view so that a region of 560 x 880 design units around (392, 468) fits the
  // canvas. The smaller ratio wins, so nothing is cut off: 1120 x 880 gives min(2, 1) = 1.
  cv.setView({392, 468}, std::min(cv.width() / 560.f, cv.height() / 880.f));
  const Rgba skin = a.colour(0), dress = a.colourOr(1, Rgba{1, 0.5f, 0.7f, 1}),
             hair = a.colourOr(2, Rgba{0.45f, 0.27f, 0.2f, 1}), accent = a.colourOr(3, kWhite);
  drawBody(p, skin, kWhite, hair);
  // Eye colour goes before the whites, so that its blur over the opening is covered; irises and
  // lashes follow on top.
  drawShadow(p, kFig, Rgba{0.75f, 0.55f, 0.95f, 1});
  drawWhites(p, kFig);
  drawLips(p, kFig, Rgba{0.93f, 0.36f, 0.5f, 1});
  drawIrises(p, kFig, Rgba{0.3f, 0.55f, 0.85f, 1});
  drawCheeks(p, kFig, Rgba{1, 0.5f, 0.6f, 1});
  drawBrows(p, kFig, darker(hair, 0.1f), 15);
  drawLashes(p, kFig, kInk, 1, 5);
  drawHands(p, skin, Rgba{1, 0.8f, 0.3f, 1});
  // Clothes go over the body and its slip, the necklace over the dress, and the hair over both.
  // The dress colour is passed as the accent for the hair ties.
  drawShoes(p, dress, accent, "flats");
  drawDress(p, dress, accent, "frock");
  drawNecklace(p, accent, Rgba{1, 0.8f, 0.3f, 1}, "pearls");
  drawHair(p, kFig, hair, dress, "pigtails");
  // Last, so the bag lies in front of the hand and the skirt.
  drawBag(p, Rgba{0.55f, 0.75f, 1, 1}, accent, "heart");
}

// Pieces laid on the face by the spa tools, drawn around their own centre.
void shapeDarkCircle(Painter& p, const ShapeArgs& a) {
  // A second, slightly wider ellipse set higher cuts away the upper part, leaving a crescent that
  // curves under the eye.
  p.soft(Ellipse{{0, 2}, a.w() * 0.4f, a.h() * 0.3f} -
             Ellipse{{0, a.h() * 0.32f}, a.w() * 0.42f, a.h() * 0.3f},
         alpha(a.colour(0), 0.55f), a.h() * 0.25f);
}

void shapeEyePatch(Painter& p, const ShapeArgs& a) {
  // The same cut as the dark circle with a crisp edge: in the middle the patch runs from -0.42 to
  // -0.02 of the height.
  const auto patch = Ellipse{{0, 0}, a.w() * 0.46f, a.h() * 0.42f} -
                     Ellipse{{0, a.h() * 0.42f}, a.w() * 0.5f, a.h() * 0.44f};
  p.setOutline(1.5f, 0.2f);
  p.fillGrad(patch, lighter(a.colour(0), 0.3f), a.colour(0));
  p.setOutline(0);
  p.soft(Ellipse{{-a.w() * 0.15f, -a.h() * 0.12f}, a.w() * 0.12f, a.h() * 0.06f},
         alpha(kWhite, 0.6f), 3);
}

void shapePimple(Painter& p, const ShapeArgs& a) {
  // A single picture has n = 0 and counts as stage 1; higher numbers are held at 5.
  const int stage = std::clamp(a.n == 0 ? 1 : a.n, 1, 5);
  // The factor falls from 0.95 at stage 1 to 0.15 at stage 5, so on 100 x 100 the radius goes from
  // 39.9 to 6.3. It stays positive because the stage is limited to 5.
  const float r = std::min(a.w(), a.h()) * 0.42f * (1.15f - 0.2f * stage);
  const Rgba c = mix(a.colour(0), Rgba{1, 0.72f, 0.7f, 1}, (stage - 1) / 4.f);
  p.soft(Circle{{0, 0}, r * 1.35f}, alpha(c, 0.35f), r * 0.6f);
  // Stages 4 and 5 lose the outline, and the pale head below is kept for stages 1 and 2, so the
  // spot seems to heal step by step.
  p.setOutline(stage < 4 ? 1.2f : 0, 0.3f);
  p.fillGrad(Circle{{0, 0}, r}, lighter(c, 0.15f), darker(c, 0.1f));
  p.setOutline(0);
  if (stage <= 2) p.plain(Circle{{0, r * 0.25f}, r * 0.35f}, Rgba{1, 0.96f, 0.8f, 1});
  p.plain(Circle{{-r * 0.35f, r * 0.4f}, r * 0.18f}, alpha(kWhite, 0.8f));
}

void shapeAcneMark(Painter& p, const ShapeArgs& a) {
  p.soft(Ellipse{{0, 0}, a.w() * 0.36f, a.h() * 0.34f}, alpha(a.colour(0), 0.6f), a.h() * 0.25f);
}

void shapeStrayHair(Painter& p, const ShapeArgs& a) {
  const float tilt = a.style == "left" ? 25.f : a.style == "right" ? -25.f : 0.f;
  // Root and tip are opposite points turned about the centre; a positive tilt leans the tip to the
  // left.
  const Vec2 b = rotate({0, -a.h() * 0.42f}, tilt), t = rotate({0, a.h() * 0.42f}, tilt);
  // Two tapers meet at a middle point moved 1.5 sideways, which gives the hair a slight bend. Both
  // are 1.2 there, so the joint does not show.
  p.plain(Taper{b, (b + t) * 0.5f + Vec2{1.5f, 0}, 1.5f, 1.2f} |
              Taper{(b + t) * 0.5f + Vec2{1.5f, 0}, t, 1.2f, 0.5f},
          a.colour(0));
}

}  // namespace

// The third value tells which pieces are in design space and need the node's authored point. It is
// false for those laid out around their own centre and for "figure_full", which sets its own view.
// A style listed here without a matching comparison in its drawer gets that drawer's fallback, as
// "ponytail", "tutu" and "pendant" do on purpose.
std::vector<ShapeInfo> faceShapes() {
  return {
      {"closeup_face", shapeCloseup, true, "robe,cape",
       "close-up heroine: hair behind, shoulders in robe or cape, face without eyes, brows or "
       "lips; colours skin, outfit, hair"},
      {"closeup_face_open", shapeCloseupOpen, true, "robe,cape",
       "as closeup_face with the eye openings left clear, for eye layers drawn beneath"},
      {"eyes_back", shapeEyesBack, true, "", "the whites of both eyes"},
      {"irises", shapeIrises, true, "",
       "irises and pupils of both eyes in colour 1, clipped to the openings"},
      {"eyes_open", shapeEyesOpen, true, "", "both open eyes: whites and irises in colour 1"},
      {"lash_line", shapeLashLine, true, "", "upper lash lines with a few lashes in colour 1"},
      {"eyes_closed", shapeEyesClosed, true, "",
       "closed lids in skin colour 1 with lash curves in colour 2"},
      {"brows", shapeBrows, true, "", "both eyebrows"},
      {"lips", shapeLips, true, "", "lips"},
      {"cheeks", shapeCheeks, true, "", "soft blush on both cheeks"},
      {"eyeshadow", shapeShadow, true, "", "colour on both upper lids"},
      {"eyeliner", shapeLiner, true, "", "winged line along both upper lids"},
      {"eyelashes", shapeLashes, true, "", "upper lashes of both eyes"},
      {"hair", shapeHair, true, "long,wavy,bob,curly,pigtails,bun,short,braid,ponytail",
       "a hairstyle framing the face (the face stays clear); colour 2 for ties"},
      {"turban", shapeTurban, true, "", "a towel wrapped over the head; colour 2 for its stripe"},
      {"face_mask", shapeMask, true, "foam,cream,clay,honey",
       "a layer over the face that leaves eyes and mouth clear"},
      {"dirt", shapeDirt, true, "smudge,dots", "dirt over the face"},
      {"teeth", shapeTeeth, false, "", "a row of teeth"},
      {"figure_body", shapeFigureBody, true, "",
       "the full-figure heroine without eyes, brows, lips or clothes; colours skin, slip, hair"},
      {"figure_hands", shapeFigureHands, true, "", "the full figure's hands and bangles"},
      {"dress", shapeDress, true, "frock,gown,saree,lehenga,tutu",
       "a dress on the full figure; colour 2 for trims"},
      {"necklace", shapeNecklace, true, "beads,pearls,pendant,heart,star",
       "a necklace on the full figure; colour 2 for the chain"},
      {"bag", shapeBag, true, "purse,tote,heart,round,clutch",
       "a bag held in the full figure's raised hand"},
      {"shoes", shapeShoes, true, "flats,heels,boots,sneakers,sandals",
       "a pair of shoes on the full figure's feet"},
      {"figure_full", shapeFigureFull, false, "",
       "the whole heroine dressed, fitted to the canvas; colours skin, dress, hair, accent"},
      {"dark_circle", shapeDarkCircle, false, "", "a soft dark crescent under an eye"},
      {"eye_patch", shapeEyePatch, false, "", "an under-eye gel patch"},
      {"pimple", shapePimple, false, "", "a pimple; family members 1 to 5 shrink and fade"},
      {"acne_mark", shapeAcneMark, false, "", "the soft mark a pimple leaves"},
      {"stray_hair", shapeStrayHair, false, "up,left,right", "one stray eyebrow hair"},
  };
}

}  // namespace assetgen
