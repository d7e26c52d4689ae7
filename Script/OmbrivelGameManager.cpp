/*
 * Holds the game controller's scene bindings, the save and read of its progress flags, and its
 * scene start. The header's macro lists generate the bindings and both directions of the store, so
 * one entry there reaches them all. At start the stored flags are read and repaired, then the
 * current house is chosen and finished steps are restored from them, so that order must stay.
 * Music and the end of the start overlay come later, as operations scheduled by name.
 */
#include "Script/OmbrivelGameManager.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/audio.h"
#include "platform/store.h"

using G = OmbrivelGameManager;

// Each list entry expands to +1, so the assertion below adds them up at compile time as 0 +1 +1
// and so on.
#define OMBRIVEL_COUNT_KEY(key, field) +1
static_assert(0 OMBRIVEL_PROGRESS_KEYS(OMBRIVEL_COUNT_KEY) == 83, "the save holds 83 progress keys");
#undef OMBRIVEL_COUNT_KEY

G::OmbrivelGameManager() {
    // A fresh game plays in house A.
    doesHaveHouseANow = 1;
}

void G::describe(plat::ClassBuilder<G>& b) {
// The field's own identifier becomes its scene name, so BlockSlectA is bound as "BlockSlectA" and
// renaming the field also changes what the scene must provide.
#define OMBRIVEL_BIND_REF(name) b.ref(#name, &G::name);
    OMBRIVEL_ALL_REFS(OMBRIVEL_BIND_REF)
#undef OMBRIVEL_BIND_REF
#define OMBRIVEL_BIND_PANELS(panelField, nPanels, pictureField, nPictures, valueField) \
    b.objects(#panelField, &G::panelField, nPanels).pictures(#pictureField, &G::pictureField, nPictures);
    OMBRIVEL_PANEL_GROUPS(OMBRIVEL_BIND_PANELS)
#undef OMBRIVEL_BIND_PANELS
#define OMBRIVEL_BIND_OP(name) b.op(#name, &G::name);
    OMBRIVEL_PUBLIC_OPS(OMBRIVEL_BIND_OP)
    OMBRIVEL_PRIVATE_OPS(OMBRIVEL_BIND_OP)
#undef OMBRIVEL_BIND_OP
}

// --- progress ---

void G::SaveGamedata() {
    plat::KeyValueStore& store = rt().store();
// Entry (LidFirst, doesHaveRockFirst) writes doesHaveRockFirst under the key "LidFirst"; the key,
// not the field name, decides where a value is found again.
#define OMBRIVEL_WRITE_KEY(key, field) store.setInt(Key_##key, field);
    OMBRIVEL_PROGRESS_KEYS(OMBRIVEL_WRITE_KEY)
#undef OMBRIVEL_WRITE_KEY
}

void G::ReadGamedata() {
    const plat::KeyValueStore& store = rt().store();
// A missing key reads as 0 and replaces the constructor's value, so on an empty store all three
// house flags are 0 until ChooseCurrentHouse sets house A.
#define OMBRIVEL_READ_KEY(key, field) field = store.getInt(Key_##key, 0);
    OMBRIVEL_PROGRESS_KEYS(OMBRIVEL_READ_KEY)
#undef OMBRIVEL_READ_KEY
}

// Four steps save their cause at once and its consequence in a later continuation. A game that
// ended in between would never run the check again, so the consequence is drawn here, in memory;
// the next save stores it.
void G::RepairUnfinishedChains() {
    if (doesHavePaper1On == 1 && doesHavePaper2On == 1 && doesHavePaper3On == 1) doesHavePaperComplete = 1;
    if (doesHaveSetGear1 == 1 && doesHaveSetGear2 == 1) doesHaveOpenShutter = 1;
    // One used paint brings the second picture, both bring the third as well: with Paint1Use = 1
    // and Paint2Use = 0 only doesHavePaintPicture2 is set.
    if (doesHavePaint1Use == 1 || doesHavePaint2Use == 1) doesHavePaintPicture2 = 1;
    if (doesHavePaint1Use == 1 && doesHavePaint2Use == 1) doesHavePaintPicture3 = 1;
    // Summed wide: a save edited by hand may hold any values, and the count must not overflow.
    const std::int64_t solved = std::int64_t{doesHaveLast1} + doesHaveLast2 + doesHaveLast3;
    // Only ever raises the count. With two of the three flags at 1 and a stored count of 1, solved
    // is 2 and the count becomes 2; a stored 3 would stay.
    if (solved > doesHavePupaBreak)
        doesHavePupaBreak = static_cast<int>(std::min<std::int64_t>(solved, std::numeric_limits<int>::max()));
}

// --- scene start ---

void G::start() {
    plat::AudioEngine& audio = rt().audio();
    std::size_t channel = 0;
// Each expansion fills the next slot, so volumeParameters follows the order of the channel list.
#define OMBRIVEL_RESOLVE_CHANNEL(current, target, parameter, speed, initial) \
    volumeParameters[channel++] = audio.parameterId(parameter);
    OMBRIVEL_VOLUME_CHANNELS(OMBRIVEL_RESOLVE_CHANNEL)
#undef OMBRIVEL_RESOLVE_CHANNEL
    SetPanelStartValues();
    // Current value and target are set alike, so the glide has no distance to cover on these
    // channels at the start.
    volArtpc = volArtpcA = 100;
    volBrtpc = volBrtpcA = 0;
    volMiniArtpc = volMiniArtpcA = 100;
    volMiniBrtpc = volMiniBrtpcA = 0;
    // The flags must be loaded before the repair, which derives missing ones from them, and
    // repaired before the house choice and the restore read them.
    ReadGamedata();
    RepairUnfinishedChains();
    ChooseCurrentHouse();
    RestoreFinishedSteps();
    HouseNowCheck();
    schedule("StartWaitOff", 4.8);
    SetPanelTexts();
}

// The values are indices into each group's pictures. The boots, egg and tube groups are not listed
// and keep the zeros of their declaration.
void G::SetPanelStartValues() {
    buttonShelfNumber = {0, 1, 2};
    buttonWPColor = {0, 1, 2, 3, 4, 5, 6, 7, 8};
    // Three pictures belong to each face panel, so the panels start at 0, 3, 6 and 9, the first
    // picture of each.
    buttonFPColor = {0, 3, 6, 9};
    buttonClockNumber = {0, 1, 2, 3};
    buttonGargoyleColor = {5, 4, 2, 3};
    buttonBoneColor = {0, 1, 2, 3};
    // The fourth panel turns through pictures of its own, D6 to D8, and so starts at index 5.
    buttonDishColor = {0, 1, 2, 5};
    // Each panel has five pictures, in the ranges 0-4, 5-9 and 10-14; 3, 8 and 13 are the fourth
    // of each range.
    buttonHandColor = {3, 8, 13};
    // Four pictures per panel, so panel n, counted from 0, starts at 4 * n; the last one, 8,
    // starts at 32.
    buttonCColor = {0, 4, 8, 12, 16, 20, 24, 28, 32};
}

// Each test sees the flags as the one before left them; a store the game never wrote (more than one
// house flag at 1) lets every matching house schedule its music and show its cover.
void G::ChooseCurrentHouse() {
    // House A is also the fallback when no house flag is set, and its flag is then set so that
    // later checks find a current house.
    if (doesHaveHouseANow == 1 || (doesHaveHouseANow == 0 && doesHaveHouseBNow == 0 && doesHaveHouseCNow == 0)) {
        doesHaveHouseANow = 1;
        volArtpc = volArtpcA = 100;
        volBrtpc = volBrtpcA = 0;
        volCrtpc = volCrtpcA = 0;
        BGMStartA = 1;
        BGMStartB = 0;
        BGMStartC = 0;
        schedule("StartBGMA", 2);
        BlockSlectA->setActive(true);
    }
    // Not an else branch: if the flags of A and B are both 1, this block overwrites A's volumes
    // and BGMStart values, so B's are the ones left.
    if (doesHaveHouseBNow == 1) {
        volArtpc = volArtpcA = 0;
        volBrtpc = volBrtpcA = 100;
        volCrtpc = volCrtpcA = 0;
        BGMStartB = 1;
        BGMStartA = 0;
        BGMStartC = 0;
        schedule("StartBGMB", 2);
        BlockSlectB->setActive(true);
    }
    if (doesHaveHouseCNow == 1) {
        volArtpc = volArtpcA = 0;
        volBrtpc = volBrtpcA = 0;
        volCrtpc = volCrtpcA = 100;
        BGMStartC = 1;
        BGMStartA = 0;
        BGMStartB = 0;
        schedule("StartBGMC", 2);
        BlockSlectC->setActive(true);
    }
}

void G::StartBGMA() { PostCue("Play_BGM_A"); }
void G::StartBGMB() { PostCue("Play_BGM_B"); }
void G::StartBGMC() { PostCue("Play_BGM_C"); }

void G::StartWaitOff() { imageStartWait->setActive(false); }

void G::SetPanelTexts() {
    const plat::SystemLanguage language = rt().systemLanguage();
    const PanelTexts& t = panelTexts(language);
    TitleMessage(t.title);
    HintOkMessage(t.hintOk);
    ReviewMessage(t.review);
    HowToPlayMessage(t.howToPlay);
    // Both objects are set in either case, so a language other than Japanese hides them even if
    // the scene has them active.
    const bool japanese = language == plat::SystemLanguage::Japanese;
    imageLine->setActive(japanese);
    imageGoods->setActive(japanese);
}

void G::TitleMessage(std::string_view text) { textTitle->setText(text); }
void G::HintOkMessage(std::string_view text) { textHintOk->setText(text); }
void G::ReviewMessage(std::string_view text) { textReviewAndroid->setText(text); }
void G::HowToPlayMessage(std::string_view text) { textHowToPlay->setText(text); }

void G::PostCue(std::string_view cue) { rt().audio().postEvent(cue, gameObject()); }
