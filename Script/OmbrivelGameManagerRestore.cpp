/*
 * Rebuilds the look of a game in progress from its doesHave flags, and shows the objects of the
 * house the player is in. RestoreFinishedSteps walks a table that pairs a flag value with objects
 * to show and hide, and calls a hook where fixed lists are not enough, as for the doll meter, a
 * ghost's variant or a solved puzzle's answer. HouseNowCheck does the same for the houses through
 * a second table keyed by letter. The flags are only read here, so they must hold their values
 * before either method runs. No object stands in both tables, so neither undoes the other's work.
 */
#include "Script/OmbrivelGameManager.h"

#include <array>

using G = OmbrivelGameManager;

// What every finished step left on screen, in the order the steps are re-applied. A later block may
// hide what an earlier one showed (paper 1's icon goes again once the paper is in the frame), so the
// order binds. Each block tests for its exact value; any other stored value skips it.
const std::vector<G::RestoreBlock>& G::restoreBlocks() {
    // Flags of passed steps stay in play, so later blocks have to undo earlier ones. With
    // doesHaveCompleteTube, doesHaveGhost1 and doesHaveGhost2 at 1 and doesHaveGhost3 at 0, ghost
    // 1 is shown and hidden, ghost 2 likewise, and ghost 3 stays. The mother doll's icon is shown
    // by doesHaveMamadoll, hidden by doesHaveSetMotherDollNow, shown again by
    // doesHaveMotherDollNow and hidden for good by doesHaveSetMamadoll. A new block belongs after
    // each block whose result it must override.
    static const std::vector<RestoreBlock> blocks = {
        {&G::doesHavePaper1, 1, {&G::imageZoomBootsOpenPanel, &G::buttonItemIconUIPaper1}, {&G::imageZoomBootsPanel}},
        {&G::doesHaveDiamond, 1, {&G::buttonItemIconUIDiamond}, {&G::imageCakeDiamond, &G::imageDiamond}},
        {&G::doesHaveSkeletonOpen,
         1,
         {&G::imageSkeletonDiamond, &G::imageZoomSkeletonDiamond, &G::imageZoomSkeletonOpenPanel},
         {&G::buttonItemIconUIDiamond, &G::imageZoomSkeletonPanel}},
        {&G::doesHavePaper2, 1, {&G::buttonItemIconUIPaper2}, {&G::imagePaper2}},
        {&G::doesHavePaper3, 1, {&G::buttonItemIconUIPaper3, &G::imageAngelOff}, {&G::imagePaper3}},
        {&G::doesHavePaper1On,
         1,
         {&G::imageZoomPicturePaper1On, &G::imagePicturePaper1On},
         {&G::buttonItemIconUIPaper1}},
        {&G::doesHavePaper2On,
         1,
         {&G::imageZoomPicturePaper2On, &G::imagePicturePaper2On},
         {&G::buttonItemIconUIPaper2}},
        {&G::doesHavePaper3On,
         1,
         {&G::imageZoomPicturePaper3On, &G::imagePicturePaper3On},
         {&G::buttonItemIconUIPaper3}},
        {&G::doesHavePaperComplete, 1, {&G::imagePictureComplete, &G::imageZoomPictureComplete}, {}},
        {&G::doesHaveKey1, 1, {&G::buttonItemIconUIKey1}, {&G::imageKey1}},
        {&G::doesHavePen, 1, {&G::buttonItemIconUIPen, &G::imageZoomPresentOpen}, {}},
        {&G::doesHaveOpenMiniatureMask,
         1,
         {&G::buttonZoomMiniatureA},
         {&G::buttonItemIconUIKey1, &G::imageMiniatureMask}},
        {&G::doesHaveLid, 1, {&G::buttonItemIconUILid, &G::buttonToA5}, {&G::imageLid, &G::imageLidStone, &G::AllLid}},
        {&G::doesHaveTree, 1, {&G::imageZoomShelfOpen, &G::buttonItemIconUITree}, {}},
        {&G::doesHaveMiniatureTree, 1, {&G::imageMiniatureTree, &G::AllTree}, {&G::buttonItemIconUITree}},
        {&G::doesHaveTreeFirst, 1, {&G::imageTree}, {}},
        {&G::doesHaveGear1, 1, {&G::buttonItemIconUIGear1}, {&G::imageGear1}},
        {&G::doesHaveKey2, 1, {&G::buttonItemIconUIKey2}, {&G::imageKey2}},
        {&G::doesHaveShellOpen,
         1,
         {&G::imageShellCloseKey, &G::imageShellOpen, &G::imageShellGirlMiniatureB},
         {&G::buttonItemIconUIKey2, &G::imageShellClose, &G::imageShellGirlMiniatureBFirst}},
        {&G::doesHaveMiniatureB, 1, {&G::buttonItemIconUIMiniatureB}, {&G::imageShellGirlMiniatureB}},
        {&G::doesHaveSetMiniatureB, 1, {&G::buttonSlectA, &G::buttonSlectB}, {&G::buttonItemIconUIMiniatureB}},
        {&G::doesHaveHasami,
         1,
         {&G::imageWakelessPictureOpen, &G::imageZoomWakelessPictureClose, &G::buttonItemIconUIHasami},
         {}},
        {&G::doesHaveBedChainOpen,
         1,
         {&G::buttonBedOpen},
         {&G::imageBedChain, &G::imageMiniBedChain, &G::buttonItemIconUIHasami}},
        {&G::doesHaveFaceNeon, 1, {&G::imageWallB4Neon}, {&G::imageZoomFacePuzzle}},
        {&G::doesHaveBearOn, 1, {&G::imageBear}, {}},
        {&G::doesHaveFrog, 1, {&G::buttonItemIconUIFrog}, {&G::imageFrog}},
        {&G::doesHaveGear2,
         1,
         {&G::imageZoomGraffitiBoy, &G::imageGraffitiOn, &G::buttonItemIconUIGear2},
         {&G::imageGraffiti, &G::buttonItemIconUIFrog}},
        {&G::doesHaveSetGear1, 1, {&G::imageSetGear1}, {&G::buttonItemIconUIGear1}},
        {&G::doesHaveSetGear2, 1, {&G::imageSetGear2}, {&G::buttonItemIconUIGear2}},
        {&G::doesHaveOpenShutter, 1, {&G::imageHammer, &G::imageShutterOpen}, {&G::AllShutter, &G::BLShutter}},
        {&G::doesHaveHammer, 1, {&G::buttonItemIconUIHammer}, {&G::imageHammer}},
        {&G::doesHaveBreakWall,
         1,
         {&G::imageFlowerOpen, &G::imageClockOpen, &G::imageMoonLight, &G::imageMiniatureBreakWall,
          &G::imageWallBreakWall, &G::AllBreakWall, &G::imagePendulumMove},
         {&G::imageFlowerClose, &G::imageClockClose, &G::buttonItemIconUIHammer, &G::imagePendulum},
         &G::PostPendulumSound},
        {&G::doesHaveMamadoll, 1, {&G::buttonItemIconUIMamadoll, &G::imageZoomClockOpen, &G::imageZoomClockBlock}, {}},
        {&G::doesHaveBrotherFirst,
         1,
         {&G::imageBedOpen, &G::imageMiniBedOpen, &G::imageSleepBrother, &G::imageGhostBrother, &G::AllCurtainOpen},
         {&G::imageBedClose, &G::imageMiniBedClose, &G::AllCurtainClose}},
        {&G::doesHaveSetBrotherDollNow,
         1,
         {&G::imageMiniSleepBrother, &G::imageSleepBrother, &G::AllBrotherDoll},
         {&G::buttonItemIconUIBrotherdoll, &G::buttonMiniatureSetDoll},
         nullptr,
         &G::ShowGhostBrotherOfDoll},
        {&G::doesHaveSetMotherDollNow,
         1,
         {&G::imageMiniSleepMother, &G::imageSleepMother, &G::AllMotherDoll},
         {&G::buttonItemIconUIMamadoll, &G::buttonMiniatureSetDoll},
         nullptr,
         &G::ShowGhostMotherOfDoll},
        {&G::doesHaveBrotherDollNow,
         1,
         {&G::buttonItemIconUIBrotherdoll, &G::buttonMiniatureSetDoll},
         {&G::imageMiniSleepBrother, &G::imageSleepBrother, &G::AllBrotherDoll, &G::imageGhostBrother,
          &G::imageGhostBrotherOn}},
        {&G::doesHaveMotherDollNow,
         1,
         {&G::buttonItemIconUIMamadoll, &G::buttonMiniatureSetDoll},
         {&G::imageMiniSleepMother, &G::imageSleepMother, &G::AllMotherDoll, &G::imageGhostMother,
          &G::imageGhostMotherOn}},
        {&G::doesHaveCherry, 1, {&G::buttonItemIconUICherry}, {&G::imageCherry}},
        {&G::doesHaveBandaid, 1, {&G::buttonItemIconUIBandaid, &G::imageBearRed}, {&G::buttonItemIconUICherry}},
        {&G::doesHaveZip, 1, {&G::buttonItemIconUIZip}, {&G::imageGhostBrother}},
        {&G::doesHaveSetZip,
         1,
         {&G::imageZipOpen, &G::imageMiniatureSetZip, &G::imageMochiDamage, &G::AllZipOpen},
         {&G::imageMochi, &G::buttonItemIconUIZip, &G::AllZipClose}},
        {&G::doesHaveDriver,
         1,
         {&G::buttonItemIconUIDriver, &G::imageMochiBandaid},
         {&G::imageMochiDamage, &G::buttonItemIconUIBandaid}},
        {&G::doesHaveSetDriver,
         1,
         {&G::buttonSlectC},
         {&G::buttonItemIconUIDriver, &G::buttonScrewAL1, &G::buttonScrewAL2, &G::buttonScrewAR1, &G::buttonScrewAR2,
          &G::buttonScrewBL1, &G::buttonScrewBL2, &G::buttonScrewBR1, &G::buttonScrewBR2}},
        {&G::doesHaveSetPen,
         1,
         {&G::imagePenguinPen, &G::imagePaintPicture1, &G::imageZoomPaintPicture1},
         {&G::buttonItemIconUIPen}},
        {&G::doesHaveCompleteTube, 1, {&G::imageGhost1}, {&G::buttonZoomTube}},
        {&G::doesHaveGhost1, 1, {&G::imageGhost2}, {&G::imageGhost1}},
        {&G::doesHaveGhost2, 1, {&G::imageGhost3}, {&G::imageGhost2}},
        {&G::doesHaveGhost3, 1, {&G::imageGhost4}, {&G::imageGhost3}},
        {&G::doesHavePaint1, 1, {&G::buttonItemIconUIPaints1}, {&G::imageGhostMother}},
        {&G::doesHavePaint2, 1, {&G::buttonItemIconUIPaints2}, {&G::imageGhost4}},
        {&G::doesHavePaint1Use, 1, {}, {&G::buttonItemIconUIPaints1}},
        {&G::doesHavePaint2Use, 1, {}, {&G::buttonItemIconUIPaints2}},
        {&G::doesHaveDogdoll,
         1,
         {&G::imageGargoyleOpen, &G::imageGargoyleClose, &G::buttonItemIconUIDogdoll},
         {&G::imageZoomGargoylePanel}},
        {&G::doesHaveEyedrops, 1, {&G::imageZoomBoneOpen, &G::buttonItemIconUIEyedrops}, {&G::imageZoomBoneClose}},
        {&G::doesHavePaintPicture2,
         1,
         {&G::imagePaintPicture2, &G::imageZoomPaintPicture2},
         {&G::imagePaintPicture1, &G::imageZoomPaintPicture1, &G::imagePenguinPaints1, &G::imagePenguinPaints2}},
        {&G::doesHavePaintPicture3,
         1,
         {&G::imagePaintPicture3, &G::imageZoomPaintPicture3},
         {&G::imagePaintPicture2, &G::imageZoomPaintPicture2, &G::imagePenguinPaints1, &G::imagePenguinPaints2}},
        {&G::doesHaveSetMamadoll, 1, {}, {&G::buttonItemIconUIMamadoll}},
        {&G::doesHaveSetBrotherdoll, 1, {}, {&G::buttonItemIconUIBrotherdoll}},
        {&G::doesHaveSetDogdoll, 1, {}, {&G::buttonItemIconUIDogdoll}},
        // The doll meter picks its own level.
        {nullptr, 0, {}, {}, nullptr, &G::CheckDollMeterStart},
        {&G::doesHaveLarva, 1, {&G::buttonItemIconUILarva}, {&G::imageLarva, &G::buttonLarva}},
        {&G::doesHaveEyedropsOn, 1, {&G::imageEyeDrops}, {&G::buttonItemIconUIEyedrops, &G::imageEye}},
        {&G::doesHaveLighter, 1, {&G::buttonItemIconUILighter}, {&G::imageLighter}},
        {&G::doesHaveLastdoorOn, 1, {&G::imageEyeLastDoor}, {}},
        {&G::doesHaveSetLid,
         1,
         {&G::imageSetLid, &G::imageFather, &G::AllLidClose, &G::imageGirlC1},
         {&G::buttonItemIconUILid, &G::imageSmoke, &G::imageMiniSmoke, &G::AllSmoke}},
        {&G::doesHaveKey3,
         1,
         {&G::buttonItemIconUIKey3},
         {&G::buttonItemIconUILarva, &G::imageFather, &G::imageFatherLarva, &G::imageGirlC1}},
        {&G::doesHaveSetKey3,
         1,
         {&G::imageMiniDoor, &G::AllDoor, &G::imageRedBearDoor, &G::buttonRedBearDoor},
         {&G::buttonItemIconUIKey3, &G::imageRedBear}},
        {&G::doesHaveLighterOn, 1, {&G::imageZoomAlcoholLampFire, &G::imageZoomHand}, {&G::buttonItemIconUILighter}},
        {&G::doesHaveLast1, 1, {&G::imageMaskF, &G::imageBlockDish}, {}, nullptr, &G::SetDishAnswer},
        {&G::doesHaveLast2, 1, {&G::imageMaskM, &G::imageBlockHand}, {}, nullptr, &G::SetHandAnswer},
        {&G::doesHaveLast3, 1, {&G::imageMaskB, &G::imageBlockCloth}, {}, nullptr, &G::SetClothAnswer},
        {&G::doesHavePupaBreak, 1, {&G::imagePupaBreak1}, {&G::imagePupaDefault}},
        {&G::doesHavePupaBreak, 2, {&G::imagePupaBreak2}, {&G::imagePupaBreak1}},
        {&G::doesHavePupaBreak, 3, {&G::imageWallC5on, &G::imageWallLastDoorOn, &G::imageLastKey}, {}},
        {&G::doesHaveLastKey, 1, {&G::buttonItemIconUILastKey}, {&G::imageLastKey}},
    };
    // The table is built on the first call and lives until the program ends, so the reference
    // stays valid. It holds pointers to members, not objects, and so is not tied to one manager.
    return blocks;
}

