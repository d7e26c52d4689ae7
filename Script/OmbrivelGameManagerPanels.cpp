#include <algorithm>

#include "Script/OmbrivelGameManager.h"

using G = OmbrivelGameManager;

// Each puzzle: its answer, the reward flag that must still be 0, the gate flag that must be 1, and
// the continuation that opens it.
#define OMBRIVEL_VALUES(array) [](G& g) { return std::span<int>(g.array); }

const G::PanelGroup G::shelfGroup{OMBRIVEL_VALUES(buttonShelfNumber),
                                  &G::buttonShelfPanel,
                                  &G::buttonShelfPanelPicture,
                                  {S8, S7, S1},
                                  &G::doesHaveTree,
                                  &G::doesHavePaper2,
                                  "OpenShelf"};
const G::PanelGroup G::eggGroup{OMBRIVEL_VALUES(buttonEggNumber),
                                &G::buttonEggPanel,
                                &G::buttonEggPanelPicture,
                                {E1, E0, E2},
                                &G::doesHavePen,
                                nullptr,
                                "OpenPresent"};
const G::PanelGroup G::bootsGroup{OMBRIVEL_VALUES(buttonBootsNumber),
                                  &G::buttonBootsPanel,
                                  &G::buttonBootsPanelPicture,
                                  {B3, B8, B4},
                                  &G::doesHavePaper1,
                                  nullptr,
                                  "OpenBoots"};
const G::PanelGroup G::clockGroup{OMBRIVEL_VALUES(buttonClockNumber),
                                  &G::buttonClockPanel,
                                  &G::buttonClockPanelPicture,
                                  {C2, C2, C4, C5},
                                  &G::doesHaveMamadoll,
                                  &G::doesHaveBreakWall,
                                  "OpenClock"};
const G::PanelGroup G::tubeGroup{OMBRIVEL_VALUES(buttonTubeNumber),
                                 &G::buttonTubePanel,
                                 &G::buttonTubePanelPicture,
                                 {T2, T3, T2, T1},
                                 &G::doesHaveCompleteTube,
                                 &G::doesHaveSetPen,
                                 "OpenTube"};
const G::PanelGroup G::wakelessPictureGroup{OMBRIVEL_VALUES(buttonWPColor),
                                            &G::buttonWPPanel,
                                            &G::buttonWPPanelPicture,
                                            {WP8, WP2, WP5, WP9, WP4, WP7, WP1, WP6, WP3},
                                            &G::doesHaveHasami,
                                            nullptr,
                                            "OpenWakelessPicture"};
const G::PanelGroup G::gargoyleGroup{OMBRIVEL_VALUES(buttonGargoyleColor),
                                     &G::buttonGargoylePanel,
                                     &G::buttonGargoylePicture,
                                     {G6, G4, G3, G5},
                                     &G::doesHaveDogdoll,
                                     &G::doesHaveSetDriver,
                                     "OpenGargoyle"};
const G::PanelGroup G::faceGroup{OMBRIVEL_VALUES(buttonFPColor),
                                 &G::buttonFPPanel,
                                 &G::buttonFPPanelPicture,
                                 {LU1, RU2, LD1, RD3},
                                 &G::doesHaveFaceNeon,
                                 nullptr,
                                 "OpenFacePuzzle"};
const G::PanelGroup G::boneGroup{OMBRIVEL_VALUES(buttonBoneColor),
                                 &G::buttonBonePanel,
                                 &G::buttonBonePanelPicture,
                                 {BG, BB, BR, BY},
                                 &G::doesHaveEyedrops,
                                 nullptr,
                                 "OpenBone"};

#undef OMBRIVEL_VALUES

// The values only move forward; the check reads every panel, not only the one that moved, and never
// the pictures.
void G::ChangePanel(const PanelGroup& group, int buttonNo, int first, int last) {
    const std::span<int> values = group.values(*this);
    int& value = values[buttonNo];
    value += 1;
    if (value >= last + 1) value = first;
    (this->*group.panels)[buttonNo]->setPicture((this->*group.pictures)[value]);
    if (std::ranges::equal(values, group.answer) && this->*group.reward == 0 && (!group.gate || this->*group.gate == 1))
        schedule(group.open, 0.5);
}

