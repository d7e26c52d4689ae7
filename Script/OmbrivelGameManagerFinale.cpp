#include "Script/OmbrivelGameManager.h"

using G = OmbrivelGameManager;

// Side room C5: the three final puzzles under their lids, the alcohol lamp lit with the lighter, the
// final cut-scene each solved puzzle runs with its pupa crack, and the pupa finale after the third.

#define OMBRIVEL_VALUES(array) [](G& g) { return std::span<int>(g.array); }

// The penguin painting at stage 3 is the dish's hint, so the dish waits for it.
const G::PanelGroup G::dishGroup{OMBRIVEL_VALUES(buttonDishColor),
                                 &G::buttonDishPanel,
                                 &G::buttonDishPanelPicture,
                                 {D5, D3, D2, D8},
                                 &G::doesHaveLast1,
                                 &G::doesHavePaintPicture3,
                                 "OpenDish"};
// The nails are only in reach once the lamp shows the hand.
const G::PanelGroup G::handGroup{OMBRIVEL_VALUES(buttonHandColor),
                                 &G::buttonHandPanel,
                                 &G::buttonHandPanelPicture,
                                 {H11, H23, H32},
                                 &G::doesHaveLast2,
                                 nullptr,
                                 "OpenHand"};
const G::PanelGroup G::clothGroup{OMBRIVEL_VALUES(buttonCColor),
                                  &G::buttonCPanel,
                                  &G::buttonCPanelPicture,
                                  {C114, C124, C131, C211, C222, C232, C313, C321, C334},
                                  &G::doesHaveLast3,
                                  nullptr,
                                  "OpenCloth"};

#undef OMBRIVEL_VALUES

// --- the lidded close-ups ---

void G::LiftLid(plat::Object* closed, plat::Object* open, std::string_view on) {
    closed->setActive(false);
    open->setActive(true);
    PostCue("Play_Po");
    imageBlockTouch->setActive(true);
    schedule("BlockTouchOff", 1.5);
    schedule(on, 1.5);
}

// The lid is closed again under the close-up, ready for the next time the table is looked at.
void G::ShowLidded(plat::Object* zoom, plat::Object* table, plat::Object* closed, plat::Object* open) {
    zoom->setActive(true);
    table->setActive(false);
    closed->setActive(true);
    open->setActive(false);
}

void G::CloseLidded(plat::Object* zoom, plat::Object* table) {
    zoom->setActive(false);
    table->setActive(true);
    PostCue("Play_Click");
}

void G::PushButtonZoomDish() { LiftLid(imageDishLid1Close, imageDishLid1Open, "PushButtonZoomDishOn"); }
void G::PushButtonZoomDishOn() { ShowLidded(imageZoomDish, imageZoomRightTable, imageDishLid1Close, imageDishLid1Open); }
void G::PushButtonZoomDishOut() { CloseLidded(imageZoomDish, imageZoomRightTable); }
void G::PushButtonZoomAlcoholLamp() {
    LiftLid(imageDishLid2Close, imageDishLid2Open, "PushButtonZoomAlcoholLampOn");
}
void G::PushButtonZoomAlcoholLampOn() {
    ShowLidded(imageZoomAlcoholLamp, imageZoomLeftTable, imageDishLid2Close, imageDishLid2Open);
}
void G::PushButtonZoomAlcoholLampOut() { CloseLidded(imageZoomAlcoholLamp, imageZoomLeftTable); }
void G::PushButtonZoomClothBox() { LiftLid(imageDishLid3Close, imageDishLid3Open, "PushButtonZoomClothBoxOn"); }
void G::PushButtonZoomClothBoxOn() {
    ShowLidded(imageZoomClothBox, imageZoomLeftTable, imageDishLid3Close, imageDishLid3Open);
}
void G::PushButtonZoomClothBoxOut() { CloseLidded(imageZoomClothBox, imageZoomLeftTable); }

// --- the alcohol lamp: lit once, with the selected lighter; the hand appears in its light ---