// Applies the matching blocks from first to last on top of what the scene already shows. A block
// that does not match changes nothing, not even back to a start state, so this expects a scene
// whose objects still stand as they do at the start of a game. Each object named by a matching
// block must exist, since the pointers are used unchecked.
void G::RestoreFinishedSteps() {
    for (const RestoreBlock& block : restoreBlocks()) {
        // A block without a flag runs every time; the null test has to come first, because reading
        // through a null member pointer is undefined. A mismatch skips the hooks along with the
        // lists.
        if (block.flag && this->*block.flag != block.value) continue;
        if (block.before) (this->*block.before)();
        // Showing comes before hiding, so an object listed on both sides of one block would end up
        // hidden.
        for (Ref r : block.show) (this->*r)->setActive(true);
        for (Ref r : block.hide) (this->*r)->setActive(false);
        // Runs once both lists are applied, so whatever the hook sets stands over its own block,
        // though later blocks can still change it. The doll blocks rely on this to pick a ghost by
        // a second flag.
        if (block.after) (this->*block.after)();
    }
}

// One level's pictures: each level's meter picture shows all of its lights.
void G::CheckDollMeterStart() {
    // The level is a count in one flag, not a flag per level, so at most one of these tests holds.
    // At 0, or at a value above 3, the meter's pictures stay as the scene has them.
    if (doesHaveDollMeter == 1) {
        imageMeter1->setActive(true);
        imageZoomMeter1->setActive(true);
    }
    if (doesHaveDollMeter == 2) {
        imageMeter2->setActive(true);
        imageZoomMeter2->setActive(true);
    }
    // The third level also brings up the machine's open picture and its shutter in the close-up;
    // the lower levels leave both alone.
    if (doesHaveDollMeter == 3) {
        imageMeter3->setActive(true);
        imageZoomMeter3->setActive(true);
        imageZoomMachineOpen->setActive(true);
        imageZoomMachineShutter->setActive(true);
    }
}

