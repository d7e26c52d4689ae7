// The miniature view: the three miniature close-ups of the houses' views 3, entering the view, the
// whole and half views of a miniature, the house switch, and leaving into the current house.

#include <array>

#include "Script/OmbrivelGameManager.h"

using G = OmbrivelGameManager;

const G::MiniatureHouse& G::miniatureHouse(char house) {
    static const std::array<MiniatureHouse, 3> houses = {{
        {'A', WALL_A3, &G::imageZoomMiniatureA, &G::imageZoomMiniatureAClose, &G::imageZoomMiniatureAOpen,
         &G::imageZoomMiniatureAOpen2, &G::imageZoomMiniatureABack, &G::buttonLeftA3, &G::buttonRightA3,
         &G::MiniatureUIA, &G::MiniatureUIAall, &G::MiniatureUIAL, &G::MiniatureUIAR, &G::imageMiniatureABack,
         &G::BlockSlectA, &G::ChangeAnimeA, &G::panelWallsA, &G::doesHaveHouseANow, &G::BGMStartA, "Play_BGM_A",
         "Resume_BGM_A", "Pause_BGM_A", "PushButtonInMiniatureAOn", "PushButtonInMiniatureAOnOn", "ChangeA",
         "ChangeAOn"},
        {'B', WALL_B3, &G::imageZoomMiniatureB, &G::imageZoomMiniatureBClose, &G::imageZoomMiniatureBOpen,
         &G::imageZoomMiniatureBOpen2, &G::imageZoomMiniatureBBack, &G::buttonLeftB3, &G::buttonRightB3,
         &G::MiniatureUIB, &G::MiniatureUIBall, &G::MiniatureUIBL, &G::MiniatureUIBR, &G::imageMiniatureBBack,
         &G::BlockSlectB, &G::ChangeAnimeB, &G::panelWallsB, &G::doesHaveHouseBNow, &G::BGMStartB, "Play_BGM_B",
         "Resume_BGM_B", "Pause_BGM_B", "PushButtonInMiniatureBOn", "PushButtonInMiniatureBOnOn", "ChangeB",
         "ChangeBOn"},
        {'C', WALL_C3, &G::imageZoomMiniatureC, &G::imageZoomMiniatureCClose, &G::imageZoomMiniatureCOpen,
         &G::imageZoomMiniatureCOpen2, &G::imageZoomMiniatureCBack, &G::buttonLeftC3, &G::buttonRightC3,
         &G::MiniatureUIC, &G::MiniatureUICall, &G::MiniatureUICL, &G::MiniatureUICR, &G::imageMiniatureCBack,
         &G::BlockSlectC, &G::ChangeAnimeC, &G::panelWallsC, &G::doesHaveHouseCNow, &G::BGMStartC, "Play_BGM_C",
         "Resume_BGM_C", "Pause_BGM_C", "PushButtonInMiniatureCOn", "PushButtonInMiniatureCOnOn", "ChangeC",
         "ChangeCOn"},
    }};
    return houses[static_cast<std::size_t>(house - 'A')];
}

namespace {
constexpr char kHouses[] = {'A', 'B', 'C'};
}  // namespace

bool G::PlacesMiniatureB() const {
    return doesHaveMiniatureB == 1 && doesHaveSetMiniatureB == 0 && IsSelected(Item::MiniatureB);
}

// --- the close-ups on the views 3 ---

void G::PushButtonZoomMiniatureA() {
    // Placing miniature B takes this press over.
    if (PlacesMiniatureB()) {
        PlaceMiniatureB(true);
        return;
    }
    imageZoomMiniatureA->setActive(true);
    imageZoomMiniatureAClose->setActive(true);
    ShowViewControls(WALL_A3, false);
    PostCue("Play_Click");
}
void G::PushButtonZoomMiniatureB() { OpenZoom(imageZoomMiniatureB, WALL_B3); }
void G::PushButtonZoomMiniatureC() { OpenZoom(imageZoomMiniatureC, WALL_C3); }
void G::PushButtonZoomMiniatureAOut() { CloseZoom(imageZoomMiniatureA, WALL_A3); }
void G::PushButtonZoomMiniatureBOut() { CloseZoom(imageZoomMiniatureB, WALL_B3); }
void G::PushButtonZoomMiniatureCOut() { CloseZoom(imageZoomMiniatureC, WALL_C3); }

// --- entering ---

