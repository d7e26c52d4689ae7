#include "app/Screen.h"

#include <cstdio>
#include <ostream>
#include <vector>

#include "app/Words.h"

namespace ombrivel {

using plat::Object;
using plat::headless::Engine;
using plat::headless::Scene;

namespace {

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
    const std::string wanted = callText(operation, argument);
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

void describeScreen(Engine& engine, std::ostream& out) {
    Scene* s = engine.scene();
    if (!s) {
        out << "no scene\n";
        return;
    }
    char at[32];
    std::snprintf(at, sizeof at, "%.3f", plat::ticksToSeconds(engine.now()));
    out << "scene " << s->name() << " at " << at << " s";
    if (engine.inBackground()) out << " (in the background)";
    if (auto next = engine.pendingSceneLoad()) out << " (leaving for " << *next << ")";
    out << '\n';
    std::vector<std::string> shown, buttons, texts, pictures;
    for (Object* o : s->drawOrder()) {
        if (o->isButton() && engine.tapRefusal(*o).empty())
            buttons.push_back(o->name() + " -> " + bindingText(*o->binding()));
        if (!seen(*s, *o)) continue;
        if (o->takesTaps()) shown.push_back(o->name());
        if (!o->text().empty()) texts.push_back(o->name() + " " + inQuotes(o->text()));
        if (!o->picture().empty()) pictures.push_back(o->name() + " " + o->picture());
    }
    const auto section = [&out](const char* label, const std::vector<std::string>& lines) {
        for (const auto& l : lines) out << "  " << label << l << '\n';
    };
    section("shown    ", shown);
    section("button   ", buttons);
    section("text     ", texts);
    section("picture  ", pictures);
    out << std::flush;
}

}  // namespace ombrivel
