/*
 * Reads a play script and plays it against a session, stopping at the first step that fails.
 * parseScript cuts the text into lines and words, checks each line against one of two tables of
 * commands, and gathers the good steps and the problems. runScript hands the steps in order to a
 * Player, which drives the engine frame by frame for the actions and compares the engine's state
 * for the expectations. The order of steps matters: an action marks how long the records of cues
 * and log lines are, and later checks of those look only past the marks.
 */
#include "app/Script.h"

#include <algorithm>
#include <ostream>

#include "app/App.h"
#include "app/Screen.h"
#include "app/Session.h"
#include "app/Signals.h"
#include "app/Words.h"

namespace ombrivel {

using plat::Object;
using plat::headless::Engine;
using Kind = ScriptStep::Kind;

namespace {

// One row of a command table. Both limits are inclusive, so a row with 1 and 2 takes one word or
// two.
struct Syntax {
    const char* word;
    Kind kind;
    const char* usage;               // the whole command as it should be written
    std::size_t minWords, maxWords;  // after the command (and after the kind, for expect)
};

// "expect" is not a row here, since parseLine sends it on to the second table. A new row also
// needs a case in Player::play, and one in isAction if cue and log checks are to count from it.
constexpr Syntax kCommands[] = {
    {"tap", Kind::Tap, "tap NAME", 1, 1},
    {"try", Kind::Try, "try NAME", 1, 1},
    {"press", Kind::Press, "press OPERATION [INT]", 1, 2},
    {"wait", Kind::Wait, "wait SECONDS", 1, 1},
    {"background", Kind::Background, "background", 0, 0},
    {"foreground", Kind::Foreground, "foreground", 0, 0},
    {"relaunch", Kind::Relaunch, "relaunch", 0, 0},
    {"reachability", Kind::Reachability, "reachability none|carrier|lan", 1, 1},
    {"store", Kind::StoreKey, "store KEY VALUE", 2, 2},
    {"look", Kind::Look, "look", 0, 0},
};

// The word "expect" and the kind are not counted: "expect key Coins 3" has four words, of which
// two are measured against the limits.
constexpr Syntax kExpectations[] = {
    {"shown", Kind::Shown, "expect shown NAME", 1, 1},
    {"hidden", Kind::Hidden, "expect hidden NAME", 1, 1},
    {"active", Kind::Active, "expect active NAME", 1, 1},
    {"inactive", Kind::Inactive, "expect inactive NAME", 1, 1},
    {"key", Kind::Key, "expect key KEY VALUE", 2, 2},
    {"text", Kind::Text, "expect text NAME \"TEXT\"", 2, 2},
    {"picture", Kind::Picture, "expect picture NAME PICTURE", 2, 2},
    {"cue", Kind::Cue, "expect cue EVENT", 1, 1},
    {"log", Kind::Log, "expect log \"LINE\"", 1, 1},
    {"scene", Kind::Scene, "expect scene NAME", 1, 1},
};

// The match is exact and case-sensitive; null means that the table has no such word.
template <std::size_t N>
const Syntax* lookUp(const Syntax (&table)[N], std::string_view word) {
    for (const Syntax& s : table)
        if (word == s.word) return &s;
    return nullptr;
}

template <std::size_t N>
std::string known(const Syntax (&table)[N]) {
    std::string out;
    for (const Syntax& s : table) out += (out.empty() ? "" : ", ") + std::string(s.word);
    return out;
}

// Parses one line into `step`; returns the problem, or nothing when the line is good.
std::optional<std::string> parseLine(const std::vector<Word>& words, ScriptStep& step) {
    // There must be at least one word; parseScript skips the lines that have none.
    const std::string& command = words[0].text;
    // Index of the first argument: 1 after a plain command, 2 after "expect" and its kind.
    std::size_t first = 1;
    const Syntax* syntax = lookUp(kCommands, command);
    if (command == "expect") {
        if (words.size() < 2) return "expect needs a kind (" + known(kExpectations) + ")";
        syntax = lookUp(kExpectations, words[1].text);
        if (!syntax)
            return "unknown expectation " + inQuotes(words[1].text, kShownChars) + " (known: " + known(kExpectations) +
                   ")";
        first = 2;
    } else if (!syntax) {
        return "unknown command " + inQuotes(command, kShownChars) + " (known: " + known(kCommands) + ", expect)";
    }
    const std::size_t n = words.size() - first;
    // "store KEY" leaves n = 1, below the minimum of 2, and is refused with the usage text. Past
    // this point the words that a kind requires are known to be there.
    if (n < syntax->minWords || n > syntax->maxWords)
        return "wrong number of words: write " + std::string(syntax->usage);
    step.kind = syntax->kind;
    // The words are stored as written first, whatever they mean; the switch below then converts or
    // moves them for the kinds that need it. A step refused there stays half filled, and
    // parseScript drops it.
    if (n >= 1) step.name = words[first].text;
    if (n >= 2) step.value = words[first + 1].text;

    switch (step.kind) {
        case Kind::Wait: {
            const auto s = parseSeconds(step.name);
            if (!s)
                return "bad number of seconds " + inQuotes(step.name, kShownChars) +
                       ": need a plain decimal from 0 to " + std::to_string(static_cast<int>(kMaxWaitSeconds)) +
                       ", like 2 or 0.5";
            step.seconds = *s;
            break;
        }
        case Kind::Press:
            // Without the second word the number stays empty, and findPressTarget then takes a
            // button bound to the operation with whatever argument.
            if (n == 2) {
                step.number = parseInt32(step.value);
                if (!step.number)
                    return "bad argument " + inQuotes(step.value, kShownChars) +
                           " for press: need a 32-bit whole number";
            }
            break;
        case Kind::StoreKey:
        case Kind::Key:
            // "none" leaves the number empty, which stands for a key that is not in the store:
            // `store` deletes the key then, and `expect key` wants it absent.
            if (step.value != "none") {
                step.number = parseInt32(step.value);
                if (!step.number)
                    return "bad value " + inQuotes(step.value, kShownChars) +
                           (step.kind == Kind::Key ? " for expect key" : " for store") +
                           ": need a 32-bit whole number or none";
            }
            break;
        case Kind::Picture:
            // An object without a picture has an empty picture name, so "none" becomes the empty
            // string and checkObject can compare the two directly.
            if (step.value == "none") step.value.clear();
            break;
        case Kind::Reachability:
            if (step.name != "none" && step.name != "carrier" && step.name != "lan")
                return "bad reachability " + inQuotes(step.name, kShownChars) + ": need none, carrier or lan";
            break;
        case Kind::Log:
            // The only word of this kind landed in name, but it is a text to compare, and play
            // reads it from value.
            step.value = std::move(step.name);
            step.name.clear();
            break;
        default: break;
    }
    return std::nullopt;
}

// Tells which kinds move the marks for cues and log lines. Look and the expectations are left out,
// so several checks in a row after one action all examine the same stretch of the records.
bool isAction(Kind k) {
    switch (k) {
        case Kind::Tap:
        case Kind::Try:
        case Kind::Press:
        case Kind::Wait:
        case Kind::Background:
        case Kind::Foreground:
        case Kind::Relaunch:
        case Kind::Reachability:
        case Kind::StoreKey: return true;
        default: return false;
    }
}

// Keeps a failure message short: of 10 items the first 8 are quoted, followed by " and 2 more".
std::string joinQuoted(const std::vector<std::string>& items) {
    constexpr std::size_t kShown = 8;
    std::string out;
    for (std::size_t i = 0; i < items.size() && i < kShown; ++i) out += (i ? ", " : "") + inQuotes(items[i]);
    if (items.size() > kShown) out += " and " + std::to_string(items.size() - kShown) + " more";
    return out;
}

// Plays the steps and checks the expectations, remembering what happened since the last action.
class Player {
public:
    Player(Session& session, std::ostream& out) : session_(session), out_(out) {}