void G::PushButtonInMiniatureA() {
    // From inside the close-up the bar waits for the miniature view at 5 s.
    if (PlacesMiniatureB()) {
        PlaceMiniatureB(false);
        return;
    }
    EnterMiniature('A');
}
void G::PushButtonInMiniatureB() { EnterMiniature('B'); }
void G::PushButtonInMiniatureC() { EnterMiniature('C'); }

void G::EnterMiniature(char house) {
    const MiniatureHouse& h = miniatureHouse(house);
    (this->*h.zoomOpen)->setActive(true);
    (this->*h.zoomClose)->setActive(false);
    PostCue("Play_Po");
    schedule(h.on, 1);
    schedule(h.onOn, 3.5);
    imageBlockTouch->setActive(true);
    schedule("BlockTouchOff", 4);
    MiniatureUI->setActive(true);
    ShowSubView(house);
    (this->*h.back)->setActive(false);
    (this->*h.zoomBack)->setActive(false);
}

void G::PushButtonInMiniatureAOn() { EnterMiniatureOn('A'); }
void G::PushButtonInMiniatureBOn() { EnterMiniatureOn('B'); }
void G::PushButtonInMiniatureCOn() { EnterMiniatureOn('C'); }
void G::EnterMiniatureOn(char house) { (this->*miniatureHouse(house).zoomOpen2)->setActive(true); }

void G::PushButtonInMiniatureAOnOn() { EnterMiniatureOnOn('A'); }
void G::PushButtonInMiniatureBOnOn() { EnterMiniatureOnOn('B'); }
void G::PushButtonInMiniatureCOnOn() { EnterMiniatureOnOn('C'); }

// The close-up goes back to its closed state behind the miniature view, so that leaving later
// lands on the bare view 3.
void G::EnterMiniatureOnOn(char house) {
    const MiniatureHouse& h = miniatureHouse(house);
    if (BGMStartMini == 1) {
        PostCue("Resume_MiniBGM");
    } else {
        PostCue("Play_MiniBGM");
        BGMStartMini = 1;
    }
    if (house == 'B') volPendulumrtpcA = 0;
    PostCue(h.pauseCue);
    (this->*h.zoomOpen)->setActive(false);
    (this->*h.zoomOpen2)->setActive(false);
    (this->*h.zoom)->setActive(false);
    (this->*h.left)->setActive(true);
    (this->*h.right)->setActive(true);
    (this->*h.back)->setActive(true);
    imageHouseSelect->setActive(true);
    (this->*h.zoomBack)->setActive(true);
    (this->*h.zoomClose)->setActive(true);
}

// --- the whole view and its halves ---

void G::ShowMiniaturePart(char house, Ref part) {
    const MiniatureHouse& h = miniatureHouse(house);
    (this->*h.all)->setActive(part == h.all);
    (this->*h.halfLeft)->setActive(part == h.halfLeft);
    (this->*h.halfRight)->setActive(part == h.halfRight);
    imageHouseSelect->setActive(part == h.all);
    PostCue("Play_Click");
}

void G::PushButtonZoomMiniatureAL() { ShowMiniaturePart('A', &G::MiniatureUIAL); }
void G::PushButtonZoomMiniatureAR() { ShowMiniaturePart('A', &G::MiniatureUIAR); }
void G::PushButtonZoomMiniatureAall() { ShowMiniaturePart('A', &G::MiniatureUIAall); }
void G::PushButtonZoomMiniatureBL() { ShowMiniaturePart('B', &G::MiniatureUIBL); }
void G::PushButtonZoomMiniatureBR() { ShowMiniaturePart('B', &G::MiniatureUIBR); }
void G::PushButtonZoomMiniatureBall() { ShowMiniaturePart('B', &G::MiniatureUIBall); }
void G::PushButtonZoomMiniatureCL() { ShowMiniaturePart('C', &G::MiniatureUICL); }
void G::PushButtonZoomMiniatureCR() { ShowMiniaturePart('C', &G::MiniatureUICR); }
void G::PushButtonZoomMiniatureCall() { ShowMiniaturePart('C', &G::MiniatureUICall); }

// --- the house switch ---

void G::ShowSubView(char house) {
    for (char other : kHouses) (this->*miniatureHouse(other).subView)->setActive(other == house);
}

