#pragma once
// The phone's share sheet: one message of the share text, a tab and the link text, with the image
// file attached as a PNG picture. Nothing comes back.

#include <string_view>

namespace plat {

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual void share(std::string_view text, std::string_view linkText, std::string_view imagePath) = 0;
};

}  // namespace plat