    // Returns the problem, or empty when the step passed.
    std::string play(const ScriptStep& step) {
        Engine& e = session_.engine();
        if (isAction(step.kind)) {
            // Taken before the action runs, so that what it causes lies past the marks. With 5
            // cues recorded so far the mark is 5, and a following `expect cue` begins at index 5,
            // the first cue of this action.
            cueMark_ = e.recordedAudio().events().size();
            logMark_ = e.logs().size();
            since_ = "since line " + std::to_string(step.line);
        }
        switch (step.kind) {
            case Kind::Tap:
            case Kind::Try: return tap(step.name, step.kind == Kind::Tap);
            case Kind::Press: {
                // The button found is tapped by its name, which works because findPressTarget has
                // checked that the name leads back to that very button. A press must reach its
                // button, just as `tap` must.
                const PressTarget t = findPressTarget(e, step.name, step.number);
                std::string problem = t.button ? tap(t.button->name(), true) : t.problem;
                if (problem.empty()) return {};
                std::string command = "press " + shownName(step.name);
                if (step.number) command.append(" ").append(std::to_string(*step.number));
                return command + ": " + problem;
            }
            // A stop signal ends a long wait between two of its frames.
            case Kind::Wait: e.runFor(step.seconds, session_.dt(), [] { return stopSignal() != 0; }); return {};
            case Kind::Background:
                // Queued first, then one frame is run, so this step moves the game on by dt.
                // Foreground works the same way.
                e.queueBackground();
                e.frame(session_.dt());
                return {};
            case Kind::Foreground:
                e.queueForeground();
                e.frame(session_.dt());
                return {};
            case Kind::Relaunch:
                session_.relaunch();
                // The marks set above were lengths from before the relaunch. Back at 0, they let
                // the following checks see everything the records hold, including what the new run
                // did as it started.
                cueMark_ = logMark_ = 0;
                return {};
            case Kind::Reachability:
                // parseLine lets only three words through, so the last branch can only be "lan".
                e.setReachability(step.name == "none"      ? plat::Reachability::NotReachable
                                  : step.name == "carrier" ? plat::Reachability::ViaCarrierDataNetwork
                                                           : plat::Reachability::ViaLocalAreaNetwork);
                return {};
            case Kind::StoreKey:
                // As if the save were edited between two runs: the game sees it after a relaunch.
                if (step.number)
                    e.store().setInt(step.name, *step.number);
                else
                    e.store().deleteKey(step.name);
                return {};
            case Kind::Look: describeScreen(e, out_); return {};
            case Kind::Shown:
            case Kind::Hidden:
            case Kind::Active:
            case Kind::Inactive:
            case Kind::Text:
            case Kind::Picture: return checkObject(step);
            case Kind::Key: return checkKey(step);
            case Kind::Cue: return checkCue(step.name);
            case Kind::Log: return checkLog(step.value);
            case Kind::Scene: {
                const std::string found = e.scene() ? e.scene()->name() : "no scene";
                return found == step.name ? std::string() : "expected scene " + shownName(step.name) + ", found " + found;
            }
        }
        return {};
    }

private:
    std::string noObject(const std::string& name) {
        Engine& e = session_.engine();
        return "no object named " + inQuotes(name, kShownChars) + " in scene " + (e.scene() ? e.scene()->name() : "(none)");
    }