void G::PushButtonLighterOn() {
    if (!CanUse(Item::Lighter)) return;
    imageZoomAlcoholLampFire->setActive(true);
    imageZoomAlcoholLampBack->setActive(false);
    imageBlockTouch->setActive(true);
    schedule("BlockTouchOff", 4);
    schedule("LighterOn", 2);
    schedule("LighterOnOn", 4);
    PostCue("Play_Lighter");
    buttonItemIconUILighter->setActive(false);
    doesHaveLighterOn = 1;
    SaveGamedata();
}
void G::LighterOn() {
    imageZoomHand->setActive(true);
    PostCue("Play_Good");
}
void G::LighterOnOn() { imageZoomAlcoholLampBack->setActive(true); }

// --- the panels ---

void G::ChangeDishNumber(int buttonNo) { ChangePanel(dishGroup, buttonNo, D1, D5); }
void G::ChangeDishNumber2(int buttonNo) { ChangePanel(dishGroup, buttonNo, D6, D8); }
void G::ChangeHandPanel1() { ChangePanel(handGroup, 0, H11, H15); }
void G::ChangeHandPanel2() { ChangePanel(handGroup, 1, H21, H25); }
void G::ChangeHandPanel3() { ChangePanel(handGroup, 2, H31, H35); }
void G::ChangeClothPanel11() { ChangePanel(clothGroup, 0, C111, C114); }
void G::ChangeClothPanel12() { ChangePanel(clothGroup, 1, C121, C124); }
void G::ChangeClothPanel13() { ChangePanel(clothGroup, 2, C131, C134); }
void G::ChangeClothPanel21() { ChangePanel(clothGroup, 3, C211, C214); }
void G::ChangeClothPanel22() { ChangePanel(clothGroup, 4, C221, C224); }
void G::ChangeClothPanel23() { ChangePanel(clothGroup, 5, C231, C234); }
void G::ChangeClothPanel31() { ChangePanel(clothGroup, 6, C311, C314); }
void G::ChangeClothPanel32() { ChangePanel(clothGroup, 7, C321, C324); }
void G::ChangeClothPanel33() { ChangePanel(clothGroup, 8, C331, C334); }

// As every panel press: a second press within half a second stops the opening the first scheduled.
#define OMBRIVEL_DEFINE_PRESS(unused, press, change) \
    void G::press() {                                \
        cancelScheduled();                           \
        change;                                      \
        PostCue("Play_Click");                       \
    }
OMBRIVEL_FINAL_PRESSES(OMBRIVEL_DEFINE_PRESS, )
#undef OMBRIVEL_DEFINE_PRESS

// --- the final cut-scene: 14 s from Open<P>, the mask put up and the pupa cracked at 7 s ---

void G::StartFinalCutScene(std::string_view step, plat::Object* back, plat::Object* cover, Flag solved) {
    imageBlockTouch->setActive(true);
    schedule("BlockTouchOff", 14);
    static constexpr std::pair<std::string_view, double> kSteps[] = {
        {"On", 1}, {"OnOn", 4}, {"OnOnOn", 7}, {"OnOnOnOn", 8}, {"OnOnOnOnOn", 11}, {"OnOnOnOnOnOn", 14}};
    for (const auto& [suffix, delay] : kSteps) schedule(std::string(step) + std::string(suffix), delay);
    PostCue("Play_Kati");
    back->setActive(false);
    cover->setActive(true);
    this->*solved = 1;
    SaveGamedata();
}

#define OMBRIVEL_DEFINE_FINAL_CUT(P, zoom, back, cover, mask, solved)                   \
    void G::Open##P() { StartFinalCutScene("Open" #P, back, cover, &G::solved); }     \
    void G::Open##P##On() { LongBlackOut(); }                                          \
    void G::Open##P##OnOn() {                                                          \
        zoom->setActive(false);                                                        \
        mask->setActive(true);                                                         \
    }                                                                                  \
    void G::Open##P##OnOnOn() { PupaCheck(); }                                         \
    void G::Open##P##OnOnOnOn() { LongBlackOut(); }                                    \
    void G::Open##P##OnOnOnOnOn() { zoom->setActive(true); }                           \
    void G::Open##P##OnOnOnOnOnOn() { back->setActive(true); }