// No guard: the cover over the current house's button keeps it from being chosen again.
void G::ChangeHouse(char house) {
    const MiniatureHouse& h = miniatureHouse(house);
    // Both the mini and the house layers follow the choice, so the house left into is already up.
    volMiniCrtpcA = house == 'C' ? 100.0f : 0.0f;
    volMiniBrtpcA = house == 'B' ? 100.0f : 0.0f;
    volMiniArtpcA = house == 'A' ? 100.0f : 0.0f;
    volCrtpcA = house == 'C' ? 100.0f : 0.0f;
    volBrtpcA = house == 'B' ? 100.0f : 0.0f;
    volArtpcA = house == 'A' ? 100.0f : 0.0f;
    (this->*h.anime)->setActive(true);
    schedule(h.change, 1);
    schedule(h.changeOn, 2);
    PostCue("Play_Cartoon");
    imageBlockTouch->setActive(true);
    schedule("BlockTouchOff", 2);
    for (char other : kHouses) (this->*miniatureHouse(other).cover)->setActive(other == house);
}

void G::PushButtonChangeMiniatureA() { ChangeHouse('A'); }
void G::PushButtonChangeMiniatureB() { ChangeHouse('B'); }
void G::PushButtonChangeMiniatureC() { ChangeHouse('C'); }

void G::ChangeA() {
    ShowSubView('A');
    imageMiniatureABack->setActive(true);
}
void G::ChangeB() { ShowSubView('B'); }
void G::ChangeC() { ShowSubView('C'); }

void G::ChangeHouseOn(char house) {
    (this->*miniatureHouse(house).anime)->setActive(false);
    for (char other : kHouses) this->*miniatureHouse(other).now = other == house ? 1 : 0;
    HouseNowCheck();
    SaveGamedata();
}

void G::ChangeAOn() { ChangeHouseOn('A'); }
void G::ChangeBOn() { ChangeHouseOn('B'); }
void G::ChangeCOn() { ChangeHouseOn('C'); }

// --- leaving ---

// `restart` starts the house music whether or not it played in this scene.
void G::ResumeHouseMusic(char house, bool restart) {
    const MiniatureHouse& h = miniatureHouse(house);
    if (!restart && this->*h.bgmStart == 1) {
        PostCue(h.resumeCue);
    } else {
        PostCue(h.startCue);
        this->*h.bgmStart = 1;
    }
    PostCue("Pause_MiniBGM");
}

void G::CloseMiniatureInto(char house) {
    MiniatureUI->setActive(false);
    (this->*miniatureHouse(house).walls)->setActive(true);
    for (char other : kHouses)
        if (other != house) (this->*miniatureHouse(other).walls)->setActive(false);
    imageHouseSelect->setActive(false);
}

void G::PushButtonInMiniatureAOut() {
    ResumeHouseMusic('A', false);
    CloseMiniatureInto('A');
    PushButtonMoveA3();
}

void G::PushButtonInMiniatureBOut() { LeaveMiniatureInto('B'); }
void G::PushButtonInMiniatureCOut() { LeaveMiniatureInto('C'); }

// Houses B and C are entered at view 3 without their move: the bear and last-door eye events wait
// for a real move, and the snow flag keeps its value.
void G::LeaveMiniatureInto(char house) {
    PostCue("Play_Click");
    if (house == 'B' && doesHaveBreakWall == 1) volPendulumrtpcA = 100;
    const Flag first = house == 'B' ? &G::doesHaveFirstInB : &G::doesHaveFirstInC;
    if (this->*first == 0) {
        // The first entry: the house's own music fades in under a long black-out.
        LongBlackOut();
        this->*first = 1;
        SaveGamedata();
        schedule(house == 'B' ? "FirstInB" : "FirstInC", 3);
        schedule(house == 'B' ? "ReturnBGMSpeedB" : "ReturnBGMSpeedC", 6);
        (house == 'B' ? volMiniBrtpcA : volMiniCrtpcA) = 0;
        BGMspeed = 20;
        return;
    }
    ResumeHouseMusic(house, false);
    CloseMiniatureInto(house);
    wallNo = miniatureHouse(house).view;
    ClearButtons();
    DisplayWall();
}

void G::FirstIn(char house) {
    ResumeHouseMusic(house, true);
    CloseMiniatureInto(house);
    wallNo = miniatureHouse(house).view;
    ClearButtons();
    DisplayWall();
}

void G::FirstInB() { FirstIn('B'); }
void G::FirstInC() { FirstIn('C'); }

// The mini layer is back at full at once, without a glide.
void G::ReturnBGMSpeed(char house) {
    if (house == 'B') {
        volMiniBrtpc = volMiniBrtpcA = 100;
    } else {
        volMiniCrtpc = volMiniCrtpcA = 100;
    }
    BGMspeed = 100;
}

void G::ReturnBGMSpeedB() { ReturnBGMSpeed('B'); }
void G::ReturnBGMSpeedC() { ReturnBGMSpeed('C'); }
