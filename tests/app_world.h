#pragma once
// The ombrivel program in-process, for the app tests: a temporary folder with a test room of its own,
// scripts written from strings, and the terminal played from a file descriptor.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Interactive.h"
#include "app/Session.h"
#include "platform/component.h"
#include "tests/test_folder.h"

namespace apptest {

namespace fs = std::filesystem;

// The room's object with the demo room's code, its fields bound to the objects of the same names;
// what the chest opens differs from room to room.
inline std::string roomHolder(const std::string& closeUp) {
    return "object Room\n"
           "component DemoRoom on=Room\n"
           "  lamp = Lamp\n  glow = Glow\n  blocker = Blocker\n  counter = Counter\n  greeting = Greeting\n"
           "  strip = Strip\n  closeUp = " +
           closeUp + "\n  ball = Ball\n  lampPictures = [lamp_off, lamp_on]\n";
}

// A room of its own, so that these cases do not hang on how the demo scene is laid out.
inline const std::string kRoom = roomHolder("Blocker") + R"(
object Strip parent=Room
object Lamp parent=Strip
object Glow parent=Lamp active=false
object Counter parent=Strip
object Greeting parent=Strip
object Count parent=Strip button=Room.Count
object Twin parent=Strip pos=-100,0 button=Room.Count
object Block parent=Strip button=Room.Block
object Toggle parent=Strip button=Room.ToggleLamp
object Far parent=Strip pos=3000,0 button=Room.OpenChest
object Blocker parent=Room taps active=false
template Ball
)";

inline std::size_t count(const std::string& text, const std::string& needle) {
    std::size_t n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

struct Outcome {
    int code = -1;
    std::string out, err;
};

class App : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = testfolder::fresh("ombrivel-app");
        fs::create_directories(root_ / "scenes");
        std::ofstream(root_ / "scenes" / "Room.scene") << kRoom;
    }
    void TearDown() override { fs::remove_all(root_); }

    void writeScene(const std::string& name, const std::string& text) {
        std::ofstream(root_ / "scenes" / (name + ".scene")) << text;
    }

    std::string data() const { return (root_ / "data").string(); }
    std::string scenes() const { return (root_ / "scenes").string(); }

    std::string writeScript(const std::string& text) {
        std::string name = "s";  // appended: GCC 12 at -O3 takes "s" + a temporary for an overlapping copy
        name += std::to_string(++scripts_);
        name += ".txt";
        const std::string path = (root_ / name).string();
        std::ofstream(path) << text;
        return path;
    }

    static Outcome runApp(const std::vector<std::string>& args, bool outIsTerminal = false) {
        std::ostringstream out, err;
        Outcome r;
        r.code = ombrivel::runMain(args, out, err, outIsTerminal);
        r.out = out.str();
        r.err = err.str();
        return r;
    }
    // The script in the test room, with the options given before `run`.
    Outcome play(const std::string& text, std::vector<std::string> options = {}) {
        script_ = writeScript(text);
        std::vector<std::string> args = {"--data", data(), "--scenes", scenes(), "--scene", "Room"};
        args.insert(args.end(), options.begin(), options.end());
        args.insert(args.end(), {"run", script_});
        return runApp(args);
    }

    // The terminal in `scene` at 1000 frames a second, reading commands from `inputFd`.
    Outcome playTerminal(int inputFd, const std::string& scene = "Room") {
        plat::ComponentRegistry registry;
        ombrivel::registerAllComponents(registry);
        ombrivel::Settings settings;
        settings.dataDir = data();
        settings.scenesDir = scenes();
        settings.firstScene = scene;
        settings.fps = 1000;
        std::ostringstream out, err;
        Outcome r;
        {
            ombrivel::Session session(registry, settings, out);
            r.code = ombrivel::playInteractive(session, inputFd, err);
        }
        r.out = out.str();
        r.err = err.str();
        return r;
    }
    // The terminal reading `input` from a pipe, all of it written before it starts.
    Outcome playTerminal(const std::string& input, const std::string& scene = "Room") {
        int fds[2];
        EXPECT_EQ(::pipe(fds), 0);
        EXPECT_EQ(::write(fds[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
        ::close(fds[1]);
        Outcome r = playTerminal(fds[0], scene);
        ::close(fds[0]);
        return r;
    }

    fs::path root_;
    std::string script_;  // the last script played
    int scripts_ = 0;
};

}  // namespace apptest
