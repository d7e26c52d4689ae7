#pragma once
// Log lines and texts as a terminal shows them: the game's rich-text tags (<color=red>, <b>, <i>,
// <size=N>) drawn with terminal escapes, and the text's own control bytes escaped, so that nothing
// the game or a scene file holds can steer the terminal.

#include <string>
#include <string_view>

namespace ombrivel {

// `colour` false: the tags are left out and nothing is styled (NO_COLOR, a dumb terminal).
// Line breaks and tabs stay as they are; tags the game does not use are kept verbatim.
std::string forTerminal(std::string_view text, bool colour);

}  // namespace ombrivel
