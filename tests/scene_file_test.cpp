/*
 * Checks how scene text becomes a SceneDef, and what is reported when it cannot. The tests of
 * single texts call parseSceneText on literals; the folder tests write real files through TempDir
 * and call loadSceneFiles, which must carry names and the screen line from one file to the next.
 * Problems arrive together in one SceneError, one per line of its message, so errorsOf and linesOf
 * turn that message into lines that can be counted and compared. The last test feeds damaged
 * copies of the sample and random bytes to the parser, and accepts either success or a SceneError.
 */
#include "platform/headless/scene_file.h"

#include "platform/headless/quote.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace plat::headless {
namespace {

namespace fs = std::filesystem;
using namespace std::literals;

// What parseSceneText complained about, or "" when it accepted the text.
std::string errorsOf(std::string_view text, const std::string& file = "t.scene") {
    // A new scene for each call, so that names declared by one text cannot count as duplicates in
    // the next.
    SceneDef scene;
    try {
        parseSceneText(text, file, scene);
    } catch (const SceneError& e) {
        // The message is copied into the returned string before the exception goes away. Other
        // exception types are not caught here and fail the calling test.
        return e.what();
    }
    // Anything parsed into the scene is dropped: callers of this helper look at the problems
    // alone.
    return "";
}

// Splits at newlines. A closing newline adds no empty entry, and an empty text gives no entries,
// so "a\nb\n" counts as 2 and "" as 0; the tests use the size as the number of problems.
std::vector<std::string> linesOf(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// Searches objects and templates alike, since both are in scene.objects. The reference points into
// that vector, so the scene must outlive it and its objects must not be added to meanwhile. A
// missing name throws, which ends the test instead of handing back a null to dereference.
const ObjectDef& objectNamed(const SceneDef& scene, const std::string& name) {
    for (const ObjectDef& o : scene.objects) {
        if (o.name == name) return o;
    }
    throw std::runtime_error("no object " + name);
}

// A fresh folder per test, removed afterwards.
class TempDir {
public:
    TempDir() {
        // The test's name goes into the folder name, so a TempDir has to be made while a test is
        // running; outside one, current_test_info() returns null. The random number keeps the
        // folders of simultaneous runs apart.
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() / ("scene_file_" + std::string(info->name()) + "_" +
                                             std::to_string(std::random_device{}()));
        fs::create_directories(path_);
    }
    ~TempDir() {
        // The error_code overload reports a failed removal through ec instead of throwing, which
        // in a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string str() const { return path_.string(); }
    void write(const std::string& relative, const std::string& text) const {
        // Makes the folders in between, so "town/a.scene" can be written into an empty TempDir.
        fs::create_directories((path_ / relative).parent_path());
        // Binary mode keeps newlines as given on platforms that would translate them. The stream
        // is a temporary, so the file is flushed and closed by the end of this statement and can
        // be loaded straight away.
        std::ofstream(path_ / relative, std::ios::binary) << text;
    }

private:
    fs::path path_;
};

constexpr const char* kSample =
    "# the main area\n"
    "screen -250 -400.5 500 800\n"
    "\n"
    "object root\n"
    "object panel parent=root active=false pos=-1.5,2 rot=-90 scale=2,3 picture=bg-main_01 taps size=120,40.5  # trailing\n"
    "object label parent=panel pos=1,2,-3 scale=0.5,0.25,4 text=\"Say \\\"hi\\\"\\n\\tnow \\\\ # not a comment\" "
    "fade=0.25 motion=-10,0.5\n"
    "object ok parent=root button=menu.Open(-2147483648) text=\"h\xC3\xA9llo \xE2\x9C\x93 \xFF\"\n"
    "object close parent=root button=menu.Close active=true\n"
    "template ghost pos=0,0,1 motion=1,2,3\n"
    "template ghost_eye parent=ghost\n"
    "component MenuController on=menu\n"
    "    items = [ok, close,label]\n"
    "\t# a comment between field lines\n"
    "\tspawn=ghost\n"
    "    nothing = []\n"
    "    pictures = [ bg-main_01 , x_2 ]\n"
    "component Fader on=label\n"
    "object menu\n";

TEST(SceneFile, ParsesEveryKey) {
    SceneDef scene;
    parseSceneText(kSample, "main.scene", scene);

    EXPECT_EQ(scene.screen.x, -250.f);
    EXPECT_EQ(scene.screen.y, -400.5f);
    EXPECT_EQ(scene.screen.width, 500.f);
    EXPECT_EQ(scene.screen.height, 800.f);

    std::vector<std::string> order;
    for (const ObjectDef& o : scene.objects) order.push_back(o.name);
    // Objects and templates share one list in the order of declaration, which is why the two
    // ghosts stand between close and menu.
    EXPECT_EQ(order, (std::vector<std::string>{"root", "panel", "label", "ok", "close", "ghost", "ghost_eye", "menu"}));

    const ObjectDef& root = objectNamed(scene, "root");
    EXPECT_EQ(root.loc.str(), "main.scene:4");
    EXPECT_EQ(root.parent, "");
    EXPECT_TRUE(root.active);
    EXPECT_FALSE(root.takesTaps);
    // With no scale given, the scale is 1 on all three axes, not 0.
    EXPECT_EQ(root.scale, (Vec3{1, 1, 1}));

    const ObjectDef& panel = objectNamed(scene, "panel");
    EXPECT_EQ(panel.loc.line, 5);
    EXPECT_EQ(panel.parent, "root");
    EXPECT_EQ(panel.width, 120.f);
    EXPECT_EQ(panel.height, 40.5f);
    EXPECT_EQ(root.width, 0.f);  // no size: the whole screen
    EXPECT_FALSE(panel.active);
    // Two numbers are enough for a position: z becomes 0. For a scale, as checked below, the
    // missing z becomes 1.
    EXPECT_EQ(panel.position, (Vec3{-1.5f, 2, 0}));
    EXPECT_EQ(panel.rotationZ, -90.f);
    EXPECT_EQ(panel.scale, (Vec3{2, 3, 1}));
    EXPECT_EQ(panel.picture, "bg-main_01");
    EXPECT_TRUE(panel.takesTaps);
    EXPECT_FALSE(panel.button.has_value());

    const ObjectDef& label = objectNamed(scene, "label");
    EXPECT_EQ(label.parent, "panel");
    EXPECT_EQ(label.position, (Vec3{1, 2, -3}));
    EXPECT_EQ(label.scale, (Vec3{0.5f, 0.25f, 4}));
    // Escapes are resolved, and a # between quotes stays text, while the one after the size on
    // panel's line starts a comment.
    EXPECT_EQ(label.text, "Say \"hi\"\n\tnow \\ # not a comment");
    EXPECT_EQ(label.fadeSeconds, 0.25);
    EXPECT_EQ(label.motion, (Vec3{-10, 0.5f, 0}));
    EXPECT_FALSE(label.takesTaps);

    const ObjectDef& ok = objectNamed(scene, "ok");
    // ASSERT rather than EXPECT, because the lines below dereference the optional.
    ASSERT_TRUE(ok.button.has_value());
    EXPECT_EQ(ok.button->target, "menu");
    EXPECT_EQ(ok.button->operation, "Open");
    // The lowest 32-bit value is accepted. The other end is covered in ReportsEachBadLine, where
    // 2147483648, one above the highest, is refused.
    EXPECT_EQ(ok.button->argument, -2147483648);
    // The lone byte FF is not valid UTF-8, yet it must come through unchanged: the parser neither
    // refuses nor repairs text values.
    EXPECT_EQ(ok.text, "h\xC3\xA9llo \xE2\x9C\x93 \xFF");

    const ObjectDef& close = objectNamed(scene, "close");
    ASSERT_TRUE(close.button.has_value());
    EXPECT_EQ(close.button->operation, "Close");
    // A button without parentheses has no argument at all, which stays distinct from an argument
    // of 0.
    EXPECT_FALSE(close.button->argument.has_value());
    EXPECT_TRUE(close.active);

    const ObjectDef& ghost = objectNamed(scene, "ghost");
    EXPECT_TRUE(ghost.isTemplate);
    EXPECT_EQ(ghost.position, (Vec3{0, 0, 1}));
    EXPECT_EQ(ghost.motion, (Vec3{1, 2, 3}));
    // A child of a template has to be declared as a template itself; ReportsEachBadLine covers
    // both ways of mixing the two kinds.
    EXPECT_TRUE(objectNamed(scene, "ghost_eye").isTemplate);
    EXPECT_EQ(objectNamed(scene, "ghost_eye").parent, "ghost");
    EXPECT_FALSE(objectNamed(scene, "menu").isTemplate);

    // Components may sit on objects declared further down; the engine checks those names.
    ASSERT_EQ(scene.components.size(), 2u);
    const ComponentDef& menu = scene.components[0];
    EXPECT_EQ(menu.className, "MenuController");
    EXPECT_EQ(menu.object, "menu");
    EXPECT_EQ(menu.loc.line, 11);
    ASSERT_EQ(menu.fields.size(), 4u);
    EXPECT_EQ(menu.fields[0].field, "items");
    EXPECT_TRUE(menu.fields[0].isArray);
    // Spaces around entries are dropped: the sample writes "[ok, close,label]" with uneven
    // spacing.
    EXPECT_EQ(menu.fields[0].values, (std::vector<std::string>{"ok", "close", "label"}));
    EXPECT_EQ(menu.fields[0].loc.str(), "main.scene:12");
    EXPECT_EQ(menu.fields[1].field, "spawn");
    EXPECT_FALSE(menu.fields[1].isArray);
    EXPECT_EQ(menu.fields[1].values, (std::vector<std::string>{"ghost"}));
    EXPECT_EQ(menu.fields[1].loc.line, 14);
    EXPECT_EQ(menu.fields[2].field, "nothing");
    // An empty pair of brackets is a valid array with no values, whereas "f =" with nothing behind
    // it is refused in ReportsEachBadLine.
    EXPECT_TRUE(menu.fields[2].isArray);
    EXPECT_TRUE(menu.fields[2].values.empty());
    EXPECT_EQ(menu.fields[3].values, (std::vector<std::string>{"bg-main_01", "x_2"}));
    EXPECT_EQ(scene.components[1].className, "Fader");
    EXPECT_EQ(scene.components[1].object, "label");
    EXPECT_TRUE(scene.components[1].fields.empty());
}

// Each text must give exactly the one problem named beside it, or none where the expected string
// is empty. The texts are string_views so that the case with a NUL, written with the sv suffix,
// keeps its full length.
TEST(SceneFile, ReportsEachBadLine) {
    struct Case {
        std::string_view text;
        const char* expected;
    };
    const Case cases[] = {
        {"object a\nwidget b\n", "t.scene:2: unknown keyword \"widget\""},
        {"object a colour=red\n", "t.scene:1: unknown key \"colour\""},
        {"object a taps=true\n", "t.scene:1: taps is a flag"},
        {"object a shiny\n", "t.scene:1: unknown flag \"shiny\""},
        {"object a pos=1,2 pos=3,4\n", "t.scene:1: key \"pos\" given twice"},
        {"object a taps taps\n", "t.scene:1: key \"taps\" given twice"},
        {"object a rot=abc\n", "t.scene:1: bad rot value \"abc\""},
        {"object a rot=1.5x\n", "t.scene:1: bad rot value \"1.5x\""},
        {"object a rot=nan\n", "t.scene:1: bad rot value \"nan\""},
        {"object a pos=1e999,0\n", "t.scene:1: bad pos value \"1e999,0\""},
        {"object a pos=1\n", "t.scene:1: bad pos value \"1\""},
        {"object a pos=1,2,3,4\n", "t.scene:1: bad pos value \"1,2,3,4\""},
        {"object a scale=1,,2\n", "t.scene:1: bad scale value \"1,,2\""},
        {"object a motion=inf,0\n", "t.scene:1: bad motion value \"inf,0\""},
        {"object a fade=-1\n", "t.scene:1: bad fade value \"-1\""},
        {"object a size=0,10\n", "t.scene:1: bad size value \"0,10\""},
        {"object a size=10,10,1\n", "t.scene:1: bad size value \"10,10,1\""},
        {"object a fade=inf\n", "t.scene:1: bad fade value \"inf\""},
        {"object a active=yes\n", "t.scene:1: bad active value \"yes\""},
        {"object a button=menu.Open(2147483648)\n", "t.scene:1: bad button value \"menu.Open(2147483648)\""},
        {"object a button=menu.Open(1\n", "t.scene:1: bad button value \"menu.Open(1\""},
        {"object a button=Open\n", "t.scene:1: bad button value \"Open\""},
        {"object a-b\n", "t.scene:1: bad object name \"a-b\""},
        {"object a\0\x01\n"sv, "t.scene:1: bad object name \"a\\x00\\x01\""},  // a NUL must not cut the message
        {"template \"a\"\n", "t.scene:1: bad template name \"\\\"a\\\"\""},
        {"object a picture=bg/x\n", "t.scene:1: bad picture name \"bg/x\""},
        {"object a\ncomponent Menu! on=a\n", "t.scene:2: bad component class name \"Menu!\""},
        {"object a\nobject b parent=a.b\n", "t.scene:2: bad parent name \"a.b\""},
        {"object a pos=1,2\n", ""},
        {"object a text=\"open\n", "t.scene:1: unterminated quote"},
        {"object a text=\"ends in \\\n", "t.scene:1: unterminated quote"},
        {"object a text=\"a\\qb\"\n", "t.scene:1: bad escape \\q in a quoted value"},
        {"object a\n\ntemplate a\n", "t.scene:3: duplicate name \"a\" (first declared at t.scene:1)"},
        {"object child parent=later\nobject later\n", "t.scene:1: parent \"later\" is not declared earlier"},
        {"object self parent=self\n", "t.scene:1: parent \"self\" is not declared earlier"},
        {"template t\nobject o parent=t\n", "t.scene:2: parent \"t\" is a template"},
        {"object o\ntemplate t parent=o\n", "t.scene:2: parent \"o\" is an object"},
        {"    items = [a]\n", "t.scene:1: field line \"items = [a]\" has no component line above it"},
        {"component C on=a\nobject a\n    items = [a]\n", "t.scene:3: field line \"items = [a]\" has no component"},
        {"component C on=a\n  f = a\n  f = [b]\n", "t.scene:3: field \"f\" given twice (first at line 2)"},
        {"component C on=a\n  f = [a, b\n", "t.scene:2: array for field \"f\" must end with ']'"},
        {"component C on=a\n  f = [a,,b]\n", "t.scene:2: empty entry in array for field \"f\""},
        {"component C on=a\n  f = [a b]\n", "t.scene:2: bad name \"a b\" in array for field \"f\""},
        {"component C on=a\n  f = a b\n", "t.scene:2: bad name \"a b\" for field \"f\""},
        {"component C on=a\n  f a\n", "t.scene:2: field line \"f a\" needs FIELD = VALUE"},
        {"component C on=a\n  f =\n", "t.scene:2: field \"f\" has no value"},
        {"component C\n", "t.scene:1: component needs on=OBJECT"},
        {"component C on=a size=2\n", "t.scene:1: unknown key \"size\" on component"},
        {"screen 0 0 10 10\n# again\nscreen 0 0 20 20\n", "t.scene:3: second screen line (first at t.scene:1)"},
        {"screen 0 0 10\n", "t.scene:1: screen needs X Y WIDTH HEIGHT, got 3 values"},
        {"screen 0 0 10 -5\n", "t.scene:1: screen width and height must be positive"},
        {"screen 0 0 wide 5\n", "t.scene:1: bad screen value \"wide\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text));
        const std::string errors = errorsOf(c.text);
        if (*c.expected == '\0') {
            EXPECT_EQ(errors, "");
        } else {
            // A search rather than a comparison, because some expected texts are shortened, such
            // as the "has no component" case.
            EXPECT_NE(errors.find(c.expected), std::string::npos) << errors;
            // One bad line makes one problem, not a cascade.
            EXPECT_EQ(linesOf(errors).size(), 1u) << errors;
        }
    }
}

TEST(SceneFile, ReportsEveryProblemInOneText) {
    const std::string errors = errorsOf(
        "object a rot=x\n"
        "object b parent=a\n"       // fine: a was kept despite its bad rot
        "bogus line\n"
        "object c parent=b fade=-2 colour=red\n"
        "  stray = a\n"
        "object a\n",
        "area.scene");
    const std::vector<std::string> lines = linesOf(errors);
    const std::vector<std::string> expected = {
        "area.scene:1: bad rot value \"x\"",
        "area.scene:3: unknown keyword \"bogus\"",
        "area.scene:4: bad fade value \"-2\"",
        "area.scene:4: unknown key \"colour\"",
        "area.scene:5: field line",
        "area.scene:6: duplicate name \"a\" (first declared at area.scene:1)",
    };
    // Stops here on a different count, since the loop below uses the same index for both vectors.
    ASSERT_EQ(lines.size(), expected.size()) << errors;
    // rfind with position 0 can match at the start alone, so this is a "starts with" check. It
    // allows the shortened "field line" entry.
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind(expected[i], 0), 0u) << lines[i];
}

// One line with a key given 125,000 times: the first problems, then how many more there are.
TEST(SceneFile, ListsTheFirstProblemsAndCountsTheRest) {
    // About 1.5 million characters on one line, 12 for each repeat.
    std::string text = "object a";
    for (int i = 0; i < 125000; ++i) text += " active=true";
    const std::vector<std::string> lines = linesOf(errorsOf(text + "\n"));
    // The extra line is the closing summary.
    ASSERT_EQ(lines.size(), kListedProblems + 1);
    for (std::size_t i = 0; i < kListedProblems; ++i) EXPECT_EQ(lines[i], "t.scene:1: key \"active\" given twice");
    // The first active=true is legal, so 125,000 repeats make 124,999 problems. With a limit of
    // 10, for example, the summary would read 124989.
    EXPECT_EQ(lines.back(), "... and " + std::to_string(124999 - kListedProblems) + " more problems");
    // Up to the limit, every one is listed.
    std::string few;
    for (std::size_t i = 0; i < kListedProblems; ++i) few += "bogus\n";
    // Exactly at the limit there must be no summary line, so the count is not one higher.
    EXPECT_EQ(linesOf(errorsOf(few)).size(), kListedProblems);
}

TEST(SceneFile, LoadsFolderInNameOrder) {
    TempDir dir;
    // "10_" sorts before "2_" by name; a numeric or creation order would break the parent link.
    dir.write("town/2_shops.scene", "object shop parent=street pos=3,4\n");
    dir.write("town/10_street.scene", "screen 0 0 100 200\nobject street\n");
    dir.write("town/notes.txt", "not a scene at all\n");
    // Its name ends in .scene, so a loader that looked at names without checking for regular files
    // would try to read it.
    fs::create_directories(fs::path(dir.str()) / "town" / "old.scene");  // a folder, not a file

    const SceneDef scene = loadSceneFiles(dir.str(), "town");
    // The scene is named after the argument of the call, not after one of its files.
    EXPECT_EQ(scene.name, "town");
    EXPECT_EQ(scene.screen.height, 200.f);
    ASSERT_EQ(scene.objects.size(), 2u);
    EXPECT_EQ(scene.objects[0].name, "street");
    // Locations carry the path of the file as well as the line, so that a problem can be traced
    // within a folder of several files.
    EXPECT_EQ(scene.objects[0].loc.str(), dir.str() + "/town/10_street.scene:2");
    EXPECT_EQ(scene.objects[1].name, "shop");
    EXPECT_EQ(scene.objects[1].parent, "street");
    EXPECT_EQ(scene.objects[1].loc.str(), dir.str() + "/town/2_shops.scene:1");
}

TEST(SceneFile, CollectsProblemsOfAllFolderFiles) {
    TempDir dir;
    const std::string first = dir.str() + "/town/a.scene";
    const std::string second = dir.str() + "/town/b.scene";
    dir.write("town/a.scene", "screen 0 0 100 200\nobject street rot=up\n");
    dir.write("town/b.scene", "object shop parent=street\nscreen 0 0 5 5\nobject street\n");
    // Stays empty if nothing is thrown, and the count of 3 below then fails.
    std::string errors;
    try {
        loadSceneFiles(dir.str(), "town");
    } catch (const SceneError& e) {
        errors = e.what();
    }
    const std::vector<std::string> lines = linesOf(errors);
    ASSERT_EQ(lines.size(), 3u) << errors;
    EXPECT_EQ(lines[0].rfind(first + ":2: bad rot value \"up\"", 0), 0u) << errors;
    // What was declared in a.scene is still known while b.scene is read: the second screen line
    // and the second street are both refused with a pointer to the first file. The shop's parent
    // is found there too, and so adds no problem.
    EXPECT_EQ(lines[1], second + ":2: second screen line (first at " + first + ":1)");
    EXPECT_EQ(lines[2], second + ":3: duplicate name \"street\" (first declared at " + first + ":2)");
}

TEST(SceneFile, LoadsSingleFileAndRefusesAmbiguity) {
    TempDir dir;
    dir.write("menu.scene", "object title text=\"Hi\"\n");
    const SceneDef scene = loadSceneFiles(dir.str(), "menu");
    EXPECT_EQ(scene.name, "menu");
    ASSERT_EQ(scene.objects.size(), 1u);
    EXPECT_EQ(scene.objects[0].text, "Hi");
    EXPECT_EQ(scene.objects[0].loc.str(), dir.str() + "/menu.scene:1");

    // Now menu.scene and the folder menu/ both exist, and the loader must refuse to choose between
    // them.
    dir.write("menu/a.scene", "object other\n");
    try {
        loadSceneFiles(dir.str(), "menu");
        // Without this, a call that returned normally would pass the test unnoticed.
        ADD_FAILURE() << "a scene that is both a file and a folder was accepted";
    } catch (const SceneError& e) {
        EXPECT_NE(std::string(e.what()).find("ambiguous"), std::string::npos) << e.what();
    }
}

TEST(SceneFile, ReportsMissingScene) {
    TempDir dir;
    dir.write("empty/readme.txt", "no scenes here\n");
    const struct {
        const char* name;
        std::string expected;
    } cases[] = {
        {"nowhere", dir.str() + ": no scene named \"nowhere\" (looked for " + dir.str() + "/nowhere.scene and " +
                        dir.str() + "/nowhere/)"},
        {"empty", dir.str() + "/empty/: the folder has no .scene files"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            loadSceneFiles(dir.str(), c.name);
            ADD_FAILURE() << "no error";
        } catch (const SceneError& e) {
            // The whole message is compared. The expected texts are built at run time because they
            // contain the temporary path.
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
    }
}

TEST(SceneFile, RejectsSceneNamesThatAreNotPlain) {
    TempDir dir;
    // Scenes that a path-like name would reach if it were used as given.
    dir.write("x.scene", "object outside\n");
    dir.write("inner/sub/y.scene", "object deeper\n");
    // The scenes folder is one level below the TempDir, so "../x" would lead to an existing file
    // outside it and "sub/y" to one deeper inside. A refusal therefore has to come from the check
    // of the name, not from a missing file.
    const std::string inner = dir.str() + "/inner";
    for (const char* name : {"../x", "sub/y", "", "sub.", "x.scene", "a b"}) {
        SCOPED_TRACE(name);
        try {
            loadSceneFiles(inner, name);
            ADD_FAILURE() << "accepted";
        } catch (const SceneError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(inner + ": bad scene name", 0), 0u) << e.what();
        }
    }
}

// Junk must come back as problems, never as a crash or some other exception.
TEST(SceneFile, SurvivesJunk) {
    // A fixed seed, so a round number in a failure message leads to the same text when the test is
    // run again with the same standard library.
    std::mt19937 rng(20240611);
    const std::string sample = kSample;
    const std::string nasty[] = {"\"", "\\", "#", "=", ",", "[", "]", "(", ")", std::string(1, '\0'), "\n", "  ",
                                 "\t", "1e999", "-", "99999999999999999999", "nan", "\xFF\xFE", "\r\n", "object "};
    // Gives an index from 0 to n - 1. n must not be 0, as n - 1 would wrap around to the largest
    // size_t.
    auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };

    for (int round = 0; round < 3000; ++round) {
        std::string text;
        // One round in five is pure random bytes, 0 to 299 of them; the others are the sample with
        // 1 to 8 edits, which gets further into the parser than noise does.
        if (round % 5 == 0) {
            text.resize(pick(300));
            for (char& c : text) c = static_cast<char>(pick(256));
        } else {
            text = sample;
            const std::size_t edits = 1 + pick(8);
            // A cut at position 0 can empty the text, and pick must not be called with 0, hence
            // the second condition.
            for (std::size_t e = 0; e < edits && !text.empty(); ++e) {
                const std::size_t at = pick(text.size());
                switch (pick(4)) {
                    case 0: text.insert(at, nasty[pick(std::size(nasty))]); break;
                    // Erasing past the end is allowed: erase stops at the end of the string.
                    case 1: text.erase(at, 1 + pick(10)); break;
                    case 2: text[at] = static_cast<char>(pick(256)); break;
                    default: text.resize(at); break;  // cut off mid-token, mid-quote
                }
            }
        }
        SceneDef scene;
        try {
            parseSceneText(text, "junk.scene", scene);
        } catch (const SceneError& e) {
            for (const std::string& line : linesOf(e.what())) {
                // Holds for every line of the message, so a raw newline copied from the junk into
                // a message would show up as a line without the prefix. The "... and N more
                // problems" line has no prefix either, so a round must stay within
                // kListedProblems.
                ASSERT_EQ(line.rfind("junk.scene:", 0), 0u) << "round " << round << ": " << line;
            }
        } catch (const std::exception& e) {
            FAIL() << "round " << round << " threw something else: " << e.what();
        }
    }
}

}  // namespace
}  // namespace plat::headless
