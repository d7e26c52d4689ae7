/*
 * Picks the default scenes folder from where the running program lies, read from /proc/self/exe.
 */
#include "app/Install.h"

#include <filesystem>
#include <system_error>

namespace ombrivel {

std::string defaultScenesDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return OMBRIVEL_SCENES_DIR;
    const fs::path folder = program.parent_path();
    // A failed comparison gives false, so the path beside the program is used then.
    if (fs::equivalent(folder, OMBRIVEL_BUILD_BIN_DIR, ec)) return OMBRIVEL_SCENES_DIR;
    return (folder / OMBRIVEL_INSTALLED_SCENES).lexically_normal().string();
}

}  // namespace ombrivel
