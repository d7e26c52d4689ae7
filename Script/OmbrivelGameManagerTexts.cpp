/*
 * Picks one of three constant sets of texts by system language and hands it out by reference,
 * which stays valid because the sets are static.
 */
#include "Script/OmbrivelGameManager.h"

using G = OmbrivelGameManager;

// The fixed texts of the menu panels and of the review prompt, in the player's language.
const G::PanelTexts& G::panelTexts(plat::SystemLanguage language) {
    // The texts are matched to their fields by position: title question, hint video question,
    // thanks with the rating request, then the playing tips. Each set must keep this order.
    // Adjacent literals join into one string, so the tips are a single text with blank lines
    // between them.
    static constexpr PanelTexts kJapanese{
        "タイトルに戻りますか？",
        "短い動画を見てヒントを見ますか？",
        "最後まで遊んでいただきありがとうございました！\n\nアプリの評価をお願いしております",
        "・画面内の気になるところをタップしてみましょう" "\n\n"
            "・画面左右にあるボタンで画面切り替え" "\n\n"
            "・メニュー画面からヒントを確認" "\n\n"
            "・アイテムボタンを点灯させてギミックに触れると使用可能"};
    static constexpr PanelTexts kKorean{
        "홈으로 돌아가겠습니까?",
        "짧은 동영상을 보고 힌트를 얻겠습니까?",
        "마지막까지 수고하셨습니다! 어플에 대한 평가를 부탁드리고 있습니다!",
        "・화면 안의 궁금한 것들을 터치해 봅시다." "\n\n"
            "・화면좌우에 있는 버튼을 눌러서 화면을 바꿉니다." "\n\n"
            "・메뉴 화면에서 힌트를 확인합시다." "\n\n"
            "・아이템 버튼에 불이 들어오고 비밀장치에 닿으면 사용가능"};
    static constexpr PanelTexts kEnglish{
        "Go back to the title?",
        "Will you watch the short ad movie to get a hint?",
        "Thank you for finish this game! Please rate this game!",
        "・Let's tap the part of the screen that interests you." "\n\n"
            "・Tap the right and left buttons to swipe the window." "\n\n"
            "・To check the hint from menu window." "\n\n"
            "・Light up the item. tap the gimmick, then you can use it."};
    switch (language) {
        case plat::SystemLanguage::Japanese: return kJapanese;
        case plat::SystemLanguage::Korean: return kKorean;
        // A language without its own set gets English.
        default: return kEnglish;
    }
}
