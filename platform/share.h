#pragma once
// The phone's share sheet: one message of the share text, a tab and the link text, with the image
// file attached as a PNG picture. Nothing comes back.

#include <memory>
#include <string_view>

namespace plat {

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual void share(std::string_view text, std::string_view linkText, std::string_view imagePath) = 0;

    // One share at a time in a game, as its shares capture into one file. A share is under way while
    // the turn it took is held; a new turn replaces the one before.
    std::shared_ptr<const void> takeTurn() {
        auto turn = std::make_shared<int>(0);
        turn_ = turn;
        return turn;
    }
    bool sharing() const { return !turn_.expired(); }

private:
    std::weak_ptr<const void> turn_;
};

}  // namespace plat
