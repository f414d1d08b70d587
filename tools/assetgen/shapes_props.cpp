// The tools and things on the trays: soap, showers, towels, jars, tweezers, cucumbers, creams,
// brushes, pencils, lipsticks and the watch. Each is drawn around its canvas centre; the hand
// tools put their working tip where the scene holds its probe.

#include <cmath>

#include "shapes.h"

namespace assetgen {
namespace {

// Draws each prop as a stack of filled shapes on a Painter, later shapes covering earlier ones, so
// the order of calls decides what shows. Each drawer takes its canvas size, colours and style from
// ShapeArgs, turns fractions of the canvas into points through Frame, and usually paints outlined
// body parts first and then small details with the outline set to 0. The outline setting lives in
// the Painter and lasts between calls, which is why drawers switch it off before details. The
// drawers are private to this file; propShapes pairs them with their names and styles and is the
// way in for other code. Its texts count colours from 1, while the code counts from 0.
const Rgba kWhite{1, 1, 1, 1};
const Rgba kGold{0.98f, 0.8f, 0.36f, 1};
const Rgba kSteel{0.78f, 0.82f, 0.9f, 1};
const Rgba kSkin{1, 0.86f, 0.76f, 1};

// Width and height units of the canvas, so drawings scale with their declared size.
struct Frame {
  // The full canvas size. The origin is the centre and y grows upwards, so the edges lie at
  // fractions -0.5 and 0.5.
  float w = 0, h = 0;
  // Only scales and adds no origin, so the result serves as a position or as an offset to add to
  // another point. On a 200 by 100 canvas, at(0.25f, -0.1f) gives (50, -10).
  Vec2 at(float x, float y) const { return {x * w, y * h}; }
};

Frame frameOf(const ShapeArgs& a) {
  return {a.w(), a.h()};
}

// The softness follows the smaller radius, so a thin highlight is not blurred more than its own
// half thickness.
void shine(Painter& p, Vec2 c, float rx, float ry) {
  p.soft(Ellipse{c, rx, ry}, alpha(kWhite, 0.55f), std::min(rx, ry));
}

// Scatters bubbles over the upper part of the canvas. The generator is local and starts from the
// seed on each call, so one prop's bubbles do not depend on what was drawn before.
void bubbles(Painter& p, const Frame& f, int count, unsigned seed) {
  Rand r(seed);
  for (int i = 0; i < count; ++i) {
    const Vec2 q = f.at(r.range(-0.4f, 0.4f), r.range(0.1f, 0.42f));
    // Sized from the shorter side, so bubbles stay in proportion on long canvases. The rim is
    // drawn after the fill to stay visible on top of it.
    const float rad = std::min(f.w, f.h) * r.range(0.04f, 0.09f);
    p.plain(Circle{q, rad}, alpha(Rgba{0.9f, 0.96f, 1, 1}, 0.7f));
    p.plain(Arc{q, rad, 1.2f}, alpha(Rgba{0.55f, 0.75f, 0.95f, 1}, 0.9f));
  }
}

void shapeSoapDish(Painter& p, const ShapeArgs& a) {
  const Frame f = frameOf(a);
  a.useOutline(p, 2.5f);
  p.fillGrad(Ellipse{f.at(0, -0.05f), f.w * 0.46f, f.h * 0.4f}, lighter(a.colour(0), 0.3f),
             a.colour(0));
  p.setOutline(0);
  // The hollow sits 0.1h higher than the dish, which leaves a thick front and a thin back: 0.28h
  // of rim shows below it (-0.45 to -0.17) and 0.08h above (0.27 to 0.35).
  p.plain(Ellipse{f.at(0, 0.05f), f.w * 0.36f, f.h * 0.22f}, darker(a.colour(0), 0.08f));
}

void shapeSoap(Painter& p, const ShapeArgs& a) {
  const Frame f = frameOf(a);
  a.useOutline(p, 2.5f);
  // RoundRect takes half sizes, so the bar spans y from -0.38h to 0.22h. The bubbles have centres
  // from 0.1h to 0.42h and so straddle its top edge.
  p.fillGrad(RoundRect{f.at(0, -0.08f), f.w * 0.44f, f.h * 0.3f, f.h * 0.22f},
             lighter(a.colour(0), 0.3f), a.colour(0));
  p.setOutline(0);
  shine(p, f.at(-0.18f, 0.04f), f.w * 0.12f, f.h * 0.06f);
  bubbles(p, f, 5, 3);
}

// Hand shower: round head with holes on a handle. "held" tilts it so the head points down to
// the upper left of the finger, where the scene puts the water jet.
void shapeShower(Painter& p, const ShapeArgs& a) {
  const Frame f = frameOf(a);
  // Any style other than "held" draws upright. A positive angle turns anticlockwise, which carries
  // the head from straight up to the upper left.
  const float turn = a.style == "held" ? 40.f : 0.f;
  const Vec2 pivot{0, 0};
  const float r = std::min(f.w, f.h) * 0.26f;
  a.useOutline(p, 2.5f);
  // The head centre is turned by hand and the handle through turned(), both about the canvas
  // centre by the same angle, so they stay joined. On a 100 by 100 canvas the held head moves from
  // (0, 20) to about (-12.9, 15.3).
  const Vec2 headC = rotate(f.at(0, 0.2f), turn);
  p.fillGrad(turned(Capsule{f.at(0, -0.38f), f.at(0, 0.05f), f.w * 0.09f}, pivot, turn),
             lighter(a.colour(0), 0.3f), a.colour(0));
  // Drawn after the handle so that it hides the handle's upper end.
  p.fillGrad(Circle{headC, r}, lighter(a.colour(0), 0.35f), a.colour(0));
  p.setOutline(0);
  // The spray plate is shifted slightly towards the handle. The shift is turned too, so it keeps
  // that direction when the shower tilts.
  const Vec2 face = headC + rotate({0, -r * 0.12f}, turn);
  p.plain(Circle{face, r * 0.72f}, a.colourOr(1, kSteel));
  // Hole 0 is in the middle and holes 1 to 6 form a ring in 60 degree steps. The ring reaches
  // 0.42r + 0.1r = 0.52r, inside the plate's 0.72r.
  for (int i = 0; i < 7; ++i) {
    const Vec2 q = i == 0 ? face : face + rotate({r * 0.42f, 0}, 60.f * i);
    p.plain(Circle{q, r * 0.1f}, darker(a.colourOr(1, kSteel), 0.35f));
  }
  // This offset is deliberately plain, not turned: the highlight stays at the head's upper left in
  // both styles.
  shine(p, headC + Vec2{-r * 0.4f, r * 0.5f}, r * 0.25f, r * 0.12f);
}

void shapeTowel(Painter& p, const ShapeArgs& a) {
  const Frame f = frameOf(a);
  const Rgba c = a.colour(0), stripe = a.colourOr(1, lighter(c, 0.6f));
  a.useOutline(p, 2.5f);
  // The open cloth is a complete drawing of its own and returns early, with the outline already
  // off. Any other style falls through to the folded stack.
  if (a.style == "open") {
    Polygon cloth;
    // Thirteen points along the top edge from left to right, with a sine ripple in radians. The
    // float factor comes first, so i / 12 is not an integer division: i = 6 gives x = 0.
    for (int i = 0; i <= 12; ++i)
      cloth.pts.push_back(f.at(-0.44f + 0.88f * i / 12, 0.42f + 0.03f * std::sin(i * 1.6f)));
    // The bottom edge runs from right to left, so the points go round the cloth in one direction.
    // Walking it left to right would make the sides cross.
    for (int i = 12; i >= 0; --i)
      cloth.pts.push_back(f.at(-0.46f + 0.92f * i / 12, -0.4f + 0.04f * std::sin(i * 1.3f)));
    p.fillGrad(cloth, lighter(c, 0.25f), c);
    p.setOutline(0);
    // The & limits the stripe to its overlap with the cloth, so it cannot stick out past the
    // rippled outline.
    p.plain(RoundRect{f.at(0, -0.26f), f.w * 0.44f, f.h * 0.05f, 2} & cloth, stripe);
    p.plain(RoundRect{f.at(0, -0.14f), f.w * 0.44f, f.h * 0.025f, 2} & cloth, stripe);
    // Faint crease lines, each leaning right by 0.05w on the way down. Their 1.5 radius is in
    // canvas units and does not grow with the prop.
    for (int i = 0; i < 3; ++i)
      p.plain(Capsule{f.at(-0.25f + 0.25f * i, 0.35f), f.at(-0.2f + 0.25f * i, 0.0f), 1.5f},
              alpha(darker(c, 0.2f), 0.5f));
    return;
  }
  // Three folds stacked from the bottom up at y = -0.28, -0.04 and 0.2. Each is 0.26h thick at a
  // spacing of 0.24h, so neighbours overlap by 0.02h and no gap shows; each is also a little
  // narrower than the one below.
  for (int i = 0; i < 3; ++i) {
    const float y = -0.28f + 0.24f * i;
    p.fillGrad(RoundRect{f.at(0, y), f.w * (0.44f - 0.03f * i), f.h * 0.13f, f.h * 0.1f},
               lighter(c, 0.3f), c);
  }
  p.setOutline(0);
  // A second loop, because the stripes need the outline off and must lie over the finished folds.
  // Their half height of 0.12h keeps each within its fold's 0.13h.
  for (int i = 0; i < 3; ++i)
    p.plain(RoundRect{f.at(0.26f, -0.28f + 0.24f * i), f.w * 0.05f, f.h * 0.12f, 2}, stripe);
}

void shapeJar(Painter& p, const ShapeArgs& a) {
  const Frame f = frameOf(a);
  const Rgba c = a.colour(0), lid = a.colourOr(1, kWhite);
  a.useOutline(p, 2.5f);
  p.fillGrad(RoundRect{f.at(0, -0.12f), f.w * 0.42f, f.h * 0.33f, f.w * 0.16f}, lighter(c, 0.3f),
             c);
  // The lid is wider than the jar and reaches down to 0.17h, while the jar ends at 0.21h, so
  // drawing it second hides the jar's top edge.
  p.fillGrad(RoundRect{f.at(0, 0.3f), f.w * 0.46f, f.h * 0.13f, f.h * 0.06f}, lighter(lid, 0.3f),
             lid);
  p.fill(RoundRect{f.at(0, -0.12f), f.w * 0.3f, f.h * 0.14f, f.h * 0.05f}, kWhite);
  p.setOutline(0);
  p.plain(heart(f.at(0, -0.11f), f.w * 0.2f), c);
  shine(p, f.at(-0.26f, -0.02f), f.w * 0.05f, f.h * 0.14f);
}

void shapeApplier(Painter& p, const ShapeArgs& a) {
  const Frame f = frameOf(a);
  a.useOutline(p, 2);
  p.fillGrad(Capsule{f.at(0, -0.44f), f.at(0, 0.1f), f.w * 0.12f},
             lighter(a.colourOr(1, kWhite), 0.2f), a.colourOr(1, kWhite));
  // The blade starts at 0.06h and covers the handle's end at 0.1h. The lotion drawn next is
  // smaller all round, leaving a rim of the blade visible.
  p.fillGrad(Ellipse{f.at(0, 0.26f), f.w * 0.4f, f.h * 0.2f}, lighter(a.colourOr(1, kWhite), 0.3f),
             a.colourOr(1, kWhite));
  p.fill(Ellipse{f.at(0, 0.3f), f.w * 0.3f, f.h * 0.12f}, a.colour(0));
  p.setOutline(0);
  shine(p, f.at(-0.12f, 0.34f), f.w * 0.1f, f.h * 0.03f);
}

// Tweezers pointing left and a little up, so the tips sit where the scene's probe follows.
void shapeTweezers(Painter& p, const ShapeArgs& a) {
  const Frame f = frameOf(a);
  // Any style but "closed" is open. Open tips lie at 0.12h on either side of the axis; closed tips
  // lie at 0.03h, equal to their own radius, so the two arms just touch.
  const float spread = a.style == "closed" ? 0.02f : 0.2f;
  // The hinge, like the tip and mid points, is given before turning. Every part is then turned by
  // -15 degrees about the canvas centre, so changing the angle or pivot of one part alone would
  // pull the tweezers apart.
  const Vec2 hinge = f.at(0.44f, 0);
  a.useOutline(p, 2);
  // Mirrors one arm into two. The middle is pushed 0.1h further out than half the spread, so the
  // arms stay bowed even when the tips meet.
  for (int s : {-1, 1}) {
    const Vec2 tip = f.at(-0.46f, s * spread * 0.5f + 0.02f * s);
    const Vec2 mid = f.at(0.05f, s * (spread * 0.5f + 0.1f));
    // Joining the two tapers with | before filling makes the arm one shape, with one outline and
    // one gradient, instead of two pieces with a seam at the middle.
    p.fillGrad(turned(Taper{hinge, mid, f.h * 0.07f, f.h * 0.08f} |
                          Taper{mid, tip, f.h * 0.08f, f.h * 0.03f},
                      {0, 0}, -15),
               lighter(a.colour(0), 0.35f), a.colour(0));
  }
  // Last of the outlined parts, so it covers the ends of both arms where they meet.
  p.fill(turned(Circle{hinge, f.h * 0.09f}, {0, 0}, -15), darker(a.colour(0), 0.15f));
  p.setOutline(0);
}

void shapePimpleTool(Painter& p, const ShapeArgs& a) {
  const Frame f = frameOf(a);
  a.useOutline(p, 2);
  p.fill(Capsule{f.at(-0.4f, 0), f.at(0.4f, 0), f.h * 0.07f}, kSteel);
  p.fill(Arc{f.at(-0.42f, 0), f.h * 0.12f, f.h * 0.04f}, kSteel);
  p.fill(Arc{f.at(0.42f, 0), f.h * 0.09f, f.h * 0.035f}, kSteel);
  // The grip goes over the middle of the finished shaft, leaving steel showing at both ends.
  p.fillGrad(RoundRect{f.at(0, 0), f.w * 0.2f, f.h * 0.14f, f.h * 0.1f}, lighter(a.colour(0), 0.3f),
             a.colour(0));
  p.setOutline(0);
}

// A hand holding the tool; the tool's loop is at the right, a little down, where the probe is.
void shapePimpleHand(Painter& p, const ShapeArgs& a) {
  const Frame f = frameOf(a);
  const Rgba skin = a.colourOr(1, kSkin);
  const bool squeeze = a.style == "squeeze";
  a.useOutline(p, 2);
  // The loop's centre, shared by the shaft, the loop and the squeeze marks. It has to agree with
  // where the scene holds its probe, so moving it shifts the visible tool off the target.
  const Vec2 tip = f.at(0.4f, -0.17f);
  // The tool is drawn before the hand, so the palm hides the shaft's inner end and the fingers
  // appear to wrap around it.
  p.fill(Capsule{f.at(-0.12f, 0.06f), tip, f.h * 0.035f}, kSteel);
  p.fill(Arc{tip, f.h * 0.07f, f.h * 0.025f}, kSteel);
  p.fill(RoundRect{f.at(-0.28f, 0.05f), f.w * 0.18f, f.h * 0.26f, f.h * 0.2f}, skin);
  for (int i = 0; i < 3; ++i)
    p.fill(Capsule{f.at(-0.2f, 0.22f - 0.13f * i),
                   f.at(squeeze ? -0.02f : 0.02f, 0.16f - 0.14f * i), f.h * 0.06f},
           skin);
  // The thumb. Squeezing moves its end from -0.12w to -0.06w while the fingertips move from 0.02w
  // to -0.02w, narrowing the distance across from 0.14w to 0.04w.
  p.fill(Capsule{f.at(-0.3f, -0.14f), f.at(squeeze ? -0.06f : -0.12f, -0.02f), f.h * 0.06f}, skin);
  p.fill(RoundRect{f.at(-0.42f, 0.05f), f.w * 0.08f, f.h * 0.2f, f.h * 0.06f}, a.colour(0));
  p.setOutline(0);
  // Three short strokes fan out to the right of the loop. Adding f.at() to the tip works because
  // it yields a pure offset.
  if (squeeze)
    for (int i = 0; i < 3; ++i)
      p.plain(
          Capsule{tip + f.at(0.05f, 0.14f - 0.1f * i), tip + f.at(0.1f, 0.17f - 0.12f * i), 1.5f},
          alpha(Rgba{0.95f, 0.4f, 0.5f, 1}, 0.9f));
}

void shapePlate(Painter& p, const ShapeArgs& a) {
  const Frame f = frameOf(a);
  a.useOutline(p, 2.5f);
  // The shadow must come first: the plate then covers most of it and leaves only a soft edge
  // below.
  p.soft(Ellipse{f.at(0, -0.16f), f.w * 0.44f, f.h * 0.28f}, alpha(Rgba{0, 0, 0, 1}, 0.15f), 8);
  p.fillGrad(Ellipse{f.at(0, 0), f.w * 0.46f, f.h * 0.4f}, lighter(a.colour(0), 0.4f), a.colour(0));
  p.setOutline(0);
  // The gradient runs the other way from the rim's, darker colour first, which makes the middle
  // read as sunken.
  p.fillGrad(Ellipse{f.at(0, 0.03f), f.w * 0.34f, f.h * 0.25f}, darker(a.colour(0), 0.06f),
             lighter(a.colour(0), 0.3f));
}

void shapeCucumber(Painter& p, const ShapeArgs& a) {
  const Frame f = frameOf(a);
  const float rx = f.w * 0.46f, ry = f.h * 0.46f;
  a.useOutline(p, 2);
  // The whole slice is filled with the dark skin colour; the flesh at 0.86 of the radii then
  // leaves a 14% ring of skin.
  p.fill(Ellipse{{0, 0}, rx, ry}, darker(a.colour(0), 0.45f));
  p.setOutline(0);
  p.fillGrad(Ellipse{{0, 0}, rx * 0.86f, ry * 0.86f}, lighter(a.colour(0), 0.45f), a.colour(0));
  p.plain(Ellipse{{0, 0}, rx * 0.5f, ry * 0.5f}, alpha(lighter(a.colour(0), 0.65f), 0.9f));
  for (int i = 0; i < 8; ++i) {
    // Seeds are placed on a circle, then y is scaled by ry / rx to fit the oval slice. With rx =
    // 46 and ry = 23, the top seed moves from y = 14.7 to 7.4. The width must not be zero here.
    const Vec2 q = rotate({rx * 0.32f, 0}, 45.f * i);
    // The pivot is the seed's own centre, so the turn only points it outwards and does not move
    // it.
    p.plain(turned(Ellipse{{q.x, q.y * ry / rx}, rx * 0.07f, rx * 0.04f}, {q.x, q.y * ry / rx},
                   45.f * i),
            Rgba{0.93f, 0.98f, 0.8f, 1});
  }
  shine(p, {-rx * 0.4f, ry * 0.45f}, rx * 0.18f, ry * 0.08f);
}

void shapeSteamer(Painter& p, const ShapeArgs& a) {
  const Frame f = frameOf(a);
  const Rgba c = a.colour(0);
  a.useOutline(p, 2.5f);
  // The nozzle goes first so that the bowl hides its lower end; the base, drawn after the bowl, in
  // turn covers the bowl's underside.
  p.fill(Capsule{f.at(0.1f, 0.1f), f.at(-0.05f, 0.44f), f.w * 0.08f}, kSteel);
  p.fillGrad(Ellipse{f.at(0, 0.05f), f.w * 0.4f, f.h * 0.2f}, lighter(c, 0.4f), c);
  p.fillGrad(RoundRect{f.at(0, -0.22f), f.w * 0.44f, f.h * 0.22f, f.w * 0.14f}, lighter(c, 0.2f),
             darker(c, 0.05f));
  p.fill(Circle{f.at(0.22f, -0.22f), f.w * 0.07f}, a.colourOr(1, kWhite));
  p.setOutline(0);
  p.plain(RoundRect{f.at(-0.12f, -0.22f), f.w * 0.16f, f.h * 0.07f, 4}, alpha(kWhite, 0.8f));
  shine(p, f.at(-0.2f, 0.1f), f.w * 0.12f, f.h * 0.04f);
}

void shapeCream(Painter& p, const ShapeArgs& a) {
  const Frame f = frameOf(a);
  const Rgba c = a.colour(0), cap = a.colourOr(1, kWhite);
  a.useOutline(p, 2.5f);
  p.fillGrad(
      Polygon{{f.at(-0.36f, 0.3f), f.at(0.36f, 0.3f), f.at(0.28f, -0.22f), f.at(-0.28f, -0.22f)}},
      lighter(c, 0.35f), c);
  // The cap's top at -0.21h overlaps the tube's narrow end at -0.22h, so the joint is closed.
  p.fillGrad(RoundRect{f.at(0, -0.33f), f.w * 0.26f, f.h * 0.12f, f.h * 0.04f}, lighter(cap, 0.3f),
             cap);
  p.fill(RoundRect{f.at(0, 0.36f), f.w * 0.38f, f.h * 0.05f, 2}, darker(c, 0.1f));
  p.setOutline(0);
  p.plain(star(f.at(0, 0.05f), f.w * 0.16f, f.w * 0.07f, 5), kWhite);
}

void shapePowder(Painter& p, const ShapeArgs& a) {
  const Frame f = frameOf(a);
  const Rgba c = a.colour(0), box = a.colourOr(1, Rgba{1, 0.75f, 0.85f, 1});
  a.useOutline(p, 2.5f);
  // Lid and mirror come before the base because the base rises to 0.06h and must cover their lower
  // edges, which makes the lid look hinged behind it.
  p.fillGrad(Ellipse{f.at(0, 0.18f), f.w * 0.42f, f.h * 0.3f}, lighter(box, 0.3f), box);
  p.plain(Ellipse{f.at(0, 0.2f), f.w * 0.34f, f.h * 0.22f}, Rgba{0.85f, 0.92f, 1, 1});
  p.fillGrad(Ellipse{f.at(0, -0.2f), f.w * 0.46f, f.h * 0.26f}, lighter(box, 0.2f),
             darker(box, 0.05f));
  p.setOutline(0);
  p.plain(Ellipse{f.at(0, -0.17f), f.w * 0.36f, f.h * 0.17f}, c);
  shine(p, f.at(-0.12f, 0.26f), f.w * 0.12f, f.h * 0.06f);
}

// A round brush, bristles up: the scene's probe follows just above the bristle tips.
void shapeBrush(Painter& p, const ShapeArgs& a) {
  const Frame f = frameOf(a);
  const Rgba tip = a.colour(0), handle = a.colourOr(1, Rgba{0.55f, 0.4f, 0.85f, 1});
  a.useOutline(p, 2);
  // The handle widens from 0.12w at the bottom to 0.18w at the band. The band then hides the
  // joint, and the bristles, starting at 0.1h, cover the band's upper part.
  p.fillGrad(Taper{f.at(0, -0.46f), f.at(0, 0.02f), f.w * 0.12f, f.w * 0.18f},
             lighter(handle, 0.3f), handle);
  p.fill(RoundRect{f.at(0, 0.08f), f.w * 0.22f, f.h * 0.06f, 3}, kGold);
  p.fillGrad(Ellipse{f.at(0, 0.28f), f.w * 0.4f, f.h * 0.18f}, tip,
             mix(tip, Rgba{0.97f, 0.92f, 0.86f, 1}, 0.6f));
  p.setOutline(0);
  shine(p, f.at(-0.1f, 0.34f), f.w * 0.08f, f.h * 0.05f);
}

void shapeMagnifier(Painter& p, const ShapeArgs& a) {
  const Frame f = frameOf(a);
  // the lens is centred on the sprite's point, which the scene puts on the pimple
  const float r = std::min(f.w, f.h) * 0.28f;
  const Vec2 c{0, 0};
  a.useOutline(p, 3);
  // The handle starts just outside the lens at 1.05r, so it does not show through the glass. On a
  // 100 by 100 canvas r = 28 and the far end is near (34.6, -34.6); with its 4.5 radius it reaches
  // about 39, inside the edge at 50.
  p.fill(Capsule{c + rotate({r * 1.05f, 0}, -45), c + rotate({r * 1.75f, 0}, -45), r * 0.16f},
         a.colourOr(1, Rgba{0.95f, 0.55f, 0.7f, 1}));
  // Low opacity keeps what lies behind the lens visible. The ring follows so that it covers the
  // edge of this tint.
  p.plain(Circle{c, r}, Rgba{0.8f, 0.92f, 1, 0.22f});
  p.fill(Arc{c, r, r * 0.1f}, a.colour(0));
  p.setOutline(0);
  p.plain(Arc{c, r * 0.7f, r * 0.05f, 110, 160}, alpha(kWhite, 0.8f));
}

void shapeWatch(Painter& p, const ShapeArgs& a) {
  const Frame f = frameOf(a);
  const float r = std::min(f.w, f.h) * 0.44f;
  a.useOutline(p, 3);
  // The crown is drawn before the case, which then hides its lower part.
  p.fill(RoundRect{{0, r * 1.02f}, r * 0.22f, r * 0.12f, 4}, a.colour(0));
  p.fillGrad(Circle{{0, 0}, r}, lighter(a.colour(0), 0.3f), a.colour(0));
  p.setOutline(0);
  p.fillGrad(Circle{{0, 0}, r * 0.82f}, kWhite, Rgba{0.94f, 0.95f, 1, 1});
  for (int i = 0; i < 12; ++i) {
    // Twelve marks in 30 degree steps run inwards from 0.7r. Those divisible by 3 are the quarter
    // marks: twice as thick, and ending at 0.588r instead of 0.644r.
    const Vec2 d = rotate({0, r * 0.7f}, 30.f * i);
    p.plain(Capsule{d, d * (i % 3 ? 0.92f : 0.84f), i % 3 ? 1.5f : 3.f},
            Rgba{0.45f, 0.35f, 0.55f, 1});
  }
}

// The second hand: its pivot is at the bottom centre of the canvas (the scene turns it there).
void shapeWatchHand(Painter& p, const ShapeArgs& a) {
  const Frame f = frameOf(a);
  // The first radius belongs to the lower point, so the hand is wide at the pivot and narrow at
  // the tip.
  p.plain(Taper{f.at(0, -0.44f), f.at(0, 0.46f), f.w * 0.3f, f.w * 0.14f}, a.colour(0));
}

void shapeComb(Painter& p, const ShapeArgs& a) {
  const Frame f = frameOf(a);
  const Rgba c = a.colour(0);
  a.useOutline(p, 2.5f);
  // The handle's round end, its outline included, stays inside the canvas.
  p.fillGrad(Capsule{f.at(0.1f, -0.1f), f.at(0.37f, -0.3f), f.h * 0.09f}, lighter(c, 0.3f), c);
  // Drawn over the handle to hide its inner end.
  p.fillGrad(Ellipse{f.at(-0.14f, 0.1f), f.w * 0.3f, f.h * 0.34f}, lighter(c, 0.3f), c);
  p.setOutline(0);
  p.plain(Ellipse{f.at(-0.14f, 0.1f), f.w * 0.22f, f.h * 0.25f}, a.colourOr(1, kWhite));
  // A 5 by 5 grid without its corners: a corner gives 4 + 4 = 8 and is skipped, while (2, 1) gives
  // 5 and stays. The 21 remaining dots fit the oval pad.
  for (int j = -2; j <= 2; ++j)
    for (int i = -2; i <= 2; ++i)
      if (i * i + j * j <= 5)
        p.plain(Circle{f.at(-0.14f + i * 0.075f, 0.1f + j * 0.085f), f.h * 0.025f},
                darker(c, 0.2f));
}

void shapeLensCase(Painter& p, const ShapeArgs& a) {
  const Frame f = frameOf(a);
  const Rgba c = a.colour(0);
  a.useOutline(p, 2.5f);
  // The bridge goes first so that the two cups cover its ends.
  p.fill(RoundRect{f.at(0, 0), f.w * 0.16f, f.h * 0.08f, 3}, darker(c, 0.1f));
  for (int s : {-1, 1}) {
    // Cup positions follow the width but radii follow the height, so the canvas must be wide
    // enough. At 120 by 80 both 0.24w and 0.36h are 28.8 and the cups just touch; anything
    // narrower makes them overlap.
    p.fillGrad(Circle{f.at(s * 0.24f, 0), f.h * 0.36f}, lighter(c, 0.3f), c);
  }
  p.setOutline(0);
  for (int s : {-1, 1}) {
    p.plain(Circle{f.at(s * 0.24f, 0), f.h * 0.26f}, Rgba{0.85f, 0.94f, 1, 1});
    p.plain(Circle{f.at(s * 0.24f, 0), f.h * 0.13f}, a.colourOr(1, Rgba{0.35f, 0.6f, 0.95f, 1}));
    // The glint's offset is not multiplied by s, so both lenses are lit from the same side instead
    // of mirrored.
    p.plain(Circle{f.at(s * 0.24f - 0.04f, 0.06f), f.h * 0.05f}, kWhite);
  }
}

void shapeLinerBottle(Painter& p, const ShapeArgs& a) {
  const Frame f = frameOf(a);
  const Rgba c = a.colour(0), cap = a.colourOr(1, kGold);
  a.useOutline(p, 2.5f);
  p.fillGrad(RoundRect{f.at(0, 0.18f), f.w * 0.14f, f.h * 0.27f, f.w * 0.1f}, lighter(cap, 0.3f),
             cap);
  // The bottle's top at -0.06h overlaps the cap's lower end at -0.09h, so it has to be drawn after
  // the cap.
  p.fillGrad(RoundRect{f.at(0, -0.26f), f.w * 0.3f, f.h * 0.2f, f.w * 0.14f}, lighter(c, 0.35f), c);
  p.setOutline(0);
  shine(p, f.at(-0.14f, -0.2f), f.w * 0.05f, f.h * 0.08f);
}

// A pencil or fine brush standing up, the tip in this member's colour.
void shapePencil(Painter& p, const ShapeArgs& a) {
  const Frame f = frameOf(a);
  // Without a second colour the body is derived from the tip, so pencils of different colours
  // still differ along their whole length.
  const Rgba tip = a.colour(0), body = a.colourOr(1, mix(tip, kWhite, 0.55f));
  a.useOutline(p, 2);
  p.fillGrad(RoundRect{f.at(0, -0.1f), f.w * 0.3f, f.h * 0.34f, f.w * 0.12f}, lighter(body, 0.25f),
             body);
  p.fill(RoundRect{f.at(0, 0.22f), f.w * 0.3f, f.h * 0.03f, 2}, kGold);
  // For "brow" the whole cone takes the tip colour. Any other style gets a wood-coloured cone, and
  // the next step adds a smaller coloured point that leaves wood showing on both sides.
  p.fill(Polygon{{f.at(-0.3f, 0.25f), f.at(0.3f, 0.25f), f.at(0.05f, 0.46f), f.at(-0.05f, 0.46f)}},
         a.style == "brow" ? tip : Rgba{0.98f, 0.88f, 0.72f, 1});
  if (a.style != "brow")
    p.fill(
        Polygon{{f.at(-0.12f, 0.36f), f.at(0.12f, 0.36f), f.at(0.03f, 0.47f), f.at(-0.03f, 0.47f)}},
        tip);
  p.setOutline(0);
  p.plain(RoundRect{f.at(0, -0.1f), f.w * 0.3f, f.h * 0.05f, 2}, tip);
}

void shapeShadowCase(Painter& p, const ShapeArgs& a) {
  const Frame f = frameOf(a);
  a.useOutline(p, 2.5f);
  p.fillGrad(RoundRect{{0, 0}, f.w * 0.45f, f.h * 0.42f, f.h * 0.16f},
             lighter(a.colourOr(1, kWhite), 0.2f), a.colourOr(1, kWhite));
  // A thinner outline for the small pans, which must be set after the case is filled and before
  // the loop.
  p.setOutline(1.5f, 0.3f);
  for (int i = 0; i < 6; ++i) {
    // i % 3 picks the column and i < 3 the upper row, so i = 4 is the middle of the lower row at
    // (0, -0.17h).
    const Vec2 q = f.at(-0.28f + 0.28f * (i % 3), i < 3 ? 0.17f : -0.17f);
    // One member colour yields six shades: the tint and its weight both change with i, the weight
    // from 0 to 0.75. At i = 5 the tint is (0.9, 0.3, 0.95); a longer loop would soon push red
    // above 1.
    p.fill(Circle{q, f.h * 0.15f},
           mix(a.colour(0), Rgba{0.4f + 0.1f * i, 0.8f - 0.1f * i, 0.95f, 1}, 0.15f * i));
  }
  p.setOutline(0);
}

void shapePalette(Painter& p, const ShapeArgs& a) {
  const Frame f = frameOf(a);
  a.useOutline(p, 2.5f);
  p.fillGrad(RoundRect{{0, 0}, f.w * 0.44f, f.h * 0.42f, f.h * 0.2f},
             lighter(a.colourOr(1, kGold), 0.2f), a.colourOr(1, kGold));
  // Uses the shorter side so that the pan stays round and inside the case on any canvas shape.
  p.fillGrad(Circle{{0, 0}, std::min(f.w, f.h) * 0.3f}, lighter(a.colour(0), 0.25f), a.colour(0));
  p.setOutline(0);
  shine(p, f.at(-0.1f, 0.1f), f.w * 0.08f, f.h * 0.05f);
}

void shapeMascara(Painter& p, const ShapeArgs& a) {
  const Frame f = frameOf(a);
  const Rgba c = a.colour(0), cap = a.colourOr(1, Rgba{0.2f, 0.15f, 0.25f, 1});
  a.useOutline(p, 2.5f);
  p.fillGrad(RoundRect{f.at(0, 0.26f), f.w * 0.24f, f.h * 0.2f, f.w * 0.12f}, lighter(cap, 0.3f),
             cap);
  // Drawn after the cap, which it overlaps by 0.04h, so the tube's edge forms the visible joint.
  p.fillGrad(RoundRect{f.at(0, -0.18f), f.w * 0.32f, f.h * 0.28f, f.w * 0.2f}, lighter(c, 0.3f), c);
  p.setOutline(0);
  p.plain(heart(f.at(0, -0.18f), f.w * 0.3f), kWhite);
}

void shapeWand(Painter& p, const ShapeArgs& a) {
  const Frame f = frameOf(a);
  const Rgba c = a.colour(0);
  a.useOutline(p, 1.5f);
  p.fill(Capsule{f.at(0, -0.44f), f.at(0, 0.1f), f.w * 0.12f},
         a.colourOr(1, Rgba{0.3f, 0.25f, 0.35f, 1}));
  p.fillGrad(RoundRect{f.at(0, -0.3f), f.w * 0.3f, f.h * 0.14f, f.w * 0.14f}, lighter(c, 0.3f), c);
  p.setOutline(0);
  // Nine bristle rows climb from 0.12h to 0.4h, just above the stem's end at 0.1h. Each is 0.02w
  // shorter per side than the last, so the half width tapers from 0.32w to 0.16w; the 0.01h rise
  // gives them a slight slant.
  for (int i = 0; i < 9; ++i) {
    const float y = 0.12f + 0.035f * i;
    p.plain(Capsule{f.at(-0.32f + 0.02f * i, y), f.at(0.32f - 0.02f * i, y + 0.01f), f.w * 0.07f},
            darker(c, 0.2f));
  }
}

void shapeCompact(Painter& p, const ShapeArgs& a) {
  const Frame f = frameOf(a);
  const Rgba c = a.colour(0), box = a.colourOr(1, kGold);
  a.useOutline(p, 2.5f);
  p.fillGrad(Ellipse{{0, 0}, f.w * 0.46f, f.h * 0.42f}, lighter(box, 0.3f), box);
  p.setOutline(0);
  // The powder and its heart share a centre 0.02h above the case's, so they must be moved
  // together.
  p.fillGrad(Ellipse{f.at(0, 0.02f), f.w * 0.36f, f.h * 0.3f}, lighter(c, 0.25f), c);
  p.plain(heart(f.at(0, 0.02f), f.w * 0.24f), alpha(lighter(c, 0.5f), 0.9f));
}

void shapeLipstick(Painter& p, const ShapeArgs& a) {
  const Frame f = frameOf(a);
  const Rgba c = a.colour(0), cas = a.colourOr(1, kGold);
  a.useOutline(p, 2);
  p.fillGrad(RoundRect{f.at(0, -0.22f), f.w * 0.42f, f.h * 0.26f, f.w * 0.12f}, lighter(cas, 0.35f),
             cas);
  p.fill(RoundRect{f.at(0, 0.07f), f.w * 0.34f, f.h * 0.05f, 2}, darker(cas, 0.1f));
  // The top edge slopes from 0.46h on the left to 0.34h on the right, giving the slanted end. The
  // base at 0.11h overlaps the collar, whose top is at 0.12h.
  p.fillGrad(
      Polygon{{f.at(-0.26f, 0.11f), f.at(0.26f, 0.11f), f.at(0.26f, 0.34f), f.at(-0.26f, 0.46f)}},
      lighter(c, 0.25f), c);
  p.setOutline(0);
  shine(p, f.at(-0.12f, 0.26f), f.w * 0.06f, f.h * 0.07f);
}

}  // namespace

// A new drawer needs a row here to be reachable from outside. The style names must match the
// strings the drawers compare; where a row lists styles, the first is the fallback that no drawer
// tests for, so a misspelt style silently draws that one.
std::vector<ShapeInfo> propShapes() {
  return {
      {"soap_dish", shapeSoapDish, false, "", "an oval soap dish"},
      {"soap", shapeSoap, false, "", "a bar of soap with bubbles"},
      {"shower", shapeShower, false, "upright,held",
       "a hand shower; held tilts its head to the upper left"},
      {"towel", shapeTowel, false, "folded,open", "a towel; colour 2 for stripes"},
      {"jar", shapeJar, false, "", "a lotion jar; colour 2 for the lid"},
      {"applier", shapeApplier, false, "",
       "a spatula with lotion in colour 1; colour 2 for the spatula"},
      {"tweezers", shapeTweezers, false, "open,closed", "tweezers pointing left"},
      {"pimple_tool", shapePimpleTool, false, "",
       "a blemish tool lying down; colour 1 for its grip"},
      {"pimple_hand", shapePimpleHand, false, "hold,squeeze",
       "a hand holding the blemish tool; colour 1 cuff, colour 2 skin"},
      {"plate", shapePlate, false, "", "an oval plate or tray"},
      {"cucumber", shapeCucumber, false, "", "a cucumber slice"},
      {"steamer", shapeSteamer, false, "", "a facial steamer"},
      {"cream", shapeCream, false, "", "a cream tube standing on its cap; colour 2 for the cap"},
      {"powder", shapePowder, false, "", "an open powder compact; colour 1 powder, colour 2 case"},
      {"brush", shapeBrush, false, "",
       "a round brush, bristles up, tipped in colour 1; colour 2 handle"},
      {"magnifier", shapeMagnifier, false, "", "a magnifying glass with a clear lens"},
      {"watch", shapeWatch, false, "", "a watch face"},
      {"watch_hand", shapeWatchHand, false, "", "a watch hand pivoting at its lower end"},
      {"comb", shapeComb, false, "", "a hairbrush"},
      {"lens_case", shapeLensCase, false, "", "a coloured-lens case"},
      {"liner_bottle", shapeLinerBottle, false, "", "an eyeliner bottle"},
      {"pencil", shapePencil, false, "liner,brow", "a make-up pencil tipped in colour 1"},
      {"shadow_case", shapeShadowCase, false, "", "an open eye-shadow case"},
      {"palette", shapePalette, false, "", "a single pan of colour 1 in a case"},
      {"mascara", shapeMascara, false, "", "a mascara tube"},
      {"wand", shapeWand, false, "", "a mascara wand in colour 1"},
      {"compact", shapeCompact, false, "", "a blusher compact in colour 1"},
      {"lipstick", shapeLipstick, false, "", "a lipstick in colour 1"},
  };
}

}  // namespace assetgen
