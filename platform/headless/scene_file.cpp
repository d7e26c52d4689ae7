/*
 * Reads line-based scene text into a SceneDef, from one .scene file or from those of a folder in
 * name order. A Parser runs once over each file, splits declaration lines into tokens and picks a
 * handler by the first word, while indented lines add fields to the component declared above them.
 * The runs of one load share the SceneDef, the list of problems, the place of the screen line and
 * the table of declared names, so a parent may stand in an earlier file. Parsing goes on past a
 * problem, and what was collected is thrown as one SceneError at the end.
 */
#include "platform/headless/scene_file.h"

#include "platform/headless/quote.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <type_traits>
#include <unordered_map>

namespace plat::headless {
namespace {

constexpr auto npos = std::string_view::npos;

// Names are checked a character at a time on every line: a table says which characters they allow.
constexpr auto kNameChars = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[static_cast<std::size_t>(c)] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    return t;
}();
// The cast is needed: where char is signed, a byte above 127 would index before the table.
bool isNameChar(char c) { return kNameChars[static_cast<unsigned char>(c)]; }
bool isName(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return isNameChar(c); });
}
// Picture files are named by artists, who like dashes.
bool isPictureName(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return isNameChar(c) || c == '-'; });
}

// The carriage return counts as a blank so that lines ending in CRLF read like the others.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Quotes text taken from a file for a message: control bytes are escaped so that each problem stays
// on one line (and a NUL cannot cut what() short), and long junk is cut.
std::string show(std::string_view s) { return quoteForMessage(s, kQuotedNameBytes); }

// Succeeds only when the whole of s is a number: "12" passes, while "12px", " 12" and "+12" do
// not, nor does a value outside T's range. On failure out keeps its value, so callers can parse
// straight into a field that holds a default.
template <class T>
bool parseNumber(std::string_view s, T& out) {
    if (s.empty()) return false;
    T v{};
    const char* end = s.data() + s.size();
    const auto [ptr, ec] = std::from_chars(s.data(), end, v);
    if (ec != std::errc{} || ptr != end) return false;
    if constexpr (std::is_floating_point_v<T>) {
        // from_chars reads "inf" and "nan" as floating-point numbers, so they have to be turned
        // away here.
        if (!std::isfinite(v)) return false;
    }
    out = v;
    return true;
}

// X,Y or X,Y,Z; returns how many values were read, 0 when malformed.
int parseVec(std::string_view s, Vec3& out) {
    float v[3] = {0, 0, 0};
    int n = 0;
    for (;;) {
        const std::size_t comma = s.find(',');
        // The test for n == 3 comes first so that a fourth value never writes past v. After the
        // last comma npos makes substr take the rest, and a trailing comma leaves an empty piece
        // that parseNumber refuses.
        if (n == 3 || !parseNumber(s.substr(0, comma), v[n])) return 0;
        ++n;
        if (comma == npos) break;
        s.remove_prefix(comma + 1);
    }
    if (n < 2) return 0;
    // With two values out keeps the z it came with: "4,5" over a z of 1 gives 4, 5, 1. Callers
    // preset z to what a missing third value should mean.
    out = {v[0], v[1], n == 3 ? v[2] : out.z};
    return n;
}

// Splits at the first dot: "Menu.Open(3)" gives target Menu, operation Open and argument 3, and
// without parentheses the argument stays unset. out is written only once everything has passed.
bool parseButton(std::string_view s, ButtonDef& out) {
    const std::size_t dot = s.find('.');
    if (dot == npos) return false;
    ButtonDef b;
    b.target = s.substr(0, dot);
    std::string_view rest = s.substr(dot + 1);
    if (const std::size_t open = rest.find('('); open != npos) {
        // rest holds at least the '(' here, so back() has a character to read. In "Open(3)" the
        // length below is 7 - 4 - 2 = 1; "Open()" gives an empty argument, which parseNumber
        // refuses.
        if (rest.back() != ')') return false;
        std::int32_t arg = 0;
        if (!parseNumber(rest.substr(open + 1, rest.size() - open - 2), arg)) return false;
        b.argument = arg;
        rest = rest.substr(0, open);
    }
    b.operation = rest;
    // This also catches further dots: "A.B.C" leaves "B.C" as the operation, which is not a name.
    if (!isName(b.target) || !isName(b.operation)) return false;
    out = std::move(b);
    return true;
}

