#pragma once
// The game scene's controller: progress flags and their save, scene start with the restore of every
// finished step, the music volume glide, the snow of view C4, the touch blocker and the overlays, the
// views and the moves between them, close-ups, the inventory bar and the panel puzzles.
//
// Every list of names lives once, in an X-macro below; fields, key strings, scene bindings, the save
// and the read at scene start are all generated from it. A feature adds lists of its own (references,
// operations) and joins them into OMBRIVEL_ALL_REFS, OMBRIVEL_PUBLIC_OPS or OMBRIVEL_PRIVATE_OPS.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/audio.h"
#include "platform/component.h"

// ---------------------------------------------------------------------------------------------------
// Progress: X(key, field) in the fixed key order of the save. Key "LidFirst" lives in doesHaveRockFirst.
#define OMBRIVEL_PROGRESS_KEYS(X)                       \
    X(HouseANow, doesHaveHouseANow)                     \
    X(HouseBNow, doesHaveHouseBNow)                     \
    X(HouseCNow, doesHaveHouseCNow)                     \
    X(Paper1, doesHavePaper1)                           \
    X(Paper2, doesHavePaper2)                           \
    X(Paper3, doesHavePaper3)                           \
    X(Diamond, doesHaveDiamond)                         \
    X(SkeletonOpen, doesHaveSkeletonOpen)               \
    X(Paper1On, doesHavePaper1On)                       \
    X(Paper2On, doesHavePaper2On)                       \
    X(Paper3On, doesHavePaper3On)                       \
    X(PaperComplete, doesHavePaperComplete)             \
    X(Key1, doesHaveKey1)                               \
    X(Pen, doesHavePen)                                 \
    X(OpenMiniatureMask, doesHaveOpenMiniatureMask)     \
    X(Lid, doesHaveLid)                                 \
    X(LidFirst, doesHaveRockFirst)                      \
    X(Gear1, doesHaveGear1)                             \
    X(Tree, doesHaveTree)                               \
    X(TreeFirst, doesHaveTreeFirst)                     \
    X(Key2, doesHaveKey2)                               \
    X(PaintPicture1, doesHavePaintPicture1)             \
    X(PaintPicture2, doesHavePaintPicture2)             \
    X(PaintPicture3, doesHavePaintPicture3)             \
    X(MiniatureTree, doesHaveMiniatureTree)             \
    X(ShellOpen, doesHaveShellOpen)                     \
    X(MiniatureB, doesHaveMiniatureB)                   \
    X(SetMiniatureB, doesHaveSetMiniatureB)             \
    X(FirstInB, doesHaveFirstInB)                       \
    X(Hasami, doesHaveHasami)                           \
    X(BedChainOpen, doesHaveBedChainOpen)               \
    X(FaceNeon, doesHaveFaceNeon)                       \
    X(BearOn, doesHaveBearOn)                           \
    X(Frog, doesHaveFrog)                               \
    X(Gear2, doesHaveGear2)                             \
    X(SetGear1, doesHaveSetGear1)                       \
    X(SetGear2, doesHaveSetGear2)                       \
    X(OpenShutter, doesHaveOpenShutter)                 \
    X(Hammer, doesHaveHammer)                           \
    X(BreakWall, doesHaveBreakWall)                     \
    X(Mamadoll, doesHaveMamadoll)                       \
    X(BrotherDollNow, doesHaveBrotherDollNow)           \
    X(MotherDollNow, doesHaveMotherDollNow)             \
    X(SetBrotherDollNow, doesHaveSetBrotherDollNow)     \
    X(SetMotherDollNow, doesHaveSetMotherDollNow)       \
    X(BrotherFirst, doesHaveBrotherFirst)               \
    X(MotherFirst, doesHaveMotherFirst)                 \
    X(Cherry, doesHaveCherry)                           \
    X(Bandaid, doesHaveBandaid)                         \
    X(Zip, doesHaveZip)                                 \
    X(SetZip, doesHaveSetZip)                           \
    X(Driver, doesHaveDriver)                           \
    X(SetDriver, doesHaveSetDriver)                     \
    X(FirstInC, doesHaveFirstInC)                       \
    X(CompleteTube, doesHaveCompleteTube)               \
    X(Ghost1, doesHaveGhost1)                           \
    X(Ghost2, doesHaveGhost2)                           \
    X(Ghost3, doesHaveGhost3)                           \
    X(SetPen, doesHaveSetPen)                           \
    X(Paint1, doesHavePaint1)                           \
    X(Paint2, doesHavePaint2)                           \
    X(Paint1Use, doesHavePaint1Use)                     \
    X(Paint2Use, doesHavePaint2Use)                     \
    X(Dogdoll, doesHaveDogdoll)                         \
    X(Eyedrops, doesHaveEyedrops)                       \
    X(SetMamadoll, doesHaveSetMamadoll)                 \
    X(SetBrotherdoll, doesHaveSetBrotherdoll)           \
    X(SetDogdoll, doesHaveSetDogdoll)                   \
    X(DollMeter, doesHaveDollMeter)                     \
    X(Larva, doesHaveLarva)                             \
    X(EyedropsOn, doesHaveEyedropsOn)                   \
    X(Lighter, doesHaveLighter)                         \
    X(LastdoorOn, doesHaveLastdoorOn)                   \
    X(SetLid, doesHaveSetLid)                           \
    X(Key3, doesHaveKey3)                               \
    X(FatherOut, doesHaveFatherOut)                     \
    X(SetKey3, doesHaveSetKey3)                         \
    X(LighterOn, doesHaveLighterOn)                     \
    X(Last1, doesHaveLast1)                             \
    X(Last2, doesHaveLast2)                             \
    X(Last3, doesHaveLast3)                             \
    X(PupaBreak, doesHavePupaBreak)                     \
    X(LastKey, doesHaveLastKey)

// The 29 items in the fixed item order, as X(arg, item): `arg` is handed through to X.
#define OMBRIVEL_ITEMS(X, arg)                                                                    \
    X(arg, Paper1) X(arg, Paper2) X(arg, Paper3) X(arg, Diamond) X(arg, Pen) X(arg, Key1)         \
    X(arg, Lid) X(arg, Gear1) X(arg, MiniatureB) X(arg, Key2) X(arg, Tree) X(arg, Hasami)         \
    X(arg, Frog) X(arg, Gear2) X(arg, Hammer) X(arg, Zip) X(arg, Bandaid) X(arg, Mamadoll)        \
    X(arg, Brotherdoll) X(arg, Cherry) X(arg, Paints1) X(arg, Paints2) X(arg, Driver)             \
    X(arg, Dogdoll) X(arg, Larva) X(arg, Eyedrops) X(arg, Lighter) X(arg, Key3) X(arg, LastKey)

// Items with house variants of their close-up window, in the order the current-house display walks
// them: X3(arg, item) for variants in houses A, B and C, X2(arg, item) for A and B only.
#define OMBRIVEL_HOUSE_VARIANTS(X3, X2, arg)                                                      \
    X3(arg, Pen) X3(arg, Lid) X2(arg, Gear1) X2(arg, Hasami) X2(arg, Frog) X2(arg, Gear2)         \
    X2(arg, Hammer) X2(arg, Zip) X2(arg, Bandaid) X3(arg, Mamadoll) X3(arg, Brotherdoll)          \
    X2(arg, Cherry) X3(arg, Paints1) X3(arg, Paints2) X2(arg, Driver) X3(arg, Dogdoll)            \
    X3(arg, Larva) X3(arg, Eyedrops) X3(arg, Lighter) X3(arg, Key3) X3(arg, LastKey)

// Volume channels in the order of the per-frame glide: X(current, target, audio parameter, speed,
// constructor value).
#define OMBRIVEL_VOLUME_CHANNELS(X)                                                              \
    X(volMasterBGMrtpc, volMasterBGMrtpcA, "vol_Ombrivel_MasterBGM", Masterspeed, 100)           \
    X(volMasterSErtpc, volMasterSErtpcA, "vol_Ombrivel_MasterSE", Masterspeed, 100)              \
    X(volArtpc, volArtpcA, "vol_Ombrivel_A_RTPC", BGMspeed, 0)                                   \
    X(volBrtpc, volBrtpcA, "vol_Ombrivel_B_RTPC", BGMspeed, 0)                                   \
    X(volCrtpc, volCrtpcA, "vol_Ombrivel_C_RTPC", BGMspeed, 0)                                   \
    X(volMiniArtpc, volMiniArtpcA, "vol_Ombrivel_MiniA_RTPC", BGMspeed, 100)                     \
    X(volMiniBrtpc, volMiniBrtpcA, "vol_Ombrivel_MiniB_RTPC", BGMspeed, 0)                       \
    X(volMiniCrtpc, volMiniCrtpcA, "vol_Ombrivel_MiniC_RTPC", BGMspeed, 0)                       \
    X(volPendulumrtpc, volPendulumrtpcA, "vol_Ombrivel_Pendulum_RTPC", BGMspeed, 0)