void G::ChangeShelfNumber(int buttonNo) { ChangePanel(shelfGroup, buttonNo, S0, S9); }
void G::ChangeEggNumber(int buttonNo) { ChangePanel(eggGroup, buttonNo, E0, E2); }
void G::ChangeBootsNumber(int buttonNo) { ChangePanel(bootsGroup, buttonNo, B0, B9); }
void G::ChangeClockNumber(int buttonNo) { ChangePanel(clockGroup, buttonNo, C0, C9); }
void G::ChangeTubeNumber(int buttonNo) { ChangePanel(tubeGroup, buttonNo, T1, T3); }
void G::ChangeWPButtonColor(int buttonNo) { ChangePanel(wakelessPictureGroup, buttonNo, WP1, WP9); }
void G::ChangeGargoyleColor(int buttonNo) { ChangePanel(gargoyleGroup, buttonNo, G1, G8); }
void G::ChangeBoneColor(int buttonNo) { ChangePanel(boneGroup, buttonNo, BR, BY); }
// Each face panel turns through three pictures of its own.
void G::ChangeFacePanel1() { ChangePanel(faceGroup, 0, LU1, LU3); }
void G::ChangeFacePanel2() { ChangePanel(faceGroup, 1, RU1, RU3); }
void G::ChangeFacePanel3() { ChangePanel(faceGroup, 2, LD1, LD3); }
void G::ChangeFacePanel4() { ChangePanel(faceGroup, 3, RD1, RD3); }

// A press drops every pending continuation first, so a second press within half a second stops the
// opening its first one scheduled; its own change may schedule one again.
#define OMBRIVEL_DEFINE_PRESS(unused, press, change) \
    void G::press() {                                \
        cancelScheduled();                           \
        change;                                      \
        PostCue("Play_Click");                       \
    }
OMBRIVEL_PANEL_PRESSES(OMBRIVEL_DEFINE_PRESS, )
#undef OMBRIVEL_DEFINE_PRESS

// --- the puzzles' close-ups ---

void G::PushButtonZoomShelf() { OpenZoom(imageZoomShelf, WALL_A1); }
void G::PushButtonZoomShelfOut() { CloseZoom(imageZoomShelf, WALL_A1); }
void G::PushButtonZoomPresent() { OpenZoom(imageZoomPresent, WALL_A2); }
void G::PushButtonZoomPresentOut() { CloseZoom(imageZoomPresent, WALL_A2); }
void G::PushButtonZoomBoots() { OpenZoom(imageZoomBoots, WALL_A3); }
void G::PushButtonZoomBootsOut() { CloseZoom(imageZoomBoots, WALL_A3); }
void G::PushButtonZoomClock() { OpenZoom(imageZoomClock, WALL_A4); }
void G::PushButtonZoomClockOut() { CloseZoom(imageZoomClock, WALL_A4); }
void G::PushButtonZoomTube() { OpenZoom(imageZoomTube, WALL_B1); }
void G::PushButtonZoomTubeOut() { CloseZoom(imageZoomTube, WALL_B1); }
void G::PushButtonZoomWakelessPicture() { OpenZoom(imageZoomWakelessPicture, WALL_B2); }
// Once the scissors are taken the picture is shown closed again.
void G::PushButtonZoomWakelessPictureOut() {
    CloseZoom(imageZoomWakelessPicture, WALL_B2);
    if (doesHaveHasami == 1) imageZoomWakelessPictureClose->setActive(true);
}
void G::PushButtonZoomGargoyle() { OpenZoom(imageZoomGargoyle, WALL_B3); }
void G::PushButtonZoomGargoyleOut() { CloseZoom(imageZoomGargoyle, WALL_B3); }
// Over the gargoyle's close-up: the arrows are hidden already.
void G::PushButtonZoomGargoylePanel() { OpenZoom(imageZoomGargoylePanel, 0); }
void G::PushButtonZoomGargoylePanelOut() { CloseZoom(imageZoomGargoylePanel, 0); }
void G::PushButtonZoomFacePuzzle() { OpenZoom(imageZoomFacePuzzle, WALL_B4); }
void G::PushButtonZoomFacePuzzleOut() { CloseZoom(imageZoomFacePuzzle, WALL_B4); }
void G::PushButtonZoomBone() { OpenZoom(imageZoomBone, WALL_C3); }
void G::PushButtonZoomBoneOut() { CloseZoom(imageZoomBone, WALL_C3); }