OMBRIVEL_DEFINE_FINAL_CUT(Dish, imageZoomDish, imageZoomDishBack, imageBlockDish, imageMaskF, doesHaveLast1)
OMBRIVEL_DEFINE_FINAL_CUT(Hand, imageZoomAlcoholLamp, imageZoomAlcoholLampBack, imageBlockHand, imageMaskM,
                          doesHaveLast2)
OMBRIVEL_DEFINE_FINAL_CUT(Cloth, imageZoomClothBox, imageZoomClothBoxBack, imageBlockCloth, imageMaskB,
                          doesHaveLast3)
#undef OMBRIVEL_DEFINE_FINAL_CUT

// --- the pupa: one crack per solved puzzle, saved at the crack ---

void G::PupaCheck() {
    switch (doesHavePupaBreak) {
        case 0:
            imagePupaDefault->setActive(false);
            imagePupaBreak1->setActive(true);
            PostCue("Play_Egg");
            doesHavePupaBreak = 1;
            SaveGamedata();
            return;
        case 1:
            imagePupaBreak1->setActive(false);
            imagePupaBreak2->setActive(true);
            PostCue("Play_Egg");
            doesHavePupaBreak = 2;
            SaveGamedata();
            return;
        case 2:
            imagePupaBreak2->setActive(false);
            imagePupaBreak3->setActive(true);
            PostCue("Play_Egg");
            doesHavePupaBreak = 3;
            SaveGamedata();
            cancelScheduled();
            // The cancel dropped the hide of the cut-scene's first black-out, due at this very
            // moment: hide it as that would have, so no spent overlay stays up over the finale
            // and a later black-out shows afresh.
            imageLongBlackOut->setActive(false);
            schedule("PupaOpen", 2);
            schedule("PupaOpenOn", 4);
            schedule("PupaOpenOnOn", 6);
            schedule("PupaOpenOnOnOn", 7);
            schedule("PupaOpenOnOnOnVoice", 15);
            schedule("PupaOpenOnOnOnOn", 21.5);
            schedule("PupaOpenOnOnOnOnOn", 22.5);
            schedule("PupaOpenOnOnOnOnOnOn", 27.5);
            volCrtpcA = 10;
            BGMspeed = 60;
            return;
        default: return;
    }
}

// --- the pupa finale, from the third crack; it stores nothing: the crack count holds its end ---

void G::PupaOpen() {
    imagePupaOpen1->setActive(true);
    imagePupaBreak3->setActive(false);
    PostCue("Play_Egg");
}
void G::PupaOpenOn() {
    imagePupaOpen1->setActive(false);
    imagePupaOpen2->setActive(true);
    PostCue("Play_Egg");
}
void G::PupaOpenOnOn() { LongWhiteOut(); }
void G::PupaOpenOnOnOn() {
    PostCue("Play_Glass");
    imageButterflyAnime->setActive(true);
}
void G::PupaOpenOnOnOnVoice() { PostCue("Play_Insect"); }
void G::PupaOpenOnOnOnOn() { LongWhiteOut(); }
// The cancel took the cut-scene's back button and close-up return; the room is left on screen.
void G::PupaOpenOnOnOnOnOn() {
    imageButterflyAnime->setActive(false);
    imageWallC5on->setActive(true);
    imageLastKey->setActive(true);
    imageZoomDishBack->setActive(true);
    imageZoomAlcoholLampBack->setActive(true);
    imageZoomClothBoxBack->setActive(true);
    imageWallLastDoorOn->setActive(true);
    volCrtpcA = 100;
}
void G::PupaOpenOnOnOnOnOnOn() {
    buttonBackC5->setActive(true);
    imageBlockTouch->setActive(false);
    BGMspeed = 100;
}