// Panel puzzles: X(panel objects, count, pictures, count, values).
#define OMBRIVEL_PANEL_GROUPS(X)                                                      \
    X(buttonBootsPanel, 3, buttonBootsPanelPicture, 10, buttonBootsNumber)            \
    X(buttonEggPanel, 3, buttonEggPanelPicture, 3, buttonEggNumber)                   \
    X(buttonShelfPanel, 3, buttonShelfPanelPicture, 10, buttonShelfNumber)            \
    X(buttonWPPanel, 9, buttonWPPanelPicture, 9, buttonWPColor)                       \
    X(buttonFPPanel, 4, buttonFPPanelPicture, 12, buttonFPColor)                      \
    X(buttonClockPanel, 4, buttonClockPanelPicture, 10, buttonClockNumber)            \
    X(buttonTubePanel, 4, buttonTubePanelPicture, 3, buttonTubeNumber)                \
    X(buttonGargoylePanel, 4, buttonGargoylePicture, 8, buttonGargoyleColor)          \
    X(buttonBonePanel, 4, buttonBonePanelPicture, 4, buttonBoneColor)                 \
    X(buttonDishPanel, 4, buttonDishPanelPicture, 8, buttonDishColor)                 \
    X(buttonHandPanel, 3, buttonHandPanelPicture, 15, buttonHandColor)                \
    X(buttonCPanel, 9, buttonCPanelPicture, 36, buttonCColor)

// ---------------------------------------------------------------------------------------------------
// Screen object references, by feature.

// Scene start: house covers, start overlay, link pictures, doll meter, strips, menu buttons, texts.
#define OMBRIVEL_REFS_START(X)                                                                     \
    X(BlockSlectA) X(BlockSlectB) X(BlockSlectC) X(imageStartWait) X(imageLine) X(imageGoods)       \
    X(imageMeter1) X(imageMeter2) X(imageMeter3) X(imageZoomMeter1) X(imageZoomMeter2)              \
    X(imageZoomMeter3) X(imageZoomMachineOpen) X(imageZoomMachineShutter) X(panelWallsA)            \
    X(panelWallsB) X(panelWallsC) X(buttonMenuA) X(buttonMenuB) X(buttonMenuC) X(textTitle)         \
    X(textHintOk) X(textReviewAndroid) X(textHowToPlay)

// What the restore shows and hides, by area (inventory icons come from OMBRIVEL_ITEMS).
#define OMBRIVEL_REFS_HOUSE_A(X)                                                                        \
    X(imageZoomBootsOpenPanel) X(imageZoomBootsPanel) X(imageCakeDiamond) X(imageDiamond)               \
    X(imageSkeletonDiamond) X(imageZoomSkeletonDiamond) X(imageZoomSkeletonOpenPanel)                   \
    X(imageZoomSkeletonPanel) X(imagePaper2) X(imageAngelOff) X(imagePaper3) X(imageZoomPicturePaper1On) \
    X(imagePicturePaper1On) X(imageZoomPicturePaper2On) X(imagePicturePaper2On)                         \
    X(imageZoomPicturePaper3On) X(imagePicturePaper3On) X(imagePictureComplete)                         \
    X(imageZoomPictureComplete) X(imageKey1) X(imageZoomPresentOpen) X(buttonZoomMiniatureA)            \
    X(imageMiniatureMask) X(buttonToA5) X(imageLidStone) X(imageZoomShelfOpen) X(imageTree)             \
    X(imageGear1) X(imageKey2) X(imageShellCloseKey) X(imageShellOpen) X(imageShellGirlMiniatureB)      \
    X(imageShellClose) X(imageShellGirlMiniatureBFirst) X(imageZoomClockOpen) X(imageZoomClockBlock)    \
    X(imageMochi) X(imageMochiDamage) X(imageMochiBandaid) X(imageZipOpen)

#define OMBRIVEL_REFS_HOUSE_B(X)                                                                        \
    X(imageWakelessPictureOpen) X(imageZoomWakelessPictureClose) X(buttonBedOpen) X(imageBedChain)      \
    X(imageWallB4Neon) X(imageZoomFacePuzzle) X(imageBear) X(imageFrog) X(imageZoomGraffitiBoy)         \
    X(imageGraffitiOn) X(imageGraffiti) X(imageSetGear1) X(imageSetGear2) X(imageHammer)                \
    X(imageShutterOpen) X(imageFlowerOpen) X(imageClockOpen) X(imageMoonLight) X(imageWallBreakWall)    \
    X(imagePendulumMove) X(imageFlowerClose) X(imageClockClose) X(imagePendulum) X(imageBedOpen)        \
    X(imageBedClose) X(imageSleepBrother) X(imageGhostBrother) X(imageGhostBrotherOn)                   \
    X(imageSleepMother) X(imageGhostMother) X(imageGhostMotherOn) X(imageCherry) X(imageBearRed)        \
    X(imagePenguinPen) X(imagePaintPicture1) X(imagePaintPicture2) X(imagePaintPicture3)                \
    X(imageZoomPaintPicture1) X(imageZoomPaintPicture2) X(imageZoomPaintPicture3)                       \
    X(imagePenguinPaints1) X(imagePenguinPaints2) X(imageGhost1) X(imageGhost2) X(imageGhost3)          \
    X(imageGhost4) X(buttonZoomTube) X(imageGargoyleOpen) X(imageGargoyleClose) X(imageZoomGargoylePanel)

#define OMBRIVEL_REFS_HOUSE_C(X)                                                                        \
    X(imageZoomBoneOpen) X(imageZoomBoneClose) X(imageLarva) X(buttonLarva) X(imageEyeDrops) X(imageEye) \
    X(imageLighter) X(imageEyeLastDoor) X(imageFather) X(imageFatherLarva) X(imageGirlC1) X(imageSmoke)  \
    X(imageRedBear) X(imageRedBearDoor) X(buttonRedBearDoor)

#define OMBRIVEL_REFS_MINIATURE(X)                                                                      \
    X(imageLid) X(AllLid) X(imageMiniatureTree) X(AllTree) X(buttonSlectA) X(buttonSlectB)              \
    X(buttonSlectC) X(imageMiniBedChain) X(AllShutter) X(BLShutter) X(imageMiniatureBreakWall)          \
    X(AllBreakWall) X(imageMiniBedOpen) X(imageMiniBedClose) X(AllCurtainOpen) X(AllCurtainClose)       \
    X(imageMiniSleepBrother) X(AllBrotherDoll) X(buttonMiniatureSetDoll) X(imageMiniSleepMother)        \
    X(AllMotherDoll) X(imageMiniatureSetZip) X(AllZipOpen) X(AllZipClose) X(buttonScrewAL1)             \
    X(buttonScrewAL2) X(buttonScrewAR1) X(buttonScrewAR2) X(buttonScrewBL1) X(buttonScrewBL2)           \
    X(buttonScrewBR1) X(buttonScrewBR2) X(imageSetLid) X(AllLidClose) X(imageMiniSmoke) X(AllSmoke)     \
    X(imageMiniDoor) X(AllDoor)

#define OMBRIVEL_REFS_FINAL(X)                                                                          \
    X(imageZoomAlcoholLampFire) X(imageZoomHand) X(imageMaskF) X(imageBlockDish) X(imageMaskM)          \
    X(imageBlockHand) X(imageMaskB) X(imageBlockCloth) X(imagePupaDefault) X(imagePupaBreak1)           \
    X(imagePupaBreak2) X(imageWallC5on) X(imageWallLastDoorOn) X(imageLastKey)

#define OMBRIVEL_REFS_OVERLAYS(X) X(imageBlockTouch) X(imageLongBlackOut) X(imageLongWhiteOut)

#define OMBRIVEL_REFS_SNOW(X) X(SnowPrefab) X(canvasSnow)

#define OMBRIVEL_REFS_ADS(X) X(Admob_Interstitial) X(Admob_Reward) X(Admob_Native)

