// The make-up scene's rows: layout, tray pages, categories, looks and bursts.
#include "make_up_tables.h"

#include "src/base/globals.h"

namespace game::makeup {

namespace {

using S = MakeUpScene;
using Row = MakeUpRow;

// Equal to the z-order of the side panel, the towel and the hair layer, so only the order of the
// layout rows puts the thumbnails above those three. One step higher, at 10, they would be level
// with the tool panel and the side arrows, whose rows come earlier, and would be drawn over both.
constexpr int kThumbZ = 9;  // over the side panel, added before them
// Over the face, the tray and the panel; under the tray arrows and the settings menu.
constexpr int kBurstZ = 100;

// The parked column the thumbnails wait in, off the right edge: look n on row (n - 1) % 3.
constexpr std::array<eng::Vec2, 9> kParkedColumn = [] {
  // The lambda is called on the spot and runs while compiling, because the result initialises a
  // constexpr array. The zeros are placeholders: the loop writes all nine places before the array
  // is returned.
  std::array<eng::Vec2, 9> places{};
  // n counts looks from 1, the array from 0. Looks 1, 4 and 7 get row 0, looks 2, 5 and 8 row 1,
  // looks 3, 6 and 9 row 2: look 6, say, goes to places[5] with row (6 - 1) % 3 = 2. Three looks
  // therefore share each parked point, one for each thumbnail page.
  for (int n = 1; n <= 9; ++n)
    places[n - 1] = {kParkedX, kThumbRowY[(n - 1) % 3]};
  return places;
}();

// Thumbnails stand in the parked column, shown; face layers all share one point on the face,
// hidden. Look n shows the family's picture n.
constexpr Family kThumbnails{.first = 1, .count = 9, .places = kParkedColumn, .numbered = true};
// There is no ninth blusher thumbnail picture: the ninth look borrows the second's.
constexpr Family kBlusherThumbnails{
    .first = 1, .count = 9, .places = kParkedColumn, .numbered = true, .borrower = 9, .lent = 2};
// There is no `places` here, so the shared point comes from the `.at` of each layout row that uses
// the family, and the hiding from that row's `.hidden`. A new set of face layers has to give both
// itself.
constexpr Family kFaceLayers{.first = 1, .count = 9, .numbered = true};

// clang-format off
constexpr Row kLayoutRows[] = {
  // Face and frame, in drawing order among equal z-orders.
  {.node = member<&S::background>,       .name = "background",       .picture = "makeup_bg.png",                .at = {384, 512}},
  {.node = member<&S::eyeBackLayer>,     .name = "eyeBackLayer",     .picture = "spasection_eyes_back.png",     .at = {396.049f, 420}},
  {.node = member<&S::eyeLayer>,         .name = "eyeLayer",         .picture = "makeup_eyes_01.png",           .at = {385.996f, 562.916f}},
  {.node = member<&S::character>,        .name = "character",        .picture = "zaffi_makeup_character.png",   .at = {396.049f, 420}},
  {.node = member<&S::eyebrowShadow>,    .name = "eyebrowShadow",    .picture = "makeup_eyebrow_10.png",        .at = {384.998f, 632.802f}, .opacity = 100, .color = {0, 0, 0}},
  {.node = member<&S::teethLayer>,       .name = "teethLayer",       .picture = "teeth_MakeUP.png",             .at = {380.006f, 494.030f}, .hidden = true},
  {.node = member<&S::baseLips>,         .name = "baseLips",         .picture = "makeup_lips.png",              .at = {385.996f, 419.153f}},
  {.node = member<&S::towel>,            .name = "towel",            .picture = "makeup_towel.png",             .at = {386.995f, 780.483f}, .z = 9},
  {.node = member<&S::hairLayer>,        .name = "hairLayer",        .picture = "makeup_hair_01.png",           .at = {397.977f, 482.049f}, .z = 9, .hidden = true},
  {.node = member<&S::toolPanel>,        .name = "toolPanel",        .picture = "makeup_toolpanel.png",         .at = {384, 81},            .z = 10, .control = true},
  {.node = member<&S::sidePanel>,        .name = "sidePanel",        .picture = "side panel.png",               .at = {1200, 531.883f},     .z = 9, .control = true},
  {.node = member<&S::sideUpArrow>,      .name = "sideUpArrow",      .picture = "dressup_up.png",               .at = {1200, 808},          .z = 10, .opacity = 100, .control = true},
  {.node = member<&S::sideDownArrow>,    .name = "sideDownArrow",    .picture = "dressup_down.png",             .at = {1200, 255},          .z = 10, .control = true},

  // Families of nine: later families are drawn over earlier ones, eye shadow lowest, lipstick
  // highest.
  {.node = member<&S::hairThumbs>,       .name = "hairThumbs",       .picture = "makeup_hair_thumb_",           .z = kThumbZ, .family = kThumbnails, .control = true},
  {.node = member<&S::eyeThumbs>,        .name = "eyeThumbs",        .picture = "makeup_eye_thumb_",            .z = kThumbZ, .family = kThumbnails, .control = true},
  {.node = member<&S::eyeShadowThumbs>,  .name = "eyeShadowThumbs",  .picture = "makeup_eyeshadow_thumb_",      .z = kThumbZ, .family = kThumbnails, .control = true},
  {.node = member<&S::eyeShadowLayers>,  .name = "eyeShadowLayers",  .picture = "makeup_eye_shadow_",           .at = {384.998f, 581.890f}, .hidden = true, .family = kFaceLayers},
  {.node = member<&S::eyelinerThumbs>,   .name = "eyelinerThumbs",   .picture = "makeup_eyeliner_thumb_",       .z = kThumbZ, .family = kThumbnails, .control = true},
  {.node = member<&S::eyelinerLayers>,   .name = "eyelinerLayers",   .picture = "makeup_eye_liner_",            .at = {384.000f, 563.915f}, .hidden = true, .family = kFaceLayers},
  {.node = member<&S::eyelashThumbs>,    .name = "eyelashThumbs",    .picture = "makeup_eye_lash_thumb_",       .z = kThumbZ, .family = kThumbnails, .control = true},
  {.node = member<&S::eyelashLayers>,    .name = "eyelashLayers",    .picture = "makeup_eyelash_",              .at = {384.998f, 575.895f}, .hidden = true, .family = kFaceLayers},
  {.node = member<&S::eyebrowThumbs>,    .name = "eyebrowThumbs",    .picture = "makeup_eyebrow_thumb_",        .z = kThumbZ, .family = kThumbnails, .control = true},
  {.node = member<&S::eyebrowLayers>,    .name = "eyebrowLayers",    .picture = "makeup_eyebrow_",              .at = {384.998f, 632.802f}, .hidden = true, .family = kFaceLayers},
  {.node = member<&S::blusherThumbs>,    .name = "blusherThumbs",    .picture = "makeup_blusher_thumb_",        .z = kThumbZ, .family = kBlusherThumbnails, .control = true},
  {.node = member<&S::blusherLayers>,    .name = "blusherLayers",    .picture = "makeup_blusher_",              .at = {384.998f, 455.093f}, .hidden = true, .family = kFaceLayers},
  {.node = member<&S::lipstickThumbs>,   .name = "lipstickThumbs",   .picture = "makeup_lipstik_thumb_",        .z = kThumbZ, .family = kThumbnails, .control = true},
  {.node = member<&S::lipsLayers>,       .name = "lipsLayers",       .picture = "makeup_lips_",                 .at = {385.996f, 419.153f}, .hidden = true, .family = kFaceLayers},

  // Tray arrows, then the desk items; all but page 0's start parked off-screen right.
  {.node = member<&S::pageNextBtn>,      .name = "pageNextBtn",      .picture = "next_btn.png",                 .at = {714, 90},   .z = 1000, .control = true},
  {.node = member<&S::pagePrevBtn>,      .name = "pagePrevBtn",      .picture = "prev_btn.png",                 .at = {55, 90},    .z = 1000, .opacity = 50, .control = true},
  {.node = member<&S::hairDesk>,         .name = "hairDesk",         .picture = "hair_desk.png",                .at = {220, 110},  .z = 10, .control = true},
  {.node = member<&S::eyeDesk>,          .name = "eyeDesk",          .picture = "eye_desk.png",                 .at = {500, 80},   .z = 10, .control = true},
  {.node = member<&S::eyelinerDesk>,     .name = "eyelinerDesk",     .picture = "eyeliner_desk.png",            .at = {1200, 180}, .z = 10, .control = true},
  {.node = member<&S::eyelinerBrush>,    .name = "eyelinerBrush",    .picture = "eye_liner_desk_brush_01.png",  .at = {1200, 145}, .z = 10, .control = true},
  {.node = member<&S::eyeShadowDesk>,    .name = "eyeShadowDesk",    .picture = "eye_shadow.png",               .at = {1200, 100}, .z = 10, .control = true},
  {.node = member<&S::eyeShadowPalette>, .name = "eyeShadowPalette", .picture = "makeup_eyeshadow_desk_01.png", .at = {1200, 125}, .z = 10, .control = true},
  {.node = member<&S::eyelashDesk>,      .name = "eyelashDesk",      .picture = "eyelesh_desk.png",             .at = {1200, 150}, .z = 10, .control = true},
  {.node = member<&S::eyelashBrush>,     .name = "eyelashBrush",     .picture = "desk_brush_01.png",            .at = {1200, 134}, .z = 10, .rotation = 13, .control = true},
  {.node = member<&S::eyebrowDesk>,      .name = "eyebrowDesk",      .picture = "eyebrow_desk.png",             .at = {1200, 100}, .z = 10, .control = true},
  {.node = member<&S::blusherDesk>,      .name = "blusherDesk",      .picture = "makeup_desk.png",              .at = {1200, 90},  .z = 10, .control = true},
  {.node = member<&S::blusherBrush>,     .name = "blusherBrush",     .picture = "makeup_desk_brush_01.png",     .at = {1200, 110}, .z = 10, .control = true},
  {.node = member<&S::lipsDesk>,         .name = "lipsDesk",         .picture = "lips_desk.png",                .at = {1200, 110}, .z = 10, .control = true},
};

// Page 0 never leaves to the right and page 3 never to the left: those places stay unset.
constexpr MakeUpTrayItem kPage0[] = {
  {.node = &S::hairDesk,         .panel = {220, 110}, .parkedLeft = {-780, 110}},
  {.node = &S::eyeDesk,          .panel = {500, 80},  .parkedLeft = {-500, 80}},
};
// Each panel place must equal the rest point of the same item in kOpeningRows or kToolLookRows, or
// a bounce would leave the item beside its place: eyelinerDesk has {215, 105} in both,
// eyelinerBrush {270, 115}. The right-hand places need not match the layout's start. eyelinerDesk
// starts at {1200, 180} and is later parked at {1200, 140}, yet each slide to the panel ends at
// {215, 105}, because the slide is given its end point and not a distance.
constexpr MakeUpTrayItem kPage1[] = {
  {.node = &S::eyelinerDesk,     .panel = {215, 105}, .parkedLeft = {-785, 105}, .parkedRight = {1200, 140}},
  {.node = &S::eyelinerBrush,    .panel = {270, 115}, .parkedLeft = {-721, 115}, .parkedRight = {1200, 115}},
  {.node = &S::eyeShadowDesk,    .panel = {500, 100}, .parkedLeft = {-510, 100}, .parkedRight = {1200, 100}},
  {.node = &S::eyeShadowPalette, .panel = {575, 105}, .parkedLeft = {-405, 105}, .parkedRight = {1200, 105}},
};
// Going left, the three items keep their spacing, as each moves exactly 1000 points: 220 to -780,
// 250 to -750, 545 to -455. Going right they close up, since all end at x 1200 after 980, 950 and
// 655 points in the same time. The y stays at the panel's height both ways, so the slides are
// level.
constexpr MakeUpTrayItem kPage2[] = {
  {.node = &S::eyelashDesk,      .panel = {220, 120}, .parkedLeft = {-780, 120}, .parkedRight = {1200, 120}},
  {.node = &S::eyelashBrush,     .panel = {250, 110}, .parkedLeft = {-750, 110}, .parkedRight = {1200, 110}},
  {.node = &S::eyebrowDesk,      .panel = {545, 120}, .parkedLeft = {-455, 120}, .parkedRight = {1200, 120}},
};
// A forwards turn reads parkedLeft of the page it leaves. Were a fifth page added after this one,
// these three rows would first need that place, or their items would slide to the default point
// instead of off the screen.
constexpr MakeUpTrayItem kPage3[] = {
  {.node = &S::blusherDesk,      .panel = {240, 90},                             .parkedRight = {1200, 90}},
  {.node = &S::blusherBrush,     .panel = {310, 110},                            .parkedRight = {1200, 110}},
  {.node = &S::lipsDesk,         .panel = {545, 110},                            .parkedRight = {1200, 110}},
};

// The next arrow from page p - 1 to p is Remove_Phase_p, the previous arrow from p to p - 1
// Return_Phase_p.
constexpr MakeUpTrayPage kTrayPageRows[] = {
  {.items = kPage0, .categories = {kHair, kEyeColour}},
  {.items = kPage1, .categories = {kEyeliner, kEyeShadow}},
  {.items = kPage2, .categories = {kEyelash, kEyebrow}},
  {.items = kPage3, .categories = {kLipstick, kBlusher}},
};

// One height for each of the three thumbnail rows, highest first. Design y grows upwards, as the
// side arrows show: the up arrow stands at 808, the down arrow at 255.
constexpr std::array<float, 3> kRemoveY = {700, 585, 450};
// Hair's removal leaves its first row higher than the others do.
constexpr std::array<float, 3> kHairRemoveY = {720, 585, 450};

}  // namespace

// Rows must stand in the order of their ids, 1 to 8, because category() picks a row by position
// and does not compare `id`. Swapping two rows would hand one category's thumbnails and page
// counter to the other. The outer braces belong to std::array, the inner ones to the array it
// holds.
const std::array<MakeUpCategory, kCategoryCount> kCategories = {{
  {.id = kHair,      .thumbs = &S::hairThumbs,      .thumbPage = &S::hairThumbPage,      .removeY = kHairRemoveY},  // Show_Hair1..3, remove_Hair
  {.id = kEyeColour, .thumbs = &S::eyeThumbs,       .thumbPage = &S::eyeThumbPage,       .removeY = kRemoveY, .logsUpArrow = true},  // Show_Eyelance1..3, remove_Eyelance
  {.id = kEyeliner,  .thumbs = &S::eyelinerThumbs,  .thumbPage = &S::eyelinerThumbPage,  .removeY = kRemoveY, .logsUpArrow = true},  // Show_EyeLine1..3, remove_EyeLine
  {.id = kEyeShadow, .thumbs = &S::eyeShadowThumbs, .thumbPage = &S::eyeShadowThumbPage, .removeY = kRemoveY, .logsUpArrow = true},  // Show_EyeShadow1..3, remove_eyeshadow
  {.id = kEyelash,   .thumbs = &S::eyelashThumbs,   .thumbPage = &S::eyelashThumbPage,   .removeY = kRemoveY, .logsUpArrow = true},  // Show_EyeLash1..3, remove_eyelesh
  {.id = kEyebrow,   .thumbs = &S::eyebrowThumbs,   .thumbPage = &S::eyebrowThumbPage,   .removeY = kRemoveY, .logsUpArrow = true},  // Show_EyeBrow1..3, remove_Eyebrow
  {.id = kBlusher,   .thumbs = &S::blusherThumbs,   .thumbPage = &S::blusherThumbPage,   .removeY = kRemoveY, .logsUpArrow = true},  // Show_Blush1..3, remove_blush
  // Pages 1 and 2 park the ninth lipstick lower than its row.
  {.id = kLipstick,  .thumbs = &S::lipstickThumbs,  .thumbPage = &S::lipsThumbPage,      .removeY = kRemoveY, .parking = {{{.page = 1, .look = 9, .y = 450}, {.page = 2, .look = 9, .y = 450}}}, .logsUpArrow = true},  // Show_Lips1..3, remove_lips
}};

namespace {

// The first hit area of a row has to be an item of a tray page and also have a layout row:
// activityMap() looks it up in both tables and uses the results without a null check. For eyebrow
// it finds eyebrowDesk on page 2 at {545, 120}. `liveFlag` names the flag of the tray page the
// item lies on, and the page 0 categories have none. `sendsAway` pairs the two categories of one
// page, each naming the other. Eyebrow and lipstick have no `bounced` item here; their desk item
// is itself the tool in kToolLookRows, with its raised and rest points there.
constexpr MakeUpOpening kOpeningRows[] = {
  {.id = kHair,      .hitAreas = {&S::hairDesk},                            .bounced = &S::hairDesk,      .raised = {220, 120}, .rest = {220, 110}, .sendsAway = kEyeColour},
  {.id = kEyeColour, .hitAreas = {&S::eyeDesk},                             .bounced = &S::eyeDesk,       .raised = {500, 90},  .rest = {500, 80},  .sendsAway = kHair},
  {.id = kEyeliner,  .hitAreas = {&S::eyelinerDesk, &S::eyelinerBrush},     .liveFlag = &S::page1Open, .bounced = &S::eyelinerDesk,  .raised = {215, 115}, .rest = {215, 105}, .sendsAway = kEyeShadow},
  {.id = kEyeShadow, .hitAreas = {&S::eyeShadowDesk, &S::eyeShadowPalette}, .liveFlag = &S::page1Open, .bounced = &S::eyeShadowDesk, .raised = {500, 110}, .rest = {500, 100}, .sendsAway = kEyeliner},
  {.id = kEyelash,   .hitAreas = {&S::eyelashDesk, &S::eyelashBrush},       .liveFlag = &S::page2Open, .bounced = &S::eyelashDesk,   .raised = {220, 130}, .rest = {220, 120}, .sendsAway = kEyebrow},
  {.id = kEyebrow,   .hitAreas = {&S::eyebrowDesk},                         .liveFlag = &S::page2Open,                                                               .sendsAway = kEyelash},
  {.id = kBlusher,   .hitAreas = {&S::blusherDesk, &S::blusherBrush},       .liveFlag = &S::page3Open, .bounced = &S::blusherDesk,   .raised = {240, 100}, .rest = {240, 90},  .sendsAway = kLipstick},
  {.id = kLipstick,  .hitAreas = {&S::lipsDesk},                            .liveFlag = &S::page3Open,                                                               .sendsAway = kBlusher},
};

// The bursts greeting a chosen look, their points on the part of the face the look changes;
// each makes new systems, earlier ones play on.
constexpr Row kHairBurst[] = {  // Hair_Particle
  {.node = member<&S::hairParticles>,     .name = "hairParticles",     .picture = "Hair_Plist.plist",      .at = {384, 830},             .z = kBurstZ, .fit = Fit::Height},
};
// Two systems, one to each side of the eye layer's centre at {385.996, 562.916} and almost level
// with it. The blusher's burst uses the same two fields, so sparkleLeft and sparkleRight tell
// which systems were made last, not which category made them.
constexpr Row kEyesBurst[] = {  // Eyes_Particle
  {.node = member<&S::sparkleLeft>,       .name = "sparkleLeft",       .picture = "star_earring.plist",    .at = {280.170f, 561.918f},   .z = kBurstZ, .scale = 1.7f, .fit = Fit::Height},
  {.node = member<&S::sparkleRight>,      .name = "sparkleRight",      .picture = "star_earring.plist",    .at = {496.814f, 561.918f},   .z = kBurstZ, .scale = 1.7f, .fit = Fit::Height},
};
// One point serves three categories because their face layers lie close together: eyeliner at y
// 563.915, eyelash at 575.895, eye shadow at 581.890. Moving it moves the greeting of all three.
constexpr Row kEyeLinerBurst[] = {  // EyeLiner_Particle
  {.node = member<&S::eyelinerParticles>, .name = "eyelinerParticles", .picture = "EyeShadow_Plist.plist", .at = {384, 560},             .z = kBurstZ, .fit = Fit::Height},
};
// The same particle file as the eyeliner's burst, but 60 points higher, near the eyebrow layers at
// y 632.802, and kept in a field of its own.
constexpr Row kEyeBrowBurst[] = {  // EyeBrow_Particle
  {.node = member<&S::eyebrowParticles>,  .name = "eyebrowParticles",  .picture = "EyeShadow_Plist.plist", .at = {384, 620},             .z = kBurstZ, .fit = Fit::Height},
};
// Both cheeks belong to one blusher layer centred at {384.998, 455.093}, so the burst needs two
// points, 135 points to the left of that centre and 115 to the right.
constexpr Row kBlushBurst[] = {  // Blush_Particle
  {.node = member<&S::sparkleLeft>,       .name = "sparkleLeft",       .picture = "star_earring.plist",    .at = {250, 450},             .z = kBurstZ, .scale = 1.7f, .fit = Fit::Height},
  {.node = member<&S::sparkleRight>,      .name = "sparkleRight",      .picture = "star_earring.plist",    .at = {500, 450},             .z = kBurstZ, .scale = 1.7f, .fit = Fit::Height},
};
// The point is the lips layers' own, {385.996, 419.153}, in nearly whole numbers. If the lips move
// in the layout, this row has to be moved by hand.
constexpr Row kLipsBurst[] = {  // Lips_Particle
  {.node = member<&S::lipsParticles>,     .name = "lipsParticles",     .picture = "Lips_Plist.plist",      .at = {386, 420},             .z = kBurstZ, .fit = Fit::Height},
};

// Tool code k is row k - 1. Eye shadow and eyelash greet a look with the eyeliner's burst.
constexpr MakeUpToolLook kToolLookRows[] = {
  {.id = kEyeliner,  .toolCode = 1, .tool = &S::eyelinerBrush,    .raised = {270, 125}, .rest = {270, 115}, .toolPrefix = "eye_liner_desk_brush_",                                       .global = &BRIDGE_EYELINER,  .burst = kEyeLinerBurst, .choice = &S::eyelinerChoice,  .layers = &S::eyelinerLayers},
  {.id = kEyeShadow, .toolCode = 2, .tool = &S::eyeShadowPalette, .raised = {575, 115}, .rest = {575, 105}, .toolPrefix = "makeup_eyeshadow_desk_",                                      .global = &BRIDGE_EYESHADOW, .burst = kEyeLinerBurst, .choice = &S::eyeShadowChoice, .layers = &S::eyeShadowLayers},
  {.id = kEyelash,   .toolCode = 3, .tool = &S::eyelashBrush,     .raised = {250, 120}, .rest = {250, 110}, .toolPrefix = "desk_brush_",                                                 .global = &BRIDGE_EYELESH,   .burst = kEyeLinerBurst, .choice = &S::eyelashChoice,   .layers = &S::eyelashLayers},
  {.id = kEyebrow,   .toolCode = 4, .tool = &S::eyebrowDesk,      .raised = {545, 130}, .rest = {545, 120}, .toolPrefix = "makeup_eyebrow_desk_",   .shadowPrefix = "makeup_eyebrow_", .global = &BRIDGE_EYEBROW,   .burst = kEyeBrowBurst,  .choice = &S::eyebrowChoice,   .layers = &S::eyebrowLayers},
  {.id = kBlusher,   .toolCode = 5, .tool = &S::blusherBrush,     .raised = {310, 120}, .rest = {310, 110}, .toolPrefix = "makeup_desk_brush_",                                          .global = &BRIDGE_BLUZER,    .burst = kBlushBurst,    .choice = &S::blusherChoice,   .layers = &S::blusherLayers},
  {.id = kLipstick,  .toolCode = 6, .tool = &S::lipsDesk,         .raised = {545, 120}, .rest = {545, 110}, .toolPrefix = "makeup_desk_lips_",                                           .global = &BRIDGE_LIPS,      .burst = kLipsBurst,     .choice = &S::lipsChoice,      .layers = &S::lipsLayers},
};

// Hair and eye colour have one face sprite each and no tool, so these rows carry a picture prefix
// where the tool rows carry nine layers and a choice field. Every prefix needs pictures for looks
// 1 to 9, as firstFiles() lists all nine whether or not they are ever chosen. The towel is named
// in the hair row only; it shares z-order 9 with the hair layer.
constexpr MakeUpReleaseLook kReleaseLookRows[] = {
  {.id = kHair,      .layer = &S::hairLayer, .picturePrefix = "makeup_hair_", .hidden = &S::towel, .burst = kHairBurst, .global = &BRIDGE_HAIR},
  {.id = kEyeColour, .layer = &S::eyeLayer,  .picturePrefix = "makeup_eyes_",                      .burst = kEyesBurst, .global = &BRIDGE_EYES},
};
// clang-format on

}  // namespace

// The spans below only view the arrays above, which last as long as the program, so pointers to
// their rows stay good. Their lengths follow the arrays: a row added there needs no count changed
// here. In this one the order matters too, since it decides what is drawn over what at equal
// z-order.
const std::span<const MakeUpRow> kLayout = kLayoutRows;
// The position in this span is the page number that trayPage holds and findItem() reports.
// blusherBrush, for example, is not found on pages 0 to 2 and is met as the second item of page 3,
// so the page given is 3. Pages can't be reordered without changing the page flags named in
// kOpeningRows.
const std::span<const MakeUpTrayPage> kTrayPages = kTrayPageRows;
// activityMap() lists its categories in this order and joins each to its tool by `id`, so a row
// whose id has no tool row gets an empty tool name.
const std::span<const MakeUpOpening> kOpenings = kOpeningRows;
// Ids here run from 3 to 8 beside tool codes 1 to 6, so the id is always the code plus 2; the two
// must not be used for each other. firstFiles() takes nine pictures for each `toolPrefix` and nine
// more for the eyebrow's `shadowPrefix`: 6 * 9 + 9 = 63.
const std::span<const MakeUpToolLook> kToolLooks = kToolLookRows;
// These rows add 2 * 9 = 18 pictures to the tools' 63, so firstFiles() lists 81 look pictures
// besides those of the layout and the frame.
const std::span<const MakeUpReleaseLook> kReleaseLooks = kReleaseLookRows;

// Finds a category's row by its id, the value ITEM_STEP holds while the category is open. The row
// belongs to the table and is not to be deleted.
const MakeUpCategory* category(int id) {
  // Id 0 means that no category is open, so it is an ordinary input and gives null. Without the
  // lower bound it would index before the first row, and without the upper one 9 would index past
  // the last.
  if (id < 1 || id > kCategoryCount) return nullptr;
  // Ids start at 1, so lipstick, 8, is at index 7.
  return &kCategories[id - 1];
}

// Finds the tool row of a category by category id, not by tool code: passing code 3, the eyelash
// tool, would return the eyeliner's row, whose id is 3.
const MakeUpToolLook* toolLook(int id) {
  // The ids are compared because they don't start at the first row's position. Blusher, 7, is met
  // at the fifth row after 3, 4, 5 and 6 have been passed.
  for (const MakeUpToolLook& row : kToolLooks)
    if (row.id == id) return &row;
  // Reached for hair and eye colour, which have no tool, as well as for ids outside the table.
  // Callers must test for null, as activityMap() does before it reads the tool's name.
  return nullptr;
}

}  // namespace game::makeup