// One blank-separated piece of a declaration line. Its views point into the file's text or into
// the parser's unquoted_, so a token with quotes is good only until the next line is tokenized.
// For pos=1,2 eq is 3, the key is pos and the value is 1,2.
struct Token {
    std::string_view raw;         // as written, for messages
    std::string_view text;        // quotes removed, escapes applied: the written text unless it is quoted
    std::size_t eq = npos;        // first '=' outside quotes, as an index into text
    std::size_t quote = npos;     // where the first quoted run starts in text
    bool bad = false;             // a quote problem, already reported

    // A quoted token is never a word, so "object" in quotes does not pass for the keyword.
    bool isWord() const { return eq == npos && quote == npos; }
    // Ask for key() and value() only when eq is set: without it both give the whole text, as npos
    // + 1 wraps round to 0.
    std::string_view key() const { return text.substr(0, eq); }
    std::string_view value() const { return text.substr(eq + 1); }
    // A key must be plain: quotes are for values.
    bool plainKey() const { return eq != npos && (quote == npos || quote > eq); }
};

// The values up to kSize are indices into kObjectKeys, so the two lists must keep the same order.
// kTaps comes last and has no string there, because it is a flag; it is listed only to get a bit
// of its own in objectLine.
enum ObjectKey { kParent, kActive, kPos, kRot, kScale, kPicture, kText, kButton, kFade, kMotion, kSize, kTaps };
constexpr std::string_view kObjectKeys[] = {"parent",  "active", "pos",    "rot",  "scale",  "picture",
                                            "text",    "button", "fade",   "motion", "size"};

int objectKey(std::string_view key) {
    for (int i = 0; i < static_cast<int>(std::size(kObjectKeys)); ++i)
        if (kObjectKeys[i] == key) return i;
    return -1;
}

// The names declared so far in a scene, over all its files: views of the files' text.
using NameTable = std::unordered_map<std::string_view, std::size_t>;  // index into SceneDef::objects

// One run over one file's text. Problems are collected, never thrown, so the caller can gather
// every file's problems before giving up.
class Parser {
public:
    // into, errors, screenAt and names belong to the caller and carry what earlier files left in
    // them. The file name is held through a shared_ptr so that the places handed out by here() can
    // share it.
    Parser(const std::string& file, SceneDef& into, std::vector<std::string>& errors,
           std::optional<SourceLoc>& screenAt, NameTable& names)
        : file_(std::make_shared<const std::string>(file)),
          into_(into),
          errors_(errors),
          screenAt_(screenAt),
          names_(names) {}

    // text must stay alive and unmoved for as long as names_ is used, since declared names are
    // stored as views into it.
    void run(std::string_view text) {
        std::size_t pos = 0;
        for (;;) {
            std::size_t nl = text.find('\n', pos);
            if (nl == npos) nl = text.size();
            // Counted before the line is handled, so that messages number lines from 1.
            ++line_;
            handleLine(text.substr(pos, nl - pos));
            // Text that ends in a newline yields one more, empty line before this stops the loop;
            // handling it does nothing.
            if (nl == text.size()) break;
            pos = nl + 1;
        }
    }

private:
    SourceLoc here() const { return {file_, line_}; }
    void error(const std::string& problem) { errors_.push_back(here().str() + ": " + problem); }

    // The first character alone decides: a space or a tab makes a field line, whatever words
    // follow, and anything else is a declaration.
    void handleLine(std::string_view l) {
        if (!l.empty() && (l.front() == ' ' || l.front() == '\t')) {
            // Field lines hold names only, so no quote can hide a '#'.
            const std::string_view body = trim(l.substr(0, l.find('#')));
            if (!body.empty()) fieldLine(body);
            return;
        }
        tokenize(l);
        const std::vector<Token>& toks = toks_;
        // A blank or comment-only line leaves before current_ is cleared, so it may stand among
        // the field lines of a component.
        if (toks.empty()) return;
        // Any declaration ends the field lines of the component above it.
        current_ = nullptr;
        const Token& kw = toks.front();
        // A first token with quotes or an '=' becomes an empty word and so ends up at the
        // unknown-keyword error.
        const std::string_view word = kw.isWord() ? std::string_view(kw.text) : std::string_view();
        if (word == "screen") {
            screenLine(toks);
        } else if (word == "object" || word == "template") {
            objectLine(toks, word == "template");
        } else if (word == "component") {
            componentLine(toks);
        } else {
            error("unknown keyword " + show(kw.raw) + " (expected screen, object, template or component)");
        }
    }