// Views: the arrows of every view, the side rooms' back buttons, the first-visit pictures.
#define OMBRIVEL_REFS_VIEWS(X)                                                                          \
    X(buttonLeftA1) X(buttonRightA1) X(buttonLeftA2) X(buttonRightA2) X(buttonLeftA3) X(buttonRightA3)  \
    X(buttonLeftA4) X(buttonRightA4) X(buttonLeftB1) X(buttonRightB1) X(buttonLeftB2) X(buttonRightB2)  \
    X(buttonLeftB3) X(buttonRightB3) X(buttonLeftB4) X(buttonRightB4) X(buttonLeftC1) X(buttonRightC1)  \
    X(buttonLeftC2) X(buttonRightC2) X(buttonLeftC3) X(buttonRightC3) X(buttonLeftC4) X(buttonRightC4)  \
    X(buttonReturnA5) X(buttonBackC5) X(imageLidStoneAnime) X(imageTreeAnime) X(imageGhostMotherFirst)

// The panel puzzles' close-ups with their back buttons and what the reveal chains show.
#define OMBRIVEL_REFS_PANELS(X)                                                                         \
    X(imageZoomShelf) X(imageZoomShelfBack) X(imageZoomPresent) X(imageZoomPresentBack) X(imageZoomBoots) \
    X(imageZoomBootsBack) X(imageZoomClock) X(imageZoomClockBack) X(imageZoomTube) X(imageZoomTubeBack)  \
    X(imageZoomTubeOpen) X(imageZoomWakelessPicture) X(imageZoomWakelessPictureBack)                     \
    X(imageZoomWakelessPictureOpen) X(imageZoomGargoyle) X(imageZoomGargoyleBack)                        \
    X(imageZoomGargoylePanelBack) X(imageZoomFacePuzzleBack) X(imageZoomBone) X(imageZoomBoneBack)

// The nine cover tiles of the wakeless picture, X(arg, n).
#define OMBRIVEL_WP_TILES(X, arg) \
    X(arg, 1) X(arg, 2) X(arg, 3) X(arg, 4) X(arg, 5) X(arg, 6) X(arg, 7) X(arg, 8) X(arg, 9)
#define OMBRIVEL_WP_TILE_REFS(X, n) X(buttonWP##n) X(buttonWP##n##On) X(imageWP##n)
#define OMBRIVEL_REFS_WP_TILES(X) OMBRIVEL_WP_TILES(OMBRIVEL_WP_TILE_REFS, X)