    // With mustReach false, as for `try`, a refused tap still passes. An unknown name or a tap not
    // handled within its frame fails in both cases.
    std::string tap(const std::string& name, bool mustReach) {
        Engine& e = session_.engine();
        if (!e.find(name)) return noObject(name);
        // The outcome is filled in while the frame runs, so it can be read only after frame()
        // returns.
        const auto outcome = e.queueTap(name);
        e.frame(session_.dt());
        if (!outcome->done) return "tap " + name + " was not delivered in its frame";
        if (mustReach && !outcome->delivered) return "tap " + name + " refused: " + outcome->refusal;
        return {};
    }

    std::string checkObject(const ScriptStep& step) {
        Engine& e = session_.engine();
        const Object* o = e.find(step.name);
        if (!o) return noObject(step.name);
        // Applies to each kind of object check: even `expect hidden` and `expect inactive` fail on
        // a template.
        if (e.scene()->isTemplate(o)) return step.name + " is a template, not a live object";
        switch (step.kind) {
            case Kind::Shown:
                if (o->visible()) return {};
                if (!o->activeSelf()) return "expected " + o->name() + " shown, found it hidden";
                // The object's own flag is on but it is still not visible, so the nearest parent
                // that is switched off is named as the cause.
                for (const Object* p = o->parent(); p; p = p->parent())
                    if (!p->activeSelf())
                        return "expected " + o->name() + " shown, found it hidden: its parent " + p->name() +
                               " is hidden";
                return "expected " + o->name() + " shown, found it hidden";
            case Kind::Hidden:
                return o->visible() ? "expected " + o->name() + " hidden, found it shown" : std::string();
            // Only the object's own flag counts for active and inactive; its parents are not
            // looked at, so an active object under an inactive parent passes as active.
            case Kind::Active:
                return o->activeSelf() ? std::string() : "expected " + o->name() + " active, found it inactive";
            case Kind::Inactive:
                return o->activeSelf() ? "expected " + o->name() + " inactive, found it active" : std::string();
            case Kind::Text:
                // The whole text must match, line breaks included; part of it is not enough.
                if (o->text() == step.value) return {};
                return "expected text of " + o->name() + " " + inQuotes(step.value) + ", found " + inQuotes(o->text());
            case Kind::Picture: {
                if (o->picture() == step.value) return {};
                const auto show = [](const std::string& p) { return p.empty() ? std::string("none") : shownName(p); };
                return "expected picture of " + o->name() + " " + show(step.value) + ", found " + show(o->picture());
            }
            default: return {};
        }
    }