    // Fills toks_ with the line's tokens. A token without quotes is a view of the line; one with quotes
    // has its text built in unquoted_, which keeps it until the next line.
    void tokenize(std::string_view s) {
        toks_.clear();
        unquoted_.clear();
        std::size_t i = 0;
        while (i < s.size()) {
            if (isSpace(s[i])) {
                ++i;
                continue;
            }
            // Outside quotes a '#' starts a comment even right behind a token, since the token
            // loops stop at it too.
            if (s[i] == '#') break;
            Token t;
            const std::size_t start = i;
            while (i < s.size() && !isSpace(s[i]) && s[i] != '#' && s[i] != '"') {
                // Only the first '=' splits key from value; later ones belong to the value.
                if (s[i] == '=' && t.eq == npos) t.eq = i - start;
                ++i;
            }
            if (i < s.size() && s[i] == '"') {
                // The part before the quote is copied and unquote appends to it. For text="a b"
                // the copy starts as text= and ends as text=a b, with eq 4 and quote 5.
                std::string& text = unquoted_.emplace_back(s.substr(start, i - start));
                unquote(s, start, i, t, text);
                // The view is taken only now because appending may have moved the string's
                // characters.
                t.text = text;
            } else {
                t.text = s.substr(start, i - start);
            }
            t.raw = s.substr(start, i - start);
            toks_.push_back(t);
        }
    }

    // The rest of a token from its first quote at i, into text.
    void unquote(std::string_view s, std::size_t start, std::size_t& i, Token& t, std::string& text) {
        // Quoted runs and plain text may alternate within one token: a"b c"d comes out as ab cd.
        // Only a blank or a '#' outside quotes ends it.
        while (i < s.size() && !isSpace(s[i]) && s[i] != '#') {
            const char c = s[i++];
            if (c != '"') {
                if (c == '=' && t.eq == npos) t.eq = text.size();
                text += c;
                continue;
            }
            // Set even for an empty pair of quotes, so "" still counts as quoted although it adds
            // no text.
            if (t.quote == npos) t.quote = text.size();
            bool closed = false;
            while (i < s.size()) {
                const char q = s[i++];
                if (q == '"') {
                    closed = true;
                    break;
                }
                if (q != '\\') {
                    text += q;
                    continue;
                }
                // A backslash as the last character of the line has nothing to escape; closed
                // stays false and the quote is reported as unterminated.
                if (i == s.size()) break;
                const char e = s[i++];
                switch (e) {
                    case 'n': text += '\n'; break;
                    case 't': text += '\t'; break;
                    case '"': text += '"'; break;
                    case '\\': text += '\\'; break;
                    default:
                        // A printable character is named as it is, any other goes through show so
                        // that the message stays on one line. Scanning then continues, so the
                        // closing quote is still found and the tokens after it are still checked.
                        error((e > ' ' && e < 0x7f ? "bad escape \\" + std::string(1, e)
                                                    : "bad escape: backslash before " + show(std::string(1, e))) +
                              " in a quoted value (only \\n \\t \\\" \\\\ are known)");
                        t.bad = true;
                }
            }
            if (!closed) {
                error("unterminated quote in " + show(s.substr(start)));
                t.bad = true;
                i = s.size();  // the quote swallowed the rest of the line
            }
        }
    }