// Called by the doesHaveBreakWall block, which also swaps the still pendulum for the moving one.
// The cue is posted whichever view is current; the moves in house B set volPendulumrtpcA, to 100
// on entering B3 with the wall broken and to 0 on entering B2 or B4.
void G::PostPendulumSound() { PostCue("Play_Pendulum"); }

// The ghost beside the bed shows whether it has already handed over its gift.
void G::ShowGhostBrotherOfDoll() { (doesHaveZip == 1 ? imageGhostBrotherOn : imageGhostBrother)->setActive(true); }
// Shows one variant without hiding the other. If doesHavePaint1 is 1, the block for that flag
// further down hides imageGhostMother, so only the On variant remains; if the doll is being
// carried again, the doesHaveMotherDollNow block hides both.
void G::ShowGhostMotherOfDoll() { (doesHavePaint1 == 1 ? imageGhostMotherOn : imageGhostMother)->setActive(true); }

namespace {
// A solved puzzle shows its answer under its cover: each value, then the picture of that value.
template <std::size_t N>
void setAnswer(std::array<int, N>& values, const std::vector<plat::Object*>& panels,
               const std::vector<std::string>& pictures, const std::array<int, N>& answer) {
    // N is deduced from the values array alone, since a braced list takes no part in deduction. An
    // answer longer than the puzzle therefore does not compile, while a shorter one is silently
    // filled up with zeros.
    for (std::size_t i = 0; i < N; ++i) {
        values[i] = answer[i];
        // The picture is chosen by the value, not by the panel's position. Neither index is
        // checked: panels needs at least N entries, and pictures must reach past the largest
        // answer.
        panels[i]->setPicture(pictures[static_cast<std::size_t>(values[i])]);
    }
}
}  // namespace