    std::string checkKey(const ScriptStep& step) {
        const plat::KeyValueStore& store = session_.engine().store();
        std::optional<int> found;
        // hasKey is asked first so that a stored 0 and a missing key stay apart: `expect key Coins
        // none` fails when Coins holds 0.
        if (store.hasKey(step.name)) found = store.getInt(step.name);
        if (found == step.number) return {};
        const auto show = [](std::optional<int> v) { return v ? std::to_string(*v) : std::string("none"); };
        return "expected key " + shownName(step.name) + " " + show(step.number) + ", found " + show(found);
    }

    // One matching event past the mark is enough, wherever it stands and however often it occurs.
    // The others are collected only for the failure message.
    std::string checkCue(const std::string& event) {
        const auto& events = session_.engine().recordedAudio().events();
        std::vector<std::string> seen;
        // If the record is now shorter than the mark, the loop starts at its end and finds
        // nothing, rather than indexing past it.
        for (std::size_t i = std::min(cueMark_, events.size()); i < events.size(); ++i) {
            if (events[i].event == event) return {};
            seen.push_back(events[i].event);
        }
        return "expected cue " + shownName(event) + " " + since_ + ", found " + (seen.empty() ? "none" : joinQuoted(seen));
    }

    // Works as checkCue does, on whole log lines: a line that merely contains the expected text
    // does not match.
    std::string checkLog(const std::string& line) {
        const auto& logs = session_.engine().logs();
        std::vector<std::string> seen;
        for (std::size_t i = std::min(logMark_, logs.size()); i < logs.size(); ++i) {
            if (logs[i].text == line) return {};
            seen.push_back(logs[i].text);
        }
        return "expected log " + inQuotes(line) + " " + since_ + ", found " +
               (seen.empty() ? "none" : joinQuoted(seen));
    }

    Session& session_;
    std::ostream& out_;
    // Index of the first entry that counts. At 0, before the first action, the checks take in
    // everything recorded since the start.
    std::size_t cueMark_ = 0;
    std::size_t logMark_ = 0;
    std::string since_ = "since the start";
};

}  // namespace

// A bad line does not end the parsing, so one call reports the problems of all lines. Good steps
// are appended to `into` even when other lines fail, so an empty result is what tells that the
// script is complete. `into.file` must be set beforehand, as the messages use it.
std::vector<std::string> parseScript(std::string_view text, Script& into) {
    std::vector<std::string> problems;
    std::vector<Word> words;
    int line = 0;
    std::size_t pos = 0;
    if (text.starts_with("\xEF\xBB\xBF")) pos = 3;  // some editors start UTF-8 files with a byte-order mark
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        // The last line may lack its line break: for "tap A" nl becomes 5 and pos 6, which ends
        // the loop.
        if (nl == std::string_view::npos) nl = text.size();
        const std::string_view raw = text.substr(pos, nl - pos);
        pos = nl + 1;
        // Counted before lines are skipped or refused, so that the numbers in messages match the
        // file.
        ++line;
        const auto fail = [&](const std::string& problem) {
            problems.push_back(into.file + ":" + std::to_string(line) + ": " + problem);
        };
        if (auto problem = splitWords(raw, words)) {
            fail(*problem);
            continue;
        }
        if (words.empty()) continue;
        ScriptStep step;
        step.line = line;
        if (auto problem = parseLine(words, step))
            fail(*problem);
        else
            into.steps.push_back(std::move(step));
    }
    return problems;
}

// Returns 0 when the steps have passed, 1 at the first failure, with the later steps left
// unplayed, or kStoppedBy plus the signal's number.
int runScript(const Script& script, Session& session, std::ostream& out, std::ostream& err) {
    Player player(session, out);
    for (const ScriptStep& step : script.steps) {
        // A wait cut short by a signal reports no problem; this test before the next step is what
        // ends the script then.
        if (stopSignal()) break;
        std::string problem;
        try {
            problem = player.play(step);
        } catch (const std::exception& e) {
            // A fault of the game code or the scene data: the engine cannot go on from the middle of a frame.
            problem = std::string("the game stopped: ") + e.what();
        }
        if (!problem.empty()) {
            endWithoutWaitingForTheTerminal();
            // The output so far goes out before the complaint, so the two stay in order when both
            // streams lead to the same place.
            out << std::flush;
            err << script.file << ":" << step.line << ": " << problem << std::endl;
            return 1;
        }
    }
    endWithoutWaitingForTheTerminal();
    session.close();
    // Tested again after the loop, since a stopped script also arrives here and must not be
    // reported as passed.
    if (const int signal = stopSignal()) return kStoppedBy + signal;
    // Counts steps, not lines of the file: lines without words are not included.
    out << script.file << ": " << script.steps.size() << " lines passed\n";
    return 0;
}

}  // namespace ombrivel