    // The screen line may appear once over all files of a load. A second one is reported and its
    // values are still checked, but they are not stored.
    void screenLine(const std::vector<Token>& toks) {
        const bool first = !screenAt_;
        if (first) {
            // Noted before the values are looked at, so a first line with bad values still makes a
            // later one the second.
            screenAt_ = here();
        } else {
            // A place without a line number is the one parseSceneText puts in when the scene
            // already came with a screen.
            error(screenAt_->line > 0 ? "second screen line (first at " + screenAt_->str() + ")"
                                      : std::string("second screen line (the screen is already set)"));
        }
        if (toks.size() != 5) {
            error("screen needs X Y WIDTH HEIGHT, got " + std::to_string(toks.size() - 1) + " values");
            return;
        }
        float v[4];
        bool ok = true;
        for (std::size_t i = 0; i < 4; ++i) {
            const Token& t = toks[i + 1];
            // tokenize has reported this token already; a second message about the same text would
            // only add noise.
            if (t.bad) {
                ok = false;
            } else if (!parseNumber(t.text, v[i])) {
                error("bad screen value " + show(t.raw) + ": need a finite number");
                ok = false;
            }
        }
        if (!ok) return;
        if (!(v[2] > 0 && v[3] > 0)) {
            error("screen width and height must be positive, got " + show(toks[3].raw) + " and " +
                  show(toks[4].raw));
            return;
        }
        if (first) into_.screen = {v[0], v[1], v[2], v[3]};
    }

    // Reads the name and then the keys in whatever order they come, going on after each bad one so
    // that a single line can report several problems.
    void objectLine(const std::vector<Token>& toks, bool isTemplate) {
        const std::string kind = isTemplate ? "template" : "object";
        ObjectDef o;
        o.loc = here();
        o.isTemplate = isTemplate;
        std::size_t next = 1;
        bool named = false;
        // A second token with an '=' is taken for a key, not a name. next then stays 1, so the
        // keys are checked although the name is missing.
        if (toks.size() < 2 || toks[1].eq != npos) {
            error(kind + " needs a name before its keys");
        } else {
            next = 2;
            if (!toks[1].isWord() || !isName(toks[1].text)) {
                if (!toks[1].bad) error("bad " + kind + " name " + show(toks[1].raw));
            } else {
                o.name = toks[1].text;
                named = true;
            }
        }

        unsigned seen = 0;  // a bit for each ObjectKey
        // Tells whether a key is new on this line and marks it. kPos is 2, so pos uses the bit 1
        // << 2 = 4 and a second pos finds it set. The caller skips the repeat, so the first value
        // stands.
        const auto firstTime = [&seen](int key) {
            const unsigned bit = 1u << key;
            const bool first = (seen & bit) == 0;
            seen |= bit;
            return first;
        };
        for (std::size_t i = next; i < toks.size(); ++i) {
            const Token& t = toks[i];
            if (t.eq == npos) {
                if (t.isWord() && t.text == "taps") {
                    if (!firstTime(kTaps)) error("key \"taps\" given twice");
                    o.takesTaps = true;
                } else if (!t.bad) {
                    error("unknown flag " + show(t.raw) + " (the only flag is taps)");
                }
                continue;
            }
            if (!t.plainKey()) {
                error("bad key in " + show(t.raw) + " (keys are never quoted)");
                continue;
            }
            const std::string_view key = t.key();
            if (key.empty()) {
                error("missing key before '=' in " + show(t.raw));
                continue;
            }
            // Tested before the lookup because taps is not in kObjectKeys and would otherwise be
            // called an unknown key.
            if (key == "taps") {
                error("taps is a flag and takes no value: " + show(t.raw));
                continue;
            }
            const int index = objectKey(key);
            if (index < 0) {
                error("unknown key " + show(key) + " on " + kind);
                continue;
            }
            if (!firstTime(index)) {
                error("key " + show(key) + " given twice");
                continue;
            }
            // A value with a quote problem is not judged again, but its key already counts as
            // given.
            if (!t.bad) objectValue(o, index, t.value());
        }

        // Without a usable name there is nothing to file; the keys above were read only for their
        // problems.
        if (!named) return;
        // Kept even when some key was bad, so that its children are not reported as orphans too.
        if (const auto [it, added] = names_.try_emplace(toks[1].text, into_.objects.size()); !added) {
            error("duplicate name " + show(o.name) + " (first declared at " + into_.objects[it->second].loc.str() +
                  ")");
            return;
        }
        into_.objects.push_back(std::move(o));
    }