// The inventory icon, the selection highlight and the close-up window of every item, and the house
// variants of the windows.
#define OMBRIVEL_ICON_REF(X, item) X(buttonItemIconUI##item)
#define OMBRIVEL_REFS_ITEM_ICONS(X) OMBRIVEL_ITEMS(OMBRIVEL_ICON_REF, X)
#define OMBRIVEL_HIGHLIGHT_REF(X, item) X(buttonOnItemIconUI##item)
#define OMBRIVEL_REFS_ITEM_HIGHLIGHTS(X) OMBRIVEL_ITEMS(OMBRIVEL_HIGHLIGHT_REF, X)
#define OMBRIVEL_WINDOW_REF(X, item) X(buttonCItemIconUI##item)
#define OMBRIVEL_REFS_ITEM_WINDOWS(X) OMBRIVEL_ITEMS(OMBRIVEL_WINDOW_REF, X)
#define OMBRIVEL_VARIANT_REFS3(X, item) \
    X(buttonCItemIconUI##item##WindowA) X(buttonCItemIconUI##item##WindowB) X(buttonCItemIconUI##item##WindowC)
#define OMBRIVEL_VARIANT_REFS2(X, item) X(buttonCItemIconUI##item##WindowA) X(buttonCItemIconUI##item##WindowB)
#define OMBRIVEL_REFS_HOUSE_VARIANTS(X) OMBRIVEL_HOUSE_VARIANTS(OMBRIVEL_VARIANT_REFS3, OMBRIVEL_VARIANT_REFS2, X)

// House A's close-ups, pick-ups and item steps: what they name beyond the restore's objects.
#define OMBRIVEL_REFS_HOUSE_A_STEPS(X)                                                                    \
    X(imageZoomOctopus) X(imageOpenRefrigerator) X(imageZoomCake) X(imageZoomMochiDamage)                   \
    X(imageZoomMochiBandaid) X(imageZoomMochiBandaidBack) X(imageOpenMiniature) X(imageMiniatureMaskAnime)   \
    X(imageZoomAngel) X(imageZoomPicture) X(imageZoomPictureBack) X(imageZoomPictureCompleteMove)           \
    X(imageZoomSkeleton) X(imageZoomSkeletonBack) X(imageZoomSkeletonHint) X(imageZoomFamilyPicture)

// House B's close-ups, pick-ups and item steps: what they name beyond the objects declared above.
#define OMBRIVEL_REFS_HOUSE_B_STEPS(X)                                                                    \
    X(imageZoomPaintPicture) X(imagePenguinPenZoom) X(imageGhostPaint) X(imageGhostBrotherFirst)            \
    X(imageZoomGhostBrother) X(imageZoomGhostMother) X(imageZoomGraffiti) X(imageZoomGraffitiBack)          \
    X(imageZoomGraffitiFrog) X(imageZoomGraffitiBoyOn) X(imageZoomBearCherry)

// House C's close-ups and steps, and the miniature view with the house switch.
#define OMBRIVEL_REFS_HOUSE_C_STEPS(X)                                                                    \
    X(imageZoomFather) X(imageZoomFatherLarva) X(imageZoomFatherKey) X(imageZoomFatherBack)                 \
    X(imageZoomEyeDrops) X(imageZoomMachine) X(imageZoomMachineBack) X(imageZoomBoys)                       \
    X(imageRedBearDoorOpen) X(buttonRedBearDoorOpen) X(imageWallLastDoor) X(imageZoomLastDoorKey)           \
    X(imageZoomLeftTable) X(imageZoomRightTable)
#define OMBRIVEL_REFS_MINIATURE_VIEW(X)                                                                   \
    X(imageZoomMiniatureA) X(imageZoomMiniatureAClose) X(imageZoomMiniatureAOpen) X(imageZoomMiniatureAOpen2) \
    X(imageZoomMiniatureABack) X(imageZoomMiniatureB) X(imageZoomMiniatureBClose) X(imageZoomMiniatureBOpen)  \
    X(imageZoomMiniatureBOpen2) X(imageZoomMiniatureBBack) X(imageZoomMiniatureC) X(imageZoomMiniatureCClose) \
    X(imageZoomMiniatureCOpen) X(imageZoomMiniatureCOpen2) X(imageZoomMiniatureCBack) X(MiniatureUI)          \
    X(MiniatureUIA) X(MiniatureUIB) X(MiniatureUIC) X(MiniatureUIAall) X(MiniatureUIAL) X(MiniatureUIAR)      \
    X(MiniatureUIBall) X(MiniatureUIBL) X(MiniatureUIBR) X(MiniatureUICall) X(MiniatureUICL) X(MiniatureUICR) \
    X(imageMiniatureABack) X(imageMiniatureBBack) X(imageMiniatureCBack) X(imageHouseSelect) X(ChangeAnimeA)  \
    X(ChangeAnimeB) X(ChangeAnimeC)

// The miniature steps, the final puzzles with the pupa finale, and the ending with the goal screen.
#define OMBRIVEL_REFS_MINIATURE_STEPS(X)                                                                  \
    X(imageZoomSetMiniatureB) X(imageHouseSelectAnime) X(imageHouseSelectAnimeC) X(buttonALBack)             \
    X(buttonARBack) X(buttonBLBack) X(buttonBRBack)
#define OMBRIVEL_REFS_FINALE(X)                                                                         \
    X(imageDishLid1Close) X(imageDishLid1Open) X(imageDishLid2Close) X(imageDishLid2Open)                  \
    X(imageDishLid3Close) X(imageDishLid3Open) X(imageZoomDish) X(imageZoomAlcoholLamp) X(imageZoomClothBox) \
    X(imageZoomDishBack) X(imageZoomAlcoholLampBack) X(imageZoomClothBoxBack) X(imagePupaBreak3)           \
    X(imagePupaOpen1) X(imagePupaOpen2) X(imageButterflyAnime)
#define OMBRIVEL_REFS_ENDING(X)                                                                         \
    X(imageZoomLastDoorBack) X(imageZoomLastDoorKeyOn) X(imageWallLastDoorOpen) X(imageGoalWhiteOut)      \
    X(imageGoal) X(imageGoalBlackOut) X(buttonMenu) X(imageReviewAndroid) X(buttonGoToBackToTitle)        \
    X(buttonGoalShare) X(buttonGoalAboutUs)

// The menu, its panels, the sound settings and the links.
#define OMBRIVEL_REFS_MENU(X)                                                                         \
    X(imageMenu) X(imageHowToPlay) X(imageTitle) X(imageSound) X(imageSoundBGM1) X(imageSoundBGM2)   \
    X(imageSoundBGM3) X(imageSoundSE1) X(imageSoundSE2) X(imageSoundSE3) X(imageAboutUs)             \
    X(imageHintCheck) X(imageHintOn) X(HintMessageText)

// Every reference of the component.
#define OMBRIVEL_ALL_REFS(X)                                                                          \
    OMBRIVEL_REFS_START(X) OMBRIVEL_REFS_HOUSE_A(X) OMBRIVEL_REFS_HOUSE_B(X) OMBRIVEL_REFS_HOUSE_C(X) \
    OMBRIVEL_REFS_MINIATURE(X) OMBRIVEL_REFS_FINAL(X) OMBRIVEL_REFS_OVERLAYS(X) OMBRIVEL_REFS_SNOW(X) \
    OMBRIVEL_REFS_ADS(X) OMBRIVEL_REFS_ITEM_ICONS(X) OMBRIVEL_REFS_HOUSE_VARIANTS(X)                 \
    OMBRIVEL_REFS_VIEWS(X) OMBRIVEL_REFS_PANELS(X) OMBRIVEL_REFS_WP_TILES(X)                         \
    OMBRIVEL_REFS_ITEM_HIGHLIGHTS(X) OMBRIVEL_REFS_ITEM_WINDOWS(X) OMBRIVEL_REFS_HOUSE_A_STEPS(X)    \
    OMBRIVEL_REFS_HOUSE_B_STEPS(X) OMBRIVEL_REFS_MENU(X) OMBRIVEL_REFS_HOUSE_C_STEPS(X)             \
    OMBRIVEL_REFS_MINIATURE_VIEW(X) OMBRIVEL_REFS_MINIATURE_STEPS(X) OMBRIVEL_REFS_FINALE(X)        \
    OMBRIVEL_REFS_ENDING(X)

// ---------------------------------------------------------------------------------------------------
// Operations run by name (buttons and timed continuations), by feature.
#define OMBRIVEL_OPS_START(X) X(StartBGMA) X(StartBGMB) X(StartBGMC) X(StartWaitOff)
#define OMBRIVEL_OPS_OVERLAYS(X) \
    X(BlockTouchOff) X(LongBlackOut) X(LongBlackOutOff) X(LongWhiteOut) X(LongWhiteOutOff)

// House A's steps: the buttons' operations, and the continuations of their chains.
#define OMBRIVEL_PUBLIC_OPS_HOUSE_A(X)                                                                      \
    X(PushButtonZoomOctopus) X(PushButtonZoomOctopusOut) X(PushButtonOpenRefrigerator)                        \
    X(PushButtonCloseRefrigerator) X(PushButtonZoomCake) X(PushButtonZoomCakeOut) X(PushButtonZoomMochiDamage) \
    X(PushButtonZoomMochiDamageOut) X(PushButtonZoomMochiBandaidOut) X(PushButtonZoomAngel)                   \
    X(PushButtonZoomAngelOut) X(PushButtonZoomPicture) X(PushButtonZoomPictureOut) X(PushButtonZoomSkeleton)  \
    X(PushButtonZoomSkeletonOut) X(PushButtonZoomSkeletonHint) X(PushButtonZoomSkeletonHintOut)               \
    X(PushButtonZoomFamilyPicture) X(PushButtonZoomFamilyPictureOut) X(PushButtonGetDiamond)                  \
    X(PushButtonGetKey1) X(PushButtonGetKey2) X(PushButtonGetPaper2) X(PushButtonGetPaper3)                   \
    X(PushButtonGetGear1) X(PushButtonGetMiniatureB) X(PushButtonOpenMiatureMask) X(PushButtonMochiBandaid)   \
    X(PushButtonPaper1On) X(PushButtonPaper2On) X(PushButtonPaper3On) X(PushButtonSkeletonDiamond)            \
    X(PushButtonShellKey)
#define OMBRIVEL_PRIVATE_OPS_HOUSE_A(X)                                                                      \
    X(OpenMiniatureMask) X(OpenMiniatureMaskOn) X(MochiBandaid) X(MochiBandaidOn) X(OnPaper1) X(OnPaper2)     \
    X(OnPaper3) X(CheckPictureComplete) X(CheckPictureCompleteOn) X(OpenSkeleton) X(OpenSkeletonOn)          \
    X(OpenShell) X(OpenShellOn) X(OpenShellOnOn) X(OpenShellOnOnOn)

// House B's steps.
#define OMBRIVEL_PUBLIC_OPS_HOUSE_B(X)                                                                      \
    X(PushButtonZoomPaint) X(PushButtonZoomPaintOut) X(PushButtonZoomGraffiti) X(PushButtonZoomGraffitiOut)   \
    X(PushButtonGetHammer) X(PushButtonGetCherry) X(PushButtonGetFrog) X(PushButtonSetGear1)                  \
    X(PushButtonSetGear2) X(PushButtonGhost1) X(PushButtonGhost2) X(PushButtonGhost3) X(PushButtonGhost4)     \
    X(PushButtonSetPen) X(PushButtonSetPaints1) X(PushButtonSetPaints2) X(PushButtonOpenBed)                  \
    X(PushButtonGetZip) X(PushButtonGetPaint1) X(GetZipOnBack) X(GetPaint1OnBack) X(PushButtonFrogAttack)     \
    X(PushButtonBearCherry)
#define OMBRIVEL_PRIVATE_OPS_HOUSE_B(X)                                                                     \
    X(CheckGearSet) X(OpenShutterSound) X(OpenShutter) X(OpenShutterOn) X(Ghost1Close) X(Ghost2Close)        \
    X(Ghost3Close) X(GetGhostPaint) X(SetPenSound) X(SetPenOut) X(SetPenOutOn) X(SetPaint1Sound)             \
    X(CheckPaints) X(SetPaint1OutOn) X(GetZipOn) X(GetPaint1On) X(FrogAttack) X(FrogAttackOn)                \
    X(FrogAttackOnOn) X(GetBandaidSound) X(GetBandaid) X(GetBandaidOn)

// House C's steps; the miniature view and the house switch.
#define OMBRIVEL_PUBLIC_OPS_HOUSE_C(X)                                                                      \
    X(PushButtonZoomFather) X(PushButtonZoomFatherOff) X(PushButtonZoomLastdoor) X(PushButtonZoomLastdoorOut) \
    X(PushButtonZoomLastdoorKey) X(PushButtonZoomLastdoorKeyOut) X(PushButtonZoomMachine)                     \
    X(PushButtonZoomMachineOut) X(PushButtonZoomBoys) X(PushButtonZoomBoysOut) X(PushButtonZoomLeftTable)     \
    X(PushButtonZoomLeftTableOut) X(PushButtonZoomRightTable) X(PushButtonZoomRightTableOut)                  \
    X(PushButtonGetLighter) X(PushButtonGetLarva) X(PushButtonSetLarva) X(PushButtonFatherOut)                \
    X(PushButtonEyedropsOn) X(PushButtonSetDoll) X(PushButtonRedBearDoorOpen)
#define OMBRIVEL_PRIVATE_OPS_HOUSE_C(X)                                                                 \
    X(GetKey3) X(GetKey3On) X(FatherOut) X(FatherOutOn) X(GetEyeDropsOn) X(GetEyeDropsOnOn) X(CheckDollMeter) \
    X(SetDollOn) X(OpenRedDoor)
#define OMBRIVEL_PUBLIC_OPS_MINIATURE_VIEW(X)                                                               \
    X(PushButtonZoomMiniatureA) X(PushButtonZoomMiniatureB) X(PushButtonZoomMiniatureC)                       \
    X(PushButtonZoomMiniatureAOut) X(PushButtonZoomMiniatureBOut) X(PushButtonZoomMiniatureCOut)              \
    X(PushButtonInMiniatureA) X(PushButtonInMiniatureB) X(PushButtonInMiniatureC) X(PushButtonZoomMiniatureAL) \
    X(PushButtonZoomMiniatureAR) X(PushButtonZoomMiniatureAall) X(PushButtonZoomMiniatureBL)                  \
    X(PushButtonZoomMiniatureBR) X(PushButtonZoomMiniatureBall) X(PushButtonZoomMiniatureCL)                  \
    X(PushButtonZoomMiniatureCR) X(PushButtonZoomMiniatureCall) X(PushButtonChangeMiniatureA)                 \
    X(PushButtonChangeMiniatureB) X(PushButtonChangeMiniatureC) X(PushButtonInMiniatureAOut)                  \
    X(PushButtonInMiniatureBOut) X(PushButtonInMiniatureCOut)
#define OMBRIVEL_PRIVATE_OPS_MINIATURE_VIEW(X)                                                              \
    X(PushButtonInMiniatureAOn) X(PushButtonInMiniatureBOn) X(PushButtonInMiniatureCOn)                      \
    X(PushButtonInMiniatureAOnOn) X(PushButtonInMiniatureBOnOn) X(PushButtonInMiniatureCOnOn) X(ChangeA)     \
    X(ChangeB) X(ChangeC) X(ChangeAOn) X(ChangeBOn) X(ChangeCOn) X(FirstInB) X(FirstInC) X(ReturnBGMSpeedB) \
    X(ReturnBGMSpeedC)

// The miniature steps, the final puzzles and pupa finale, the ending and goal screen.
#define OMBRIVEL_PUBLIC_OPS_MINIATURE_STEPS(X)                                                              \
    X(PushButtonSetMiniatureB) X(PushButtonGetLid) X(PushButtonminiatureTree) X(PushButtonSetZip)             \
    X(PushButtonMiniatureBeddChainOpen) X(PushButtonMiniatureBreakWall) X(PushButtonGetMotherDoll)            \
    X(PushButtonGetBrotherDoll) X(PushButtonSetMotherDoll) X(PushButtonSetBrotherDoll)                        \
    X(PushButtonMiniatureSetDoll) X(PushButtonSetLid) X(PushButtonSetKey3) X(PushButtonScrewOut)
#define OMBRIVEL_PRIVATE_OPS_MINIATURE_STEPS(X)                                                             \
    X(SetMiniatureB) X(SetMiniatureBOn) X(SetMiniatureBOnOn) X(SetMiniatureBOnOnOn) X(ScrewSound)            \
    X(ScrewKatiSound) X(ScrewKirariSound) X(ScrewOutOn) X(ScrewOutOnOn)
// The final puzzles' presses, P(arg, press, change); the dish's panels pass their index.
#define OMBRIVEL_FINAL_PRESSES(P, arg)                                                                    \
    P(arg, PushButtonDishPanel1, ChangeDishNumber(0)) P(arg, PushButtonDishPanel2, ChangeDishNumber(1))     \
    P(arg, PushButtonDishPanel3, ChangeDishNumber(2)) P(arg, PushButtonDishPanel4, ChangeDishNumber2(3))    \
    P(arg, PushButtonHandPanel1, ChangeHandPanel1()) P(arg, PushButtonHandPanel2, ChangeHandPanel2())       \
    P(arg, PushButtonHandPanel3, ChangeHandPanel3()) P(arg, PushButtonClothPanel11, ChangeClothPanel11())   \
    P(arg, PushButtonClothPanel12, ChangeClothPanel12()) P(arg, PushButtonClothPanel13, ChangeClothPanel13()) \
    P(arg, PushButtonClothPanel21, ChangeClothPanel21()) P(arg, PushButtonClothPanel22, ChangeClothPanel22()) \
    P(arg, PushButtonClothPanel23, ChangeClothPanel23()) P(arg, PushButtonClothPanel31, ChangeClothPanel31()) \
    P(arg, PushButtonClothPanel32, ChangeClothPanel32()) P(arg, PushButtonClothPanel33, ChangeClothPanel33())
#define OMBRIVEL_FINAL_CUT_OPS(X, P) \
    X(Open##P) X(Open##P##On) X(Open##P##OnOn) X(Open##P##OnOnOn) X(Open##P##OnOnOnOn) X(Open##P##OnOnOnOnOn) X(Open##P##OnOnOnOnOnOn)
#define OMBRIVEL_PUBLIC_OPS_FINALE(X)                                                                    \
    X(PushButtonZoomDish) X(PushButtonZoomAlcoholLamp) X(PushButtonZoomClothBox) X(PushButtonZoomDishOut)   \
    X(PushButtonZoomAlcoholLampOut) X(PushButtonZoomClothBoxOut) X(PushButtonLighterOn)                     \
    OMBRIVEL_FINAL_PRESSES(OMBRIVEL_PRESS_OP, X)
#define OMBRIVEL_PRIVATE_OPS_FINALE(X)                                                                   \
    X(PushButtonZoomDishOn) X(PushButtonZoomAlcoholLampOn) X(PushButtonZoomClothBoxOn) X(LighterOn)         \
    X(LighterOnOn) X(ChangeHandPanel1) X(ChangeHandPanel2) X(ChangeHandPanel3) X(ChangeClothPanel11)        \
    X(ChangeClothPanel12) X(ChangeClothPanel13) X(ChangeClothPanel21) X(ChangeClothPanel22)                 \
    X(ChangeClothPanel23) X(ChangeClothPanel31) X(ChangeClothPanel32) X(ChangeClothPanel33)                 \
    OMBRIVEL_FINAL_CUT_OPS(X, Dish) OMBRIVEL_FINAL_CUT_OPS(X, Hand) OMBRIVEL_FINAL_CUT_OPS(X, Cloth)        \
    X(PupaCheck) X(PupaOpen) X(PupaOpenOn) X(PupaOpenOnOn) X(PupaOpenOnOnOn) X(PupaOpenOnOnOnVoice)         \
    X(PupaOpenOnOnOnOn) X(PupaOpenOnOnOnOnOn) X(PupaOpenOnOnOnOnOnOn)
#define OMBRIVEL_PUBLIC_OPS_ENDING(X) \
    X(PushButtonGetLastKey) X(PushButtonLastDoorOpen) X(PushReviewYes) X(PushReviewNo) X(PushButtonGoalTitle)
#define OMBRIVEL_PRIVATE_OPS_ENDING(X)                                                                 \
    X(LastDoorOpen) X(LastDoorOpenOn) X(LastDoorOpenOnOn) X(LastDoorOpenOnOnOn) X(GoalButtonsOn) X(ClearImageOn) \
    X(PushButtonGoalTitleOn)

// The menu's buttons, and what runs by name behind them.
#define OMBRIVEL_PUBLIC_OPS_MENU(X)                                                                         \
    X(PushButtonMenu) X(PushButtonMenuOut) X(PushButtonMenuAd) X(PushButtonMenuOutAd) X(PushButtonHowToPlay) \
    X(PushButtonHowToPlayOut) X(PushButtonTitle) X(PushButtonTitleOut) X(PushbuttonTitleYes)                 \
    X(PushbuttonTitleNo) X(PushButtonSound) X(PushButtonSoundOut) X(PushButtonAboutUs)                       \
    X(PushButtonAboutUsOut) X(PushButtonBGM1) X(PushButtonBGM2) X(PushButtonBGM3) X(PushButtonSE1)           \
    X(PushButtonSE2) X(PushButtonSE3) X(PushButtonLine) X(PushButtonInstagram) X(PushButtonTwitter)          \
    X(PushButtonGoods) X(PushButtonMusic) X(PushButtonHint) X(HintCheckYes) X(HintCheckNo)                   \
    X(PushButtonHintOut) X(PushButtonHintOnClose) X(NativeRend) X(NativeHide) X(ShowHint)
#define OMBRIVEL_PRIVATE_OPS_MENU(X)

// Moves between views; the two first-visit animations end by name.
#define OMBRIVEL_OPS_MOVES(X)                                                                           \
    X(PushButtonMoveA1) X(PushButtonMoveA2) X(PushButtonMoveA3) X(PushButtonMoveA4) X(PushButtonMoveA5) \
    X(PushButtonMoveB1) X(PushButtonMoveB2) X(PushButtonMoveB3) X(PushButtonMoveB4) X(PushButtonMoveC1) \
    X(PushButtonMoveC2) X(PushButtonMoveC3) X(PushButtonMoveC4) X(PushButtonMoveC5)                     \
    X(PushButtonMoveC5First)
#define OMBRIVEL_OPS_FIRST_VISITS(X) X(RockAnimeOn) X(TreeAnimeOn)

// The inventory bar: a tap on an icon selects its item, a tap on a highlight opens its window.
#define OMBRIVEL_SELECT_OP(X, item) X(PushButtonItemIconUI##item)
#define OMBRIVEL_HIGHLIGHT_OP(X, item) X(PushButtonOnItemIconUI##item)
#define OMBRIVEL_OPS_INVENTORY(X) \
    OMBRIVEL_ITEMS(OMBRIVEL_SELECT_OP, X) OMBRIVEL_ITEMS(OMBRIVEL_HIGHLIGHT_OP, X) X(ClearButtons)

// The 38 panel presses, P(arg, press, the change it makes); press n passes the panel index n - 1.
#define OMBRIVEL_PANEL_PRESSES(P, arg)                                                                      \
    P(arg, PushButtonShelfPanel1, ChangeShelfNumber(0)) P(arg, PushButtonShelfPanel2, ChangeShelfNumber(1))   \
    P(arg, PushButtonShelfPanel3, ChangeShelfNumber(2)) P(arg, PushButtonEggPanel1, ChangeEggNumber(0))       \
    P(arg, PushButtonEggPanel2, ChangeEggNumber(1)) P(arg, PushButtonEggPanel3, ChangeEggNumber(2))           \
    P(arg, PushButtonBootsPanel1, ChangeBootsNumber(0)) P(arg, PushButtonBootsPanel2, ChangeBootsNumber(1))   \
    P(arg, PushButtonBootsPanel3, ChangeBootsNumber(2)) P(arg, PushButtonClockPanel1, ChangeClockNumber(0))   \
    P(arg, PushButtonClockPanel2, ChangeClockNumber(1)) P(arg, PushButtonClockPanel3, ChangeClockNumber(2))   \
    P(arg, PushButtonClockPanel4, ChangeClockNumber(3)) P(arg, PushButtonTubePanel1, ChangeTubeNumber(0))     \
    P(arg, PushButtonTubePanel2, ChangeTubeNumber(1)) P(arg, PushButtonTubePanel3, ChangeTubeNumber(2))       \
    P(arg, PushButtonTubePanel4, ChangeTubeNumber(3)) P(arg, PushButtonWPPanel1, ChangeWPButtonColor(0))      \
    P(arg, PushButtonWPPanel2, ChangeWPButtonColor(1)) P(arg, PushButtonWPPanel3, ChangeWPButtonColor(2))     \
    P(arg, PushButtonWPPanel4, ChangeWPButtonColor(3)) P(arg, PushButtonWPPanel5, ChangeWPButtonColor(4))     \
    P(arg, PushButtonWPPanel6, ChangeWPButtonColor(5)) P(arg, PushButtonWPPanel7, ChangeWPButtonColor(6))     \
    P(arg, PushButtonWPPanel8, ChangeWPButtonColor(7)) P(arg, PushButtonWPPanel9, ChangeWPButtonColor(8))     \
    P(arg, PushButtonGargoylePanel1, ChangeGargoyleColor(0))                                                 \
    P(arg, PushButtonGargoylePanel2, ChangeGargoyleColor(1))                                                 \
    P(arg, PushButtonGargoylePanel3, ChangeGargoyleColor(2))                                                 \
    P(arg, PushButtonGargoylePanel4, ChangeGargoyleColor(3)) P(arg, PushButtonFacePanel1, ChangeFacePanel1()) \
    P(arg, PushButtonFacePanel2, ChangeFacePanel2()) P(arg, PushButtonFacePanel3, ChangeFacePanel3())         \
    P(arg, PushButtonFacePanel4, ChangeFacePanel4()) P(arg, PushButtonBonePanel1, ChangeBoneColor(0))         \
    P(arg, PushButtonBonePanel2, ChangeBoneColor(1)) P(arg, PushButtonBonePanel3, ChangeBoneColor(2))         \
    P(arg, PushButtonBonePanel4, ChangeBoneColor(3))
#define OMBRIVEL_PRESS_OP(X, press, change) X(press)
#define OMBRIVEL_WP_TILE_OP(X, n) X(PushButtonWP##n)

// The puzzles' close-ups, the panel presses and the cover tiles of the wakeless picture.
#define OMBRIVEL_OPS_PANELS(X)                                                                             \
    X(PushButtonZoomShelf) X(PushButtonZoomShelfOut) X(PushButtonZoomPresent) X(PushButtonZoomPresentOut) \
    X(PushButtonZoomBoots) X(PushButtonZoomBootsOut) X(PushButtonZoomClock) X(PushButtonZoomClockOut)     \
    X(PushButtonZoomTube) X(PushButtonZoomTubeOut) X(PushButtonZoomWakelessPicture)                       \
    X(PushButtonZoomWakelessPictureOut) X(PushButtonZoomGargoyle) X(PushButtonZoomGargoyleOut)            \
    X(PushButtonZoomGargoylePanel) X(PushButtonZoomGargoylePanelOut) X(PushButtonZoomFacePuzzle)          \
    X(PushButtonZoomFacePuzzleOut) X(PushButtonZoomBone) X(PushButtonZoomBoneOut)                         \
    OMBRIVEL_PANEL_PRESSES(OMBRIVEL_PRESS_OP, X) OMBRIVEL_WP_TILES(OMBRIVEL_WP_TILE_OP, X)

// The reveal chains of the solved puzzles, run by name.
#define OMBRIVEL_OPS_REVEALS(X)                                                                               \
    X(OpenShelf) X(GetTree) X(GetTreeOn) X(GetTreeOnOn) X(OpenPresent) X(GetPen) X(GetPenOn) X(GetPenOnOn)   \
    X(OpenBoots) X(GetPaper1) X(GetPaper1On) X(GetPaper1OnOn) X(OpenClock) X(GetMamadoll) X(GetMamadollOn)   \
    X(GetMamadollOnOn) X(OpenTube) X(GetTube) X(GetTubeOn) X(GetTubeOnOn) X(OpenWakelessPicture)             \
    X(GetHasami) X(GetHasamiOn) X(GetHasamiOnOn) X(OpenGargoyle) X(GetDogdoll) X(GetDogdollOn)               \
    X(GetDogdollOnOn) X(OpenFacePuzzle) X(GetNeon) X(GetNeonOn) X(OpenBone) X(GetEyedrops) X(GetEyedropsOn) \
    X(GetEyedropsOnOn)

#define OMBRIVEL_PUBLIC_OPS(X)                                                                  \
    X(CreateSnowBall) OMBRIVEL_OPS_MOVES(X) OMBRIVEL_OPS_INVENTORY(X) OMBRIVEL_OPS_PANELS(X) \
    OMBRIVEL_PUBLIC_OPS_HOUSE_A(X) OMBRIVEL_PUBLIC_OPS_HOUSE_B(X) OMBRIVEL_PUBLIC_OPS_MENU(X) \
    OMBRIVEL_PUBLIC_OPS_HOUSE_C(X) OMBRIVEL_PUBLIC_OPS_MINIATURE_VIEW(X) OMBRIVEL_PUBLIC_OPS_MINIATURE_STEPS(X) \
    OMBRIVEL_PUBLIC_OPS_FINALE(X) OMBRIVEL_PUBLIC_OPS_ENDING(X)
#define OMBRIVEL_PRIVATE_OPS(X)                                                                   \
    OMBRIVEL_OPS_START(X) OMBRIVEL_OPS_OVERLAYS(X) OMBRIVEL_OPS_FIRST_VISITS(X) OMBRIVEL_OPS_REVEALS(X) \
    OMBRIVEL_PRIVATE_OPS_HOUSE_A(X) OMBRIVEL_PRIVATE_OPS_HOUSE_B(X) OMBRIVEL_PRIVATE_OPS_MENU(X) \
    OMBRIVEL_PRIVATE_OPS_HOUSE_C(X) OMBRIVEL_PRIVATE_OPS_MINIATURE_VIEW(X) OMBRIVEL_PRIVATE_OPS_MINIATURE_STEPS(X) \
    OMBRIVEL_PRIVATE_OPS_FINALE(X) OMBRIVEL_PRIVATE_OPS_ENDING(X)

// ---------------------------------------------------------------------------------------------------

class OmbrivelGameManager : public plat::Component {
public:
    OmbrivelGameManager();
    static void describe(plat::ClassBuilder<OmbrivelGameManager>& b);

    // Progress flags, one per stored key.
#define OMBRIVEL_DECLARE_FLAG(key, field) int field = 0;
    OMBRIVEL_PROGRESS_KEYS(OMBRIVEL_DECLARE_FLAG)
#undef OMBRIVEL_DECLARE_FLAG

    // Never stored: every load of the scene starts them again.
    int wallNo = 0;
    int doesHaveC4Now = 0;
    int BGMStartA = 0;
    int BGMStartB = 0;
    int BGMStartC = 0;
    int BGMStartMini = 0;
    int InterstitialBlock = 0;
    int InterstitialCount = 0;
    int InterstitialCountMenu = 0;

    static constexpr int WALL_A1 = 1, WALL_A2 = 2, WALL_A3 = 3, WALL_A4 = 4, WALL_A5 = 5;
    static constexpr int WALL_B1 = 6, WALL_B2 = 7, WALL_B3 = 8, WALL_B4 = 9;
    static constexpr int WALL_C1 = 10, WALL_C2 = 11, WALL_C3 = 12, WALL_C4 = 13, WALL_C5 = 14;

    // The pictures of the panel puzzles, by the index a panel's value gives them.
    static constexpr int S0 = 0, S1 = 1, S2 = 2, S3 = 3, S4 = 4, S5 = 5, S6 = 6, S7 = 7, S8 = 8, S9 = 9;
    static constexpr int E0 = 0, E1 = 1, E2 = 2;
    static constexpr int B0 = 0, B1 = 1, B2 = 2, B3 = 3, B4 = 4, B5 = 5, B6 = 6, B7 = 7, B8 = 8, B9 = 9;
    static constexpr int C0 = 0, C1 = 1, C2 = 2, C3 = 3, C4 = 4, C5 = 5, C6 = 6, C7 = 7, C8 = 8, C9 = 9;
    static constexpr int T1 = 0, T2 = 1, T3 = 2;
    static constexpr int WP1 = 0, WP2 = 1, WP3 = 2, WP4 = 3, WP5 = 4, WP6 = 5, WP7 = 6, WP8 = 7, WP9 = 8;
    static constexpr int G1 = 0, G2 = 1, G3 = 2, G4 = 3, G5 = 4, G6 = 5, G7 = 6, G8 = 7;
    // The face: each of the four panels has three pictures of its own.
    static constexpr int LU1 = 0, LU2 = 1, LU3 = 2, RU1 = 3, RU2 = 4, RU3 = 5;
    static constexpr int LD1 = 6, LD2 = 7, LD3 = 8, RD1 = 9, RD2 = 10, RD3 = 11;
    static constexpr int BR = 0, BG = 1, BB = 2, BY = 3;
    static constexpr int D1 = 0, D2 = 1, D3 = 2, D4 = 3, D5 = 4, D6 = 5, D7 = 6, D8 = 7;
    // The nails: panel, then colour.
    static constexpr int H11 = 0, H12 = 1, H13 = 2, H14 = 3, H15 = 4, H21 = 5, H22 = 6, H23 = 7, H24 = 8, H25 = 9;
    static constexpr int H31 = 10, H32 = 11, H33 = 12, H34 = 13, H35 = 14;
    // The clothes: row, column, then the panel's own four pictures.
    static constexpr int C111 = 0, C112 = 1, C113 = 2, C114 = 3, C121 = 4, C122 = 5, C123 = 6, C124 = 7;
    static constexpr int C131 = 8, C132 = 9, C133 = 10, C134 = 11, C211 = 12, C212 = 13, C213 = 14, C214 = 15;
    static constexpr int C221 = 16, C222 = 17, C223 = 18, C224 = 19, C231 = 20, C232 = 21, C233 = 22, C234 = 23;
    static constexpr int C311 = 24, C312 = 25, C313 = 26, C314 = 27, C321 = 28, C322 = 29, C323 = 30, C324 = 31;
    static constexpr int C331 = 32, C332 = 33, C333 = 34, C334 = 35;

    // The snow timer, in seconds since the last flake while view C4 is shown.
    float time = 0;

    // Panel objects and their pictures; the scene gives its own arrays in place of these.
#define OMBRIVEL_DECLARE_PANELS(panels, nPanels, pictures, nPictures, values) \
    std::vector<plat::Object*> panels = std::vector<plat::Object*>(nPanels);  \
    std::vector<std::string> pictures = std::vector<std::string>(nPictures);
    OMBRIVEL_PANEL_GROUPS(OMBRIVEL_DECLARE_PANELS)
#undef OMBRIVEL_DECLARE_PANELS

#define OMBRIVEL_DECLARE_REF(name) plat::Object* name = nullptr;
    OMBRIVEL_ALL_REFS(OMBRIVEL_DECLARE_REF)
#undef OMBRIVEL_DECLARE_REF

#define OMBRIVEL_DECLARE_OP(op) void op();
    OMBRIVEL_PUBLIC_OPS(OMBRIVEL_DECLARE_OP)

    // The inventory bar as the player sees it, for a text front end: the items whose icon is on the
    // bar, in the bar's order, each with whether it is the selected one.
    struct BarItem {
        std::string_view name;
        bool selected;
    };
    std::vector<BarItem> BarItems() const;

private:
    friend struct OmbrivelGameManagerTestAccess;

    OMBRIVEL_PRIVATE_OPS(OMBRIVEL_DECLARE_OP)
#undef OMBRIVEL_DECLARE_OP

    using Ref = plat::Object* OmbrivelGameManager::*;
    using Flag = int OmbrivelGameManager::*;
    using Effect = void (OmbrivelGameManager::*)();

    // One row of the scene-start restore: when `flag` holds `value` (or always, without a flag), run
    // `before`, show and hide the objects, then run `after`.
    struct RestoreBlock {
        Flag flag;
        int value;
        std::vector<Ref> show;
        std::vector<Ref> hide;
        Effect before = nullptr;
        Effect after = nullptr;
    };
    static const std::vector<RestoreBlock>& restoreBlocks();

    struct HouseObject {
        Ref object;
        char house;
    };
    static const std::vector<HouseObject>& houseObjects();

    // Scene start and its parts.
    void start() override;
    void SetPanelStartValues();
    void ReadGamedata();
    void RepairUnfinishedChains();
    void ChooseCurrentHouse();
    void RestoreFinishedSteps();
    void CheckDollMeterStart();
    void HouseNowCheck();
    void ShowHouse(char house);
    void SetPanelTexts();
    struct PanelTexts {
        std::string_view title, hintOk, review, howToPlay;
    };
    static const PanelTexts& panelTexts(plat::SystemLanguage language);
    void TitleMessage(std::string_view text);
    void HintOkMessage(std::string_view text);
    void ReviewMessage(std::string_view text);
    void HowToPlayMessage(std::string_view text);

    // Restore effects beyond showing and hiding.
    void PostPendulumSound();
    void ShowGhostBrotherOfDoll();
    void ShowGhostMotherOfDoll();
    void SetDishAnswer();
    void SetHandAnswer();
    void SetClothAnswer();

    void SaveGamedata();

    // The per-frame step: volume glide, then snow.
    void update(float dt) override;

    void PostCue(std::string_view cue);

    // --- views ---

    // What a move does to the snow of view C4.
    enum class Snow { Keep, Off, On };
    // The steps every move shares: the view, the snow flag, the cue (none when empty), the item
    // windows closed and the strip placed.
    void MoveTo(int view, Snow snow, std::string_view cue);
    void DisplayWall();
    // First-visit events, each once per game.
    void LidStoneEvent();
    void TreeEvent();
    void BearEvent();
    void GhostMotherEvent();
    void LastDoorEyeEvent();

    // The close-up pattern. A close-up of `view` hides that view's arrows (a side room's back button)
    // while it is open; `view` 0 is a close-up over another close-up, which leaves them as they are.
    void OpenZoom(plat::Object* zoom, int view);
    void CloseZoom(plat::Object* zoom, int view);
    void ShowViewControls(int view, bool shown);

    // --- the inventory bar ---

#define OMBRIVEL_ITEM_ENUMERATOR(unused, item) item,
    enum class Item { OMBRIVEL_ITEMS(OMBRIVEL_ITEM_ENUMERATOR, ) };
#undef OMBRIVEL_ITEM_ENUMERATOR
    // What selecting an item does to the eight screw buttons.
    enum class Screws { Show, Hide, Leave };
    struct ItemInfo {
        Item item;
        Ref icon, highlight, window;
        bool OmbrivelGameManager::*selected;
        Flag owned;  // set by the obtain step
        Flag done;   // set by the use, which it refuses a second time; none for the last key
        Screws screws;
    };
    static const ItemInfo& itemInfo(Item item);

    void SelectItem(Item item);
    void OpenItemWindow(Item item);

    // The obtain-item pattern. An obtained item shows its icon and its close-up window with
    // "Play_Good"; it never selects the item nor closes a window. The flag and the save belong to the
    // step that calls it, or to an earlier step of its chain.
    void ShowObtained(Item item);
    // A pick-up in one call: taps stay out for 1.5 s, the item is owned and shown, its pictures in
    // the scene go (and `show` come), and the game is saved.
    void PickUp(Item item, std::initializer_list<plat::Object*> hide, std::initializer_list<plat::Object*> show = {});

    // The item-use guard: owned, not used up, and the selected item.
    bool CanUse(Item item) const;
    bool IsSelected(Item item) const { return this->*itemInfo(item).selected; }
    // A use that passes the guard hides the icon, marks the item used and saves, and leaves the
    // selection; a refused one changes nothing. Returns whether the use goes ahead.
    bool UseItem(Item item);
    // The clearing uses end the selection: no item is selected until an icon is tapped.
    void ClearSelection(Item item) { this->*itemInfo(item).selected = false; }

    // --- panel puzzles ---

    // One puzzle's panels: their values, objects and pictures, the answer, and the flags that let it
    // open. Every group turns its panels with ChangePanel.
    struct PanelGroup {
        std::span<int> (*values)(OmbrivelGameManager&);
        std::vector<plat::Object*> OmbrivelGameManager::*panels;
        std::vector<std::string> OmbrivelGameManager::*pictures;
        std::vector<int> answer;
        Flag reward;  // must still be 0
        Flag gate;    // must be 1; none for a puzzle without a gate
        std::string_view open;
    };
    static const PanelGroup shelfGroup, eggGroup, bootsGroup, clockGroup, tubeGroup, wakelessPictureGroup,
        gargoyleGroup, faceGroup, boneGroup;
    // Panel `buttonNo` steps on through first..last, shows the picture of its value, and when the
    // group reads its answer, its reward is not yet given and its gate holds, the group opens 0.5 s later.
    void ChangePanel(const PanelGroup& group, int buttonNo, int first, int last);
    void ChangeShelfNumber(int buttonNo);
    void ChangeEggNumber(int buttonNo);
    void ChangeBootsNumber(int buttonNo);
    void ChangeClockNumber(int buttonNo);
    void ChangeTubeNumber(int buttonNo);
    void ChangeWPButtonColor(int buttonNo);
    void ChangeGargoyleColor(int buttonNo);
    void ChangeBoneColor(int buttonNo);
    void ChangeFacePanel1();
    void ChangeFacePanel2();
    void ChangeFacePanel3();
    void ChangeFacePanel4();
    // The frame of a reveal chain: taps stay out until `end`, the steps are scheduled, "Play_Kati",
    // and the close-up's back buttons go until the chain brings them back.
    void StartReveal(double end, std::initializer_list<std::pair<std::string_view, double>> steps,
                     std::initializer_list<plat::Object*> backs);
    // A cover tile of the wakeless picture uncovered.
    void UncoverTile(plat::Object* tile, plat::Object* uncovered, plat::Object* picture);

    // --- house A ---

    // A paper into the picture frame, its pictures there shown; `placedOn` is the continuation that
    // brings the frame's back button again.
    void PlacePaper(Item paper, plat::Object* zoomPicture, plat::Object* viewPicture, std::string_view placedOn);

    // --- house B ---

    // A gear into the shutter's mechanism, its picture there shown.
    void SetGear(Item gear, plat::Object* picture);
    // A tap on ghost 1, 2 or 3: the next ghost shows at once, the tapped one goes at `close`.
    void TapGhost(plat::Object* next, std::string_view close, Flag tapped);
    // A paint to the penguin, which holds it up until the painting moves a stage on.
    void SetPaints(Item paint, Flag used, plat::Object* penguin);
    // A masked ghost's gift: its cut-in stays until its back control; the item comes at `handOver`.
    void GiveGift(Flag owned, plat::Object* before, plat::Object* after, plat::Object* cutIn, std::string_view handOver);
    // The gift handed over: its cue, window and icon, in that order.
    void HandOver(Item item);

    // --- house C ---

    // A doll into the doll machine, its meter moved on; `selected` is the doll's selection flag.
    void PutDollIn(Ref icon, Flag set, bool OmbrivelGameManager::*selected);

    // --- the miniature view and the house switch ---

    // One house as the miniature view sees it: its close-up of view 3, its sub-view, its music.
    struct MiniatureHouse {
        char house;
        int view;  // its view 3
        Ref zoom, zoomClose, zoomOpen, zoomOpen2, zoomBack;
        Ref left, right;
        Ref subView, all, halfLeft, halfRight, back;
        Ref cover, anime, walls;
        Flag now;
        int OmbrivelGameManager::*bgmStart;
        std::string_view startCue, resumeCue, pauseCue;
        std::string_view on, onOn, change, changeOn;
    };
    static const MiniatureHouse& miniatureHouse(char house);
    // While miniature B is owned, not yet placed and selected, miniature A's close-up and its entry
    // give way to placing miniature B.
    bool PlacesMiniatureB() const;
    void EnterMiniature(char house);
    void EnterMiniatureOn(char house);
    void EnterMiniatureOnOn(char house);
    // Which of a sub-view's whole view and halves is shown; the bar only over the whole view.
    void ShowMiniaturePart(char house, Ref part);
    void ChangeHouse(char house);
    void ChangeHouseOn(char house);
    void ShowSubView(char house);
    // The house music back on and the miniature view closed over the house's strip, at view 3.
    void ResumeHouseMusic(char house, bool restart);
    void CloseMiniatureInto(char house);
    void LeaveMiniatureInto(char house);
    void FirstIn(char house);
    void ReturnBGMSpeed(char house);

    // --- the miniature steps ---

    // Miniature B set beside miniature A; `showBar` for the starts that show the bar at once.
    void PlaceMiniatureB(bool showBar);
    // Taps stay out for 1.5 s after a step in the miniatures.
    void BlockTouchBriefly();
    // One doll of the bed of miniature B: its item, flags, its three copies in the bed and its ghost.
    struct BedDoll {
        Item item;
        Flag carried, inBed, gift;
        Ref houseCopy, miniCopy, allCopy, ghost, ghostOn;
    };
    static const BedDoll& motherDoll();
    static const BedDoll& brotherDoll();
    void TakeDoll(const BedDoll& doll);
    void PutDoll(const BedDoll& doll);

    // --- the final puzzles and the pupa finale ---

    static const PanelGroup dishGroup, handGroup, clothGroup;
    // Dish panels 1-3 turn through D1..D5, panel 4 through D6..D8.
    void ChangeDishNumber(int buttonNo);
    void ChangeDishNumber2(int buttonNo);
    // A lid lifted: its open picture for 1.5 s, then `on` shows the close-up over its table's.
    void LiftLid(plat::Object* closed, plat::Object* open, std::string_view on);
    void ShowLidded(plat::Object* zoom, plat::Object* table, plat::Object* closed, plat::Object* open);
    void CloseLidded(plat::Object* zoom, plat::Object* table);
    // The final cut-scene's first moment: `step` names its chain, the puzzle's flag is stored at once.
    void StartFinalCutScene(std::string_view step, plat::Object* back, plat::Object* cover, Flag solved);

    // --- the ending and the goal screen ---

    // The last door turns once per scene: a second press would start the ending over the first.
    bool lastDoorTurned_ = false;

    // --- the menu ---

    // The pause notice: counts towards the resume interstitial.
    void onApplicationPause(bool paused) override;
    // One interstitial request of the menu or of a return, with its log line.
    void ShowInterstitial();
    // A menu panel over the menu: the native ad gives way while it is up.
    void OpenMenuPanel(plat::Object* panel);
    void CloseMenuPanel(plat::Object* panel);
    // One sound level chosen: its mark alone is shown in its row.
    void MarkSoundLevel(std::initializer_list<plat::Object*> row, plat::Object* chosen);
    // A maker's page from the program's settings.
    void OpenPage(std::string_view settingKey);

    // The hint ladder, from the end of the game back to its start.
    struct HintRow {
        Flag flag;
        int value;  // the row matches while the flag holds this
        std::string_view japanese, korean, english;
    };
    static const std::array<HintRow, 57>& hintLadder();
    void HintMessage(std::string_view text);

    // Progress keys as the store knows them.
#define OMBRIVEL_DECLARE_KEY(key, field) static constexpr std::string_view Key_##key = #key;
    OMBRIVEL_PROGRESS_KEYS(OMBRIVEL_DECLARE_KEY)
#undef OMBRIVEL_DECLARE_KEY

    // The item the player has selected in the bar; none at scene start.
#define OMBRIVEL_DECLARE_SELECTED(unused, item) bool _doesHaveOn##item = false;
    OMBRIVEL_ITEMS(OMBRIVEL_DECLARE_SELECTED, )
#undef OMBRIVEL_DECLARE_SELECTED

#define OMBRIVEL_DECLARE_CHANNEL(current, target, parameter, speed, initial) \
    float current = initial;                                                 \
    float target = initial;
    OMBRIVEL_VOLUME_CHANNELS(OMBRIVEL_DECLARE_CHANNEL)
#undef OMBRIVEL_DECLARE_CHANNEL
    float BGMspeed = 100;
    float Masterspeed = 100;
#define OMBRIVEL_COUNT_CHANNEL(current, target, parameter, speed, initial) +1
    // The channels' audio parameters in glide order, resolved at scene start.
    std::array<plat::ParameterId, 0 OMBRIVEL_VOLUME_CHANNELS(OMBRIVEL_COUNT_CHANNEL)> volumeParameters{};
#undef OMBRIVEL_COUNT_CHANNEL

#define OMBRIVEL_DECLARE_VALUES(panels, nPanels, pictures, nPictures, values) std::array<int, nPanels> values{};
    OMBRIVEL_PANEL_GROUPS(OMBRIVEL_DECLARE_VALUES)
#undef OMBRIVEL_DECLARE_VALUES

    float scaleSnow = 0;
};
