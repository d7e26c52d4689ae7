#include "app/Screen.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <ostream>
#include <tuple>
#include <utility>
#include <vector>

#include "Script/OmbrivelGameManager.h"
#include "Script/OmbrivelTitleManager.h"
#include "app/Words.h"

namespace ombrivel {

using plat::Object;
using plat::headless::Engine;
using plat::headless::Scene;

namespace {

enum Section { Place, Items, Shown, Button, Text, Picture };
constexpr std::array<std::string_view, 6> kLabels = {"place    ", "items    ", "shown    ",
                                                     "button   ", "text     ", "picture  "};

// Could take a tap: shown, on screen, and not faded out itself (the engine's rule for buttons).
bool onDisplay(Scene& s, const Object& o) { return o.visible() && !o.faded() && !o.destroyPending() && s.onScreen(o); }

// Seen by the player: what lies on a faded overlay has faded with it.
bool seen(Scene& s, const Object& o) {
    if (!onDisplay(s, o)) return false;
    for (const Object* p = o.parent(); p; p = p->parent())
        if (p->faded()) return false;
    return true;
}

std::string list(const std::vector<std::string>& items) {
    constexpr std::size_t kShown = 6;
    std::string out;
    for (std::size_t i = 0; i < items.size() && i < kShown; ++i) out += (i ? "; " : "") + items[i];
    if (items.size() > kShown) out += "; and " + std::to_string(items.size() - kShown) + " more";
    return out;
}

template <class T>
T* componentOf(Scene& s) {
    for (plat::Component* c : s.components())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
}

// "view A1 of house A" when `o` is a house's view, named view<house letter><number> in the scene.
std::string viewName(const Object& o) {
    const std::string& n = o.name();
    if (n.size() < 6 || !n.starts_with("view") || n[4] < 'A' || n[4] > 'Z') return {};
    for (std::size_t i = 5; i < n.size(); ++i)
        if (n[i] < '0' || n[i] > '9') return {};
    return "view " + n.substr(4) + " of house " + n[4];
}

bool isView(const Object* o) { return o && !viewName(*o).empty(); }

// What covers the views, by the game scene's naming: a close-up is an imageZoomNAME that hangs on a
// view (or an imageWallNAME that covers one, as the last door's does), the miniature view is
// MiniatureUI with one sub-view MiniatureUI<letter> (and maybe a half, MiniatureUI<letter>L or R), and
// the menu and goal screen are imageMenu and imageGoal.
std::string overlayName(Scene& s, const Object& o) {
    const std::string& n = o.name();
    if (n == "imageGoal") return "goal screen";
    if (n == "imageMenu") return "menu";
    if ((n.starts_with("imageZoom") || n.starts_with("imageWall")) && n.size() > 9 && isView(o.parent()))
        return "close-up " + n.substr(9);
    if (n != "MiniatureUI") return {};
    std::string name = "miniature view";
    for (Object* c : s.drawOrder()) {
        const std::string& cn = c->name();
        if (!cn.starts_with("MiniatureUI") || cn.size() < 12 || !seen(s, *c)) continue;
        if (cn.size() == 12 && c->parent() == &o) name += " " + cn.substr(11);
        if (cn.size() == 13 && (cn[12] == 'L' || cn[12] == 'R')) name += cn[12] == 'L' ? " (left half)" : " (right half)";
    }
    return name;
}

// Where the player is, from the top down: "close-up Shelf over view A1 of house A". The view is the
// one the scene shows: the game slides the views of a house, one of them onto the screen.
std::string placeShown(Scene& s, const std::vector<Object*>& covers) {
    if (componentOf<OmbrivelTitleManager>(s)) return "title screen";
    if (!componentOf<OmbrivelGameManager>(s)) return {};
    std::string place;
    for (Object* o : s.drawOrder()) {
        if (!seen(s, *o)) continue;
        if (place = viewName(*o); !place.empty()) break;
    }
    for (const Object* o : covers) {
        const std::string over = overlayName(s, *o);
        // The goal screen ends the game: what lies under it no longer matters.
        if (over == "goal screen") place = over;
        else if (!over.empty()) place = place.empty() ? over : over + " over " + place;
    }
    return place;
}

std::string barItems(Scene& s) {
    const OmbrivelGameManager* game = componentOf<OmbrivelGameManager>(s);
    if (!game) return {};
    std::string out;
    for (const auto& item : game->BarItems())
        out += (out.empty() ? "" : ", ") + std::string(item.name) + (item.selected ? " (selected)" : "");
    return out.empty() ? "none" : out;
}

// A copy of a template is named "Flake(Clone)", then "Flake(Clone)#2" and so on: the name without
// its number, or empty for an object that is no copy.
std::string copyName(const std::string& name) {
    const auto at = name.rfind("(Clone)");
    return at == std::string::npos ? std::string() : name.substr(0, at + 7);
}

// In quotes with its line breaks kept: the later lines start under the first one's opening quote.
std::string textWithBreaks(const std::string& name, std::string_view text) {
    const std::string pad(name.size() + 2, ' ');
    std::string out = name + " \"";
    for (std::size_t from = 0;;) {
        const std::size_t nl = text.find('\n', from);
        const std::string q = inQuotes(text.substr(from, nl == std::string_view::npos ? nl : nl - from));
        out += q.substr(1, q.size() - 2);
        if (nl == std::string_view::npos) break;
        out += "\n" + pad;
        from = nl + 1;
    }
    return out + "\"";
}

void printLine(std::string& out, std::string_view prefix, const ScreenLine& l) {
    const std::string indent(prefix.size() + kLabels[static_cast<std::size_t>(l.section)].size(), ' ');
    out += prefix;
    out += kLabels[static_cast<std::size_t>(l.section)];
    for (const char c : l.text) {
        out += c;
        if (c == '\n') out += indent;
    }
    out += l.note + "\n";
}

// Appended piece by piece: GCC 12 at -O3 takes "(" + a temporary string for an overlapping copy.
std::string callText(std::string_view operation, std::optional<int> argument) {
    std::string out(operation);
    if (argument) {
        out += '(';
        out += std::to_string(*argument);
        out += ')';
    }
    return out;
}

}  // namespace

std::string bindingText(const plat::ButtonBinding& b) { return callText(b.operation, b.argument); }

PressTarget findPressTarget(Engine& engine, std::string_view operation, std::optional<int> argument) {
    Scene* s = engine.scene();
    if (!s) return {nullptr, "there is no scene"};
    const std::string wanted = callText(shownName(operation), argument);
    std::vector<Object*> shown;
    std::vector<std::string> elsewhere;
    for (Object* o : s->drawOrder()) {
        if (!o->isButton() || o->binding()->operation != operation) continue;
        if (argument && o->binding()->argument != argument) continue;
        if (onDisplay(*s, *o))
            shown.push_back(o);
        else
            elsewhere.push_back(engine.tapRefusal(*o));
    }
    if (shown.empty()) {
        if (elsewhere.empty()) return {nullptr, "no button in " + s->name() + " is bound to " + wanted};
        return {nullptr, "no button bound to " + wanted + " is on screen: " + list(elsewhere)};
    }
    if (shown.size() > 1) {
        std::vector<std::string> names;
        for (const Object* o : shown) names.push_back(o->name() + " -> " + bindingText(*o->binding()));
        return {nullptr,
                std::to_string(shown.size()) + " buttons bound to " + wanted + " are on screen: " + list(names)};
    }
    // Taps go by name: the button must be the one its name finds.
    if (engine.find(shown.front()->name()) != shown.front())
        return {nullptr, "the button bound to " + wanted + " is " + shown.front()->name() +
                             ", which its name does not find"};
    return {shown.front(), {}};
}

ScreenView viewScreen(Engine& engine) {
    ScreenView v;
    Scene* s = engine.scene();
    if (!s) {
        v.heading = "no scene";
        return v;
    }
    v.scene = s->name();
    char at[32];
    std::snprintf(at, sizeof at, "%.3f", plat::ticksToSeconds(engine.now()));
    v.heading = "scene " + s->name() + " at " + at + " s";
    if (engine.inBackground()) v.heading += " (in the background)";
    if (auto next = engine.pendingSceneLoad()) v.heading += " (leaving for " + *next + ")";

    std::vector<Object*> covers;
    std::vector<ScreenLine> buttons, rest;
    // The copies of a template seen alike are one line that says how many there are.
    std::map<std::pair<int, std::string>, std::pair<std::size_t, int>> copies;  // line -> its index, count
    for (Object* o : s->drawOrder()) {
        if (o->isButton() && engine.tapRefusal(*o).empty())
            buttons.push_back({Button, o->name() + " -> " + bindingText(*o->binding()), {}});
        if (!seen(*s, *o)) continue;
        if (o->takesTaps()) covers.push_back(o);
        const std::string copy = copyName(o->name());
        const std::string& name = copy.empty() ? o->name() : copy;
        const auto add = [&](int section, std::string text) {
            if (copy.empty()) {
                rest.push_back({section, std::move(text), {}});
                return;
            }
            auto [it, fresh] = copies.try_emplace({section, text}, rest.size(), 0);
            if (fresh) rest.push_back({section, std::move(text), {}});
            ++it->second.second;
        };
        if (o->takesTaps()) add(Shown, name);
        if (!o->text().empty()) add(Text, textWithBreaks(name, o->text()));
        if (!o->picture().empty()) add(Picture, name + " " + o->picture());
    }
    for (const auto& entry : copies)
        if (const auto [index, count] = entry.second; count > 1) rest[index].note = " (" + std::to_string(count) + " copies)";
    if (const std::string place = placeShown(*s, covers); !place.empty()) v.lines.push_back({Place, place, {}});
    if (const std::string items = barItems(*s); !items.empty()) v.lines.push_back({Items, items, {}});
    for (int section : {Shown, Button, Text, Picture}) {
        const std::vector<ScreenLine>& from = section == Button ? buttons : rest;
        for (const ScreenLine& l : from)
            if (l.section == section) v.lines.push_back(l);
    }
    return v;
}

std::string screenText(const ScreenView& view) {
    std::string out = view.heading + "\n";
    for (const ScreenLine& l : view.lines) printLine(out, "  ", l);
    return out;
}

bool sameLinesButCounts(const ScreenView& a, const ScreenView& b) {
    return a.scene == b.scene && std::equal(a.lines.begin(), a.lines.end(), b.lines.begin(), b.lines.end(),
                                            [](const ScreenLine& x, const ScreenLine& y) {
                                                return x.section == y.section && x.text == y.text;
                                            });
}

std::string screenChanges(const ScreenView& before, const ScreenView& after) {
    // A line whose count of copies changed went away and came back with the new count, so that the
    // count that goes away is one that was shown.
    using Key = std::tuple<int, std::string, std::string>;
    std::map<Key, int> balance;  // after's count less before's
    for (const ScreenLine& l : before.lines) --balance[{l.section, l.text, l.note}];
    for (const ScreenLine& l : after.lines) ++balance[{l.section, l.text, l.note}];
    std::string out;
    for (int section = Place; section <= Picture; ++section) {
        for (const ScreenLine& l : before.lines)
            if (l.section == section && balance[{l.section, l.text, l.note}] < 0) {
                ++balance[{l.section, l.text, l.note}];
                printLine(out, "  - ", l);
            }
        for (const ScreenLine& l : after.lines)
            if (l.section == section && balance[{l.section, l.text, l.note}] > 0) {
                --balance[{l.section, l.text, l.note}];
                printLine(out, "  + ", l);
            }
    }
    return out;
}

void describeScreen(Engine& engine, std::ostream& out) { out << screenText(viewScreen(engine)); }

}  // namespace ombrivel
