// The ombrivel program in-process: scripts that must fail say where and why, bad command lines are
// refused clearly, and what the program prints is the game's own timeline.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/headless/engine.h"
#include "tests/app_world.h"

namespace apptest {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// --- scripts that fail say FILE:LINE: what was expected, what was found ---

struct BadScript {
    const char* name;
    const char* script;
    // 2 when the script is refused before it starts, 1 when a line fails while the scene runs. The
    // test chooses its further checks by this value.
    int code;
    // The test puts the script's path and a colon in front of each entry, so an entry begins with
    // the line number. Only the start of the printed text has to match; what follows on the same
    // line is not compared.
    std::vector<const char*> lines;  // each printed as SCRIPT:LINE: ..., in this order
};

// The run-time rows rely on the Room scene: Count and Twin are both bound to Count, Far lies off
// screen, and tapping Block shows Blocker, which then covers the other buttons. In TapCovered the
// first line therefore passes and the second is refused. In UnknownNameWithEscapes the literal is
// split after \x07 because b and e are hex digits and would otherwise be read as part of the
// escape.
const BadScript kBadScripts[] = {
    // Syntax: every problem is reported, and nothing runs.
    {"UnknownCommand", "tap Count\nfly away\n", 2, {"2: unknown command \"fly\""}},
    {"BadSeconds",
     "wait abc\nwait -1\nwait 1e999\nwait nan\nwait 2.\nwait 86401\n",
     2,
     {"1: bad number of seconds \"abc\"", "2: bad number of seconds \"-1\"", "3: bad number of seconds \"1e999\"",
      "4: bad number of seconds \"nan\"", "6: bad number of seconds \"86401\""}},
    {"BadReachability", "reachability wifi\nreachability none\n", 2, {"1: bad reachability \"wifi\": need none, carrier or lan"}},
    {"WrongWordCounts",
     "tap\ntap A B\npress\nbackground now\n",
     2,
     {"1: wrong number of words: write tap NAME", "2: wrong number of words: write tap NAME",
      "3: wrong number of words: write press OPERATION [INT]", "4: wrong number of words: write background"}},
    {"BadExpectations",
     "expect\nexpect seen Lamp\nexpect key DemoCount many\npress Turn one\n",
     2,
     {"1: expect needs a kind", "2: unknown expectation \"seen\"",
      "3: bad value \"many\" for expect key: need a 32-bit whole number or none",
      "4: bad argument \"one\" for press: need a 32-bit whole number"}},
    {"BadQuotes",
     "expect text Greeting \"Hello\n# fine\nexpect text Greeting \"a\\qb\"\nexpect text Greeting \"a\"b\n",
     2,
     {"1: unterminated quote", "3: bad escape \\q", "4: no blank after the closing quote"}},

    // At run time: the first failed line stops the run.
    {"UnknownObject", "tap Count\nexpect shown Nope\ntap Count\n", 1, {"2: no object named \"Nope\" in scene Room"}},
    {"TryUnknownObject", "try Nope\n", 1, {"1: no object named \"Nope\" in scene Room"}},
    {"TapCovered", "tap Block\ntap Count\n", 1, {"2: tap Count refused: Count is covered by Blocker"}},
    {"TapNotAButton", "tap Room\n", 1, {"1: tap Room refused: Room is not a button"}},
    {"PressNoButton", "press Fly\n", 1, {"1: press Fly: no button in Room is bound to Fly"}},
    {"PressTwoButtons",
     "press Count\n",
     1,
     {"1: press Count: 2 buttons bound to Count are on screen: Count -> Count; Twin -> Count"}},
    {"PressOffScreen",
     "press OpenChest\n",
     1,
     {"1: press OpenChest: no button bound to OpenChest is on screen: Far is off screen at (3000, 0)"}},
    {"PressCovered",
     "tap Block\npress ToggleLamp\n",
     1,
     {"2: press ToggleLamp: tap Toggle refused: Toggle is covered by Blocker"}},
    {"KeyMismatch", "tap Count\nexpect key DemoCount 2\n", 1, {"2: expected key DemoCount 2, found 1"}},
    {"KeyMissing", "expect key DemoCount 0\n", 1, {"1: expected key DemoCount 0, found none"}},
    {"KeyPresent", "tap Count\nexpect key DemoCount none\n", 1, {"2: expected key DemoCount none, found 1"}},
    {"NotShown", "expect shown Glow\n", 1, {"1: expected Glow shown, found it hidden"}},
    {"NotHidden", "tap Toggle\nexpect hidden Glow\n", 1, {"2: expected Glow hidden, found it shown"}},
    {"NotActive", "expect active Glow\n", 1, {"1: expected Glow active, found it inactive"}},
    {"Template", "expect shown Ball\n", 1, {"1: Ball is a template, not a live object"}},
    {"TextMismatch",
     "tap Count\nexpect text Counter \"Taps: 2\"\n",
     1,
     {"2: expected text of Counter \"Taps: 2\", found \"Taps: 1\""}},
    {"PictureMismatch",
     "tap Toggle\nexpect picture Lamp lamp_off\n",
     1,
     {"2: expected picture of Lamp lamp_off, found lamp_on"}},
    {"SceneMismatch", "expect scene Title\n", 1, {"1: expected scene Title, found Room"}},
    // Cues and log lines count from the last command that was not an expect.
    {"CueBeforeLastCommand",
     "tap Toggle\nwait 1\nexpect cue Play_Click\n",
     1,
     {"3: expected cue Play_Click since line 2, found none"}},
    {"OtherCue",
     "tap Toggle\nexpect cue Play_Chest\n",
     1,
     {"2: expected cue Play_Chest since line 1, found \"Play_Click\""}},
    {"LogBeforeLastCommand",
     "tap Count\nexpect log \"Demo room ready\"\n",
     1,
     {"2: expected log \"Demo room ready\" since line 1, found none"}},
    {"OtherLog",
     "background\nexpect log \"Demo room resumed\"\n",
     1,
     {"2: expected log \"Demo room resumed\" since line 1, found \"Demo room paused\""}},
    // A name the script wrote is quoted at run time as at parse time: escaped, and cut when long.
    {"UnknownNameWithEscapes",
     "expect shown \x1b[2J\x07" "bell\n",
     1,
     {"1: no object named \"\\x1B[2J\\x07bell\" in scene Room"}},
    {"UnknownLongName",
     "tap nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn\n",
     1,
     {"1: no object named \"nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn...\" in scene Room"}},
    {"OperationWithEscapes",
     "press \x1b]0;title\x07\n",
     1,
     {"1: press \"\\x1B]0;title\\x07\": no button in Room is bound to \"\\x1B]0;title\\x07\""}},
    {"SceneWithEscapes", "expect scene \x1b[31mRoom\n", 1, {"1: expected scene \"\\x1B[31mRoom\", found Room"}},
    {"KeyWithEscapes", "expect key \x1b[1mK 1\n", 1, {"1: expected key \"\\x1B[1mK\" 1, found none"}},
};

// Cases print as their names, which the test names take.
void PrintTo(const BadScript& c, std::ostream* os) { *os << c.name; }

// Runs each row of kBadScripts as its own test, with the folders and helpers of App.
class BadScripts : public App, public ::testing::WithParamInterface<BadScript> {};

// Plays the script and looks for the expected problems in the error output, each after the one
// before, then checks what the exit code implies: code 2 means that nothing started, code 1 that
// the run began but did not pass.
TEST_P(BadScripts, StopWithFileLineAndProblem) {
    const BadScript& c = GetParam();
    const Outcome r = play(c.script);
    EXPECT_EQ(r.code, c.code) << r.err;
    // Each search starts where the last match ended, so a problem printed too early counts as
    // missing and the order is checked along with the text.
    std::size_t from = 0;
    for (const char* line : c.lines) {
        // With the entry 2: unknown command "fly", this is the script's path followed by :2:
        // unknown command "fly".
        const std::string want = script_ + ":" + line;
        const std::size_t at = r.err.find(want, from);
        // This has to stop the test: the next check uses the position as an index, which a failed
        // search does not give.
        ASSERT_NE(at, std::string::npos) << "missing, or out of order: " << want << "\nin:\n" << r.err;
        // At position 0 there is no character before the match, so that case is tested first and
        // the index is never below zero.
        ASSERT_TRUE(at == 0 || r.err[at - 1] == '\n') << want << " does not start a line in:\n" << r.err;
        from = at + want.size();
    }
    // Checked for every row, though it matters most for those whose names hold control characters.
    // The messages must show the escape character as the four visible characters \x1B, not send it
    // raw.
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << "an escape sequence reached the terminal: " << r.err;
    if (c.code == 2) {
        EXPECT_EQ(r.out, "") << "a script with syntax errors must not start";
        // Running a game creates this folder, so its absence shows that the syntax check came
        // before any engine was set up.
        EXPECT_FALSE(fs::exists(data())) << "a script with syntax errors must not take the data folder";
    } else {
        EXPECT_THAT(r.out, Not(HasSubstr("lines passed")));
    }
}

// One test is made for each row, so a new case needs only a new row in the table.
INSTANTIATE_TEST_SUITE_P(App, BadScripts, ::testing::ValuesIn(kBadScripts));

// --- scripts that pass ---

struct GoodScript {
    const char* name;
    const char* script;
    // Passed on as separate command line words. A value may be a word of its own, as in --lang ja,
    // or joined to its option, as in --lang=en.
    std::vector<const char*> options;
};

// Several rows lean on the two seconds for which Blocker stays up. In TryGoesOnAfterRefusal the
// try after 1.9 s is still refused, and the further .2 s takes the clock past 2 s, so the tap
// counts and DemoCount becomes 1. In ClockStandsStillInBackground the 5 s of waiting add nothing:
// Blocker is still shown on return and goes only after another 2.1 s.
const GoodScript kGoodScripts[] = {
    // Several expectations may follow one command; the start counts as a command.
    {"SeveralExpectsAfterOneCommand",
     "expect cue Play_BGM_Demo\nexpect log \"Demo room ready\"\ntap Toggle\nexpect hidden Blocker\nexpect cue "
     "Play_Click\n",
     {}},
    // The tap's effect is in the store as the game sees it, and on disk for the next launch.
    {"RelaunchKeepsTheStore",
     "tap Count\ntap Count\nrelaunch\nexpect log \"Demo room ready\"\nexpect key DemoCount 2\nexpect text Counter "
     "\"Taps: 2\"\n",
     {}},
    // A refused try goes on; the blocker's continuation frees the buttons two seconds on.
    {"TryGoesOnAfterRefusal",
     "tap Block\ntry Count\nexpect key DemoCount none\nwait 1.9\ntry Count\nexpect key DemoCount none\nwait .2\ntap "
     "Count\n"
     "expect key DemoCount 1\n",
     {}},
    // The clock stands still in the background.
    {"ClockStandsStillInBackground",
     "tap Block\nbackground\nwait 5\nforeground\nexpect shown Blocker\nwait 2.1\nexpect hidden Blocker\n",
     {}},
    {"PressTapsTheButton", "press Block\nexpect shown Blocker\n", {}},
    {"Japanese", "expect text Greeting \"こんにちは\"\n", {"--lang", "ja"}},
    {"Korean", "expect text Greeting \"안녕하세요\"\n", {"--lang", "ko"}},
    {"English", "expect text Greeting \"Hello\"\n", {"--lang=en"}},
    // At 4 frames a second a wait ends at the first frame at or after its time: the tap's frame is at
    // 0.25 s, so waiting 1.9 s reaches 2.25 s, when the 2 s continuation is due (at 60, it is not yet).
    {"FrameTime", "tap Block\nwait 1.9\nexpect hidden Blocker\n", {"--fps", "4"}},
};

// Cases print as their names, which the test names take.
void PrintTo(const GoodScript& c, std::ostream* os) { *os << c.name; }

// Runs each row of kGoodScripts as its own test; the expectations are in the scripts themselves,
// so the test has only the outcome to check.
class GoodScripts : public App, public ::testing::WithParamInterface<GoodScript> {};

TEST_P(GoodScripts, Pass) {
    const GoodScript& c = GetParam();
    // The braces build the argument list from the row's range of C strings; an empty range adds no
    // options.
    const Outcome r = play(c.script, {c.options.begin(), c.options.end()});
    EXPECT_EQ(r.code, 0) << r.err;
    // A refused try must not write here either, since TryGoesOnAfterRefusal goes through this
    // check as well.
    EXPECT_EQ(r.err, "");
    // The number of lines that passed stands between these two pieces and is left out, as it
    // differs from row to row.
    EXPECT_THAT(r.out, HasSubstr(script_ + ": "));
    EXPECT_THAT(r.out, HasSubstr(" lines passed\n"));
}

INSTANTIATE_TEST_SUITE_P(App, GoodScripts, ::testing::ValuesIn(kGoodScripts));

// --- the command line ---

struct BadOptions {
    const char* name;
    // The marks @ROOT@ and @SCRIPT@ stand for paths that are known only when the test runs; the
    // test fills them in.
    std::vector<const char*> args;
    // 2 for a command line that cannot be used, 1 when the command line is well formed but the
    // scene cannot start.
    int code;
    // Searched for as a part of the error output, after the same marks are filled in. A message
    // that ends with a newline also fixes where the printed line ends; one without leaves the rest
    // open.
    const char* message;
};

// The number rows sit just outside the accepted ranges: 0 and 1001 for --fps, which takes 1 to
// 1000, and -1 for --seed, which starts at 0.
const BadOptions kBadOptions[] = {
    {"FpsZero", {"--fps", "0"}, 2, "ombrivel: --fps must be a whole number from 1 to 1000, not \"0\"\n"},
    {"FpsTooHigh", {"--fps", "1001"}, 2, "ombrivel: --fps must be a whole number from 1 to 1000, not \"1001\"\n"},
    {"FpsWord", {"--fps", "sixty"}, 2, "ombrivel: --fps must be a whole number from 1 to 1000, not \"sixty\"\n"},
    {"UnknownLanguage", {"--lang", "xx"}, 2, "ombrivel: --lang must be ja, ko or en, not \"xx\"\n"},
    {"NegativeSeed", {"--seed", "-1"}, 2, "ombrivel: --seed must be a whole number from 0 to 4294967295, not \"-1\"\n"},
    {"MissingValue", {"--fps"}, 2, "ombrivel: --fps needs a value\n"},
    {"FlagWithValue", {"--trace=yes"}, 2, "ombrivel: --trace takes no value\n"},
    {"UnknownOption", {"--colour"}, 2, "ombrivel: unknown option \"--colour\"\n"},
    {"StrayWord", {"play"}, 2, "ombrivel: unexpected argument \"play\""},
    {"RunWithoutFile", {"run"}, 2, "ombrivel: run needs a script file"},
    {"MissingScript",
     {"run", "@ROOT@/missing.txt"},
     2,
     "ombrivel: cannot read the script @ROOT@/missing.txt: no such file\n"},
    {"ScriptIsFolder", {"run", "@ROOT@"}, 2, "ombrivel: cannot read the script @ROOT@: it is a folder\n"},
    {"UnknownScene", {"--scene", "Nowhere", "run", "@SCRIPT@"}, 1, "ombrivel: scene Nowhere cannot start:\n"},
    {"SceneNameWithPath", {"--scene", "../Room", "run", "@SCRIPT@"}, 1, "bad scene name"},
};

// Cases print as their names, which the test names take.
void PrintTo(const BadOptions& c, std::ostream* os) { *os << c.name; }

// Runs each row of kBadOptions as its own test against the App fixture's folders.
class BadCommandLines : public App, public ::testing::WithParamInterface<BadOptions> {};

// Builds the whole command line itself and calls runApp, because the rows decide whether there is
// a run command at all and what follows it.
TEST_P(BadCommandLines, AreRefusedClearly) {
    // The script is a valid one, so a row that names it can fail only because of its options.
    const std::string script = writeScript("tap Count\n");
    // Replaces every mark in the text, so @ROOT@/missing.txt becomes a path in the test's folder.
    // The search starts from the beginning after each replacement, so a value must not contain its
    // own mark or the loop would not end.
    const auto fill = [&](std::string s) {
        for (const auto& [from, to] :
             {std::pair<std::string, std::string>{"@ROOT@", root_.string()}, {"@SCRIPT@", script}})
            for (std::size_t at; (at = s.find(from)) != std::string::npos;) s.replace(at, from.size(), to);
        return s;
    };
    // Given for every row, so that a command line which was wrongly accepted would still use the
    // test's own folders.
    std::vector<std::string> args = {"--data", data(), "--scenes", scenes()};
    for (const char* a : GetParam().args) args.push_back(fill(a));
    const Outcome r = runApp(args);
    EXPECT_EQ(r.code, GetParam().code);
    EXPECT_THAT(r.err, HasSubstr(fill(GetParam().message)));
    EXPECT_THAT(r.out, Not(HasSubstr("lines passed")));
}

INSTANTIATE_TEST_SUITE_P(App, BadCommandLines, ::testing::ValuesIn(kBadOptions));

// A script's first line "# ombrivel OPTIONS" gives it options; the command line's win over them.
struct OwnOptions {
    const char* name;
    const char* script;
    std::vector<const char*> options;  // on the command line
    // 0 when the script passes, 1 when an expectation fails, 2 when the options on the first line
    // are refused.
    int code;
    const char* message;  // in what the program printed; SCRIPT stands for the script's path
};

const OwnOptions kOwnOptions[] = {
    {"Taken", "# ombrivel --lang ja --fps=4\nexpect text Greeting \"こんにちは\"\n", {}, 0, "SCRIPT: 1 lines passed"},
    {"CommandLineWins",
     "# ombrivel --lang ja\nexpect text Greeting \"こんにちは\"\n",
     {"--lang", "en"},
     1,
     "SCRIPT:2: expected text of Greeting \"こんにちは\", found \"Hello\""},
    {"Quoted", "# ombrivel --set \"url.line=a b\"\nlook\n", {}, 0, "SCRIPT: 1 lines passed"},
    {"NotTheMark", "# ombrivelish --lang ja\nexpect text Greeting \"Hello\"\n", {"--lang", "en"}, 0, "passed"},
    {"BadValue", "# ombrivel --fps 0\nlook\n", {}, 2, "SCRIPT:1: --fps must be a whole number from 1 to 1000, not \"0\""},
    {"NoOtherScript",
     "# ombrivel run other.txt\nlook\n",
     {},
     2,
     "SCRIPT:1: unexpected argument \"run\" (the first line of a script gives options only)"},
    {"NoHelp", "# ombrivel --help\nlook\n", {}, 2, "SCRIPT:1: unknown option \"--help\""},
    {"BadQuote", "# ombrivel --lang \"ja\nlook\n", {}, 2, "SCRIPT:1: unterminated quote"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OwnOptions; without it a case would be shown as raw bytes.
void PrintTo(const OwnOptions& c, std::ostream* os) { *os << c.name; }

class ScriptOptions : public App, public ::testing::WithParamInterface<OwnOptions> {};

// Plays a script whose first line may carry options, together with the row's command line, and
// compares the exit code and one message.
TEST_P(ScriptOptions, AreTakenFromTheFirstLine) {
    const OwnOptions& c = GetParam();
    const Outcome r = play(c.script, {c.options.begin(), c.options.end()});
    EXPECT_EQ(r.code, c.code) << r.err;
    std::string message = c.message;
    // Only the first SCRIPT is replaced, 6 being its length. The message of NotTheMark has none,
    // hence the check before the replacement.
    if (const auto at = message.find("SCRIPT"); at != std::string::npos) message.replace(at, 6, script_);
    // Results go to the normal output and problems to the error output; joining the two lets a row
    // give its message without saying where it is printed.
    EXPECT_THAT(r.out + r.err, HasSubstr(message));
    if (c.code == 2) {
        EXPECT_FALSE(fs::exists(data())) << "a script with bad options must not start";
    }
}

INSTANTIATE_TEST_SUITE_P(App, ScriptOptions, ::testing::ValuesIn(kOwnOptions));

// The setting is changed ahead of --help in the same command line, so the list has to show the new
// value for that key and the default for each other one.
TEST_F(App, HelpListsTheSettingsWithTheValuesTheyHaveNow) {
    const Outcome r = runApp({"--set", "url.line=https://line.example.com/other", "--help"});
    ASSERT_EQ(r.code, 0) << r.err;
    for (const auto& [key, value] : ombrivel::defaultGameSettings()) {
        // The newline and indent tie the match to the start of an entry, and the blank after the
        // key keeps a longer key with the same beginning from matching.
        const std::size_t at = r.out.find("\n  " + key + " ");
        ASSERT_NE(at, std::string::npos) << key << " is not listed in:\n" << r.out;
        // Cuts out the entry without its newlines: with one newline at 10 and the next at 50, it
        // takes 39 characters from 11 to 49. If no newline follows, substr stops at the end of the
        // text.
        const std::string line = r.out.substr(at + 1, r.out.find('\n', at + 1) - at - 1);
        EXPECT_TRUE(line.ends_with(key == "url.line" ? "https://line.example.com/other" : " " + value)) << line;
    }
}

// The second and third lines of the scene file are both wrong, and both must be reported: reading
// goes on after the first problem.
TEST_F(App, BadSceneFilePrintsEachProblemWithItsLine) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the program reads it.
    std::ofstream(root_ / "scenes" / "Broken.scene") << "object Room\nobject Lamp parent=Nowhere\nwidget Lamp\n";
    const Outcome r =
        runApp({"--data", data(), "--scenes", scenes(), "--scene", "Broken", "run", writeScript("look\n")});
    EXPECT_EQ(r.code, 1);
    const std::string file = (root_ / "scenes" / "Broken.scene").string();
    // The leading newline requires each problem to start a line of its own, below the heading that
    // says the scene cannot start.
    EXPECT_THAT(r.err, HasSubstr("\n" + file + ":2: parent \"Nowhere\" is not declared earlier\n"));
    EXPECT_THAT(r.err, HasSubstr("\n" + file + ":3: unknown keyword \"widget\""));
}

// Another game on the folder, in this process.
struct OtherGame {
    // The components are registered before the engine is built from the registry. No scene is
    // started here; a test that needs only the hold on the data folder does not need one.
    OtherGame(const std::string& data, const std::string& scenes) {
        ombrivel::registerAllComponents(registry);
        plat::headless::EngineOptions options;
        options.dataDir = data;
        options.scenesDir = scenes;
        engine = std::make_unique<plat::headless::Engine>(registry, options);
    }
    // Declared before the engine, so it is destroyed after it and outlives the engine that was
    // built with it.
    plat::ComponentRegistry registry;
    std::unique_ptr<plat::headless::Engine> engine;
};

// While one engine holds the folder, a second game must refuse to start rather than share the
// store.
TEST_F(App, DataFolderInUseIsRefused) {
    // It has to stay alive until the play below has ended, because its hold on the folder is what
    // is being tested.
    const OtherGame holder(data(), scenes());
    const Outcome r = play("tap Count\n");
    EXPECT_EQ(r.code, 1);
    EXPECT_THAT(r.err, HasSubstr("ombrivel: data folder " + data() + " is in use by another ombrivel process\n"));
}

// A lock file that cannot be opened, in a folder that can be written: no game can hold the folder, so
// none saves in it; each says so in one line and plays on.
TEST_F(App, NoGameSavesInAFolderItCannotLock) {
    fs::create_directories(data());
    // The link points into a folder that does not exist. Opening it fails even when a missing file
    // may be created, since that does not create the missing folder; this gives the "No such file
    // or directory" in the message.
    fs::create_symlink(root_ / "gone" / "lock", fs::path(data()) / "lock");
    const std::string line =
        "data folder " + data() + " cannot be locked: " + data() + "/lock: No such file or directory";
    {
        // Lives in a block of its own so that the engine is destroyed before the final check,
        // which then also covers anything written during its destruction.
        const OtherGame other(data(), scenes());
        plat::headless::Engine& first = *other.engine;
        // Gives the store something to save; otherwise the missing database at the end would prove
        // little.
        first.store().setInt("Paper1", 1);
        first.shutdown();
        EXPECT_FALSE(first.sqliteStore().saving());
        // No scene was started, so the warning about the lock is the only line expected, and
        // shutting down must not add a second.
        ASSERT_EQ(first.logs().size(), 1u);
        EXPECT_THAT(first.logs()[0].text, HasSubstr(line));

        // The count is read back within the same run: the store works in memory although nothing
        // reaches the disk.
        const Outcome second = play("tap Count\nexpect key DemoCount 1\n");
        EXPECT_EQ(second.code, 0) << second.err;
        EXPECT_EQ(count(second.out, "error: "), 1u) << second.out;
        EXPECT_THAT(second.out, HasSubstr("error: " + line + "; progress will not be saved\n"));
    }
    // Checked after both games have ended, each with a changed value that it could have saved.
    EXPECT_FALSE(fs::exists(fs::path(data()) / "prefs.sqlite"));
}

// Points XDG_DATA_HOME into the test's folder and starts the program without --data, so the store
// must appear under ombrivel in that folder.
TEST_F(App, DataFolderDefaultsToXdgDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer that getenv returned. The optional keeps an
    // unset variable apart from an empty one, so that either can be restored as it was.
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("XDG_DATA_HOME", (root_ / "xdg").c_str(), 1);
    const Outcome r = runApp({"--scenes", scenes(), "--scene", "Room", "run", writeScript("tap Count\n")});
    // Restored before the checks, since the environment is shared by all tests of this process.
    if (saved)
        ::setenv("XDG_DATA_HOME", saved->c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(fs::exists(root_ / "xdg" / "ombrivel" / "prefs.sqlite"));
}

// --- what the program prints ---

// A script prints what fails and its result; --verbose adds the cues and log lines with their game time.
TEST_F(App, ScriptPrintsItsResultAndWithVerboseTheCuesAndLogLines) {
    // At 10 frames a second the first tap falls on the frame at 0.100. Tapping Block adds neither
    // a cue nor a log line, so the verbose output has three event lines for three commands.
    const std::string text = "tap Toggle\nwait 1\ntap Block\n";
    const Outcome quiet = play(text, {"--fps", "10"});
    ASSERT_EQ(quiet.code, 0) << quiet.err;
    EXPECT_EQ(quiet.out, script_ + ": 3 lines passed\n");
    const Outcome verbose = play(text, {"--fps", "10", "--verbose"});
    ASSERT_EQ(verbose.code, 0) << verbose.err;
    // The whole output is compared, which fixes the order, the time format and the absence of
    // further lines.
    EXPECT_EQ(verbose.out,
              "[   0.000] cue Play_BGM_Demo on Room\n"
              "[   0.000] log: Demo room ready\n"
              "[   0.100] cue Play_Click on Lamp\n" +
                  script_ + ": 3 lines passed\n");
}

// Checks chosen events with their times, then repeats the run from the same starting state and
// compares the complete output.
TEST_F(App, TracePrintsEveryEventInsteadAndIsTheSameEveryRun) {
    // Kept in one list so that both runs use the same script file and options. The tap at 0.1 s
    // puts the end of the block at 2.1 s, the try follows one frame later at 2.2 s, and relaunch
    // sets the clock back to 0.
    const std::vector<std::string> args = {"--data",
                                           data(),
                                           "--scenes",
                                           scenes(),
                                           "--scene",
                                           "Room",
                                           "--trace",
                                           "--fps",
                                           "10",
                                           "run",
                                           writeScript("tap Block\nwait 2\ntry Count\nrelaunch\ntap Toggle\n")};
    const Outcome first = runApp(args);
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_THAT(first.out, HasSubstr("[   0.100] tap Block -> Block\n[   0.100] show Blocker\n"));
    EXPECT_THAT(first.out, HasSubstr("[   2.100] run Unblock\n[   2.100] hide Blocker\n"));
    EXPECT_THAT(first.out, HasSubstr("[   2.200] tap Count -> Count\n"));
    EXPECT_THAT(first.out, HasSubstr("[   0.000] log: Demo room ready\n[   0.100] tap Toggle -> ToggleLamp\n"));
    // Once each: the trace has the cues and log lines that are printed without it.
    EXPECT_EQ(count(first.out, "cue Play_Click on Lamp\n"), 1u) << first.out;
    // Twice here because the relaunch starts the scene a second time.
    EXPECT_EQ(count(first.out, "log: Demo room ready\n"), 2u) << first.out;
    // The first run leaves its count in the store; without this the second would start from that
    // instead of from nothing and need not print the same.
    fs::remove_all(data());
    EXPECT_EQ(runApp(args).out, first.out);
}

// Runs the game scene, opens the menu and taps the share button, then checks the traced capture
// and share events and that the picture exists on disk.
TEST_F(App, TraceShowsAShareWithItsCaptureTextAndLink) {
    const Outcome r = runApp({"--data", data(), "--lang", "en", "--scene", "OmbrivelGameScene", "--set",
                              "url.developerPage.ios.us=https://ios.example/us", "--trace", "run",
                              writeScript("wait 5\ntap buttonMenuAOpen\ntap buttonShareButton\nwait 0.2\n")});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string capture = data() + "/image.png";
    EXPECT_THAT(r.out, HasSubstr("] capture " + capture + "\n"));
    // The trace writes line breaks as a backslash and an n, which keeps an event on one line;
    // hence the doubled backslashes. The iOS link is the one given with --set, and the Android
    // link is compared only by its beginning.
    EXPECT_THAT(r.out, HasSubstr("] share " + capture +
                                 " text \"Just escaping OmbrivelRoom!\\n#EscapeGameOmbrivelRoom\\n#QuastrelGames\" link "
                                 "\"(iOS)https://ios.example/us\\n(Android)https://store.example.com/"));
    EXPECT_TRUE(fs::is_regular_file(capture));
}

// Off a terminal the output is flushed once, at the end; on one, every line as it comes.
TEST_F(App, FlushesLineByLineOnlyOnATerminal) {
    // A flush of an output stream calls sync on its buffer, so counting the calls counts the
    // flushes while the text is still collected as usual.
    struct CountingBuffer : std::stringbuf {
        int syncs = 0;
        int sync() override {
            ++syncs;
            return std::stringbuf::sync();
        }
    };
    // With --verbose this gives 6 lines: the music cue and the ready line at the start, one click
    // cue for each of the three taps, and the result.
    const std::string script = writeScript("tap Toggle\ntap Toggle\ntap Toggle\n");
    for (const bool terminal : {false, true}) {
        CountingBuffer buffer;
        std::ostream out(&buffer);
        std::ostringstream err;
        // The first pass leaves a data folder behind; removing it gives both passes the same
        // start.
        fs::remove_all(data());
        // Called directly because the test supplies its own output stream and sets the terminal
        // flag, the only argument that differs between the passes.
        const int code = ombrivel::runMain(
            {"--data", data(), "--scenes", scenes(), "--scene", "Room", "--verbose", "run", script}, out, err, terminal);
        ASSERT_EQ(code, 0) << err.str();
        const auto lines = static_cast<int>(count(buffer.str(), "\n"));
        // Fixes the number of lines first, so that the flush counts below are compared with a
        // known figure: at least 5 on a terminal, exactly 1 off it.
        ASSERT_EQ(lines, 6) << buffer.str();
        if (terminal)
            EXPECT_GE(buffer.syncs, lines - 1);  // the cues and log lines, and the result at the end
        else
            EXPECT_EQ(buffer.syncs, 1);
    }
}

// --- the terminal ---

TEST_F(App, TerminalCommandsWaitForTheTapBeforeThem) {
    // Unlike a script, a terminal session goes on after a bad command: the three wrong ones are
    // reported and the program still ends with 0.
    const Outcome r = playTerminal("look\ntap Block\nlook\nfly\nwait abc\ntap Nope\nquit\nlook\n");
    EXPECT_EQ(r.code, 0);

    // The greeting look, then one per command; the one after quit never comes.
    const std::string& o = r.out;
    // The output is cut at each "scene Room at " heading, so a piece holds one look and whatever
    // was printed before the next.
    std::vector<std::string> looks;
    for (std::size_t at = o.find("scene Room at "); at != std::string::npos;) {
        // Searching from at + 1 passes over the heading just found; when there is no other, the
        // last piece runs to the end of the output.
        const std::size_t next = o.find("scene Room at ", at + 1);
        looks.push_back(o.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    // Three pieces: the greeting and the two looks before quit. This must stop the test on
    // failure, as the checks below index the list.
    ASSERT_EQ(looks.size(), 3u) << o;
    EXPECT_THAT(looks[1], HasSubstr("\n  button   Block -> Block\n"));
    EXPECT_THAT(looks[1], HasSubstr("\n  button   Toggle -> ToggleLamp\n"));
    EXPECT_THAT(looks[1], Not(HasSubstr("Far")));  // off screen
    // This look comes straight after the tap, so seeing Blocker shows that the tap had taken
    // effect before the look was printed.
    EXPECT_THAT(looks[2], HasSubstr("\n  shown    Blocker\n"));
    EXPECT_THAT(looks[2], Not(HasSubstr("button")));  // the blocker covers them all
    EXPECT_THAT(r.err, HasSubstr("unknown command \"fly\""));
    EXPECT_THAT(r.err, HasSubstr("bad number of seconds \"abc\""));
    EXPECT_THAT(r.err, HasSubstr("no object named \"Nope\" in scene Room"));
}

}  // namespace
}  // namespace apptest