// --- the cover tiles of the wakeless picture: uncovered for the rest of the scene ---

void G::UncoverTile(plat::Object* tile, plat::Object* uncovered, plat::Object* picture) {
    tile->setActive(false);
    uncovered->setActive(true);
    picture->setActive(true);
    PostCue("Play_Click");
}

#define OMBRIVEL_DEFINE_TILE(unused, n) \
    void G::PushButtonWP##n() { UncoverTile(buttonWP##n, buttonWP##n##On, imageWP##n); }
OMBRIVEL_WP_TILES(OMBRIVEL_DEFINE_TILE, )
#undef OMBRIVEL_DEFINE_TILE

// --- reveal chains, timed from the moment Open<P> runs, 0.5 s after the solving press ---

void G::StartReveal(double end, std::initializer_list<std::pair<std::string_view, double>> steps,
                    std::initializer_list<plat::Object*> backs) {
    imageBlockTouch->setActive(true);
    schedule("BlockTouchOff", end);
    for (const auto& [step, delay] : steps) schedule(step, delay);
    PostCue("Play_Kati");
    for (plat::Object* back : backs) back->setActive(false);
}

// Shelf: the tree.
void G::OpenShelf() {
    StartReveal(3.5, {{"GetTree", 1.5}, {"GetTreeOn", 2.5}, {"GetTreeOnOn", 3.5}}, {imageZoomShelfBack});
}
void G::GetTree() {
    doesHaveTree = 1;
    PostCue("Play_Po");
    imageZoomShelfOpen->setActive(true);
    SaveGamedata();
}
void G::GetTreeOn() { ShowObtained(Item::Tree); }
void G::GetTreeOnOn() { imageZoomShelfBack->setActive(true); }

// Egg: the pen in the present.
void G::OpenPresent() {
    StartReveal(3.5, {{"GetPen", 1.5}, {"GetPenOn", 2.5}, {"GetPenOnOn", 3.5}}, {imageZoomPresentBack});
}
void G::GetPen() {
    doesHavePen = 1;
    imageZoomPresentOpen->setActive(true);
    PostCue("Play_Po");
    SaveGamedata();
}
void G::GetPenOn() { ShowObtained(Item::Pen); }
void G::GetPenOnOn() { imageZoomPresentBack->setActive(true); }

// Boots: paper 1 behind the panel.
void G::OpenBoots() {
    StartReveal(3.5, {{"GetPaper1", 1.5}, {"GetPaper1On", 2.5}, {"GetPaper1OnOn", 3.5}}, {imageZoomBootsBack});
}
void G::GetPaper1() {
    doesHavePaper1 = 1;
    PostCue("Play_Po");
    imageZoomBootsPanel->setActive(false);
    imageZoomBootsOpenPanel->setActive(true);
    SaveGamedata();
}
void G::GetPaper1On() { ShowObtained(Item::Paper1); }
void G::GetPaper1OnOn() { imageZoomBootsBack->setActive(true); }

// Clock: the mother doll, which the player then carries.
void G::OpenClock() {
    StartReveal(5, {{"GetMamadoll", 1.5}, {"GetMamadollOn", 3.5}, {"GetMamadollOnOn", 5}}, {imageZoomClockBack});
}
void G::GetMamadoll() {
    doesHaveMotherDollNow = 1;
    doesHaveMamadoll = 1;
    PostCue("Play_Clock");
    imageZoomClockOpen->setActive(true);
    imageZoomClockBlock->setActive(true);
    SaveGamedata();
}
// The mother doll is carried from here on: the empty bed in the miniature takes her, as after a
// relaunch, or she could never be laid there.
void G::GetMamadollOn() {
    ShowObtained(Item::Mamadoll);
    buttonMiniatureSetDoll->setActive(true);
}
void G::GetMamadollOnOn() { imageZoomClockBack->setActive(true); }