    // Checks v against what the key at index allows and stores it in o. After a bad value the
    // field keeps what it had, normally its default.
    void objectValue(ObjectDef& o, int index, std::string_view v) {
        const std::string_view key = kObjectKeys[index];
        const auto bad = [&](const char* need) {
            error("bad " + std::string(key) + " value " + show(v) + ": need " + need);
        };
        if (index == kParent) {
            if (!isName(v)) {
                error("bad parent name " + show(v));
                return;
            }
            // Only names from earlier lines and files are found, so parents always come before
            // their children in into_.objects and no cycle of parents can form.
            const auto it = names_.find(v);
            if (it == names_.end()) {
                error("parent " + show(v) + " is not declared earlier");
            } else if (into_.objects[it->second].isTemplate && !o.isTemplate) {
                error("parent " + show(v) + " is a template; an object's parent must be an object");
            } else if (!into_.objects[it->second].isTemplate && o.isTemplate) {
                error("parent " + show(v) + " is an object; a template's parent must be a template");
            } else {
                o.parent = v;
            }
        } else if (index == kActive) {
            if (v == "true" || v == "false") {
                o.active = v == "true";
            } else {
                bad("true or false");
            }
        } else if (index == kPos) {
            if (!parseVec(v, o.position)) bad("X,Y or X,Y,Z finite numbers");
        } else if (index == kMotion) {
            if (!parseVec(v, o.motion)) bad("X,Y or X,Y,Z finite numbers");
        } else if (index == kScale) {
            Vec3 s{0, 0, 1};  // a flat scale leaves depth alone
            if (parseVec(v, s)) {
                o.scale = s;
            } else {
                bad("X,Y or X,Y,Z finite numbers");
            }
        } else if (index == kRot) {
            if (!parseNumber(v, o.rotationZ)) bad("a finite number of degrees");
        } else if (index == kPicture) {
            if (isPictureName(v)) {
                o.picture = v;
            } else {
                error("bad picture name " + show(v));
            }
        } else if (index == kText) {
            // Taken as it is, whether empty or with the line breaks and tabs that the escapes put
            // in.
            o.text = v;
        } else if (index == kButton) {
            ButtonDef b;
            if (parseButton(v, b)) {
                o.button = std::move(b);
            } else {
                bad("OBJECT.Operation or OBJECT.Operation(INT) with a 32-bit INT");
            }
        } else if (index == kSize) {
            Vec3 s{0, 0, 0};
            // s starts with a z of 0, so 20,10 passes, and 20,10,0 too, while 20,10,1 does not.
            if (parseVec(v, s) && s.x > 0 && s.y > 0 && s.z == 0) {
                o.width = s.x;
                o.height = s.y;
            } else {
                bad("W,H with both greater than 0");
            }
        } else if (index == kFade) {
            double s = 0;
            if (parseNumber(v, s) && s >= 0) {
                o.fadeSeconds = s;
            } else {
                bad("finite seconds >= 0");
            }
        }
    }

    // Takes a class name, one on=OBJECT and the flag autobind. The object's name is checked only
    // for its form here, not for whether it was declared.
    void componentLine(const std::vector<Token>& toks) {
        ComponentDef c;
        c.loc = here();
        bool ok = true;
        std::size_t next = 1;
        if (toks.size() < 2 || toks[1].eq != npos) {
            error("component needs a class name before on=OBJECT");
            ok = false;
        } else {
            next = 2;
            if (!toks[1].isWord() || !isName(toks[1].text)) {
                if (!toks[1].bad) error("bad component class name " + show(toks[1].raw));
                ok = false;
            } else {
                c.className = toks[1].text;
            }
        }
        bool sawOn = false;
        for (std::size_t i = next; i < toks.size(); ++i) {
            const Token& t = toks[i];
            if (t.isWord() && t.text == "autobind") {
                if (c.autobind) error("flag autobind given twice");
                c.autobind = true;
                continue;
            }
            if (!t.plainKey() || t.key() != "on") {
                // A token with a quote problem has been reported by tokenize already and is passed
                // over in silence.
                if (!t.bad)
                    error("unknown key " + show(t.plainKey() ? t.key() : t.raw) +
                          " on component (only on=OBJECT and autobind)");
                continue;
            }
            if (sawOn) {
                error("key \"on\" given twice");
                continue;
            }
            // Marked before the value is checked, so that a bad on= is not reported as a missing
            // one as well.
            sawOn = true;
            if (t.bad) continue;
            if (isName(t.value())) {
                c.object = t.value();
            } else {
                error("bad object name " + show(t.value()) + " for on");
            }
        }
        if (!sawOn) error("component needs on=OBJECT");
        // The field lines below still get checked when the component line itself was bad.
        if (ok) {
            into_.components.push_back(std::move(c));
            // Points into a vector, so it holds only until the next push_back. That comes with
            // another component line, and handleLine clears current_ before such a line is read.
            current_ = &into_.components.back();
        } else {
            // The assignment also throws out the fields of an earlier discarded component, which
            // could otherwise look like duplicates of the coming ones.
            discarded_ = std::move(c);
            current_ = &discarded_;
        }
    }

