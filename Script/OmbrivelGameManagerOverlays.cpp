#include "Script/OmbrivelGameManager.h"

using G = OmbrivelGameManager;

void G::BlockTouchOff() { imageBlockTouch->setActive(false); }

// Each black-out schedules its own end; a second one within 6 s ends with the first.
void G::LongBlackOut() {
    imageLongBlackOut->setActive(true);
    schedule("LongBlackOutOff", 6);
}

void G::LongBlackOutOff() { imageLongBlackOut->setActive(false); }

void G::LongWhiteOut() {
    imageLongWhiteOut->setActive(true);
    schedule("LongWhiteOutOff", 6);
}

void G::LongWhiteOutOff() { imageLongWhiteOut->setActive(false); }
