// The least a process doing what `ombrivel run tests/scripts/full_walkthrough.txt` does must do: as
// many frames of the game manager's step, the same SQLite commits of as many rows each, and the same
// output bytes. Nothing else: no scenes, no script, no engine.
//
//   ombrivel_walkthrough_floor DATA_DIR OUTPUT
//
// OUTPUT holds what the walkthrough prints (its standard output and error, as one run wrote them);
// they are written to standard output unchanged.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/floor.h"

namespace {

// Counted on the walkthrough: every frame it runs, and the rows of each commit of its saves (the new
// game writes every progress key, each later step a few).
constexpr int kFrames = 28'316;
constexpr int kRows[] = {84, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 2, 2, 2, 2, 2, 2, 2,
                         2,  2, 2, 2, 2, 3, 2, 3, 3, 2, 3, 3, 2, 2, 2, 2, 3, 2, 2, 3, 2, 2, 2, 2, 2, 2, 3, 3, 2, 2,
                         2,  3, 2, 3, 2, 3, 3, 2, 2, 2, 2, 2, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
constexpr int kCommits = static_cast<int>(std::size(kRows));

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA_DIR OUTPUT\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::error_code ec;
    std::filesystem::create_directories(argv[1], ec);
    floorbench::FloorStore store(argv[1]);
    if (!in || !store.ready) {
        std::fprintf(stderr, "cannot read %s or open the store in %s\n", argv[2], argv[1]);
        return 1;
    }

    floorbench::FloorGame game;
    int commit = 0;
    for (int frame = 0; frame < kFrames; ++frame) {
        game.step(floorbench::kFrame);
        // The commits spread over the frames, as the steps that save do.
        if (commit < kCommits && frame == commit * (kFrames / kCommits)) {
            bool ok = store.begin();
            for (int row = 0; row < kRows[commit]; ++row) {
                const std::string key = "Key" + std::to_string(row);
                ok = ok && store.put(key, commit);
            }
            if (!ok || !store.commit()) return 1;
            ++commit;
        }
    }
    std::fwrite(output.data(), 1, output.size(), stdout);
    return game.sent[0] < 0;  // the frames' result is used
}
