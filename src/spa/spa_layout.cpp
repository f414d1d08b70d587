// The spa's layout: every node of the scene in one table, built in its order by one loop.
#include <cstdio>
#include <span>
#include <string>
#include <type_traits>

#include "engine/core/particles.h"
#include "engine/core/sprite.h"
#include "spa_scene.h"

namespace game {

namespace {

using S = SpaScene;

// Where a node stands and how it is scaled.
enum class How {
  Design,      // at (scaleX * x, scaleY * y), scale (scaleX * f, scaleY * f)
  LayerPoint,  // at (x, y) as it stands, scale (scaleX * f, scaleY * f)
  Jet,         // particles at (x, y) as it stands, uniform scale scaleX
  Steam,       // particles at (scaleX * x, scaleY * y), no scale set
};

enum class Start {
  Shown,
  Hidden,
  HiddenFoot,  // hidden, and turning about the lower end of its picture
};

// Binds a built node to the scene's member (or to element `n` of an array member).
using Bind = void (*)(SpaScene&, eng::Node*, int n);

// Tells buildLayout which creation path a row takes, which member receives the node and how many
// nodes the row makes. Rows get theirs from one, element or family, which keep the particles flag
// in step with the cast inside bind.
struct Slot {
  // Picks addParticles over addSprite in buildLayout. It has to agree with the member's type,
  // because bind downcasts with static_cast, which checks nothing at run time.
  bool particles = false;
  Bind bind = nullptr;
  // A family also leaves this at -1; buildLayout then works out the number from first and the
  // place's index.
  int number = -1;                      // the element of an array member, as in "cuts[3]"
  // A view, not a copy, so the array behind it must live as long as the table; the arrays used
  // here are namespace-scope constants. Empty is what marks a row as a single node, so a family
  // needs at least one place.
  std::span<const eng::Vec2> places{};  // a family: one node per place, numbered from `first`
  int first = 0;
};

// Left undefined on purpose of use: anything but a pointer to a data member fails to compile in
// one() instead of binding wrongly.
template <class M>
struct MemberType;
// Splits a pointer to member into class and member type, so for a member declared as
// eng::ParticleSystem* the type is eng::ParticleSystem*, which one() compares and casts to.
template <class C, class T>
struct MemberType<T C::*> {
  using type = T;
};

// Slot for a plain pointer member. Since the member is a template argument, the lambda captures
// nothing and converts to the bare function pointer Bind needs; a captured member would not.
template <auto M>
constexpr Slot one() {
  using Ptr = typename MemberType<decltype(M)>::type;
  // The particles flag is derived from the member's declared type, so the same type decides both
  // what buildLayout creates and what the node is cast to. Changing a member between sprite and
  // particle system in the scene's class changes both together.
  return {std::is_same_v<Ptr, eng::ParticleSystem*>,
          [](SpaScene& s, eng::Node* node, int) { s.*M = static_cast<Ptr>(node); }};
}

// The writer shared by element and family. It casts to eng::Sprite*, and both callers pass false
// for particles, so array members hold sprites here.
template <auto M>
constexpr Bind elementBind() {
  // Here n is the member's own index, not the position in places: the first pimple place has index
  // 0 but is written to pimples[1]. There is no bounds check, so the array must be larger than the
  // highest number used.
  return [](SpaScene& s, eng::Node* node, int n) { (s.*M)[n] = static_cast<eng::Sprite*>(node); };
}

// Slot for one numbered element whose row has its own picture and place, as with the cuts, which
// mix three pictures.
template <auto M>
constexpr Slot element(int n) {
  return {false, elementBind<M>(), n};
}

// Slot for a run of elements that share picture, z and opacity and differ in place. With six
// places and first 1 it fills elements 1 to 6 and leaves element 0 untouched; with ten places and
// first 0 it fills 0 to 9.
template <auto M>
constexpr Slot family(std::span<const eng::Vec2> places, int first) {
  return {false, elementBind<M>(), -1, places, first};
}

// One row of the table. The fields from f on have defaults and are given by position, so a row
// that sets a late one must spell out those before it: "1, D, On, 0" is there for the final
// opacity of 0.
struct LayoutRow {
  Slot slot;
  const char* name;
  const char* file;
  // Not read for a family, whose rows leave it as {} and take their points from the slot's places.
  eng::Vec2 at;
  int z;
  // Multiplies the screen's factors: the cuts' 1.5 gives a scale of (1.5 * scaleX, 1.5 * scaleY).
  // Particle rows do not use it.
  float f = 1;
  // Independent of the slot's particles flag. A particle row left at Design would be placed as
  // Steam is, so a jet must ask for Jet.
  How how = How::Design;
  Start start = Start::Shown;
  // Separate from start: a node at 0 is still visible to the engine and needs its opacity raised,
  // while a Hidden one needs setVisible(true). The dirtyFace2 row begins at 200, and the steamer's
  // show fades it out from there.
  int opacity = 255;
};

// Numbered from 1 by its row, so the first point belongs to pimples[1] and the last to pimples[6].
constexpr eng::Vec2 kPimplePlaces[] = {
    {470, 617}, {385, 549}, {445, 473}, {475, 399}, {350, 387}, {290, 459},
};
// Each point is the pimple's of the same index moved 5 units left, as 470 becomes 465 at the same
// height. Keep both lists in the same order and length, so that acneShadows[n] stays beside
// pimples[n].
constexpr eng::Vec2 kMarkPlaces[] = {
    {465, 617}, {380, 549}, {440, 473}, {470, 399}, {345, 387}, {285, 459},
};
// Ten points numbered from 0. The drops are built visible but with opacity 0, so they stand in
// place unseen.
constexpr eng::Vec2 kDropPlaces[] = {
    {399.075f, 612.93f},  {374.112f, 559.98f},  {392.051f, 521.077f}, {295.227f, 487.146f},
    {441.976f, 476.988f}, {310.139f, 423.173f}, {366.116f, 368.277f}, {433.979f, 379.299f},
    {482.823f, 427.063f}, {497.844f, 494.062f},
};

// Short names that keep the table's rows in columns; D and On repeat the defaults and appear where
// a later field has to be reached.
constexpr How D = How::Design;
constexpr How L = How::LayerPoint;
constexpr Start On = Start::Shown;
constexpr Start Off = Start::Hidden;

// clang-format off
const LayoutRow kLayout[] = {
  {one<&S::bg>(),                  "bg",                  "spasection_bg.png",              {384, 512},           0},
  {one<&S::character>(),           "character",           "zaffi_spa_character.png",        {396.049f, 420},      0},
  {one<&S::lips>(),                "lips",                "spasection_lips.png",            {385.996f, 413.108f}, 0},
  {one<&S::headTowel>(),           "headTowel",           "spasection_head towel.png",      {386.995f, 780.483f}, 9},
  {one<&S::eyes041>(),             "eyes041",             "spasection_eyes_041.png",        {384.998f, 560.887f}, 5},
  {one<&S::eyes042>(),             "eyes042",             "spasection_eyes_042.png",        {384.998f, 560.887f}, 5},
  {one<&S::closeEyes>(),           "closeEyes",           "zaffi_close_eyes.png",           {384.998f, 577.859f}, 5, 1, D, Off},
  {one<&S::dirtyFace>(),           "dirtyFace",           "spasection_dirty-face.png",      {385.996f, 499.021f}, 9},
  {one<&S::dirtyFace2>(),          "dirtyFace2",          "Spa_dirty_face_2.png",           {379.008f, 510.003f}, 9, 1, D, On, 200},
  {one<&S::eyebrow>(),             "eyebrow",             "spasection_eyebrow.png",         {383.001f, 634.798f}, 8},
  {element<&S::cuts>(0),           "cuts",                "cut_1.png",                      {304, 645},          10, 1.5f},
  {element<&S::cuts>(1),           "cuts",                "cut_3.png",                      {233, 653},          10, 1.5f},
  {element<&S::cuts>(2),           "cuts",                "cut_1.png",                      {269, 651},          10, 1.5f},
  {element<&S::cuts>(3),           "cuts",                "cut_3.png",                      {289, 631},          10, 1.5f},
  {element<&S::cuts>(4),           "cuts",                "cut_4.png",                      {470, 645},          10, 1.5f},
  {element<&S::cuts>(5),           "cuts",                "cut_1.png",                      {544, 647},          10, 1.5f},
  {element<&S::cuts>(6),           "cuts",                "cut_4.png",                      {503, 650},          10, 1.5f},
  {element<&S::cuts>(7),           "cuts",                "cut_1.png",                      {514, 638},          10, 1.5f},
  {one<&S::soapMask>(),            "soapMask",            "spasection_soap_mask.png",       {384.998f, 557.925f}, 100, 1, D, On, 0},
  {one<&S::lotionMask1>(),         "lotionMask1",         "spasection_lotion_mask.png",     {384.998f, 557.925f}, 0, 1, D, On, 0},
  {one<&S::lotionMask2>(),         "lotionMask2",         "spasection_lostion-2_mask.png",  {384.998f, 557.925f}, 0, 1, D, On, 0},
  {one<&S::lotionMask3>(),         "lotionMask3",         "spasection_lotion-3_mask.png",   {384.998f, 557.925f}, 0, 1, D, On, 0},
  {one<&S::toolPanel>(),           "toolPanel",           "spasection_toolpanel.png",       {384, 81},           10},
  {one<&S::shopTray>(),            "shopTray",            "shop_tray.png",                  {130, 100},          10},
  {one<&S::soapDown>(),            "soapDown",            "soap_down.png",                  {130, 105},          10},
  {one<&S::soapUp>(),              "soapUp",              "soap_up.png",                    {5000, 5000},        10},
  {one<&S::showerWater1>(),        "showerWater1",        "water_Shower.plist",             {2000, 2000},        10, 1, How::Jet},
  {one<&S::shower1>(),             "shower1",             "spasection_shower.png",          {384, 80},           10},
  {one<&S::showerBack>(),          "showerBack",          "spasection_shower_back.png",     {5000, 5000},        10, 1, D, Off},
  {one<&S::towel1>(),              "towel1",              "spasection_towel.png",           {638, 80},           10},
  {one<&S::towelOpen1>(),          "towelOpen1",          "spasection_towel-1.png",         {2000, 2000},        10},
  {one<&S::pageNextBtn>(),         "pageNextBtn",         "next_btn.png",                   {714, 235},          1000},
  {one<&S::pagePrevBtn>(),         "pagePrevBtn",         "prev_btn.png",                   {55, 235},           1000, 1, D, On, 50},
  {one<&S::lotion1>(),             "lotion1",             "spasection_lotion.png",          {1524, 73.6986f},    10},
  {one<&S::lotionApplier1>(),      "lotionApplier1",      "spasection_lotion_aaply.png",    {1524, 120},         10},
  {one<&S::showerWater2>(),        "showerWater2",        "water_Shower.plist",             {2000, 2000},        10, 1, How::Jet},
  {one<&S::shower2>(),             "shower2",             "spasection_shower.png",          {1524, 90},          10},
  {one<&S::towel2>(),              "towel2",              "spasection_towel.png",           {1524, 80},          10},
  {one<&S::towelOpen2>(),          "towelOpen2",          "spasection_towel-1.png",         {2000, 2000},        10},
  {one<&S::lotion2>(),             "lotion2",             "spasection_lotion-2.png",        {1524, 73.6986f},    10},
  {one<&S::lotionApplier2>(),      "lotionApplier2",      "spasection_lotion-2_applier.png", {1524, 120},        10},
  {one<&S::showerWater3>(),        "showerWater3",        "water_Shower.plist",             {2000, 2000},        10, 1, How::Jet},
  {one<&S::shower3>(),             "shower3",             "spasection_shower.png",          {1524, 90},          10},
  {one<&S::towel3>(),              "towel3",              "spasection_towel.png",           {1524, 80},          10},
  {one<&S::towelOpen3>(),          "towelOpen3",          "spasection_towel-1.png",         {2000, 2000},        10},
  {one<&S::lotion3>(),             "lotion3",             "spasection_lotion_3.png",        {1524, 73.6986f},    10},
  {one<&S::lotionApplier3>(),      "lotionApplier3",      "spasection_lotion-3_applier.png", {1524, 120},        10},
  {one<&S::showerWater4>(),        "showerWater4",        "water_Shower.plist",             {2000, 2000},        10, 1, How::Jet},
  {one<&S::shower4>(),             "shower4",             "spasection_shower.png",          {1524, 90},          10},
  {one<&S::towel4>(),              "towel4",              "spasection_towel.png",           {1524, 80},          10},
  {one<&S::towelOpen4>(),          "towelOpen4",          "spasection_towel-1.png",         {2000, 2000},        10},
  {one<&S::twizzer>(),             "twizzer",             "spasection_twizzer_open.png",    {1524, 100},         10},
  {one<&S::pimpleRemoverOnDesk>(), "pimpleRemoverOnDesk", "pimple_remover_on_desk.png",     {1524, 80},          10},
  {one<&S::pimpleHand>(),          "pimpleHand",          "pimple_hand_02.png",             {5000, 5000},        10},
  {one<&S::cukeTray>(),            "cukeTray",            "cuke_tray.png",                  {1524, 70},          10},
  {one<&S::cuke1>(),               "cuke1",               "spa_cuke.png",                   {1524, 100},         10},
  {one<&S::cuke2>(),               "cuke2",               "spa_cuke.png",                   {1524, 100},         10},
  {one<&S::steamer>(),             "steamer",             "steamer.png",                    {1524, 130},         10},
  {one<&S::smoke>(),               "smoke",               "Smoke.plist",                    {562.681f, 250},     50, 1, How::Steam, Off},
  {one<&S::cukeTake1>(),           "cukeTake1",           "cukeTake.png",                   {270.136f, 550.993f}, 10, 1, D, Off},
  {one<&S::cukeTake2>(),           "cukeTake2",           "cukeTake.png",                   {500.857f, 550.993f}, 10, 1, D, Off},
  {one<&S::darkspot1>(),           "darkspot1",           "Spa_darkspot_1.png",             {268.19f, 535.961f},  7},
  {one<&S::darkspot2>(),           "darkspot2",           "Spa_darkspot_2.png",             {500.808f, 534.962f}, 7},
  {one<&S::eyePouch1>(),           "eyePouch1",           "Spa_eye_pouch_1.png",            {268.19f, 520.961f},  10, 1, D, Off},
  {one<&S::eyePouch2>(),           "eyePouch2",           "Spa_eye_pouch_2.png",            {500.808f, 520.962f}, 10, 1, D, Off},
  {one<&S::darkspotTray>(),        "darkspotTray",        "Spa_darkspot_tray.png",          {1524, 90},          10},
  {one<&S::darkspotDesk1>(),       "darkspotDesk1",       "Spa_darkspot_desk_1.png",        {1524, 110},         10},
  {one<&S::darkspotDesk2>(),       "darkspotDesk2",       "Spa_darkspot_desk_2.png",        {1524, 110},         10},
  {one<&S::powderDesk>(),          "powderDesk",          "Spa_powder_desk.png",            {1524, 120},         10},
  {one<&S::powderBrush>(),         "powderBrush",         "Spa_powder_brush.png",           {1524, 117},         10},
  {one<&S::dottSprite>(),          "dottSprite",          "dott_sprite.png",                {50000, 5000},       -1},
  {one<&S::pimpleDott>(),          "pimpleDott",          "pimple_dott.png",                {10000, 10000},      -1, 1, L},
  {one<&S::twizzerDott>(),         "twizzerDott",         "pimple_dott.png",                {10000, 10000},      -1, 1, L},
  {one<&S::cukeDott1>(),           "cukeDott1",           "pimple_dott_2.png",              {318.136f, 527.993f}, -1},
  {one<&S::cukeDott2>(),           "cukeDott2",           "pimple_dott_2.png",              {465.857f, 527.993f}, -1},
  {one<&S::pouchDott1>(),          "pouchDott1",          "pimple_dott.png",                {261.201f, 499.021f}, -1},
  {one<&S::pouchDott2>(),          "pouchDott2",          "pimple_dott.png",                {481.839f, 502.016f}, -1},
  {one<&S::watchMain>(),           "watchMain",           "Spa_watch_main.png",             {665, 755},          20, 0.9f, D, Off},
  {one<&S::watchSecond>(),         "watchSecond",         "Spa_watch_second.png",           {667, 752},          20, 0.9f, D, Start::HiddenFoot},
  {one<&S::watchCenter>(),         "watchCenter",         "Spa_watch_center.png",           {665, 755},          22, 0.9f, D, Off},
  {family<&S::pimples>(kPimplePlaces, 1),   "pimples",     "pimple_01.png",   {}, 9},
  {family<&S::acneShadows>(kMarkPlaces, 1), "acneShadows", "acne_shadow.png", {}, 8},
  {family<&S::waterDrops>(kDropPlaces, 0),  "waterDrops",  "water.png",       {}, 9, 1, D, On, 0},
};
// clang-format on

std::string nodeName(const char* name, int number) {
  // Negative means the node is no array element, so it keeps its bare name; an element gets its
  // index, as in "pimples[1]".
  if (number < 0) return name;
  // Ample for the numbered names in the table, the longest being "acneShadows[6]" at 14
  // characters. snprintf would cut a name longer than 63 characters rather than overrun, and two
  // cut names could then be equal.
  char text[64];
  std::snprintf(text, sizeof text, "%s[%d]", name, number);
  return text;
}

}  // namespace

// Walks the table once, creating, adjusting and binding the nodes. scaleX and scaleY must be set
// beforehand, since positions and scales are worked out here and not revisited. Code that
// dereferences the bound members, such as steamerMoved with steamer and smoke, has to run
// afterwards.
void SpaScene::buildLayout() {
  for (const LayoutRow& row : kLayout) {
    const Slot& slot = row.slot;
    const bool isFamily = !slot.places.empty();
    const int count = isFamily ? static_cast<int>(slot.places.size()) : 1;
    for (int i = 0; i < count; ++i) {
      // The member's number, and the one in the node's name. The third pimple has i = 2 and first
      // = 1, so it becomes pimples[3] while its point is still places[2].
      const int number = isFamily ? slot.first + i : slot.number;
      const eng::Vec2 at = isFamily ? slot.places[i] : row.at;
      const std::string name = nodeName(row.name, number);
      eng::Node* node = nullptr;
      if (slot.particles) {
        const bool asItStands = row.how == How::Jet;
        // addParticles is handed the finished position, so design() is applied here for Steam;
        // addSprite below is handed the raw design point instead.
        eng::ParticleSystem* system =
            addParticles(name, row.file, asItStands ? at : design(at), row.z);
        // One factor for both axes keeps the jet's proportions when scaleX and scaleY differ: with
        // 1.5 and 2, a sprite is stretched by both but the jet by 1.5 each way. Steam keeps the
        // scale it was created with.
        if (row.how == How::Jet) system->setScale(scaleX);
        node = system;
      } else {
        eng::Sprite* sprite = addSprite(name, row.file, at, row.z, row.f);
        // Replaces the scaled position from addSprite with the raw point, while the scale stays.
        // With a scaleX of 0.5, pimpleDott still stands at x = 10000, whereas a Design row would
        // put it at 5000.
        if (row.how == How::LayerPoint) sprite->setPosition(at);
        node = sprite;
      }
      // Both hidden kinds fail this comparison, so HiddenFoot needs no hiding of its own.
      node->setVisible(row.start == Start::Shown);
      // Middle of the lower edge. The watch hand is turned by rotateBy in runWatch, and with this
      // anchor it swings about its foot instead of spinning about its middle.
      if (row.start == Start::HiddenFoot) node->setAnchor({0.5f, 0});
      if (row.opacity != 255) node->setOpacity(row.opacity);
      // Done last, so the scene's member receives a node already placed and with its starting
      // visibility and opacity. A plain member ignores the number, which is -1 for it.
      slot.bind(*this, node, number);
    }
  }
}

}  // namespace game
