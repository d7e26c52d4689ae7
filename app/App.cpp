/*
 * Turns the command line into a finished run and an exit code. Words become settings in
 * readOptions; when a script is named, the options on its first line are read into fresh defaults
 * and the command line is read again over them. The result then drives one Session, either through
 * runScript or through playInteractive. Bad options and unreadable scripts end with code 2 before
 * a Session exists, while an exception during play ends with code 1. What the closing message
 * needs is copied out of the Session before it is destroyed.
 */
#include "app/App.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>

#include "Script/GameComponents.h"
#include "app/DemoRoom.h"
#include "app/Install.h"
#include "app/Interactive.h"
#include "app/Script.h"
#include "app/Session.h"
#include "app/Signals.h"
#include "app/Words.h"

namespace ombrivel {
namespace {

// The options here are matched by hand to the branches of readOptions, so a new one needs both.
// The settings promised as "listed below" are appended by runMain from settingsList.
const char* const kUsage =
    "usage: ombrivel [OPTIONS]            play in the terminal, in real time\n"
    "       ombrivel [OPTIONS] run FILE   play a script on the game clock, as fast as it goes\n"
    "options (a script's first line \"# ombrivel OPTIONS\" gives it options of its own, which\n"
    "the command line's override):\n"
    "  --data DIR        the save and the device id (default: $XDG_DATA_HOME/ombrivel,\n"
    "                    else ~/.local/share/ombrivel)\n"
    "  --scenes DIR      the scene files (default: " OMBRIVEL_INSTALLED_SCENES " from the program's\n"
    "                    folder; for the program in the build tree, the source tree's)\n"
    "  --scene NAME      start in this scene rather than the first\n"
    "  --lang ja|ko|en   the system language the game sees (default: from the locale)\n"
    "  --seed N          the seed of the game's random numbers (default: 1)\n"
    "  --fps N           frames per second, 1 to 1000 (default: 60)\n"
    "  --set KEY=VALUE   change one of the game's settings (listed below)\n"
    "  --verbose         print sound cues, opened addresses and the game's log lines as they come\n"
    "                    (without it, a script prints only what fails and its result; the\n"
    "                    terminal prints cues and addresses)\n"
    "  --trace           print every change the game makes, cue, log line and continuation\n"
    "  --help            this text\n";

// Carries a bad command line from wherever it is found up to runMain, which prints the message and
// returns 2. It has no std::exception base, so the handlers around the game itself would not catch
// it.
struct UsageError {
    std::string message;
};

// Filled by readOptions. `haveData` records that --data was given, by the script or the command
// line, so that the default folder is worked out only when it is needed.
struct CommandLine {
    Settings settings;
    std::optional<std::string> script;
    bool help = false;
    bool verbose = false;
    bool trace = false;
    bool haveData = false;
};

// The XDG rule: a relative XDG_DATA_HOME is ignored.
std::optional<std::string> defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/ombrivel";
    // An empty HOME counts as unset. With neither variable usable the result is empty, and runMain
    // then asks for --data.
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/ombrivel";
    return std::nullopt;
}

// Called afresh for the merge with a script's options, so those start from the defaults and not
// from what the command line has already changed.
CommandLine defaults() {
    CommandLine cl;
    cl.settings.scenesDir = defaultScenesDir();
    cl.settings.firstScene = std::string(kFirstScene);
    return cl;
}

// Reads options into `cl`, later ones over earlier ones. A script's own options cannot name another
// script or ask for help.
void readOptions(const std::vector<std::string>& args, CommandLine& cl, bool fromScript) {
    Settings& s = cl.settings;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::optional<std::string> inlineValue;
        if (arg.starts_with("--"))
            if (const auto eq = arg.find('='); eq != std::string::npos) {
                // Split at the first '=' only: "--set=a=b" becomes the option "--set" with the
                // value "a=b". The value is copied before `arg` is cut short.
                inlineValue = arg.substr(eq + 1);
                arg.resize(eq);
            }
        // Takes the inline value or else the next word, moving `i` past it, so a branch must call
        // this no more than once. The next word is taken even if it starts with a dash; an empty
        // value is refused in either form.
        const auto value = [&]() -> std::string {
            std::string v;
            if (inlineValue) {
                v = *inlineValue;
            } else if (i + 1 < args.size()) {
                v = args[++i];
            }
            if (v.empty()) throw UsageError{arg + " needs a value"};
            return v;
        };
        // Refuses forms like "--trace=1" rather than dropping the value silently.
        const auto flag = [&] {
            if (inlineValue) throw UsageError{arg + " takes no value"};
        };
        // In a script this condition fails, and --help falls through to the branch that refuses
        // unknown options.
        if ((arg == "--help" || arg == "-h") && !fromScript) {
            flag();
            cl.help = true;
        } else if (arg == "--trace") {
            flag();
            cl.trace = true;
        } else if (arg == "--verbose") {
            flag();
            cl.verbose = true;
        } else if (arg == "--data") {
            s.dataDir = value();
            cl.haveData = true;
        } else if (arg == "--scenes") {
            s.scenesDir = value();
        } else if (arg == "--set") {
            const std::string v = value();
            const auto eq = v.find('=');
            if (eq == std::string::npos) throw UsageError{"--set takes KEY=VALUE, not " + inQuotes(v)};
            // Only keys already in the settings can be changed, so a misspelt one is an error and
            // not a new entry. The split is at the first '=': "a=b=c" sets a to "b=c", and "a="
            // sets it to empty.
            auto it = s.game.find(std::string_view(v).substr(0, eq));
            if (it == s.game.end()) throw UsageError{"--set: no setting named " + inQuotes(v.substr(0, eq))};
            it->second = v.substr(eq + 1);
        } else if (arg == "--scene") {
            s.firstScene = value();
        } else if (arg == "--lang") {
            const std::string v = value();
            if (v == "ja")
                s.language = plat::SystemLanguage::Japanese;
            else if (v == "ko")
                s.language = plat::SystemLanguage::Korean;
            else if (v == "en")
                s.language = plat::SystemLanguage::English;
            else
                throw UsageError{"--lang must be ja, ko or en, not " + inQuotes(v)};
        } else if (arg == "--seed") {
            const std::string v = value();
            const auto seed = parseUint32(v);
            if (!seed) throw UsageError{"--seed must be a whole number from 0 to 4294967295, not " + inQuotes(v)};
            s.seed = *seed;
        } else if (arg == "--fps") {
            const std::string v = value();
            const auto fps = parseInt32(v);
            // The empty result is tested first, since it must not be dereferenced.
            if (!fps || *fps < 1 || *fps > 1000)
                throw UsageError{"--fps must be a whole number from 1 to 1000, not " + inQuotes(v)};
            s.fps = *fps;
        } else if (fromScript) {
            // Stands before the "run" branch, which is how a script is kept from naming another
            // script.
            throw UsageError{(arg.starts_with("-") ? "unknown option " : "unexpected argument ") + inQuotes(arg) +
                             " (the first line of a script gives options only)"};
        } else if (arg.starts_with("-") && arg != "-") {
            throw UsageError{"unknown option " + inQuotes(arg)};
        } else if (arg == "run" && !cl.script) {
            // The word after "run" is the file, whatever it looks like, and options may still
            // follow it. A second "run" misses this branch and is reported as an unexpected
            // argument.
            if (i + 1 >= args.size()) throw UsageError{"run needs a script file: ombrivel run FILE"};
            cl.script = args[++i];
        } else {
            throw UsageError{"unexpected argument " + inQuotes(arg) + " (to play a script: ombrivel run FILE)"};
        }
    }
}