    // Reads FIELD = NAME or FIELD = [NAME, NAME] into the current component. s arrives trimmed,
    // without its comment and not empty. The line is stored only if all of it was good.
    void fieldLine(std::string_view s) {
        if (!current_) {
            error("field line " + show(s) + " has no component line above it");
            return;
        }
        // A second '=' ends up in the value and fails the name check there.
        const std::size_t eq = s.find('=');
        if (eq == npos) {
            error("field line " + show(s) + " needs FIELD = VALUE");
            return;
        }
        FieldDef f;
        f.loc = here();
        f.field = trim(s.substr(0, eq));
        bool ok = true;
        if (!isName(f.field)) {
            error("bad field name " + show(f.field));
            ok = false;
        }
        const std::string_view v = trim(s.substr(eq + 1));
        const std::string shownField = show(f.field);
        if (v.empty()) {
            error("field " + shownField + " has no value");
            ok = false;
        } else if (v.front() == '[') {
            // Set before the entries are read, so that [] gives an array without values, which
            // differs from a field with no value at all.
            f.isArray = true;
            if (v.size() < 2 || v.back() != ']') {
                error("array for field " + shownField + " must end with ']': " + show(v));
                ok = false;
            } else if (const std::string_view inner = trim(v.substr(1, v.size() - 2)); !inner.empty()) {
                std::size_t pos = 0;
                for (;;) {
                    const std::size_t comma = inner.find(',', pos);
                    // For "a, b" the first comma is at 1, giving a, and the second round starts at
                    // 2 and trims " b" to b. A trailing comma leaves an empty last piece, reported
                    // as an empty entry. Entries may contain dashes like picture names; a value
                    // outside brackets may not.
                    const std::string_view item = trim(inner.substr(pos, comma == npos ? npos : comma - pos));
                    if (item.empty()) {
                        error("empty entry in array for field " + shownField + ": " + show(v));
                        ok = false;
                    } else if (!isPictureName(item)) {
                        error("bad name " + show(item) + " in array for field " + shownField);
                        ok = false;
                    } else {
                        f.values.emplace_back(item);
                    }
                    if (comma == npos) break;
                    pos = comma + 1;
                }
            }
        } else if (!isName(v)) {
            error("bad name " + show(v) + " for field " + shownField);
            ok = false;
        } else {
            f.values.emplace_back(v);
        }
        if (ok) {
            // Only fields that were accepted are compared, so a broken line does not block a later
            // good one of the same name.
            for (const FieldDef& other : current_->fields) {
                if (other.field == f.field) {
                    error("field " + shownField + " given twice (first at line " + std::to_string(other.loc.line) + ")");
                    return;
                }
            }
            current_->fields.push_back(std::move(f));
        }
    }

    const std::shared_ptr<const std::string> file_;
    SceneDef& into_;
    std::vector<std::string>& errors_;
    // Where the first screen line of the load stood; unset until one is met.
    std::optional<SourceLoc>& screenAt_;
    NameTable& names_;
    // A member rather than a local, so that its memory is reused from line to line.
    std::vector<Token> toks_;
    std::deque<std::string> unquoted_;  // a deque keeps each text where its token's view points
    int line_ = 0;
    ComponentDef* current_ = nullptr;  // the component whose field lines may follow
    ComponentDef discarded_;
};

// Opens the file at its end so that tellg gives the size, then reads it in one go. An empty file
// is a success with empty text.
bool readWholeFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    text.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Getting fewer bytes than the size promised counts as a failure, so a half-read file is never
    // parsed.
    return !in.bad() && in.gcount() == static_cast<std::streamsize>(text.size());
}

