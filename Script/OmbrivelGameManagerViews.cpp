#include <array>

#include "Script/OmbrivelGameManager.h"

using G = OmbrivelGameManager;

namespace {

// Where a view lies in its house's strip, and the controls a close-up of it hides: the two arrows,
// or a side room's back button alone.
using Ref = plat::Object* G::*;
struct View {
    Ref strip = nullptr;
    float x = 0;
    Ref left = nullptr;
    Ref right = nullptr;
};

const View& view(int wall) {
    static const std::array<View, 15> views = {{
        {},
        {&G::panelWallsA, 0, &G::buttonLeftA1, &G::buttonRightA1},
        {&G::panelWallsA, -1000, &G::buttonLeftA2, &G::buttonRightA2},
        {&G::panelWallsA, -2000, &G::buttonLeftA3, &G::buttonRightA3},
        {&G::panelWallsA, -3000, &G::buttonLeftA4, &G::buttonRightA4},
        {&G::panelWallsA, -4000, &G::buttonReturnA5, nullptr},
        {&G::panelWallsB, 0, &G::buttonLeftB1, &G::buttonRightB1},
        {&G::panelWallsB, -1000, &G::buttonLeftB2, &G::buttonRightB2},
        {&G::panelWallsB, -2000, &G::buttonLeftB3, &G::buttonRightB3},
        {&G::panelWallsB, -3000, &G::buttonLeftB4, &G::buttonRightB4},
        {&G::panelWallsC, 0, &G::buttonLeftC1, &G::buttonRightC1},
        {&G::panelWallsC, -1000, &G::buttonLeftC2, &G::buttonRightC2},
        {&G::panelWallsC, -2000, &G::buttonLeftC3, &G::buttonRightC3},
        {&G::panelWallsC, -3000, &G::buttonLeftC4, &G::buttonRightC4},
        {&G::panelWallsC, -4000, &G::buttonBackC5, nullptr},
    }};
    static const View none;
    return wall >= 1 && wall <= 14 ? views[static_cast<std::size_t>(wall)] : none;
}

}  // namespace

// Slides the current view's strip; the other strips stay where they are, shown or not.
void G::DisplayWall() {
    const View& v = view(wallNo);
    if (!v.strip) return;
    (this->*v.strip)->setLocalPosition({v.x, 0, 0});
}

void G::MoveTo(int to, Snow snow, std::string_view cue) {
    wallNo = to;
    if (snow != Snow::Keep) doesHaveC4Now = snow == Snow::On ? 1 : 0;
    if (!cue.empty()) PostCue(cue);
    ClearButtons();
    DisplayWall();
}

// The lid-stone and tree events run before the move, so their cue comes before the move's.
void G::PushButtonMoveA1() { MoveTo(WALL_A1, Snow::Keep, "Play_Click"); }
void G::PushButtonMoveA2() {
    LidStoneEvent();
    MoveTo(WALL_A2, Snow::Keep, "Play_Click");
}
void G::PushButtonMoveA3() {
    TreeEvent();
    MoveTo(WALL_A3, Snow::Keep, "Play_Click");
}
void G::PushButtonMoveA4() { MoveTo(WALL_A4, Snow::Keep, "Play_Click"); }
void G::PushButtonMoveA5() { MoveTo(WALL_A5, Snow::Keep, "Play_DoorOpen"); }

void G::PushButtonMoveB1() {
    MoveTo(WALL_B1, Snow::Keep, "Play_Click");
    BearEvent();
}
void G::PushButtonMoveB2() {
    MoveTo(WALL_B2, Snow::Keep, "Play_Click");
    volPendulumrtpcA = 0;
    GhostMotherEvent();
}
// The pendulum is heard only in the clock room, once the wall is broken.
void G::PushButtonMoveB3() {
    MoveTo(WALL_B3, Snow::Keep, "Play_Click");
    BearEvent();
    if (doesHaveBreakWall == 1) volPendulumrtpcA = 100;
}
void G::PushButtonMoveB4() {
    MoveTo(WALL_B4, Snow::Keep, "Play_Click");
    volPendulumrtpcA = 0;
}

void G::PushButtonMoveC1() {
    MoveTo(WALL_C1, Snow::Off, "Play_Click");
    LastDoorEyeEvent();
}
void G::PushButtonMoveC2() { MoveTo(WALL_C2, Snow::Keep, "Play_Click"); }
void G::PushButtonMoveC3() {
    MoveTo(WALL_C3, Snow::Off, "Play_Click");
    LastDoorEyeEvent();
}
void G::PushButtonMoveC4() { MoveTo(WALL_C4, Snow::On, "Play_Click"); }
void G::PushButtonMoveC5() { MoveTo(WALL_C5, Snow::Off, "Play_Click"); }
// The red bear door has posted its own sound.
void G::PushButtonMoveC5First() { MoveTo(WALL_C5, Snow::Off, {}); }

// --- first visits: each runs once per game, and is saved so that it never runs again ---

void G::LidStoneEvent() {
    if (doesHaveLid != 1 || doesHaveRockFirst != 0) return;
    imageBlockTouch->setActive(true);
    schedule("BlockTouchOff", 3);
    schedule("RockAnimeOn", 3);
    doesHaveRockFirst = 1;
    SaveGamedata();
    imageLidStoneAnime->setActive(true);
    PostCue("Play_PictureOpen");
}

void G::RockAnimeOn() { imageLidStoneAnime->setActive(false); }

void G::TreeEvent() {
    if (doesHaveMiniatureTree != 1 || doesHaveTreeFirst != 0) return;
    imageBlockTouch->setActive(true);
    schedule("BlockTouchOff", 3);
    schedule("TreeAnimeOn", 3);
    doesHaveTreeFirst = 1;
    SaveGamedata();
    imageTreeAnime->setActive(true);
    PostCue("Play_PictureOpen");
}

void G::TreeAnimeOn() {
    imageTreeAnime->setActive(false);
    imageTree->setActive(true);
}

void G::BearEvent() {
    if (doesHaveFaceNeon != 1 || doesHaveBearOn != 0) return;
    doesHaveBearOn = 1;
    SaveGamedata();
    imageBear->setActive(true);
}

void G::GhostMotherEvent() {
    if (doesHaveSetMotherDollNow != 1 || doesHaveMotherFirst != 0) return;
    doesHaveMotherFirst = 1;
    SaveGamedata();
    imageGhostMotherFirst->setActive(true);
    imageGhostMother->setActive(true);
}

void G::LastDoorEyeEvent() {
    if (doesHaveLighter != 1 || doesHaveLastdoorOn != 0) return;
    imageEyeLastDoor->setActive(true);
    doesHaveLastdoorOn = 1;
    SaveGamedata();
}

// --- the close-up pattern ---

void G::ShowViewControls(int wall, bool shown) {
    const View& v = view(wall);
    if (v.left) (this->*v.left)->setActive(shown);
    if (v.right) (this->*v.right)->setActive(shown);
}

void G::OpenZoom(plat::Object* zoom, int wall) {
    zoom->setActive(true);
    ShowViewControls(wall, false);
    PostCue("Play_Click");
}

void G::CloseZoom(plat::Object* zoom, int wall) {
    zoom->setActive(false);
    ShowViewControls(wall, true);
    PostCue("Play_Click");
}