// The words after "# ombrivel" on a script's first line; none when it has no such line.
std::optional<std::string> scriptOptions(std::string_view text, std::vector<std::string>& words) {
    constexpr std::string_view kMark = "# ombrivel";
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // Without a newline, find gives npos and substr takes the whole text as the first line.
    std::string_view first = text.substr(0, text.find('\n'));
    if (!first.starts_with(kMark)) return std::nullopt;
    first.remove_prefix(kMark.size());
    // The mark must end at a blank or the line's end, so "# ombrivelish" stays an ordinary line.
    // '\r' is allowed for files with CRLF line ends.
    if (!first.empty() && first[0] != ' ' && first[0] != '\t' && first[0] != '\r') return std::nullopt;
    std::vector<Word> split;
    // What is returned here is the problem, not the words; those go to `words`.
    if (auto problem = splitWords(first, split)) return problem;
    for (Word& w : split) words.push_back(std::move(w.text));
    return std::nullopt;
}

// Pads keys to one column: if the longest key has 7 characters, one of 3 gets 7 + 2 - 3 = 6
// spaces. runMain calls it after the options are read, so --help shows values changed by --set.
std::string settingsList(const Settings& s) {
    std::size_t width = 0;
    for (const auto& entry : s.game) width = std::max(width, entry.first.size());
    std::string out = "settings (--set KEY=VALUE), with the values they have now:\n";
    for (const auto& [key, value] : s.game) out += "  " + key + std::string(width + 2 - key.size(), ' ') + value + "\n";
    return out;
}

// Returns why the file could not be read, or nothing on success.
std::optional<std::string> readScript(const std::string& path, std::string& text) {
    namespace fs = std::filesystem;
    // With an error code these checks report failure by returning false instead of throwing.
    std::error_code ec;
    if (!fs::exists(path, ec)) return "no such file";
    if (fs::is_directory(path, ec)) return "it is a folder";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "it cannot be opened";
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return "it cannot be read";
    return std::nullopt;
}

}  // namespace

void registerAllComponents(plat::ComponentRegistry& registry) {
    registerGameComponents(registry);
    registerDemoComponents(registry);
}

int runMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool outIsTerminal) {
    CommandLine cl = defaults();
    Script script;
    try {
        readOptions(args, cl, false);
        // With --help the script is not even opened, so a bad one cannot hide the help text.
        if (cl.script && !cl.help) {
            script.file = *cl.script;
            std::string text;
            if (auto problem = readScript(script.file, text)) {
                err << "ombrivel: cannot read the script " << script.file << ": " << *problem << std::endl;
                return 2;
            }
            const std::vector<std::string> problems = parseScript(text, script);
            if (!problems.empty()) {
                for (const auto& p : problems) err << p << '\n';
                err << std::flush;
                return 2;
            }
            std::vector<std::string> own;
            if (auto problem = scriptOptions(text, own)) throw UsageError{script.file + ":1: " + *problem};
            if (!own.empty()) {
                // The script's options first, so that the command line's win.
                CommandLine merged = defaults();
                try {
                    readOptions(own, merged, true);
                } catch (const UsageError& e) {
                    // Names the script's first line, so the user can tell its options from those
                    // typed.
                    throw UsageError{script.file + ":1: " + e.message};
                }
                // Reads the same words a second time, now over the script's: "--fps 30" in the
                // script and "--fps 50" typed give 50. This also sets `script` again in `merged`,
                // which replaces `cl` whole.
                readOptions(args, merged, false);
                cl = std::move(merged);
            }
        }
        if (!cl.haveData && !cl.help) {
            const auto dir = defaultDataDir();
            if (!dir) throw UsageError{"no data folder: give --data DIR, or set XDG_DATA_HOME or HOME"};
            cl.settings.dataDir = *dir;
        }
    } catch (const UsageError& e) {
        err << "ombrivel: " << e.message << "\n(ombrivel --help lists the options)" << std::endl;
        return 2;
    }
    if (cl.help) {
        out << kUsage << settingsList(cl.settings) << std::flush;
        return 0;
    }

    Settings& s = cl.settings;
    // The first match wins: --trace beats --verbose, and without either a script is quiet while
    // terminal play shows its cues.
    s.echo = cl.trace ? Echo::Trace : cl.verbose ? Echo::Events : cl.script ? Echo::Quiet : Echo::Play;
    s.terminal = outIsTerminal;
    const char* noColour = std::getenv("NO_COLOR");
    const char* term = std::getenv("TERM");
    s.colour = outIsTerminal && !(noColour && *noColour) && !(term && std::string_view(term) == "dumb");
    // Stricter than colour: an unset or empty TERM still allows colour but not cursor movement.
    s.movesCursor = outIsTerminal && term && *term && std::string_view(term) != "dumb";

    int code = 1;
    std::string failure;
    try {
        plat::ComponentRegistry registry;
        registerAllComponents(registry);
        plat::Ticks end = 0;
        // Empty when every change reached the disk at the last flush; else why not.
        std::string notSaved;
        {
            // The inner block ends the Session before the closing message is written; `end` and
            // `notSaved` are declared outside it to outlive it.
            Session session(registry, s, out);
            code = cl.script ? runScript(script, session, out, err) : playInteractive(session, 0, err);
            end = session.engine().now();
            const auto& store = session.engine().sqliteStore();
            if (!store.saving()) {
                notSaved = store.problem().value_or("the save cannot be written");
            } else if (store.dirty()) {
                // The store's own line promises a next try; at exit there is none.
                notSaved = std::to_string(store.pending()) + (store.pending() == 1 ? " change" : " changes") +
                           " could not be written to " + store.path() +
                           (store.flushError().empty() ? "" : " (" + store.flushError() + ")");
            }
        }
        // The session is gone: the save is closed and the data folder let go.
        out << std::flush;
        // The code is compared too, so a signal that came without deciding the result prints
        // nothing. Signal 2, for example, must have given 128 + 2 = 130.
        if (const int signal = stopSignal(); signal && code == kStoppedBy + signal) {
            char at[32];
            std::snprintf(at, sizeof at, "%.3f", plat::ticksToSeconds(end));
            err << "ombrivel: stopped by " << signalName(signal) << " at " << at << " s of game time; "
                << (notSaved.empty() ? "the game is saved" : "the game is not saved: " + notSaved) << std::endl;
        }
        return code;
    } catch (const plat::headless::SceneError& e) {
        // Handlers are tried in order, so the narrower kinds stand before std::exception. Each
        // only builds the text; it is written below, after the game's own output is flushed.
        failure = "ombrivel: scene " + shownName(s.firstScene) + " cannot start:\n" + e.what();
    } catch (const plat::EngineError& e) {
        failure = std::string("ombrivel: ") + e.what();
    } catch (const std::exception& e) {
        failure = std::string("ombrivel: the game stopped: ") + e.what();
    }
    // A game that fails ends as any other: without waiting for the terminal.
    endWithoutWaitingForTheTerminal();
    out << std::flush;
    err << failure << std::endl;
    return 1;
}

}  // namespace ombrivel