bool sameRect(const ScreenRect& a, const ScreenRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

// Adds the text's declarations to into, which may already hold a scene; new objects can use the
// old ones as parents. When it throws, into has already received the declarations that were
// accepted.
void parseSceneText(std::string_view text, const std::string& file, SceneDef& into) {
    // Called on its own, the only sign of an earlier file's screen line is a screen that is not the default.
    std::optional<SourceLoc> screenAt;
    if (!sameRect(into.screen, ScreenRect{})) screenAt = SourceLoc{};
    std::vector<std::string> errors;
    // The names declared before, copied where this run's views of them cannot move.
    std::deque<std::string> earlier;
    NameTable names;
    // The index i is kept with each name so that a later line can look up whether its parent is a
    // template and where a duplicate was first declared.
    for (std::size_t i = 0; i < into.objects.size(); ++i) names.emplace(earlier.emplace_back(into.objects[i].name), i);
    Parser(file, into, errors, screenAt, names).run(text);
    if (!errors.empty()) throw SceneError(joinProblems(errors));
}

// The scene "menu" is either the file menu.scene or the folder menu with .scene files in it;
// having both is an error, as is having neither. Those cases throw at once, while problems in
// listing, reading and parsing are gathered first.
SceneDef loadSceneFiles(const std::string& scenesDir, const std::string& name) {
    namespace fs = std::filesystem;
    // The name comes from outside; anything but a plain name could reach another path.
    if (!isName(name)) {
        throw SceneError(scenesDir + ": bad scene name " + show(name) + " (only letters, digits and _ are allowed)");
    }
    const std::string filePath = scenesDir + "/" + name + ".scene";
    const std::string dirPath = scenesDir + "/" + name;
    std::error_code ec;
    // With an error code these tests do not throw: a path that cannot be examined simply counts as
    // not there.
    const bool isFile = fs::is_regular_file(filePath, ec);
    const bool isDir = fs::is_directory(dirPath, ec);
    if (isFile && isDir) {
        throw SceneError(scenesDir + ": scene " + show(name) + " is ambiguous: both " + filePath + " and " + dirPath +
                         "/ exist");
    }
    if (!isFile && !isDir) {
        throw SceneError(scenesDir + ": no scene named " + show(name) + " (looked for " + filePath + " and " +
                         dirPath + "/)");
    }

    std::vector<std::string> errors;
    std::vector<std::string> files;
    if (isFile) {
        files.push_back(filePath);
    } else {
        std::vector<std::string> fileNames;
        fs::directory_iterator it(dirPath, ec);
        // increment reports a failure through ec instead of throwing. The files found up to then
        // are still parsed for their problems, but the error added below makes the load fail.
        for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
            const std::string fileName = it->path().filename().string();
            std::error_code typeEc;
            // The suffix is 6 characters long, so the size test leaves out a file called just
            // ".scene". Subfolders are not entered.
            if (fileName.size() > 6 && fileName.ends_with(".scene") && it->is_regular_file(typeEc)) {
                fileNames.push_back(fileName);
            }
        }
        if (ec) errors.push_back(dirPath + "/: cannot list the folder (" + ec.message() + ")");
        // A folder is listed in no fixed order, so sorting makes the result repeatable. It also
        // decides which parents are known: a parent must be in the same file or in one that sorts
        // earlier, and 10.scene sorts before 2.scene.
        std::sort(fileNames.begin(), fileNames.end());
        if (fileNames.empty() && !ec) errors.push_back(dirPath + "/: the folder has no .scene files");
        for (const std::string& f : fileNames) files.push_back(dirPath + "/" + f);
    }

    SceneDef scene;
    scene.name = name;
    std::optional<SourceLoc> screenAt;
    // The texts stay until the end: the name table holds views of them.
    std::vector<std::string> texts(files.size());
    // texts has its full size from the start, so none of its strings moves while this table points
    // into them.
    NameTable names;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string& path = files[i];
        // An unreadable file does not stop the others from being checked; objects whose parents
        // were declared in it are then reported too.
        if (!readWholeFile(path, texts[i])) {
            errors.push_back(path + ": cannot be read");
            continue;
        }
        // A new Parser for each file starts without a current component, so field lines at the top
        // of a file never attach to the last component of the file before.
        Parser(path, scene, errors, screenAt, names).run(texts[i]);
    }
    if (!errors.empty()) throw SceneError(joinProblems(errors));
    return scene;
}

}  // namespace plat::headless
