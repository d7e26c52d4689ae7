#pragma once
// Where the program finds the files it ships with.

#include <string>

namespace ombrivel {

// The scene files: the source tree's for the program in the build tree; for an installed one, those
// installed beside it (../share/ombrivel/scenes from its own folder), wherever it was moved.
std::string defaultScenesDir();

}  // namespace ombrivel
