// The spa's rows: layout, tray pages and turns, washing pages, spot tools and eye items.
#include "spa_tables.h"

namespace game::spa {

namespace {

// Design points of pimples 1 to 6. The family starts at 1, so the first place belongs to
// pimples[1]. The order is shared with kHandPlaces, which pimple_show_method reads at pimpleIndex
// − 1: the hand stands about 67 to 72 left of its pimple and 15 to 20 above it. Pimple 1 at {470,
// 617}, for example, has its hand at {401.971, 631.804}. Moving or reordering a pimple here means
// changing the hand's place too, or the squeeze shows beside the wrong spot.
constexpr eng::Vec2 kPimplePlaces[] = {
    {470, 617}, {385, 549}, {445, 473}, {475, 399}, {350, 387}, {290, 459},
};
// One mark for each pimple, in the same order, because pimpleRemoved, pimples and acneShadows
// share the index n. Each mark sits 5 to the left of its pimple at the same height (465 against
// 470 for the first) and one z lower, 8 against 9. The pimple tool's probe is tested against these
// marks and not against the pimples, so these points decide where a squeeze can start as well as
// where the powder works.
constexpr eng::Vec2 kMarkPlaces[] = {
    {465, 617}, {380, 549}, {440, 473}, {470, 399}, {345, 387}, {285, 459},
};
// Ten places for the ten elements of waterDrops. This family starts at 0, unlike the pimples and
// marks, so place i goes with waterDrops[i]. The number of places has to stay equal to the size of
// that array in the scene. The drops start at opacity 0, so they are present but unseen once the
// layout is built.
constexpr eng::Vec2 kDropPlaces[] = {
    {399.075f, 612.93f},  {374.112f, 559.98f},  {392.051f, 521.077f}, {295.227f, 487.146f},
    {441.976f, 476.988f}, {310.139f, 423.173f}, {366.116f, 368.277f}, {433.979f, 379.299f},
    {482.823f, 427.063f}, {497.844f, 494.062f},
};

// clang-format off
constexpr SpaRow kLayoutRows[] = {
  {.node = member<&S::bg>,                  .name = "bg",                  .picture = "spasection_bg.png",               .at = {384, 512}},
  {.node = member<&S::character>,           .name = "character",           .picture = "zaffi_spa_character.png",         .at = {396.049f, 420}},
  {.node = member<&S::lips>,                .name = "lips",                .picture = "spasection_lips.png",             .at = {385.996f, 413.108f}},
  {.node = member<&S::headTowel>,           .name = "headTowel",           .picture = "spasection_head towel.png",       .at = {386.995f, 780.483f}, .z = 9},
  {.node = member<&S::eyes041>,             .name = "eyes041",             .picture = "spasection_eyes_041.png",         .at = {384.998f, 560.887f}, .z = 5},
  {.node = member<&S::eyes042>,             .name = "eyes042",             .picture = "spasection_eyes_042.png",         .at = {384.998f, 560.887f}, .z = 5},
  {.node = member<&S::closeEyes>,           .name = "closeEyes",           .picture = "zaffi_close_eyes.png",            .at = {384.998f, 577.859f}, .z = 5, .hidden = true},
  {.node = member<&S::dirtyFace>,           .name = "dirtyFace",           .picture = "spasection_dirty-face.png",       .at = {385.996f, 499.021f}, .z = 9},
  {.node = member<&S::dirtyFace2>,          .name = "dirtyFace2",          .picture = "Spa_dirty_face_2.png",            .at = {379.008f, 510.003f}, .z = 9, .opacity = 200},
  {.node = member<&S::eyebrow>,             .name = "eyebrow",             .picture = "spasection_eyebrow.png",          .at = {383.001f, 634.798f}, .z = 8},
  {.node = member<&S::cuts>,                .name = "cuts",                .picture = "cut_1.png",                       .at = {304, 645},           .z = 10, .scale = 1.5f, .number = 0},
  {.node = member<&S::cuts>,                .name = "cuts",                .picture = "cut_3.png",                       .at = {233, 653},           .z = 10, .scale = 1.5f, .number = 1},
  {.node = member<&S::cuts>,                .name = "cuts",                .picture = "cut_1.png",                       .at = {269, 651},           .z = 10, .scale = 1.5f, .number = 2},
  {.node = member<&S::cuts>,                .name = "cuts",                .picture = "cut_3.png",                       .at = {289, 631},           .z = 10, .scale = 1.5f, .number = 3},
  {.node = member<&S::cuts>,                .name = "cuts",                .picture = "cut_4.png",                       .at = {470, 645},           .z = 10, .scale = 1.5f, .number = 4},
  {.node = member<&S::cuts>,                .name = "cuts",                .picture = "cut_1.png",                       .at = {544, 647},           .z = 10, .scale = 1.5f, .number = 5},
  {.node = member<&S::cuts>,                .name = "cuts",                .picture = "cut_4.png",                       .at = {503, 650},           .z = 10, .scale = 1.5f, .number = 6},
  {.node = member<&S::cuts>,                .name = "cuts",                .picture = "cut_1.png",                       .at = {514, 638},           .z = 10, .scale = 1.5f, .number = 7},
  {.node = member<&S::soapMask>,            .name = "soapMask",            .picture = "spasection_soap_mask.png",        .at = {384.998f, 557.925f}, .z = 100, .opacity = 0},
  {.node = member<&S::lotionMask1>,         .name = "lotionMask1",         .picture = "spasection_lotion_mask.png",      .at = {384.998f, 557.925f}, .opacity = 0},
  {.node = member<&S::lotionMask2>,         .name = "lotionMask2",         .picture = "spasection_lostion-2_mask.png",   .at = {384.998f, 557.925f}, .opacity = 0},
  {.node = member<&S::lotionMask3>,         .name = "lotionMask3",         .picture = "spasection_lotion-3_mask.png",    .at = {384.998f, 557.925f}, .opacity = 0},
  {.node = member<&S::toolPanel>,           .name = "toolPanel",           .picture = "spasection_toolpanel.png",        .at = {384, 81},            .z = 10, .control = true},
  {.node = member<&S::shopTray>,            .name = "shopTray",            .picture = "shop_tray.png",                   .at = {130, 100},           .z = 10, .control = true},
  {.node = member<&S::soapDown>,            .name = "soapDown",            .picture = "soap_down.png",                   .at = {130, 105},           .z = 10, .control = true},
  {.node = member<&S::soapUp>,              .name = "soapUp",              .picture = "soap_up.png",                     .at = {5000, 5000},         .z = 10, .control = true},
  {.node = member<&S::showerWater1>,        .name = "showerWater1",        .picture = "water_Shower.plist",              .at = {2000, 2000},         .z = 10, .place = Place::AsItStands, .fit = Fit::Width},
  {.node = member<&S::shower1>,             .name = "shower1",             .picture = "spasection_shower.png",           .at = {384, 80},            .z = 10, .control = true},
  {.node = member<&S::showerBack>,          .name = "showerBack",          .picture = "spasection_shower_back.png",      .at = {5000, 5000},         .z = 10, .hidden = true, .control = true},
  {.node = member<&S::towel1>,              .name = "towel1",              .picture = "spasection_towel.png",            .at = {638, 80},            .z = 10, .control = true},
  {.node = member<&S::towelOpen1>,          .name = "towelOpen1",          .picture = "spasection_towel-1.png",          .at = {2000, 2000},         .z = 10, .control = true},
  {.node = member<&S::pageNextBtn>,         .name = "pageNextBtn",         .picture = "next_btn.png",                    .at = {714, 235},           .z = 1000, .control = true},
  {.node = member<&S::pagePrevBtn>,         .name = "pagePrevBtn",         .picture = "prev_btn.png",                    .at = {55, 235},            .z = 1000, .opacity = 50, .control = true},
  {.node = member<&S::lotion1>,             .name = "lotion1",             .picture = "spasection_lotion.png",           .at = {1524, 73.6986f},     .z = 10, .control = true},
  {.node = member<&S::lotionApplier1>,      .name = "lotionApplier1",      .picture = "spasection_lotion_aaply.png",     .at = {1524, 120},          .z = 10, .control = true},
  {.node = member<&S::showerWater2>,        .name = "showerWater2",        .picture = "water_Shower.plist",              .at = {2000, 2000},         .z = 10, .place = Place::AsItStands, .fit = Fit::Width},
  {.node = member<&S::shower2>,             .name = "shower2",             .picture = "spasection_shower.png",           .at = {1524, 90},           .z = 10, .control = true},
  {.node = member<&S::towel2>,              .name = "towel2",              .picture = "spasection_towel.png",            .at = {1524, 80},           .z = 10, .control = true},
  {.node = member<&S::towelOpen2>,          .name = "towelOpen2",          .picture = "spasection_towel-1.png",          .at = {2000, 2000},         .z = 10, .control = true},
  {.node = member<&S::lotion2>,             .name = "lotion2",             .picture = "spasection_lotion-2.png",         .at = {1524, 73.6986f},     .z = 10, .control = true},
  {.node = member<&S::lotionApplier2>,      .name = "lotionApplier2",      .picture = "spasection_lotion-2_applier.png", .at = {1524, 120},          .z = 10, .control = true},
  {.node = member<&S::showerWater3>,        .name = "showerWater3",        .picture = "water_Shower.plist",              .at = {2000, 2000},         .z = 10, .place = Place::AsItStands, .fit = Fit::Width},
  {.node = member<&S::shower3>,             .name = "shower3",             .picture = "spasection_shower.png",           .at = {1524, 90},           .z = 10, .control = true},
  {.node = member<&S::towel3>,              .name = "towel3",              .picture = "spasection_towel.png",            .at = {1524, 80},           .z = 10, .control = true},
  {.node = member<&S::towelOpen3>,          .name = "towelOpen3",          .picture = "spasection_towel-1.png",          .at = {2000, 2000},         .z = 10, .control = true},
  {.node = member<&S::lotion3>,             .name = "lotion3",             .picture = "spasection_lotion_3.png",         .at = {1524, 73.6986f},     .z = 10, .control = true},
  {.node = member<&S::lotionApplier3>,      .name = "lotionApplier3",      .picture = "spasection_lotion-3_applier.png", .at = {1524, 120},          .z = 10, .control = true},
  {.node = member<&S::showerWater4>,        .name = "showerWater4",        .picture = "water_Shower.plist",              .at = {2000, 2000},         .z = 10, .place = Place::AsItStands, .fit = Fit::Width},
  {.node = member<&S::shower4>,             .name = "shower4",             .picture = "spasection_shower.png",           .at = {1524, 90},           .z = 10, .control = true},
  {.node = member<&S::towel4>,              .name = "towel4",              .picture = "spasection_towel.png",            .at = {1524, 80},           .z = 10, .control = true},
  {.node = member<&S::towelOpen4>,          .name = "towelOpen4",          .picture = "spasection_towel-1.png",          .at = {2000, 2000},         .z = 10, .control = true},
  {.node = member<&S::twizzer>,             .name = "twizzer",             .picture = "spasection_twizzer_open.png",     .at = {1524, 100},          .z = 10, .control = true},
  {.node = member<&S::pimpleRemoverOnDesk>, .name = "pimpleRemoverOnDesk", .picture = "pimple_remover_on_desk.png",      .at = {1524, 80},           .z = 10, .control = true},
  {.node = member<&S::pimpleHand>,          .name = "pimpleHand",          .picture = "pimple_hand_02.png",              .at = {5000, 5000},         .z = 10, .control = true},
  {.node = member<&S::cukeTray>,            .name = "cukeTray",            .picture = "cuke_tray.png",                   .at = {1524, 70},           .z = 10, .control = true},
  {.node = member<&S::cuke1>,               .name = "cuke1",               .picture = "spa_cuke.png",                    .at = {1524, 100},          .z = 10, .control = true},
  {.node = member<&S::cuke2>,               .name = "cuke2",               .picture = "spa_cuke.png",                    .at = {1524, 100},          .z = 10, .control = true},
  {.node = member<&S::steamer>,             .name = "steamer",             .picture = "steamer.png",                     .at = {1524, 130},          .z = 10, .control = true},
  {.node = member<&S::smoke>,               .name = "smoke",               .picture = "Smoke.plist",                     .at = {562.681f, 250},      .z = 50, .hidden = true, .fit = Fit::None},
  {.node = member<&S::cukeTake1>,           .name = "cukeTake1",           .picture = "cukeTake.png",                    .at = {270.136f, 550.993f}, .z = 10, .hidden = true},
  {.node = member<&S::cukeTake2>,           .name = "cukeTake2",           .picture = "cukeTake.png",                    .at = {500.857f, 550.993f}, .z = 10, .hidden = true},
  {.node = member<&S::darkspot1>,           .name = "darkspot1",           .picture = "Spa_darkspot_1.png",              .at = {268.19f, 535.961f},  .z = 7},
  {.node = member<&S::darkspot2>,           .name = "darkspot2",           .picture = "Spa_darkspot_2.png",              .at = {500.808f, 534.962f}, .z = 7},
  {.node = member<&S::eyePouch1>,           .name = "eyePouch1",           .picture = "Spa_eye_pouch_1.png",             .at = {268.19f, 520.961f},  .z = 10, .hidden = true},
  {.node = member<&S::eyePouch2>,           .name = "eyePouch2",           .picture = "Spa_eye_pouch_2.png",             .at = {500.808f, 520.962f}, .z = 10, .hidden = true},
  {.node = member<&S::darkspotTray>,        .name = "darkspotTray",        .picture = "Spa_darkspot_tray.png",           .at = {1524, 90},           .z = 10, .control = true},
  {.node = member<&S::darkspotDesk1>,       .name = "darkspotDesk1",       .picture = "Spa_darkspot_desk_1.png",         .at = {1524, 110},          .z = 10, .control = true},
  {.node = member<&S::darkspotDesk2>,       .name = "darkspotDesk2",       .picture = "Spa_darkspot_desk_2.png",         .at = {1524, 110},          .z = 10, .control = true},
  {.node = member<&S::powderDesk>,          .name = "powderDesk",          .picture = "Spa_powder_desk.png",             .at = {1524, 120},          .z = 10, .control = true},
  {.node = member<&S::powderBrush>,         .name = "powderBrush",         .picture = "Spa_powder_brush.png",            .at = {1524, 117},          .z = 10, .control = true},
  {.node = member<&S::dottSprite>,          .name = "dottSprite",          .picture = "dott_sprite.png",                 .at = {50000, 5000},        .z = -1},
  {.node = member<&S::pimpleDott>,          .name = "pimpleDott",          .picture = "pimple_dott.png",                 .at = {10000, 10000},       .z = -1, .place = Place::AsItStands},
  {.node = member<&S::twizzerDott>,         .name = "twizzerDott",         .picture = "pimple_dott.png",                 .at = {10000, 10000},       .z = -1, .place = Place::AsItStands},
  {.node = member<&S::cukeDott1>,           .name = "cukeDott1",           .picture = "pimple_dott_2.png",               .at = {318.136f, 527.993f}, .z = -1},
  {.node = member<&S::cukeDott2>,           .name = "cukeDott2",           .picture = "pimple_dott_2.png",               .at = {465.857f, 527.993f}, .z = -1},
  {.node = member<&S::pouchDott1>,          .name = "pouchDott1",          .picture = "pimple_dott.png",                 .at = {261.201f, 499.021f}, .z = -1},
  {.node = member<&S::pouchDott2>,          .name = "pouchDott2",          .picture = "pimple_dott.png",                 .at = {481.839f, 502.016f}, .z = -1},
  {.node = member<&S::watchMain>,           .name = "watchMain",           .picture = "Spa_watch_main.png",              .at = {665, 755},           .z = 20, .scale = 0.9f, .hidden = true},
  {.node = member<&S::watchSecond>,         .name = "watchSecond",         .picture = "Spa_watch_second.png",            .at = {667, 752},           .z = 20, .scale = 0.9f, .hidden = true, .anchor = {0.5f, 0}},
  {.node = member<&S::watchCenter>,         .name = "watchCenter",         .picture = "Spa_watch_center.png",            .at = {665, 755},           .z = 22, .scale = 0.9f, .hidden = true},
  {.node = member<&S::pimples>,             .name = "pimples",             .picture = "pimple_01.png",                                               .z = 9, .family = {.first = 1, .places = kPimplePlaces}},
  {.node = member<&S::acneShadows>,         .name = "acneShadows",         .picture = "acne_shadow.png",                                             .z = 8, .family = {.first = 1, .places = kMarkPlaces}},
  {.node = member<&S::waterDrops>,          .name = "waterDrops",          .picture = "water.png",                                                   .z = 9, .opacity = 0, .family = {.first = 0, .places = kDropPlaces}},
};

// Round on a squeezed screen too: both take the scale of the height.
constexpr SpaRow kCleanStarRows[] = {
  {.node = member<&S::cleanStars>, .name = "cleanStars", .picture = "Clean Stars.plist", .at = {384, 490}, .z = 100, .fit = Fit::Height},
};
// The same effect file, point and fit as the clean stars, but at z 600 instead of 100 and held in
// a member of its own. With separate members, neither burst overwrites the pointer to the other.
constexpr SpaRow kSteamStarRows[] = {
  {.node = member<&S::steamStars>, .name = "steamStars", .picture = "Clean Stars.plist", .at = {384, 490}, .z = 600, .fit = Fit::Height},
};
// clang-format on

constexpr const char* kKeptPictureFiles[] = {
    "magnifyer.png", "pimple_hand_01.png", "spasection_twizzer_close.png",
    "pimple_01.png", "pimple_02.png",      "pimple_03.png",
    "pimple_04.png", "pimple_05.png",
};

// The lotion appliers' rest on the panel, to which they slide home.
constexpr eng::Vec2 kApplierRest{200, 120};

// clang-format off
constexpr EyeItem kEyeItemRows[] = {
  {.set = 0, .item = &S::cuke1,         .target = &S::cukeDott1,  .onFace = &S::cukeTake1, .rest = {180, 100}, .afterwards = {215, 100}},  // flowerMethod1
  {.set = 0, .item = &S::cuke2,         .target = &S::cukeDott2,  .onFace = &S::cukeTake2, .rest = {280, 100}, .afterwards = {245, 80}},   // flowerMethod2
  {.set = 1, .item = &S::darkspotDesk1, .target = &S::pouchDott1, .onFace = &S::eyePouch1, .rest = {150, 105}, .afterwards = {215, 100}},  // PouchMethod1
  {.set = 1, .item = &S::darkspotDesk2, .target = &S::pouchDott2, .onFace = &S::eyePouch2, .rest = {250, 105}, .afterwards = {245, 80}},   // PouchMethod2
};

// The right dark circle falls to the left slice's x: it drifts across as it drops.
constexpr EyeSet kEyeSetRows[] = {
  {.page = 6, .items = {0, 1}, .done = &S::cucumbersDone,                           // clockMethod, flowerRemove
   .falls = {{{.node = &S::cukeTake1, .xOf = &S::cukeTake1}, {.node = &S::cukeTake2, .xOf = &S::cukeTake2}}}},
  {.page = 7, .closesEyesOnMove = true, .items = {2, 3}, .done = &S::darkSpotsDone,  // PouchclockMethod, PouchRemove
   .falls = {{{.node = &S::eyePouch1, .xOf = &S::cukeTake1}, {.node = &S::eyePouch2, .xOf = &S::cukeTake2},
              {.node = &S::darkspot1, .xOf = &S::cukeTake1}, {.node = &S::darkspot2, .xOf = &S::cukeTake1}}}},
};

// Page 1 never leaves to the right and page 7 never to the left: those places stay unset.
constexpr SpaTrayItem kPage1[] = {
  {.node = &S::shopTray,            .panel = {130, 100},             .parkedLeft = {-500, 100}},
  {.node = &S::soapDown,            .panel = {130, 105},             .parkedLeft = {-500, 95}},
  {.node = &S::shower1,             .panel = {384, 80},              .parkedLeft = {-500, 80}},
  {.node = &S::towel1,              .panel = {638, 80},              .parkedLeft = {-500, 80}},
};
// The items start in kLayout at x 1524, the same x as their right parking place, so the page
// begins out of view on the right. The applier takes its panel place from kApplierRest, which is
// also the rest in kLotion1. The tray and the rub tool therefore agree on where it lies; with two
// separate numbers it would come home to one spot and be laid out by a page turn at another.
constexpr SpaTrayItem kPage2[] = {
  {.node = &S::lotion1,             .panel = {130, 90},              .parkedLeft = {-500, 90},  .parkedRight = {1524, 90}},
  {.node = &S::lotionApplier1,      .panel = kApplierRest,           .parkedLeft = {-500, 120}, .parkedRight = {1524, 120}},
  {.node = &S::shower2,             .panel = {384, 80},              .parkedLeft = {-500, 80},  .parkedRight = {1524, 80}},
  {.node = &S::towel2,              .panel = {638, 80},              .parkedLeft = {-500, 80},  .parkedRight = {1524, 80}},
};
// The four slots are those of page 2, with other sprites in them. Only what lies on the panel has
// a row: showerWater3 and towelOpen3 belong to the tools in use, start at {2000, 2000} and have no
// tray place. A new tool needs a row here to travel with its page.
constexpr SpaTrayItem kPage3[] = {
  {.node = &S::lotion2,             .panel = {130, 90},              .parkedLeft = {-500, 90},  .parkedRight = {1524, 90}},
  {.node = &S::lotionApplier2,      .panel = kApplierRest,           .parkedLeft = {-500, 120}, .parkedRight = {1524, 120}},
  {.node = &S::shower3,             .panel = {384, 80},              .parkedLeft = {-500, 80},  .parkedRight = {1524, 80}},
  {.node = &S::towel3,              .panel = {638, 80},              .parkedLeft = {-500, 80},  .parkedRight = {1524, 80}},
};
// The right parking place is x 1536 here, while kLayout starts these items at 1524. An item that
// has been shown and has left to the right thus rests 12 further out than it began. Both are far
// beyond the panel, whose centre is at 384, so code should not compare an item's x with one fixed
// number to learn whether it is parked.
constexpr SpaTrayItem kPage4[] = {
  {.node = &S::lotion3,             .panel = {130, 90},              .parkedLeft = {-500, 90},  .parkedRight = {1536, 90}},
  {.node = &S::lotionApplier3,      .panel = kApplierRest,           .parkedLeft = {-500, 120}, .parkedRight = {1536, 120}},
  {.node = &S::shower4,             .panel = {384, 80},              .parkedLeft = {-500, 80},  .parkedRight = {1536, 80}},
  {.node = &S::towel4,              .panel = {638, 80},              .parkedLeft = {-500, 80},  .parkedRight = {1536, 80}},
};
// kTweezersRest is also where tweezersEnded slides the tweezers over 0.3 seconds, so a released
// tool and a turned page end at the same spot. pimpleHand has no row: while the pimple tool is
// used the desk sprite is only hidden in its place and the hand follows the finger, then goes back
// to {5000, 5000}.
constexpr SpaTrayItem kPage5[] = {
  {.node = &S::twizzer,             .panel = kTweezersRest,          .parkedLeft = {-500, 80},  .parkedRight = {1536, 80}},
  {.node = &S::pimpleRemoverOnDesk, .panel = {570, 100},             .parkedLeft = {-500, 100}, .parkedRight = {1536, 100}},
};
// The cucumbers' panel places are read from kEyeItemRows, so that table must stand before this
// one, and its first two rows must remain the cucumbers. They rest at x 180 and 280, which puts
// the tray's centre, 230, midway between them. Moving the tray alone would leave the slices off
// centre.
constexpr SpaTrayItem kPage6[] = {
  {.node = &S::cukeTray,            .panel = {230, 100},             .parkedLeft = {-500, 100}, .parkedRight = {1524, 100}},
  {.node = &S::cuke1,               .panel = kEyeItemRows[0].rest,   .parkedLeft = {-500, 100}, .parkedRight = {1524, 100}},
  {.node = &S::cuke2,               .panel = kEyeItemRows[1].rest,   .parkedLeft = {-500, 100}, .parkedRight = {1524, 100}},
  {.node = &S::steamer,             .panel = kSteamerRest,           .parkedLeft = {-500, 125}, .parkedRight = {1524, 125}},
};
// The creams take their rests from rows 2 and 3 of kEyeItemRows, x 150 and 250, on either side of
// the tray's centre at 200. The brush uses kBrushRest, the same point to which powderEnded returns
// it. The powder desk has its own row because it stays on the panel while the brush is moved.
constexpr SpaTrayItem kPage7[] = {
  {.node = &S::darkspotTray,        .panel = {200, 90},                                         .parkedRight = {1524, 90}},
  {.node = &S::darkspotDesk1,       .panel = kEyeItemRows[2].rest,                              .parkedRight = {1524, 105}},
  {.node = &S::darkspotDesk2,       .panel = kEyeItemRows[3].rest,                              .parkedRight = {1524, 105}},
  {.node = &S::powderDesk,          .panel = {560, 120},                                        .parkedRight = {1524, 120}},
  {.node = &S::powderBrush,         .panel = kBrushRest,                                        .parkedRight = {1524, 90}},
};

// Rows stand in page order, so page n is at index n − 1. The first four pages also name the mask
// on the face that belongs to them, which has parking places of its own at its usual height of
// 557.925. Page 4's mask has x −500 on both sides, so it is parked on the left whichever way the
// page leaves. Pages 5 to 7 name no layer, and code that reads faceLayer has to allow for that.
constexpr SpaTrayPage kTrayPageRows[] = {
  {.items = kPage1, .faceLayer = &S::soapMask,    .layerParkedLeft = {-500, 557.925f}},
  {.items = kPage2, .faceLayer = &S::lotionMask1, .layerParkedLeft = {-500, 557.925f}, .layerParkedRight = {1385, 557.925f}},
  {.items = kPage3, .faceLayer = &S::lotionMask2, .layerParkedLeft = {-500, 557.925f}, .layerParkedRight = {1385, 557.925f}},
  {.items = kPage4, .faceLayer = &S::lotionMask3, .layerParkedLeft = {-500, 557.925f}, .layerParkedRight = {-500, 557.925f}},
  {.items = kPage5},
  {.items = kPage6},
  {.items = kPage7},
};

// Ties the cucumbers to the flag that tells whether they have been used, the same cucumbersDone
// that the first row of kEyeSetRows names. The page turns keep this object's address, so it has to
// live as long as they do, which a constant at namespace scope does.
constexpr UsedPair kCucumbers{.done = &S::cucumbersDone, .first = &S::cuke1, .second = &S::cuke2};
// The creams' counterpart, tied to darkSpotsDone. Its two sprites are those of rows 2 and 3 in
// kEyeItemRows, so replacing a cream means changing it in both places.
constexpr UsedPair kCreams{.done = &S::darkSpotsDone, .first = &S::darkspotDesk1, .second = &S::darkspotDesk2};

// Seven pages give six forward turns: index i leads from page i + 1 to page i + 2. The used pair
// is named on the turn that arrives at its page, so 5 to 6 carries the cucumbers and 6 to 7 the
// creams. The turn 6 to 7 names only the creams, although the cucumbers' page is the one being
// left.
constexpr SpaPageTurn kNextTurnRows[] = {
  {.from = 1, .to = 2},                       // Remove_Phase_1
  {.from = 2, .to = 3},                       // Remove_Phase_2
  {.from = 3, .to = 4},                       // Remove_Phase_3
  {.from = 4, .to = 5},                       // Remove_Phase_3_1
  {.from = 5, .to = 6, .used = &kCucumbers},  // Remove_Phase_4
  {.from = 6, .to = 7, .used = &kCreams},     // Remove_Phase_5
};
// The backward turns stand so that the same index undoes the forward turn: index 4 is 5 to 6 in
// the table above and 6 to 5 here. The used pair is therefore on the turn that leaves its page,
// not on the one that arrives. A turn inserted in one table needs its partner at the same index in
// the other.
constexpr SpaPageTurn kPreviousTurnRows[] = {
  {.from = 2, .to = 1},                       // Return_Phase_1
  {.from = 3, .to = 2},                       // Return_Phase_2
  {.from = 4, .to = 3},                       // Return_Phase_3
  {.from = 5, .to = 4},                       // Return_Phase_3_1
  {.from = 6, .to = 5, .used = &kCucumbers},  // Return_Phase_4
  {.from = 7, .to = 6, .used = &kCreams},     // Return_Phase_5
};

// The soap's differences from the lotions are columns of these rows.
constexpr WashRub kSoap{.code = 1, .area = &S::soapDown, .inHand = &S::soapUp, .leftBehind = &S::soapDown, .rest = {50000, 50000}};
// Two touch areas lead to one tool: the bottle and the applier both count, but only the applier is
// carried. No sprite is named as left behind, since the bottle keeps its place by itself. The soap
// differs: its bar in the hand is a second sprite, sent to {50000, 50000} when not in use, so it
// has no place on the panel to slide back to.
constexpr WashRub kLotion1{.code = 4,   .area = &S::lotion1, .areaToo = &S::lotionApplier1, .inHand = &S::lotionApplier1, .jumpsToFinger = true, .keepsPage = true, .rest = kApplierRest, .slidesHome = true};
// The code is the value heldTool takes while this tool is dragged. One int covers the washing and
// the spot tools together, so a code may occur only once across both tables, and 0 is taken to
// mean that nothing is held.
constexpr WashRub kLotion2{.code = 7,   .area = &S::lotion2, .areaToo = &S::lotionApplier2, .inHand = &S::lotionApplier2, .jumpsToFinger = true, .keepsPage = true, .rest = kApplierRest, .slidesHome = true};
// The codes of the first three washing pages start at 1, 4 and 7, but this page starts at 101, and
// 100 is the pimple tool. A code can therefore not be worked out from the page number; it has to
// be looked up in the rows.
constexpr WashRub kLotion3{.code = 101, .area = &S::lotion3, .areaToo = &S::lotionApplier3, .inHand = &S::lotionApplier3, .jumpsToFinger = true, .keepsPage = true, .rest = kApplierRest, .slidesHome = true};

// The index is the row that the washing methods take, the page minus 1. Each row joins a page's
// mask, its done flag and its three tools; page 2, for example, has codes 4, 5 and 6 for lotion,
// shower and towel. The mask must be the one kTrayPageRows gives the same page, or the tools would
// work on one layer while the tray moves another. Each shower has a sound flag and id of its own,
// so that one loop can be stopped without losing track of the others.
constexpr WashPage kWashPageRows[] = {
  {.page = 1, .layer = &S::soapMask,    .done = &S::soapMaskDone,    .rub = kSoap,
   .shower = {.code = 2,   .shower = &S::shower1, .water = &S::showerWater1,                         .soundOn = &S::showerSoundOn1, .soundId = &S::showerSoundId1},
   .towel  = {.code = 3,   .towel = &S::towel1, .inHand = &S::towelOpen1, .fallY = -1000}},
  {.page = 2, .layer = &S::lotionMask1, .done = &S::lotionMask1Done, .rub = kLotion1,
   .shower = {.code = 5,   .shower = &S::shower2, .water = &S::showerWater2, .hidesOpenEyes = true, .soundOn = &S::showerSoundOn2, .soundId = &S::showerSoundId2},
   .towel  = {.code = 6,   .towel = &S::towel2, .inHand = &S::towelOpen2, .fallY = -600}},
  {.page = 3, .layer = &S::lotionMask2, .done = &S::lotionMask2Done, .rub = kLotion2,
   .shower = {.code = 8,   .shower = &S::shower3, .water = &S::showerWater3,                         .soundOn = &S::showerSoundOn3, .soundId = &S::showerSoundId3},
   .towel  = {.code = 9,   .towel = &S::towel3, .inHand = &S::towelOpen3, .fallY = -600}},
  {.page = 4, .layer = &S::lotionMask3, .done = &S::lotionMask3Done, .rub = kLotion3,
   .shower = {.code = 102, .shower = &S::shower4, .water = &S::showerWater4,                         .soundOn = &S::showerSoundOn4, .soundId = &S::showerSoundId4},
   .towel  = {.code = 103, .towel = &S::towel4, .inHand = &S::towelOpen4, .fallY = -600}},
};

// On page 7 the creams are tested before the powder brush.
constexpr SpotTool kSpotToolRows[] = {
  {.code = 999, .page = 5, .area = &S::twizzer,             .raised = &S::twizzer,    .kind = ToolKind::Tweezers,              .probe = kTweezersProbe, .aim = "cuts[0]"},
  {.code = 100, .page = 5, .area = &S::pimpleRemoverOnDesk, .raised = &S::pimpleHand, .kind = ToolKind::PimpleTool,            .probe = kPimpleProbe,   .aim = "acneShadows[1]"},
  {.code = 11,  .page = 6, .area = &S::cuke1,               .closesEyes = true,       .kind = ToolKind::EyeItem,    .row = 0,                          .aim = "cukeDott1"},
  {.code = 12,  .page = 6, .area = &S::cuke2,               .closesEyes = true,       .kind = ToolKind::EyeItem,    .row = 1,                          .aim = "cukeDott2"},
  {.code = 13,  .page = 6, .area = &S::steamer,             .raised = &S::steamer,    .kind = ToolKind::Steamer,                                        .aim = "dirtyFace2"},
  {.code = 14,  .page = 7, .area = &S::darkspotDesk1,       .closesEyes = true,       .kind = ToolKind::EyeItem,    .row = 2,                          .aim = "pouchDott1"},
  {.code = 15,  .page = 7, .area = &S::darkspotDesk2,       .closesEyes = true,       .kind = ToolKind::EyeItem,    .row = 3,                          .aim = "pouchDott2"},
  {.code = 16,  .page = 7, .area = &S::powderBrush,         .areaToo = &S::powderDesk, .raised = &S::powderBrush, .kind = ToolKind::Powder, .probe = kPowderProbe, .aim = "acneShadows[1]"},
};
// clang-format on

}  // namespace

// These spans are views: they own nothing and stay valid because the arrays behind them last for
// the whole program. They are set up at compile time, so other files may read them even during
// their own static initialisation. A const at namespace scope is private to its file unless it was
// declared extern before, so a new table needs such a declaration in the header as well.
const std::span<const SpaRow> kLayout = kLayoutRows;
// Kept apart from kLayout because the burst is not part of the face's first build: powderMoved
// calls ParticalCleanStars only when the last of the six marks has faded. It has a single row, but
// has the same type as the layout.
const std::span<const SpaRow> kCleanStars = kCleanStarRows;
// A separate span from the clean stars, although the two rows are nearly alike, so each effect can
// be built without the other.
const std::span<const SpaRow> kSteamStars = kSteamStarRows;
// Pictures that come up during play, such as the magnifier, the squeezing hand and the closed
// tweezers. Apart from pimple_01.png, no layout row names them. squeezeFrames builds the names
// pimple_01.png to pimple_05.png itself, so a frame added there has to be added to this list by
// hand.
const std::span<const char* const> kKeptPictures = kKeptPictureFiles;
// Pages count from 1 and the span from 0, so trayPage 7 is index 6. The pages differ in length:
// page 5 has two items, page 7 has five and the others four, so loops must take the count from the
// page's own items.
const std::span<const SpaTrayPage> kTrayPages = kTrayPageRows;
// Valid indexes are 0 to 5, while pageCounter can reach 6. A span does not check its index, so the
// last page has to be ruled out before a forward turn is looked up.
const std::span<const SpaPageTurn> kNextTurns = kNextTurnRows;
// The turn that leaves page p is at index p − 2: page 7 is index 5 and page 2 is index 0. Page 1
// has no entry, and must be ruled out before the lookup.
const std::span<const SpaPageTurn> kPreviousTurns = kPreviousTurnRows;
// Only pages 1 to 4 have an entry, so trayPage − 1 is a valid index here only on those pages. The
// rows hold pointers to members and not sprites, which lets one set of washing methods serve all
// four pages and keeps the table free of any particular scene.
const std::span<const WashPage> kWashPages = kWashPageRows;
// Row order matters where touch areas can overlap, as the creams come before the brush on page 7.
// For eye items, row is the index into kEyeItems; the other tools have one row each and their
// methods ignore the number. The probe offsets are the constants that the tools' move methods add
// to the touch, so a working point derived from this table agrees with what the tools really test.
// The aim of the pimple tool and the brush is acneShadows[1] because that array starts at 1.
const std::span<const SpotTool> kSpotTools = kSpotToolRows;
// The index is the item number that eyeItemMoved, eyeItemEnded and layOnEye take, so the order is
// fixed: 0 and 1 make set 0, 2 and 3 make set 1. The tray pages, the spot tools and the sets all
// refer to these rows by number, and a row inserted in the middle would shift every one of them.
const std::span<const EyeItem> kEyeItems = kEyeItemRows;
// Indexed by the set number given to runWatch and takeOffEyes. The cucumbers' set drops two
// sprites, the creams' set four, since the dark circles go with the creams. The creams borrow
// their x from the cucumber slices: eyePouch1 at 268.19 falls towards 270.136. The slices' sprites
// must therefore exist, and keep a sensible x, even when the player has never used the cucumbers.
const std::span<const EyeSet> kEyeSets = kEyeSetRows;

}  // namespace game::spa
