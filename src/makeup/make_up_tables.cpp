// The make-up scene's rows: layout, families, categories, tray pages, looks and bursts.
#include "make_up_tables.h"

#include "src/base/globals.h"

namespace game::makeup {

using S = MakeUpScene;

// clang-format off

// Face and frame, in drawing order among equal z-orders.
const std::array<MakeUpSpriteRow, 13> kFaceRows = {{
    {&S::background,    "background",    "makeup_bg.png",              {384, 512},             0},
    {&S::eyeBackLayer,  "eyeBackLayer",  "spasection_eyes_back.png",   {396.049f, 420},        0},
    {&S::eyeLayer,      "eyeLayer",      "makeup_eyes_01.png",         {385.996f, 562.916f},   0},
    {&S::character,     "character",     "zaffi_makeup_character.png", {396.049f, 420},        0},
    {&S::eyebrowShadow, "eyebrowShadow", "makeup_eyebrow_10.png",      {384.998f, 632.802f},   0,
     {.opacity = 100, .black = true}},
    {&S::teethLayer,    "teethLayer",    "teeth_MakeUP.png",           {380.006f, 494.030f},   0,
     {.visible = false}},
    {&S::baseLips,      "baseLips",      "makeup_lips.png",            {385.996f, 419.153f},   0},
    {&S::towel,         "towel",         "makeup_towel.png",           {386.995f, 780.483f},   9},
    {&S::hairLayer,     "hairLayer",     "makeup_hair_01.png",         {397.977f, 482.049f},   9,
     {.visible = false}},
    {&S::toolPanel,     "toolPanel",     "makeup_toolpanel.png",       {384, 81},              10},
    {&S::sidePanel,     "sidePanel",     "side panel.png",             {1200, 531.883f},       9},
    {&S::sideUpArrow,   "sideUpArrow",   "dressup_up.png",             {1200, 808},            10,
     {.opacity = 100}},
    {&S::sideDownArrow, "sideDownArrow", "dressup_down.png",           {1200, 255},            10},
}};

// Later families are drawn over earlier ones: eye shadow lowest, lipstick highest.
const std::array<MakeUpFamily, 14> kFamilies = {{
    {&S::hairThumbs,      "hairThumbs",      "makeup_hair_thumb_",      true},
    {&S::eyeThumbs,       "eyeThumbs",       "makeup_eye_thumb_",       true},
    {&S::eyeShadowThumbs, "eyeShadowThumbs", "makeup_eyeshadow_thumb_", true},
    {&S::eyeShadowLayers, "eyeShadowLayers", "makeup_eye_shadow_",      false, {384.998f, 581.890f}},
    {&S::eyelinerThumbs,  "eyelinerThumbs",  "makeup_eyeliner_thumb_",  true},
    {&S::eyelinerLayers,  "eyelinerLayers",  "makeup_eye_liner_",       false, {384.000f, 563.915f}},
    {&S::eyelashThumbs,   "eyelashThumbs",   "makeup_eye_lash_thumb_",  true},
    {&S::eyelashLayers,   "eyelashLayers",   "makeup_eyelash_",         false, {384.998f, 575.895f}},
    {&S::eyebrowThumbs,   "eyebrowThumbs",   "makeup_eyebrow_thumb_",   true},
    {&S::eyebrowLayers,   "eyebrowLayers",   "makeup_eyebrow_",         false, {384.998f, 632.802f}},
    // There is no ninth blusher thumbnail picture: the ninth look borrows the second's.
    {&S::blusherThumbs,   "blusherThumbs",   "makeup_blusher_thumb_",   true,  {}, 9, 2},
    {&S::blusherLayers,   "blusherLayers",   "makeup_blusher_",         false, {384.998f, 455.093f}},
    {&S::lipstickThumbs,  "lipstickThumbs",  "makeup_lipstik_thumb_",   true},
    {&S::lipsLayers,      "lipsLayers",      "makeup_lips_",            false, {385.996f, 419.153f}},
}};

// Tray arrows, then the desk items; all but page 0's start parked off-screen right.
const std::array<MakeUpSpriteRow, 14> kTrayRows = {{
    {&S::pageNextBtn,      "pageNextBtn",      "next_btn.png",                 {714, 90},   1000},
    {&S::pagePrevBtn,      "pagePrevBtn",      "prev_btn.png",                 {55, 90},    1000,
     {.opacity = 50}},
    {&S::hairDesk,         "hairDesk",         "hair_desk.png",                {220, 110},  10},
    {&S::eyeDesk,          "eyeDesk",          "eye_desk.png",                 {500, 80},   10},
    {&S::eyelinerDesk,     "eyelinerDesk",     "eyeliner_desk.png",            {1200, 180}, 10},
    {&S::eyelinerBrush,    "eyelinerBrush",    "eye_liner_desk_brush_01.png",  {1200, 145}, 10},
    {&S::eyeShadowDesk,    "eyeShadowDesk",    "eye_shadow.png",               {1200, 100}, 10},
    {&S::eyeShadowPalette, "eyeShadowPalette", "makeup_eyeshadow_desk_01.png", {1200, 125}, 10},
    {&S::eyelashDesk,      "eyelashDesk",      "eyelesh_desk.png",             {1200, 150}, 10},
    {&S::eyelashBrush,     "eyelashBrush",     "desk_brush_01.png",            {1200, 134}, 10,
     {.rotation = 13}},
    {&S::eyebrowDesk,      "eyebrowDesk",      "eyebrow_desk.png",             {1200, 100}, 10},
    {&S::blusherDesk,      "blusherDesk",      "makeup_desk.png",              {1200, 90},  10},
    {&S::blusherBrush,     "blusherBrush",     "makeup_desk_brush_01.png",     {1200, 110}, 10},
    {&S::lipsDesk,         "lipsDesk",         "lips_desk.png",                {1200, 110}, 10},
}};

constexpr std::array<float, 3> kRemoveY = {700, 585, 450};
// Hair's removal leaves its first row higher than the others do.
constexpr std::array<float, 3> kHairRemoveY = {720, 585, 450};

const std::array<MakeUpCategory, kCategoryCount> kCategories = {{
    {kHair,      &S::hairThumbs,      &S::hairThumbPage,
     {&S::Show_Hair1, &S::Show_Hair2, &S::Show_Hair3},                kHairRemoveY, {}, false},
    {kEyeColour, &S::eyeThumbs,       &S::eyeThumbPage,
     {&S::Show_Eyelance1, &S::Show_Eyelance2, &S::Show_Eyelance3},    kRemoveY, {}, true},
    {kEyeliner,  &S::eyelinerThumbs,  &S::eyelinerThumbPage,
     {&S::Show_EyeLine1, &S::Show_EyeLine2, &S::Show_EyeLine3},       kRemoveY, {}, true},
    {kEyeShadow, &S::eyeShadowThumbs, &S::eyeShadowThumbPage,
     {&S::Show_EyeShadow1, &S::Show_EyeShadow2, &S::Show_EyeShadow3}, kRemoveY, {}, true},
    {kEyelash,   &S::eyelashThumbs,   &S::eyelashThumbPage,
     {&S::Show_EyeLash1, &S::Show_EyeLash2, &S::Show_EyeLash3},       kRemoveY, {}, true},
    {kEyebrow,   &S::eyebrowThumbs,   &S::eyebrowThumbPage,
     {&S::Show_EyeBrow1, &S::Show_EyeBrow2, &S::Show_EyeBrow3},       kRemoveY, {}, true},
    {kBlusher,   &S::blusherThumbs,   &S::blusherThumbPage,
     {&S::Show_Blush1, &S::Show_Blush2, &S::Show_Blush3},             kRemoveY, {}, true},
    // Pages 1 and 2 park the ninth lipstick lower than its row.
    {kLipstick,  &S::lipstickThumbs,  &S::lipsThumbPage,
     {&S::Show_Lips1, &S::Show_Lips2, &S::Show_Lips3},                kRemoveY,
     {{{1, 9, 450}, {2, 9, 450}}}, true},
}};

const std::array<MakeUpOpening, kCategoryCount> kOpenings = {{
    {kHair,      {&S::hairDesk},                            nullptr,
     &S::hairDesk,      {220, 120}, {220, 110}, &S::remove_Eyelance},
    {kEyeColour, {&S::eyeDesk},                             nullptr,
     &S::eyeDesk,       {500, 90},  {500, 80},  &S::remove_Hair},
    {kEyeliner,  {&S::eyelinerDesk, &S::eyelinerBrush},     &S::page1Open,
     &S::eyelinerDesk,  {215, 115}, {215, 105}, &S::remove_eyeshadow},
    {kEyeShadow, {&S::eyeShadowDesk, &S::eyeShadowPalette}, &S::page1Open,
     &S::eyeShadowDesk, {500, 110}, {500, 100}, &S::remove_EyeLine},
    {kEyelash,   {&S::eyelashDesk, &S::eyelashBrush},       &S::page2Open,
     &S::eyelashDesk,   {220, 130}, {220, 120}, &S::remove_Eyebrow},
    {kEyebrow,   {&S::eyebrowDesk},                         &S::page2Open,
     nullptr,           {},         {},         &S::remove_eyelesh},
    {kBlusher,   {&S::blusherDesk, &S::blusherBrush},       &S::page3Open,
     &S::blusherDesk,   {240, 100}, {240, 90},  &S::remove_lips},
    {kLipstick,  {&S::lipsDesk},                            &S::page3Open,
     nullptr,           {},         {},         &S::remove_blush},
}};

// Tool code k is row k - 1.
const std::array<MakeUpToolLook, 6> kToolLooks = {{
    {kEyeliner,  1, &S::eyelinerBrush,    {270, 125}, {270, 115}, "eye_liner_desk_brush_",  nullptr,
     &BRIDGE_EYELINER,  &S::EyeLiner_Particle, &S::eyelinerChoice,  &S::eyelinerLayers},
    {kEyeShadow, 2, &S::eyeShadowPalette, {575, 115}, {575, 105}, "makeup_eyeshadow_desk_", nullptr,
     &BRIDGE_EYESHADOW, &S::EyeLiner_Particle, &S::eyeShadowChoice, &S::eyeShadowLayers},
    {kEyelash,   3, &S::eyelashBrush,     {250, 120}, {250, 110}, "desk_brush_",            nullptr,
     &BRIDGE_EYELESH,   &S::EyeLiner_Particle, &S::eyelashChoice,   &S::eyelashLayers},
    {kEyebrow,   4, &S::eyebrowDesk,      {545, 130}, {545, 120}, "makeup_eyebrow_desk_",
     "makeup_eyebrow_",
     &BRIDGE_EYEBROW,   &S::EyeBrow_Particle,  &S::eyebrowChoice,   &S::eyebrowLayers},
    {kBlusher,   5, &S::blusherBrush,     {310, 120}, {310, 110}, "makeup_desk_brush_",     nullptr,
     &BRIDGE_BLUZER,    &S::Blush_Particle,    &S::blusherChoice,   &S::blusherLayers},
    {kLipstick,  6, &S::lipsDesk,         {545, 120}, {545, 110}, "makeup_desk_lips_",      nullptr,
     &BRIDGE_LIPS,      &S::Lips_Particle,     &S::lipsChoice,      &S::lipsLayers},
}};

const std::array<MakeUpReleaseLook, 2> kReleaseLooks = {{
    {kHair,      &S::hairLayer, "makeup_hair_", &S::towel, &S::Hair_Particle, &BRIDGE_HAIR},
    {kEyeColour, &S::eyeLayer,  "makeup_eyes_", nullptr,   &S::Eyes_Particle, &BRIDGE_EYES},
}};

// Forward phases send the old page left and bring the new one in; return phases undo them.
const std::array<MakeUpTrayMove, 38> kTrayMoves = {{
    {1, &S::hairDesk,         {-780, 110}},
    {1, &S::eyeDesk,          {-500, 80}},
    {1, &S::eyelinerDesk,     {215, 105}},
    {1, &S::eyelinerBrush,    {270, 115}},
    {1, &S::eyeShadowDesk,    {500, 100}},
    {1, &S::eyeShadowPalette, {575, 105}},

    {2, &S::eyelinerDesk,     {-785, 105}},
    {2, &S::eyelinerBrush,    {-721, 115}},
    {2, &S::eyeShadowDesk,    {-510, 100}},
    {2, &S::eyeShadowPalette, {-405, 105}},
    {2, &S::eyelashDesk,      {220, 120}},
    {2, &S::eyelashBrush,     {250, 110}},
    {2, &S::eyebrowDesk,      {545, 120}},

    {3, &S::eyelashDesk,      {-780, 120}},
    {3, &S::eyelashBrush,     {-750, 110}},
    {3, &S::eyebrowDesk,      {-455, 120}},
    {3, &S::blusherDesk,      {240, 90}},
    {3, &S::blusherBrush,     {310, 110}},
    {3, &S::lipsDesk,         {545, 110}},

    {4, &S::hairDesk,         {220, 110}},
    {4, &S::eyeDesk,          {500, 80}},
    {4, &S::eyelinerDesk,     {1200, 140}},
    {4, &S::eyelinerBrush,    {1200, 115}},
    {4, &S::eyeShadowDesk,    {1200, 100}},
    {4, &S::eyeShadowPalette, {1200, 105}},

    {5, &S::eyelinerDesk,     {215, 105}},
    {5, &S::eyelinerBrush,    {270, 115}},
    {5, &S::eyeShadowDesk,    {500, 100}},
    {5, &S::eyeShadowPalette, {575, 105}},
    {5, &S::eyelashDesk,      {1200, 120}},
    {5, &S::eyelashBrush,     {1200, 110}},
    {5, &S::eyebrowDesk,      {1200, 120}},

    {6, &S::eyelashDesk,      {220, 120}},
    {6, &S::eyelashBrush,     {250, 110}},
    {6, &S::eyebrowDesk,      {545, 120}},
    {6, &S::blusherDesk,      {1200, 90}},
    {6, &S::blusherBrush,     {1200, 110}},
    {6, &S::lipsDesk,         {1200, 110}},
}};

// An arrow leading nowhere is dimmed to 100.
const std::array<MakeUpPageTurn, 3> kForwardTurns = {{
    {1, &S::Remove_Phase_1, &S::remove_Hair,    &S::remove_Eyelance,  255, 255},
    {2, &S::Remove_Phase_2, &S::remove_EyeLine, &S::remove_eyeshadow, 255, 255},
    {3, &S::Remove_Phase_3, &S::remove_eyelesh, &S::remove_Eyebrow,   255, 100},
}};
const std::array<MakeUpPageTurn, 3> kBackTurns = {{
    {0, &S::Return_Phase_1, &S::remove_EyeLine, &S::remove_eyeshadow, 100, 255},
    {1, &S::Return_Phase_2, &S::remove_eyelesh, &S::remove_Eyebrow,   255, 255},
    {2, &S::Return_Phase_3, &S::remove_lips,    &S::remove_blush,     255, 255},
}};

// The points lie on the part of the face a look changes.
const std::array<MakeUpBurst, 6> kBursts = {{
    {"Hair_Plist.plist",      {{{&S::hairParticles, "hairParticles", {384, 830}}}},         1},
    {"star_earring.plist",    {{{&S::sparkleLeft, "sparkleLeft", {280.170f, 561.918f}},
                                {&S::sparkleRight, "sparkleRight", {496.814f, 561.918f}}}}, 1.7f},
    {"EyeShadow_Plist.plist", {{{&S::eyelinerParticles, "eyelinerParticles", {384, 560}}}}, 1},
    {"EyeShadow_Plist.plist", {{{&S::eyebrowParticles, "eyebrowParticles", {384, 620}}}},   1},
    {"star_earring.plist",    {{{&S::sparkleLeft, "sparkleLeft", {250, 450}},
                                {&S::sparkleRight, "sparkleRight", {500, 450}}}},           1.7f},
    {"Lips_Plist.plist",      {{{&S::lipsParticles, "lipsParticles", {386, 420}}}},         1},
}};

// clang-format on

const MakeUpCategory* category(int id) {
  if (id < 1 || id > kCategoryCount) return nullptr;
  return &kCategories[id - 1];
}

const MakeUpToolLook* toolLook(int id) {
  for (const MakeUpToolLook& row : kToolLooks)
    if (row.id == id) return &row;
  return nullptr;
}

}  // namespace game::makeup
