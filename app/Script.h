#pragma once
// Scripts: a play written down, one command a line, run on the game clock as fast as the machine allows.
//
//   tap NAME                 a tap that must reach its operation
//   try NAME                 a tap that may be refused
//   press OPERATION [INT]    a tap on the one on-screen button bound to that operation
//   wait SECONDS             lets game time pass, frame by frame, until what the game set to happen
//                            within it has happened
//   background | foreground  the app leaves or returns to the screen
//   relaunch                 ends the app cleanly and starts it again from the store
//   look                     prints what is on screen
//   expect shown|hidden NAME          visible or not (the object and all its parents shown)
//   expect active|inactive NAME       the object's own flag
//   expect key KEY VALUE|none         the store as the game sees it
//   expect text NAME "TEXT"
//   expect picture NAME PICTURE|none
//   expect cue EVENT                  posted since the last command that was not an expect
//   expect log "LINE"                 written since the last command that was not an expect
//   expect scene NAME
//   # a comment

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ombrivel {

class Session;

struct ScriptStep {
    enum class Kind {
        Tap,
        Try,
        Press,
        Wait,
        Background,
        Foreground,
        Relaunch,
        Reachability,
        StoreKey,
        Look,
        Shown,
        Hidden,
        Active,
        Inactive,
        Key,
        Text,
        Picture,
        Cue,
        Log,
        Scene,
    };
    int line = 0;
    Kind kind = Kind::Look;
    std::string name;           // object, operation, key, cue event or scene
    std::string value;          // text, picture or log line
    std::optional<int> number;  // press argument, key value (unset: none)
    double seconds = 0;
};

struct Script {
    std::string file;  // as given, for messages
    std::vector<ScriptStep> steps;
};

// Reads every line; returns each problem as "FILE:LINE: problem", none when the script is good.
std::vector<std::string> parseScript(std::string_view text, Script& into);

// Plays the script to its end or its first failed line, which goes to err as "FILE:LINE: problem".
// Returns 0 when every line passed, 1 otherwise.
int runScript(const Script& script, Session& session, std::ostream& out, std::ostream& err);

}  // namespace ombrivel