// Panel 0 gets picture 4, panel 1 picture 2, panel 2 picture 1 and panel 3 picture 7, so the
// picture list needs at least 8 entries. Run by the doesHaveLast1 block.
void G::SetDishAnswer() { setAnswer(buttonDishColor, buttonDishPanel, buttonDishPanelPicture, {4, 2, 1, 7}); }
// The largest value is 11, so at least 12 pictures are needed. Run by the doesHaveLast2 block.
void G::SetHandAnswer() { setAnswer(buttonHandColor, buttonHandPanel, buttonHandPanelPicture, {0, 7, 11}); }
// Nine panels share one picture list, which must hold at least 36 entries for the last value, 35.
// Run by the doesHaveLast3 block.
void G::SetClothAnswer() {
    setAnswer(buttonCColor, buttonCPanel, buttonCPanelPicture, {3, 7, 8, 12, 17, 21, 26, 28, 35});
}

// --- the current house ---

// Strips, menu buttons and item-window variants, in the order they are set.
const std::vector<G::HouseObject>& G::houseObjects() {
// Pastes the item's name into three member names and pairs each with its house letter. The
// trailing comma lets one expansion follow another inside the table's braces.
#define OMBRIVEL_HOUSE_ENTRIES3(unused, item)                                                 \
    {&G::buttonCItemIconUI##item##WindowA, 'A'}, {&G::buttonCItemIconUI##item##WindowB, 'B'}, \
        {&G::buttonCItemIconUI##item##WindowC, 'C'},
// For items with windows in houses A and B only. When house C is shown, both of these are turned
// off and nothing takes their place.
#define OMBRIVEL_HOUSE_ENTRIES2(unused, item) \
    {&G::buttonCItemIconUI##item##WindowA, 'A'}, {&G::buttonCItemIconUI##item##WindowB, 'B'},
    // An object that belongs to a single house needs no more than an entry here: ShowHouse then
    // turns it on with its house and off with the others.
    static const std::vector<HouseObject> objects = {
        {&G::panelWallsA, 'A'},
        {&G::panelWallsB, 'B'},
        {&G::panelWallsC, 'C'},
        {&G::buttonMenuA, 'A'},
        {&G::buttonMenuB, 'B'},
        {&G::buttonMenuC, 'C'},
        OMBRIVEL_HOUSE_VARIANTS(OMBRIVEL_HOUSE_ENTRIES3, OMBRIVEL_HOUSE_ENTRIES2, )};
#undef OMBRIVEL_HOUSE_ENTRIES3
#undef OMBRIVEL_HOUSE_ENTRIES2
    return objects;
}

// Each house is tested on its own: with more than one flag at 1 the last of A, B, C wins.
void G::HouseNowCheck() {
    // Only the exact value 1 counts. If no flag has it, ShowHouse is not called and the objects
    // keep the state they had.
    if (doesHaveHouseANow == 1) ShowHouse('A');
    if (doesHaveHouseBNow == 1) ShowHouse('B');
    // With A and C both at 1, house A is switched on first and this call then switches it off
    // again in favour of C.
    if (doesHaveHouseCNow == 1) ShowHouse('C');
}

// Sets every entry on or off in one pass, so the previous house needs no hiding of its own. For
// 'B', panelWallsB and buttonMenuB go on while their A and C counterparts go off; a letter outside
// the table would turn everything in it off. The strips' positions are not touched, as DisplayWall
// takes care of those.
void G::ShowHouse(char house) {
    for (const HouseObject& o : houseObjects()) (this->*o.object)->setActive(o.house == house);
}