// Tube: ghost 1 escapes; the close-up closes under the black-out and never opens again.
void G::OpenTube() {
    StartReveal(9, {{"GetTube", 1.5}, {"GetTubeOn", 6}, {"GetTubeOnOn", 9}, {"LongBlackOut", 3}}, {imageZoomTubeBack});
}
void G::GetTube() {
    doesHaveCompleteTube = 1;
    PostCue("Play_GhostOpen");
    imageZoomTubeOpen->setActive(true);
    imageGhost1->setActive(true);
    SaveGamedata();
}
void G::GetTubeOn() {
    imageZoomTubeOpen->setActive(false);
    imageZoomTube->setActive(false);
    imageGhost1->setActive(true);
    buttonZoomTube->setActive(false);
}
void G::GetTubeOnOn() {
    buttonLeftB1->setActive(true);
    buttonRightB1->setActive(true);
}

// Wakeless picture: the scissors; its own step schedules the rest of the chain.
void G::OpenWakelessPicture() { StartReveal(5, {{"GetHasami", 1.5}}, {imageZoomWakelessPictureBack}); }
void G::GetHasami() {
    PostCue("Play_Po");
    imageWakelessPictureOpen->setActive(true);
    imageZoomWakelessPictureOpen->setActive(true);
    schedule("GetHasamiOn", 1.5);
    schedule("GetHasamiOnOn", 3.5);
    doesHaveHasami = 1;
    SaveGamedata();
}
void G::GetHasamiOn() { ShowObtained(Item::Hasami); }
void G::GetHasamiOnOn() { imageZoomWakelessPictureBack->setActive(true); }

// Gargoyle: the dog doll; the panel close-up closes, the gargoyle's stays open.
void G::OpenGargoyle() {
    StartReveal(5, {{"GetDogdoll", 1.5}, {"GetDogdollOn", 3.5}, {"GetDogdollOnOn", 5}},
                {imageZoomGargoyleBack, imageZoomGargoylePanelBack});
}
void G::GetDogdoll() {
    imageZoomGargoylePanel->setActive(false);
    imageGargoyleOpen->setActive(true);
    imageGargoyleClose->setActive(true);
    PostCue("Play_Good");
    doesHaveDogdoll = 1;
    SaveGamedata();
}
void G::GetDogdollOn() { ShowObtained(Item::Dogdoll); }
// The panel close-up gets its back button again too, so opening it later still has a way out.
void G::GetDogdollOnOn() {
    imageZoomGargoyleBack->setActive(true);
    imageZoomGargoylePanelBack->setActive(true);
}

// Face: the neon of view B4 lights; the close-up closes by itself and no item is given.
void G::OpenFacePuzzle() { StartReveal(3, {{"GetNeon", 1.5}, {"GetNeonOn", 3}}, {imageZoomFacePuzzleBack}); }
void G::GetNeon() {
    doesHaveFaceNeon = 1;
    PostCue("Play_Good");
    imageZoomFacePuzzleBack->setActive(true);
    imageZoomFacePuzzle->setActive(false);
    imageWallB4Neon->setActive(true);
    SaveGamedata();
}
void G::GetNeonOn() {
    buttonLeftB4->setActive(true);
    buttonRightB4->setActive(true);
}

// Bone: the eye drops.
void G::OpenBone() {
    StartReveal(5.5, {{"GetEyedrops", 1.5}, {"GetEyedropsOn", 3.5}, {"GetEyedropsOnOn", 5.5}}, {imageZoomBoneBack});
}
void G::GetEyedrops() {
    doesHaveEyedrops = 1;
    PostCue("Play_Po");
    imageZoomBoneClose->setActive(false);
    imageZoomBoneOpen->setActive(true);
    SaveGamedata();
}
void G::GetEyedropsOn() { ShowObtained(Item::Eyedrops); }
void G::GetEyedropsOnOn() { imageZoomBoneBack->setActive(true); }
