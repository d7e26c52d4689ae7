/*
 * Builds scenes of named objects and components from definitions and drives them in simulated
 * time, recording sounds, log lines and opened addresses as they come. A call of frame moves the
 * clock on and delivers queued outside events, then service events, due continuations, motion and
 * component steps, and routines; captures, removals, the save and a scene switch come last.
 * Components call back into the engine to schedule work, copy or destroy objects and ask for
 * another scene, and removals and scene loads take effect only when the frame ends. The queues
 * hold raw pointers to components, so a component's queued work has to be dropped before the
 * component is freed.
 */
#include "platform/headless/engine.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "platform/headless/png.h"
#include "platform/headless/quote.h"

namespace fs = std::filesystem;

namespace plat::headless {
namespace {

// Default stream formatting keeps six significant digits and drops trailing zeros: 0.5 gives "0.5"
// and 1234567 gives "1.23457e+06". The result is meant for messages and traces, not for reading a
// value back exactly.
std::string formatFloat(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Removes the one entry v; what goes is most often what came last, so the search starts there.
template <class T, class V>
void eraseNewestFirst(std::vector<T>& in, const V& v) {
    // The iterator steps back before it is read, so an empty vector never enters the loop. A value
    // that is not there leaves the vector as it was, and the order of the remaining entries is
    // kept.
    for (auto it = in.end(); it != in.begin();)
        if (*--it == v) {
            in.erase(it);
            return;
        }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Scene

Scene::Scene(const SceneDef& def, const ComponentRegistry& registry, Engine& engine)
    : name_(def.name), screen_(def.screen), engine_(engine) {
    // This only saves regrowth. Object pointers held elsewhere stay good even when the vector
    // moves, because an object sits in its own allocation.
    objects_.reserve(def.objects.size());
    byName_.reserve(def.objects.size());
    // Problems are gathered rather than thrown one by one, so a failed load can report many of
    // them together at the end of the constructor.
    std::vector<std::string> errors;
    auto fail = [&](const SourceLoc& loc, const std::string& problem) { errors.push_back(loc.str() + ": " + problem); };

    // Three passes follow: objects, components, buttons. Components name objects, and buttons name
    // components, so a pass can look up only what the passes before it have made.
    for (const auto& d : def.objects) {
        Object& o = newObject(d.name);
        o.active_ = d.active;
        o.position_ = d.position;
        o.rotationZ_ = d.rotationZ;
        o.scale_ = d.scale;
        o.picture_ = d.picture;
        o.text_ = d.text;
        o.takesTaps_ = d.takesTaps;
        o.width_ = d.width;
        o.height_ = d.height;
        o.fadeAfter_ = secondsToTicks(d.fadeSeconds);
        o.motion_ = d.motion;
        o.shownAt_ = engine.now();
        // Templates stay out of moving_, since they never move themselves. A live object that
        // starts hidden does go in; stepComponents looks at its visibility every frame.
        if (!d.isTemplate && o.motion_ != Vec3{}) moving_.push_back(&o);
        o.isTemplate_ = d.isTemplate;
        if (!d.parent.empty()) {
            Object* p = find(d.parent);
            // Templates may hang only from templates and live objects only from live ones, so a
            // tree is never a mixture and can be copied or drawn as one kind.
            if (!p || isTemplate(p) != d.isTemplate) {
                fail(d.loc, "parent " + d.parent + " of " + d.name + " is not an earlier " +
                                (d.isTemplate ? "template" : "object"));
                // The object is left half set up, which does no harm: the recorded error makes the
                // constructor throw before the scene can be used.
                continue;
            }
            o.parent_ = p;
            p->children_.push_back(&o);
        } else if (!d.isTemplate) {
            // A template without a parent is not a root, so the draw walk, which begins at the
            // roots, never reaches it.
            roots_.push_back(&o);
        }
        o.visible_ = o.active_ && (!o.parent_ || o.parent_->visible_);  // parents come first
    }

    for (const auto& cd : def.components) {
        // Both names are looked up before either is reported, so one declaration can yield both
        // messages.
        const ClassDesc* desc = registry.find(cd.className);
        Object* on = find(cd.object);
        if (!desc) fail(cd.loc, "no component class named " + cd.className);
        if (!on) fail(cd.loc, "component " + cd.className + " is on " + cd.object + ", which is not declared");
        if (!desc || !on) continue;
        std::vector<Bound> bound;
        std::vector<bool> given(desc->fields.size());  // by index into desc->fields
        for (const auto& fd : cd.fields) {
            const FieldDesc* f = desc->findField(fd.field);
            if (!f) {
                fail(fd.loc, cd.className + " has no field named " + fd.field);
                continue;
            }
            // The index is the distance from the start of desc->fields, so findField has to return
            // an element of that very vector. It is marked before the value is checked, so a field
            // with a bad value is not reported as missing too.
            given[static_cast<std::size_t>(f - desc->fields.data())] = true;
            Bound b{f, {}, {}};
            // The form has to match the kind even for one entry: an Objects field with a single
            // name still needs the brackets, and an Object field refuses them.
            const bool wantsArray =
                f->kind == FieldKind::Objects || f->kind == FieldKind::Pictures || f->kind == FieldKind::Values;
            if (wantsArray != fd.isArray) {
                fail(fd.loc, "field " + fd.field + (wantsArray ? " takes an array [...]" : " takes one name, not an array"));
                continue;
            }
            bool ok = true;
            if (f->kind == FieldKind::Pictures) {
                b.pictures = fd.values;
            } else if (f->kind == FieldKind::Values) {
                if (auto problem = f->checkValues(fd.values)) {
                    fail(fd.loc, "field " + fd.field + ": " + *problem);
                    ok = false;
                }
                // Values travel in the same vector as picture names; addComponent tells them apart
                // by the field's kind.
                b.pictures = fd.values;
            } else {
                for (const auto& v : fd.values) {
                    Object* target = find(v);
                    if (!target) {
                        fail(fd.loc, "field " + fd.field + " names " + v + ", which is no object or template");
                        ok = false;
                    }
                    // A null can go in here, but ok is then false and the whole binding is thrown
                    // away below.
                    b.objects.push_back(target);
                }
            }
            const std::size_t n = fd.values.size();
            // The length is a minimum, not an exact count: with a length of 3, two entries fail
            // while three or five pass.
            if (wantsArray && n < f->length) {
                fail(fd.loc, "field " + fd.field + " has " + std::to_string(n) + " entries; " + cd.className +
                                 " needs " + std::to_string(f->length));
                ok = false;
            }
            if (ok) bound.push_back(std::move(b));
        }
        for (std::size_t i = 0; i < desc->fields.size(); ++i) {
            const FieldDesc& f = desc->fields[i];
            // An OptionalObject, a Values field and an array of length 0 may be left out without
            // an error; a component that omits one gets no setter call for it.
            const bool required =
                f.kind == FieldKind::Object || ((f.kind == FieldKind::Objects || f.kind == FieldKind::Pictures) && f.length > 0);
            if (given[i]) continue;
            const bool reference = f.kind == FieldKind::Object || f.kind == FieldKind::OptionalObject;
            // With autobind, a reference left out is filled by the object or template that bears
            // the field's own name. Arrays are never filled this way.
            if (cd.autobind && reference) {
                if (Object* same = find(f.name)) {
                    bound.push_back({&f, {same}, {}});
                    continue;
                }
            }
            if (required)
                fail(cd.loc, cd.className + " on " + cd.object + ": field " + f.name + " is not set" +
                                 (cd.autobind && reference ? " (and there is no object named " + f.name + ")" : ""));
        }
        if (!errors.empty()) continue;  // nothing is constructed from a scene that will not start
        // A template's component is kept only as its class and bindings; nothing is constructed
        // until instantiate makes a live copy.
        if (isTemplate(on))
            templateComponents_[on].push_back({desc, std::move(bound)});
        else
            addComponent(*on, *desc, std::move(bound));
    }

    // Buttons come last because they are bound to constructed components, which may belong to an
    // object declared later than the button.
    for (const auto& d : def.objects) {
        if (!d.button) continue;
        const ButtonDef& bd = *d.button;
        Object* target = find(bd.target);
        if (!target || isTemplate(target)) {
            fail(d.loc, "button of " + d.name + " targets " + bd.target + ", which is no live object");
            continue;
        }
        Component* hit = nullptr;
        const OpDesc* op = nullptr;
        int found = 0;
        for (const auto& c : target->components_) {
            if (const OpDesc* o = c->classDesc().findOp(bd.operation)) {
                hit = c.get();
                op = o;
                ++found;
            }
        }
        // Once an error is recorded, further components are not constructed, so a missing
        // operation proves nothing. It is reported only while the list is still empty.
        if (found == 0 && errors.empty()) {
            fail(d.loc, "button of " + d.name + ": no component on " + bd.target + " has an operation " + bd.operation);
        } else if (found > 1) {
            // An operation offered by two components of the target is refused, since the
            // definition names only the object and could not say which one is meant.
            fail(d.loc, "button of " + d.name + ": several components on " + bd.target + " have " + bd.operation);
        } else if (op && op->takesInt != bd.argument.has_value()) {
            fail(d.loc, "button of " + d.name + ": " + bd.operation +
                            (op->takesInt ? " takes an int argument" : " takes no argument"));
        } else if (hit) {
            // The binding keeps the component and the operation found here, so a tap needs no
            // search by name.
            find(d.name)->setBinding(ButtonBinding{hit, bd.operation, bd.argument, op});
        }
    }
    // Throwing from the constructor means no Scene comes into being, so a caller that builds
    // before replacing anything still has its old scene.
    if (!errors.empty()) throw SceneError(joinProblems(errors));
}

Scene::~Scene() = default;

// Live objects and templates share one name space, so references can name either.
Object& Scene::newObject(std::string name) {
    // Keeps the rule that objects_[o.slot_] is o, which removeDestroyed needs to take an object
    // out without a search. named_ remembers whether the name index took this object, so that only
    // such an object is later erased from it.
    Object& o = *objects_.emplace_back(std::make_unique<Object>(std::move(name), &engine_));
    o.scene_ = this;
    o.slot_ = objects_.size() - 1;
    o.named_ = byName_.insert(&o);
    return o;
}

Object* Scene::find(std::string_view name) const {
    return byName_.find(name);
}

// Owner, engine and class are set before the fields, so a setter already finds them in place.
// start is not called here: startNewScene does that for a new scene, and the first step does it
// for components added later.
Component& Scene::addComponent(Object& on, const ClassDesc& desc, std::vector<Bound> bindings) {
    std::unique_ptr<Component> c = desc.make();
    c->object_ = &on;
    c->runtime_ = &engine_;
    c->desc_ = &desc;
    for (const auto& b : bindings) {
        switch (b.field->kind) {
            case FieldKind::Object:
            case FieldKind::OptionalObject: b.field->setObject(*c, b.objects.front()); break;
            case FieldKind::Objects: b.field->setObjects(*c, b.objects); break;
            case FieldKind::Pictures: b.field->setPictures(*c, b.pictures); break;
            case FieldKind::Values: b.field->setValues(*c, b.pictures); break;
        }
    }
    Component& ref = *c;
    // The bindings are kept so that instantiate can bind a copy in the same way. A component
    // without bindings has no entry, which readers of bindings_ must allow for.
    if (!bindings.empty()) bindings_[&ref] = std::move(bindings);
    // components_ gives the order of starts and pause notices. stepping_ is a list of its own
    // because components without a step drop out of it.
    components_.push_back(&ref);
    stepping_.push_back({&ref, &on});
    on.components_.push_back(std::move(c));
    return ref;
}

// The cached order is rebuilt only when marked dirty. The walk puts a parent before its children
// and siblings in list order; pushing in reverse makes the stack pop them forwards. With roots A
// and C and B under A, the stack holds C, A; A comes off, B goes on, and the order is A, B, C.
// tapTakers_ fills in the same pass and so is sorted by drawIndex_, as tapRefusal's binary search
// needs.
const std::vector<Object*>& Scene::drawOrder() {
    if (drawOrderDirty_) {
        drawOrder_.clear();
        tapTakers_.clear();
        std::vector<Object*>& stack = drawStack_;
        stack.assign(roots_.rbegin(), roots_.rend());
        while (!stack.empty()) {
            Object* o = stack.back();
            stack.pop_back();
            o->drawIndex_ = drawOrder_.size();
            drawOrder_.push_back(o);
            if (o->takesTaps_) tapTakers_.push_back(o);
            stack.insert(stack.end(), o->children_.rbegin(), o->children_.rend());
        }
        drawOrderDirty_ = false;
    }
    return drawOrder_;
}

// Only the object's position counts, not its width or height: a wide object whose position lies
// just outside is off screen even if its edge would reach in.
bool Scene::onScreen(const Object& o) const {
    const Vec3 p = o.worldPosition();
    return screen_.contains(p.x, p.y);
}

// Copies the object and its children but no components or buttons, which instantiate adds once the
// whole tree exists. The pairs are recorded parent before child, and instantiate relies on that
// order. The topmost copy gets no parent; the caller makes it a root.
Object* Scene::cloneTree(const Object& original, Copies& copies) {
    // Copies are found by name like any object: "Flake(Clone)", then "Flake(Clone)#2" and so on.
    std::string name;
    name.reserve(original.name_.size() + 20);
    name.append(original.name_).append("(Clone)");
    // The plain "(Clone)" name is free again once the copy that held it is removed, so the next
    // copy may take it without a number.
    if (byName_.contains(name)) {
        char digits[12];
        // The counter belongs to the scene, not to the name. The first clash raises it to 1 and
        // yields "#2"; if the next clash is for a different original, that copy is "#3".
        name.append(1, '#').append(digits, std::to_chars(digits, digits + sizeof digits, ++cloneCount_ + 1).ptr);
    }
    Object& o = newObject(std::move(name));
    copies.emplace_back(&original, &o);
    o.active_ = original.active_;
    o.position_ = original.position_;
    o.rotationZ_ = original.rotationZ_;
    o.scale_ = original.scale_;
    o.picture_ = original.picture_;
    o.text_ = original.text_;
    o.takesTaps_ = original.takesTaps_;
    o.width_ = original.width_;
    o.height_ = original.height_;
    o.motion_ = original.motion_;
    o.fadeAfter_ = original.fadeAfter_;
    // The copy is stamped with the present time rather than the original's, as a newly built
    // object is.
    o.shownAt_ = engine_.now();
    // The copy is live even when its original is a template, so it has to join moving_ here.
    if (o.motion_ != Vec3{}) moving_.push_back(&o);
    for (const Object* child : original.children_) {
        Object* c = cloneTree(*child, copies);
        c->parent_ = &o;
        o.children_.push_back(c);
    }
    return &o;
}

// Works in stages: first the doomed are unlinked from the scene's lists, then buttons let go of
// their targets, and only then is anything freed. The middle stage reads destroyPending_ through
// pointers to doomed objects, so freeing earlier would leave it reading dead memory. The list is
// expected to hold whole subtrees without repeats, as markDestroyed builds it.
void Scene::removeDestroyed(const std::vector<Object*>& doomed) {
    bool any = false;
    bool targetsGo = false;
    for (Object* o : doomed) {
        if (o->scene_ != this) continue;
        any = true;
        for (const auto& c : o->components_) {
            // Remembers whether a component marked as a button's target goes, so that the scan
            // over all objects below can be skipped otherwise.
            targetsGo |= c->buttonTarget_;
            // This has to come before the component is freed, since queued continuations, routines
            // and service events point to it.
            engine_.dropComponent(c.get());
            eraseNewestFirst(components_, c.get());
            eraseNewestFirst(stepping_, c.get());
            bindings_.erase(c.get());
        }
        // A parent that is going too takes its child list with it, so only the list of a parent
        // that stays is trimmed.
        if (o->parent_ && !o->parent_->destroyPending_) eraseNewestFirst(o->parent_->children_, o);
        if (!o->parent_) std::erase(roots_, o);  // only what has no parent is a root
        if (o->named_) byName_.erase(o);
    }
    if (!any) return;
    std::erase_if(moving_, [](const Object* o) { return o->destroyPending_; });
    // A button that stays lets go of what it called, and its taps are refused from now on.
    if (targetsGo)
        for (const auto& o : objects_)
            if (o->binding_ && o->binding_->target && o->binding_->target->object_->destroyPending_)
                o->binding_->target = nullptr;
    // Each goes by moving the last object into its place.
    for (Object* o : doomed) {
        if (o->scene_ != this) continue;
        // The slot is read afresh, since an earlier turn may have moved this object. With five
        // objects and slot 1 going, the one in slot 4 moves to 1 and its slot_ is set to match. So
        // objects_ is in no meaningful order after a removal; drawing goes by roots and children
        // instead.
        const std::size_t slot = o->slot_;
        std::unique_ptr<Object> gone = std::move(objects_[slot]);
        if (slot + 1 != objects_.size()) {
            objects_[slot] = std::move(objects_.back());
            objects_[slot]->slot_ = slot;
        }
        objects_.pop_back();
    }
    // drawOrder_ and tapTakers_ still hold pointers to the freed objects, so nothing may read them
    // before drawOrder() has rebuilt them.
    drawOrderDirty_ = true;
}

// ---------------------------------------------------------------------------------------------------
// Audio

std::uint32_t NameIds::idOf(std::string_view name) {
    if (auto it = ids_.find(name); it != ids_.end()) return it->second;
    // Ids run 0, 1, 2 in order of first use and are the positions in names_. parameterId depends
    // on there being no gaps.
    const auto id = static_cast<std::uint32_t>(names_.size());
    ids_.emplace(names_.emplace_back(name), id);
    return id;
}

std::optional<std::uint32_t> NameIds::find(std::string_view name) const {
    auto it = ids_.find(name);
    if (it == ids_.end()) return std::nullopt;
    return it->second;
}

void RecordingAudio::postEvent(EventId event, const Object& on) {
    const std::string& name = events_.name(static_cast<std::uint32_t>(event));
    cues_.push_back({engine_.now(), on.name(), name});
    if (engine_.observer_) engine_.observer_->onCue(engine_.now(), on, name);
    if (engine_.tracing()) engine_.trace("cue " + name + " on " + on.name());
}

ParameterId RecordingAudio::parameterId(std::string_view parameter) {
    const std::uint32_t id = parameters_.idOf(parameter);
    // Since ids have no gaps, a new parameter's id equals the number already known: with 0 to 2 in
    // use, the next is 3 and everSet_ has size 3. The flag and the parameter's storage are then
    // added together to stay in step.
    if (id == everSet_.size()) {
        addParameter();
        everSet_.push_back(false);
    }
    return ParameterId{id};
}

void RecordingAudio::parameterChanged(std::uint32_t id, float value) {
    everSet_[id] = true;
    if (engine_.tracing()) engine_.trace("parameter " + parameters_.name(id) + " = " + formatFloat(value));
}

std::optional<float> RecordingAudio::parameter(std::string_view name) const {
    const auto id = parameters_.find(name);
    // A parameter that was asked for by name but never set has an id and still reads as absent, so
    // a default is not taken for a set value.
    if (!id || !everSet_[*id]) return std::nullopt;
    return lastValue(*id);
}

// ---------------------------------------------------------------------------------------------------
// Engine

namespace {
std::string normalisedDataDir(const std::string& dir) {
    if (dir.empty()) throw EngineError("no data folder given");
    // Made absolute at once, so a later change of the working folder does not move it.
    // "/srv/a/../saves/" becomes "/srv/saves", while "/" alone keeps its slash.
    std::string s = fs::absolute(fs::path(dir)).lexically_normal().string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}
}  // namespace

// Members are initialised in the order the class declares them, so options_ has to stand before
// whatever reads it, and dataPath_ and lock_ before the store that uses both. Bad settings throw
// here, before a scene is loaded.
Engine::Engine(const ComponentRegistry& registry, EngineOptions options, EngineObserver* observer)
    : registry_(registry),
      options_(std::move(options)),
      observer_(observer),
      lock_(options_.dataDir),
      dataPath_(normalisedDataDir(options_.dataDir)),
      deviceId_(loadOrCreateDeviceId(dataPath_)),
      store_(std::make_unique<SqliteStore>(dataPath_, nullptr, &lock_)),
      random_(options_.seed),
      reachability_(options_.reachability) {
    if (auto it = options_.settings.find("developer.logDeviceId");
        it != options_.settings.end() && it->second != "true" && it->second != "false")
        throw EngineError("setting developer.logDeviceId must be true or false, not " + quoteForMessage(it->second, kQuotedNameBytes));
    // A missing setting leaves the consent script at its default; only a value that is present but
    // unknown stops the engine.
    if (auto it = options_.settings.find("consent.answer"); it != options_.settings.end()) {
        const auto script = simConsentAnswer(it->second);
        if (!script)
            throw EngineError("setting consent.answer must be allowed, refused or error, not " +
                              quoteForMessage(it->second, kQuotedNameBytes));
        consent_.script = *script;
    }
    // A store with a problem does not stop the engine: it is logged and play goes on.
    if (store_->problem()) logError(*store_->problem());
}

// The save is written first. Routines and continuations then go before the scenes, since they
// point to components that the scenes own.
Engine::~Engine() {
    shutdown();
    routines_.clear();
    continuations_.clear();
    nextScene_.reset();
    scene_.reset();
}

void Engine::shutdown() { flushStore(); }

// Replaces the scene at once and destroys the old one on the spot, where loadScene waits for the
// end of the frame. The new scene is built first, so a SceneError goes to the caller and leaves
// the running scene as it was.
void Engine::startScene(std::string_view name) {
    auto next = std::make_unique<Scene>(loadSceneFiles(options_.scenesDir, std::string(name)), registry_, *this);
    dropSceneWork();
    pendingScene_.reset();
    nextScene_.reset();
    scene_ = std::move(next);
    // The marked objects belonged to the scene just destroyed, so these pointers are dead and must
    // not reach endOfFrame.
    toDestroy_.clear();
    startNewScene();
}

// Every start runs, in scene order, before the scene's first frame and its first tap.
void Engine::startNewScene() {
    if (tracing()) trace("scene " + scene_->name());
    // The size is read again at every turn, because a start may instantiate objects; their
    // components land at the end of the list and are started in this same loop. started_ is set
    // first so that the first step does not start a component twice.
    for (std::size_t i = 0; i < scene_->components_.size(); ++i) {
        Component* c = scene_->components_[i];
        c->started_ = true;
        c->start();
    }
}

void Engine::loadScene(std::string_view name) {
    std::unique_ptr<Scene> next;
    try {
        // The new scene is built at the time of the request, so a faulty one is logged here and
        // the present scene simply goes on. A good one waits in nextScene_ until endOfFrame.
        next = std::make_unique<Scene>(loadSceneFiles(options_.scenesDir, std::string(name)), registry_, *this);
    } catch (const SceneError& e) {
        logError("Cannot load scene " + std::string(name) + ":\n" + e.what());
        return;
    }
    // The scene being left runs nothing more; the last request of a frame wins.
    dropSceneWork();
    nextScene_ = std::move(next);
    // From here until the switch, schedule and startRoutine return without queuing, taps are
    // refused and components are no longer stepped.
    pendingScene_ = std::string(name);
    if (tracing()) trace("load scene " + std::string(name));
}

void Engine::dropSceneWork() {
    continuations_.clear();
    dropServiceWork(nullptr);
    // The call may come from inside a routine. Freeing its slot would destroy a coroutine that is
    // still running and upset the loop in resumeRoutines, so slots are only marked dead while
    // resuming_ is set and are swept afterwards.
    for (auto& r : routines_) r->dead = true;
    if (!resuming_) routines_.clear();
}

void Engine::dropComponent(const Component* c) {
    // holdsWork_ is set wherever a component queues something, so removing one that never did
    // skips the scans. A new kind of queued work has to set it too, or its entries would outlive
    // their owner.
    if (!c->holdsWork_) return;
    std::erase_if(continuations_, [c](const auto& kv) { return kv.second.owner == c; });
    dropServiceWork(c);
    for (auto& r : routines_)
        if (r->owner == c) r->dead = true;
    if (!resuming_) std::erase_if(routines_, [](const auto& r) { return r->dead; });
}

// Copies a tree in steps: objects, visibility, components, then buttons. Nothing is started here;
// the copied components get start just before their first update.
Object* Engine::instantiate(const Object& original) {
    if (!scene_) throw EngineError("instantiate without a scene");
    Scene& s = *scene_;
    // The pair list is a scratch vector of the scene, reused from call to call, so nothing run
    // from within this function may call instantiate again.
    Scene::Copies& copies = s.copies_;
    copies.clear();
    Object* root = s.cloneTree(original, copies);
    s.roots_.push_back(root);
    s.drawOrderDirty_ = true;
    // Pairs come parent first, so the parent's visible_ is already settled when its child is
    // worked out.
    for (const auto& [from, to] : copies) to->visible_ = to->active_ && (!to->parent_ || to->parent_->visible_);
    // Gives null for an object outside the copied tree and also for null itself, which the button
    // pass below relies on.
    const auto copyOf = [&copies](const Object* o) -> Object* {
        for (const auto& [from, to] : copies)
            if (from == o) return to;
        return nullptr;
    };
    // Fresh components, bound like the original's; references into the copied tree follow the copy.
    const auto add = [&](Object& to, const ClassDesc& desc, std::vector<Scene::Bound> bindings) {
        // The bindings arrive as a copy, so redirecting them leaves the original's alone. A field
        // that names a child of the copied tree now points to the new child, while one that names
        // an object elsewhere still points there.
        for (auto& b : bindings)
            for (auto& o : b.objects)
                if (Object* copy = copyOf(o)) o = copy;
        s.addComponent(to, desc, std::move(bindings));
    };
    for (const auto& [from, to] : copies) {
        // A template has no constructed components, so its recorded ones are used. For a live
        // original only the scene bindings are repeated; what its fields have come to hold since
        // is not carried over.
        if (s.isTemplate(from)) {
            auto it = s.templateComponents_.find(from);
            if (it != s.templateComponents_.end())
                for (const auto& tc : it->second) add(*to, *tc.desc, tc.bindings);
        } else {
            for (const auto& c : from->components_) {
                auto it = s.bindings_.find(c.get());
                add(*to, c->classDesc(), it == s.bindings_.end() ? std::vector<Scene::Bound>{} : it->second);
            }
        }
    }
    // Buttons of the copy call the copy's own components where the original called its own.
    for (const auto& [from, to] : copies) {
        // This needs a loop of its own: a button may call a component anywhere in the tree, so all
        // the copies must have their components first.
        if (!from->binding_) continue;
        ButtonBinding b = *from->binding_;
        const Object* holder = b.target ? &b.target->gameObject() : nullptr;
        if (Object* copy = copyOf(holder)) {
            const auto& old = holder->components_;
            // Components were added to the copy in the original's order, so the same position
            // names the counterpart: a target at index 1 becomes the copy's component 1. A target
            // outside the tree stays shared with the original's button.
            const auto index = std::find_if(old.begin(), old.end(), [&](const auto& c) { return c.get() == b.target; }) - old.begin();
            b.target = copy->components_.at(static_cast<std::size_t>(index)).get();
        }
        to->setBinding(std::move(b));
    }
    return root;
}

// Only marks; the objects stay valid until endOfFrame, so code still running may go on using them.
// The flag keeps an object from being listed twice, which would make removeDestroyed free its slot
// twice. Children are walked even under an object already marked, to catch one attached since.
void Engine::markDestroyed(Object& o) {
    if (!o.destroyPending_) {
        o.destroyPending_ = true;
        toDestroy_.push_back(&o);
    }
    for (Object* c : o.children_) markDestroyed(*c);
}

void Engine::destroy(Object& object) { markDestroyed(object); }

const OpDesc* Engine::scheduledOp(const ClassDesc& desc, std::string_view operation) {
    // The key is the address of the name's text, not its characters, so a repeated call with the
    // same literal is found without comparing or hashing the string.
    const ScheduledName key{&desc, operation.data()};
    auto it = scheduledOps_.find(key);
    // The same address may later hold other text, so a hit counts only if the name still matches.
    // Names that are not found are not cached.
    if (it != scheduledOps_.end() && it->second->name == operation) return it->second;
    const OpDesc* op = desc.findOp(operation);
    if (op) scheduledOps_[key] = op;
    return op;
}

void Engine::schedule(Component& owner, std::string_view operation, double seconds) {
    const OpDesc* op = scheduledOp(owner.classDesc(), operation);
    owner.holdsWork_ = true;
    if (!op) throw EngineError(owner.classDesc().name + ": no operation named " + std::string(operation) + " to schedule");
    if (op->takesInt)
        throw EngineError(owner.classDesc().name + ": " + std::string(operation) + " takes an int and cannot be scheduled");
    // Refuses infinities as well as NaN, neither of which can be turned into ticks. A negative
    // delay is accepted and counts as zero.
    if (!std::isfinite(seconds)) throw EngineError("schedule " + std::string(operation) + ": the delay is not a number");
    if (pendingScene_) return;  // the scene is being left: its continuations would be dropped unrun
    const Ticks delay = secondsToTicks(std::max(seconds, 0.0));
    Ticks due = now_ + delay;
    Ticks meant = due;
    // Counted from the frame, a link would pass the lateness of the frame that ran it on to the next
    // one, and along a chain that never ends a wait would grow without bound. It is due no later than
    // the frame, at this frame length, in which its meant time falls; a meant time already past (a
    // delay shorter than the lateness) counts from this frame.
    if (runningMeant_ && frameDt_ > 0 && *runningMeant_ + delay > now_) {
        // Say frames are 16 ticks, a link meant for 100 runs at 112, and it schedules 50 more.
        // Counted from the frame that is 162, which would run in the frame at 176. The meant time
        // is 150, 38 ticks ahead, which rounds up to three frames, so it is due at 160. The
        // smaller of the two is taken, so this never makes a link later.
        meant = *runningMeant_ + delay;
        due = std::min(due, now_ + (meant - now_ + frameDt_ - 1) / frameDt_ * frameDt_);
    }
    // The sequence number makes equal due times run in the order they were scheduled, and keeps
    // keys unique so that emplace never drops an entry.
    continuations_.emplace(std::pair{due, sequence_++}, Continuation{&owner, op, meant});
    if (tracing())
        trace("schedule " + std::string(operation) + " in " + formatFloat(seconds) + " s, at " +
              formatFloat(ticksToSeconds(due)));
}

void Engine::cancelScheduled(Component& owner) {
    const std::size_t before = continuations_.size();
    // Only continuations are cancelled; the owner's routines and service events go on.
    std::erase_if(continuations_, [&owner](const auto& kv) { return kv.second.owner == &owner; });
    if (tracing()) trace("cancel " + std::to_string(before - continuations_.size()) + " continuations of " + owner.classDesc().name);
}

// The routine runs at once, inside this call, up to its first wait. A routine that finishes
// without waiting is gone again before the call returns, unless another routine is running at the
// time.
void Engine::startRoutine(Component& owner, Routine routine) {
    if (pendingScene_) return;
    owner.holdsWork_ = true;
    // The slot has its own allocation, so the pointer taken below survives if the routine starts
    // others and the vector grows.
    routines_.push_back(std::make_unique<RoutineSlot>(RoutineSlot{&owner, std::move(routine)}));
    RoutineSlot* slot = routines_.back().get();
    // A routine may start another, so only the outermost call clears resuming_; clearing it in an
    // inner one would let slots be freed while the outer routine is still running.
    const bool outer = !resuming_;
    resuming_ = true;
    try {
        slot->routine.resume();
    } catch (...) {
        slot->dead = true;
        if (outer) resuming_ = false;
        throw;
    }
    if (outer) resuming_ = false;
    if (slot->routine.done())
        slot->dead = true;
    else
        suspendRoutine(*slot);
    if (!resuming_) std::erase_if(routines_, [](const auto& r) { return r->dead; });
}

void Engine::suspendRoutine(RoutineSlot& slot) {
    const RoutineWait& w = slot.routine.wait();
    if (w.kind == RoutineWait::Kind::Seconds) {
        // Counted from the frame's time, so a routine that wakes late waits its full time again;
        // the catching up that schedule does for chains does not apply here.
        slot.due = now_ + secondsToTicks(std::max(w.seconds, 0.0));
        slot.readyFrame = frameIndex_ + 1;  // never twice in one frame, even for a zero wait
    } else {
        slot.due = 0;
        slot.readyFrame = frameIndex_ + 1;
    }
}

SystemLanguage Engine::systemLanguage() const {
    if (options_.language) return *options_.language;
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        const std::string_view s(v);
        if (s.starts_with("ja")) return SystemLanguage::Japanese;
        if (s.starts_with("ko")) return SystemLanguage::Korean;
        // The first variable that is set and not empty settles the matter, even if it names
        // neither language: with LC_ALL=C and LANG=ja_JP the answer is English.
        return SystemLanguage::English;
    }
    return SystemLanguage::English;
}

float Engine::randomRange(float low, float high) {
    // u runs from 0 to 1 with both ends possible, so low and high can both come up.
    const double u = static_cast<double>(random_() - std::mt19937::min()) /
                     static_cast<double>(std::mt19937::max() - std::mt19937::min());
    const double v = static_cast<double>(low) + (static_cast<double>(high) - static_cast<double>(low)) * u;
    // Rounding to float could step just past an end, hence the clamp. The ends may be given in
    // either order: low 2, high 1 and u 0.25 give 1.75, and min and max keep the clamp's bounds in
    // order.
    return std::clamp(static_cast<float>(v), std::min(low, high), std::max(low, high));
}

std::string Engine::setting(std::string_view key) {
    auto it = options_.settings.find(key);
    if (it != options_.settings.end()) return it->second;
    logError("No setting named " + std::string(key));
    return {};
}

namespace {
// Addresses come from settings a user may change: only the web and the store's page of an app are
// opened, never a file, a program or any other scheme.
bool openable(std::string_view url) {
    const auto plain = [](std::string_view s) {
        return !s.empty() && std::none_of(s.begin(), s.end(), [](char c) {
            // The cast matters: where char is signed, bytes from 0x80 up would be negative and
            // count as control characters, so addresses with UTF-8 in them would be refused.
            return static_cast<unsigned char>(c) <= 0x20 || c == 0x7f;
        });
    };
    if (url.starts_with("https://")) {
        const std::string_view rest = url.substr(8);
        return plain(rest) && rest.front() != '/';
    }
    constexpr std::string_view kStore = "market://details?id=";
    if (!url.starts_with(kStore)) return false;
    const std::string_view id = url.substr(kStore.size());
    return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
        // Spelled out instead of using isalnum, so the locale has no say. An "&" is not in the
        // set, so nothing can be added after the id.
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
    });
}
}  // namespace

void Engine::openUrl(std::string_view url) {
    if (!openable(url)) {
        logError("Refused to open " + quoteForMessage(url, 200) +
                 ": only https: addresses and the store's page of an app are opened");
        return;
    }
    urls_.emplace_back(url);
    if (observer_) observer_->onUrl(now_, url);
    if (tracing()) trace("open " + std::string(url));
}

bool Engine::fileExists(std::string_view path) const {
    // With an error code instead of an exception, a path that cannot be examined simply reads as
    // no file. deleteFile is quiet in the same way, also when there is nothing to delete.
    std::error_code ec;
    return fs::is_regular_file(fs::path(path), ec);
}

void Engine::deleteFile(std::string_view path) {
    std::error_code ec;
    fs::remove(fs::path(path), ec);
}

void Engine::captureScreenshot(std::string_view fileName) {
    const fs::path p(fileName);
    // writeCapture joins the name to the data folder, so a name with a folder in it, or one of the
    // dot names, would lead somewhere else.
    if (fileName.empty() || p.has_parent_path() || fileName == "." || fileName == ".." ||
        fileName.find('/') != std::string_view::npos) {
        logError("Screen capture refused: " + std::string(fileName) + " is not a plain file name");
        return;
    }
    // Written at the end of the frame reached: asked for in frame 10 with a latency of 2, it is
    // written when frame 12 ends. A negative latency counts as 0, the end of the current frame.
    captures_.push_back({std::string(fileName), frameIndex_ + static_cast<std::uint64_t>(std::max(0, options_.captureLatencyFrames))});
}

void Engine::record(LogLevel level, std::string_view line) {
    logs_.push_back({now_, level, std::string(line)});
    if (observer_) observer_->onLog(now_, level, line);
    if (tracing()) trace((level == LogLevel::Error ? "error: " : "log: ") + std::string(line));
}

void Engine::log(std::string_view line) { record(LogLevel::Normal, line); }
void Engine::logError(std::string_view line) { record(LogLevel::Error, line); }

// Not only a trace hook: "parent" and "taps" keep the scene's roots and draw order right, which is
// why they are handled before the check for tracing. A change of parent that is not reported here
// leaves roots_ stale.
void Engine::objectChanged(const Object& object, std::string_view what, std::string_view value) {
    if (what == "parent") {
        Object* o = const_cast<Object*>(&object);
        if (Scene* s = o->scene_) {
            s->drawOrderDirty_ = true;
            eraseNewestFirst(s->roots_, o);  // a fresh copy is the last root, and is there once
            // The object is taken out first and put back at the end, so one that loses its parent,
            // or was a root already, is now drawn after the other roots.
            if (!o->parent() && !s->isTemplate(o)) s->roots_.push_back(o);
        }
        return;
    }
    if (what == "taps") {
        if (object.scene_) object.scene_->drawOrderDirty_ = true;
        return;
    }
    if (!tracing()) return;
    std::string line = std::string(what) + " " + object.name();
    if (what == "picture") line += " = " + std::string(value);
    if (what == "text") line += " = \"" + std::string(value) + "\"";
    trace(line);
}

void Engine::trace(std::string_view line) {
    if (observer_) observer_->onTrace(now_, line);
}

// --- driving ---

std::shared_ptr<const TapOutcome> Engine::queueTap(std::string objectName) {
    // The caller and the queue share the outcome. Nothing in it is settled until a frame delivers
    // the tap and sets done.
    auto outcome = std::make_shared<TapOutcome>();
    events_.push_back({OutsideEvent::Kind::Tap, std::move(objectName), outcome});
    return outcome;
}

// Runs a whole frame, so events queued earlier are delivered before this tap and the rest of the
// frame's work follows it.
TapOutcome Engine::tap(std::string objectName, Ticks dt) {
    auto outcome = queueTap(std::move(objectName));
    frame(dt);
    return *outcome;
}

void Engine::queueBackground() {
    // wantBackground_ is the state once the queue has run, while background_ is the state
    // delivered so far. Asking for background twice and then foreground queues two events, not
    // three.
    if (wantBackground_) return;  // one notice per trip, however often it is asked
    wantBackground_ = true;
    events_.push_back({OutsideEvent::Kind::Background, {}, nullptr});
}

void Engine::queueForeground() {
    if (!wantBackground_) return;
    wantBackground_ = false;
    events_.push_back({OutsideEvent::Kind::Foreground, {}, nullptr});
}

// Gives the first reason why a tap cannot land, or an empty string if it can. deliver uses the
// binding and its target without further checks, so the isButton and target tests here must stay.
std::string Engine::tapRefusal(const Object& o) {
    if (!scene_) return "there is no scene";
    if (pendingScene_) return "the scene is being left";
    if (background_) return "the app is in the background";
    if (scene_->isTemplate(&o)) return o.name() + " is a template";
    if (o.destroyPending()) return o.name() + " is being removed";
    if (!o.isButton()) return o.name() + " is not a button";
    if (!o.activeSelf()) return o.name() + " is hidden";
    for (const Object* p = o.parent(); p; p = p->parent())
        if (!p->activeSelf()) return o.name() + " is hidden: its parent " + p->name() + " is hidden";
    if (o.faded()) return o.name() + " has faded out";
    if (!scene_->onScreen(o)) {
        const Vec3 p = o.worldPosition();
        return o.name() + " is off screen at (" + formatFloat(p.x) + ", " + formatFloat(p.y) + ")";
    }
    // This call comes first because it may rebuild the order, and drawIndex_ and tapTakers_ are
    // right only after that.
    const auto& order = scene_->drawOrder();
    // An object the walk did not reach may carry an old index, so the entry at that index must be
    // the object itself.
    if (o.scene_ != scene_.get() || o.drawIndex_ >= order.size() || order[o.drawIndex_] != &o)
        return o.name() + " is not in the scene";
    // The tap is taken to land on the object's position, so something that overlaps only its edge
    // does not cover it.
    const Vec3 at = o.worldPosition();
    // Only what takes taps and is drawn above can cover it.
    const auto& takers = scene_->tapTakers_;
    // Finds the first taker drawn after the object: with takers at 2, 5 and 9 and the object at 5,
    // the search starts at 9 and the object is not tested against itself.
    auto it = std::upper_bound(takers.begin(), takers.end(), o.drawIndex_,
                               [](std::size_t i, const Object* c) { return i < c->drawIndex_; });
    for (; it != takers.end(); ++it) {
        const Object* c = *it;
        if (!c->destroyPending() && c->visible() && !c->faded() && !c->isAncestorOf(o) && scene_->onScreen(*c) &&
            c->coversPoint(at))
            return o.name() + " is covered by " + c->name();
    }
    if (!o.binding()->target)
        return o.name() + " does nothing: the object that held its " + o.binding()->operation + " was removed";
    return {};
}

void Engine::deliver(OutsideEvent& e) {
    switch (e.kind) {
        case OutsideEvent::Kind::Background:
            if (!background_) deliverPause(true);
            return;
        case OutsideEvent::Kind::Foreground:
            if (background_) deliverPause(false);
            return;
        case OutsideEvent::Kind::Tap: break;
    }
    TapOutcome& out = *e.outcome;
    // Set before anything can refuse the tap, so whoever holds the outcome can tell a refused tap
    // from one still queued.
    out.done = true;
    Object* o = find(e.object);
    if (!o) {
        // The name comes from outside: quoted, so that no control byte of it reaches a terminal.
        out.refusal = scene_ ? "no object named " + quoteForMessage(e.object, kQuotedNameBytes) + " in " + scene_->name()
                             : "there is no scene";
    } else {
        out.refusal = tapRefusal(*o);
    }
    if (!out.refusal.empty()) {
        if (tracing()) trace("tap " + e.object + " refused: " + out.refusal);
        return;
    }
    const ButtonBinding& b = *o->binding();
    out.delivered = true;
    if (tracing())
        trace("tap " + e.object + " -> " + b.operation + (b.argument ? "(" + std::to_string(*b.argument) + ")" : ""));
    // A binding may have been set without its operation, which is then looked up by name. An
    // operation bound without an argument is called with 0.
    const OpDesc* op = b.op ? b.op : b.target->classDesc().findOp(b.operation);
    op->call(*b.target, b.argument.value_or(0));
}

void Engine::deliverPause(bool paused) {
    if (paused) {
        background_ = true;
        if (tracing()) trace("background");
    } else {
        background_ = false;
        if (tracing()) trace("foreground");
    }
    if (scene_ && !pendingScene_) {
        // Works on a copy, because a handler may instantiate and so grow the list; components
        // added meanwhile are not told. Destroyed ones are freed only at the end of a frame, so
        // the copied pointers hold.
        const auto comps = scene_->components_;
        for (Component* c : comps) c->onApplicationPause(paused);
    }
    // Comes after the handlers so that what they store is written too. Frames in the background
    // stop before endOfFrame, so the save would otherwise wait until the return.
    if (paused) flushStore();
}

void Engine::frame(Ticks dt) {
    // Taken before the events, so a frame that begins in the background moves no time and steps
    // nothing, even if a foreground notice arrives in it. A frame in which the app leaves has
    // already moved the clock, but stops after its events.
    const bool frozen = background_;
    if (!frozen) {
        frameDt_ = std::max<Ticks>(dt, 0);
        now_ += frameDt_;
        ++frameIndex_;
    }
    if (!events_.empty()) deliverOutsideEvents();
    if (frozen || background_) return;
    if (!serviceEvents_.empty()) deliverServiceEvents();
    if (!continuations_.empty() && continuations_.begin()->first.first <= now_) runDueContinuations();
    // The conversion to seconds is done again only when the frame length changes.
    if (frameDt_ != stepDtTicks_) {
        stepDtTicks_ = frameDt_;
        stepDt_ = static_cast<float>(ticksToSeconds(frameDt_));
    }
    stepComponents(stepDt_);
    if (!routines_.empty()) resumeRoutines();
    endOfFrame();
}

void Engine::deliverOutsideEvents() {
    while (!events_.empty()) {
        // Taken out of the queue before delivery, since a handler may queue more; those are
        // delivered in this same loop.
        OutsideEvent e = std::move(events_.front());
        events_.pop_front();
        // Answered before the name is looked up, so in the background an unknown name gets this
        // reason too.
        if (e.kind == OutsideEvent::Kind::Tap && background_) {
            e.outcome->done = true;
            e.outcome->refusal = "the app is in the background";
            continue;
        }
        deliver(e);
    }
}

void Engine::runFor(double seconds, Ticks dt, const std::function<bool()>& stop) {
    // A frame of no length would leave the clock standing, and the loop below might never end.
    // stop is asked before each frame, so if it is true from the start no frame runs.
    if (dt <= 0) throw EngineError("frame time must be positive");
    const Ticks until = now_ + secondsToTicks(seconds);
    while (!waitIsOver(until) && !(stop && stop())) frame(dt);
}

bool Engine::continuationMeantBy(Ticks t) const {
    // Looks through the whole list, because it is ordered by due time and the meant time can be
    // earlier.
    return std::any_of(continuations_.begin(), continuations_.end(),
                       [t](const auto& kv) { return kv.second.meant <= t; });
}

void Engine::runDueContinuations() {
    const std::uint64_t firstNew = sequence_;
    while (!continuations_.empty()) {
        auto it = continuations_.begin();
        // Whatever a continuation schedules during this loop waits for a later frame, even with no
        // delay, so a chain of zero delays cannot hold up the frame. New entries are due no
        // earlier than now_ and carry higher numbers, so they sort behind the old ones that are
        // due, and meeting one means those are done.
        if (it->first.first > now_ || it->first.second >= firstNew) break;
        // Copied and erased before the call, because the operation may cancel, schedule or load a
        // scene, any of which changes the map.
        const Continuation c = it->second;
        continuations_.erase(it);
        if (tracing()) trace("run " + c.op->name);
        // schedule reads this to count a follow-up from the meant time. It is cleared on the way
        // out, by exception too, or a later call from a tap or an update would be counted from a
        // stale time.
        runningMeant_ = c.meant;
        try {
            c.op->call(*c.owner, 0);
        } catch (...) {
            runningMeant_.reset();
            throw;
        }
        runningMeant_.reset();
    }
}

void Engine::stepComponents(float dt) {
    if (!scene_ || pendingScene_) return;
    Scene& s = *scene_;
    // Whatever moves has its world position asked for this frame, most often by its own step.
    for (Object* o : s.moving_) {
        // Hidden objects stand still; their motion resumes from the same place when they are
        // visible again.
        if (!o->visible_) continue;
        const Vec3 m = o->motion_;
        o->move({m.x * dt, m.y * dt, m.z * dt});
    }
    // The count is fixed beforehand, so components added by a step get their first step in the
    // next frame. Removals wait for endOfFrame, so the indexes stay right.
    const std::size_t n = s.stepping_.size();
    bool stepless = false;
    for (std::size_t i = 0; i < n && !pendingScene_; ++i) {
        // The pair is copied, not referenced, because a step that instantiates may make the vector
        // move.
        const auto [c, o] = s.stepping_[i];
        if (o->destroyPending_ || !o->visible_) continue;
        if (c->stepped_) [[likely]] {
            c->update(dt);
            continue;
        }
        // Only the first step can tell: an override never calls the class without a step.
        c->stepped_ = true;
        // Components from the scene definition have been started already. One added by instantiate
        // starts here, just before its first update, which for a hidden object is the first frame
        // it is visible.
        if (!c->started_) {
            c->started_ = true;
            c->start();
        }
        c->update(dt);
        stepless |= c->noStep_;
    }
    // Swept after the loop, since erasing inside it would shift the entries still to be stepped.
    if (stepless) std::erase_if(s.stepping_, [](const Scene::Stepper& st) { return st.component->noStep_; });
}

void Engine::resumeRoutines() {
    resuming_ = true;
    // Routines started during the loop have already run up to their first wait inside
    // startRoutine, so they are left for the next frame.
    const std::size_t n = routines_.size();
    try {
        for (std::size_t i = 0; i < n; ++i) {
            RoutineSlot& r = *routines_[i];
            if (r.dead) continue;
            const bool ready = r.routine.wait().kind == RoutineWait::Kind::Seconds
                                   ? now_ >= r.due && frameIndex_ >= r.readyFrame
                                   : frameIndex_ >= r.readyFrame;
            if (!ready) continue;
            r.routine.resume();
            if (r.routine.done())
                r.dead = true;
            else
                suspendRoutine(r);
        }
    } catch (...) {
        resuming_ = false;
        std::erase_if(routines_, [](const auto& r) { return r->dead; });
        throw;
    }
    resuming_ = false;
    std::erase_if(routines_, [](const auto& r) { return r->dead; });
}

// The order matters: captures still see the scene before its removals, the save is written before
// the new scene starts, and the marked objects are dealt with while their scene still exists.
void Engine::endOfFrame() {
    if (!captures_.empty()) takeCaptures();
    if (!toDestroy_.empty()) {
        if (scene_) scene_->removeDestroyed(toDestroy_);
        toDestroy_.clear();
    }
    if (store_->dirty()) flushStore();
    if (pendingScene_ && nextScene_) switchScene();
}

void Engine::takeCaptures() {
    for (auto it = captures_.begin(); it != captures_.end();) {
        if (it->writeAtFrame <= frameIndex_) {
            writeCapture(it->file);
            it = captures_.erase(it);
        } else {
            ++it;
        }
    }
}

void Engine::switchScene() {
    std::unique_ptr<Scene> old = std::move(scene_);
    scene_ = std::move(nextScene_);
    pendingScene_.reset();
    // Captures still waiting out their latency are dropped unwritten, so none shows the new scene
    // in place of the one it was asked for.
    captures_.clear();
    // loadScene has dropped the continuations and routines, and new ones are refused since then,
    // but service work is still accepted. It has to go before the old scene is freed, as it points
    // to that scene's components.
    dropServiceWork(nullptr);  // asked for by the scene that is going, after its load request
    old.reset();
    startNewScene();
}

void Engine::postServiceEvent(const Component* owner, AdId ad, double seconds, std::function<void()> deliver) {
    if (!owner) return;
    owner->holdsWork_ = true;
    // The posting frame is recorded because even an event without delay must not be delivered in
    // the frame that posted it.
    serviceEvents_.push_back({owner, ad, now_ + secondsToTicks(std::max(seconds, 0.0)), frameIndex_, std::move(deliver)});
}

void Engine::dropServiceEvents(AdId ad) {
    // kNoAd marks events that belong to no ad, so without this check they would all be dropped
    // together.
    if (ad == kNoAd) return;
    std::erase_if(serviceEvents_, [ad](const ServiceEvent& e) { return e.ad == ad; });
}

void Engine::dropServiceWork(const Component* owner) {
    // A null owner means the work of all owners, as on a change of scene.
    std::erase_if(serviceEvents_, [owner](const ServiceEvent& e) { return !owner || e.owner == owner; });
    std::erase_if(waitingForConsent_, [owner](const auto& w) { return !owner || w.first == owner; });
    ads_.forget(owner);
}

// The step may run inside this call, in a later frame, or never, depending on the consent so far,
// so a caller cannot count on its having run when the call returns.
void Engine::whenAdsAllowed(Component& owner, std::function<void()> step) {
    switch (adConsent_) {
        case AdConsent::Allowed: step(); return;
        case AdConsent::Refused:
            if (tracing()) trace("ads refused by consent: " + owner.classDesc().name + " asks nothing");
            return;
        case AdConsent::Waiting:
            owner.holdsWork_ = true;
            waitingForConsent_.emplace_back(&owner, std::move(step));
            return;
    }
}

// The waiting steps run in a later frame, not inside the consent flow's own call.
void Engine::adsAllowed() {
    // A refusal is final here: a later permission is ignored.
    if (adConsent_ == AdConsent::Refused) return;
    adConsent_ = AdConsent::Allowed;
    // The list is emptied before its steps are posted, and they keep the order in which they were
    // asked.
    for (auto& [owner, step] : std::exchange(waitingForConsent_, {})) postServiceEvent(owner, kNoAd, 0, std::move(step));
}

void Engine::adsRefused() {
    adConsent_ = AdConsent::Refused;
    waitingForConsent_.clear();
}

// One at a time, each taken out before it runs: a handler may post, destroy its ad or leave the scene.
void Engine::deliverServiceEvents() {
    for (;;) {
        if (pendingScene_) return;
        // Searched from the front after every handler, since it may have changed the list. Due
        // events go in posting order, not by time. What a handler posts carries the current frame
        // and so is passed over, which lets the loop end.
        auto it = std::find_if(serviceEvents_.begin(), serviceEvents_.end(),
                               [this](const ServiceEvent& e) { return e.postedInFrame < frameIndex_ && e.at <= now_; });
        if (it == serviceEvents_.end()) return;
        // The handler is moved out before its entry is erased, so it stays alive while it runs,
        // whatever it does to the list.
        std::function<void()> run = std::move(it->deliver);
        serviceEvents_.erase(it);
        run();
    }
}

void Engine::flushStore() {
    // A store that could not be opened for writing said so at start, once.
    if (!store_->dirty() || !store_->saving()) return;
    if (store_->flush()) {
        // Logged once per run of failures: repeated failing flushes add no more lines, and a
        // success arms the message again.
        storeFailureLogged_ = false;
    } else if (!storeFailureLogged_) {
        storeFailureLogged_ = true;
        logError("Cannot write the save: " + store_->problem().value_or("unknown problem"));
    }
}

// Draws a sketch rather than the real pictures: a block of colour for an object with a picture,
// and the names of what is visible stored with the image as text.
void Engine::writeCapture(const std::string& file) {
    if (!scene_) return;
    constexpr int W = 250, H = 500;
    std::vector<std::uint8_t> rgb(W * H * 3, 24);
    std::string visibleList;
    const ScreenRect& sr = scene_->screen();
    for (Object* o : scene_->drawOrder()) {
        if (!o->visible() || o->faded() || !scene_->onScreen(*o)) continue;
        if (o->picture().empty() && o->text().empty()) continue;
        if (!visibleList.empty()) visibleList += '\n';
        visibleList += o->name();
        // An object with only text is listed as visible but leaves no mark in the image.
        if (o->picture().empty()) continue;
        // The colour comes from the picture's name, so the same picture has the same colour in
        // every capture.
        std::uint32_t h = 2166136261u;
        for (unsigned char ch : o->picture()) h = (h ^ ch) * 16777619u;
        const std::uint8_t col[3] = {static_cast<std::uint8_t>(h), static_cast<std::uint8_t>(h >> 8),
                                     static_cast<std::uint8_t>(h >> 16)};
        const Vec3 p = o->worldPosition();
        int x0 = 0, x1 = W, y0 = 0, y1 = H;  // what takes taps fills the screen
        if (!o->takesTaps()) {
            // With a screen from x 0 and 10 wide, x 5 gives column 125 and a block over columns
            // 119 to 130. Rows count downwards while y grows upwards, hence the subtraction: y 5
            // on a screen 20 high gives row 374.
            const int cx = static_cast<int>((p.x - sr.x) / sr.width * W);
            const int cy = H - 1 - static_cast<int>((p.y - sr.y) / sr.height * H);
            // Clipped at the edges so that no write falls outside the buffer: column 2 gives a
            // block from 0 to 7.
            x0 = std::max(0, cx - 6), x1 = std::min(W, cx + 6), y0 = std::max(0, cy - 6), y1 = std::min(H, cy + 6);
        }
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                for (int k = 0; k < 3; ++k) rgb[static_cast<std::size_t>((y * W + x) * 3 + k)] = col[k];
    }
    const std::string png = encodePng(W, H, rgb, {{"Scene", scene_->name()}, {"Visible", visibleList}});
    const fs::path target = fs::path(dataPath_) / file;
    // Written beside the target and renamed afterwards, so a half-written image never stands under
    // the final name. The inner block closes the stream before the rename.
    const fs::path temp = fs::path(dataPath_) / (file + ".part");
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(png.data(), static_cast<std::streamsize>(png.size()));
        if (!out) {
            logError("Screen capture failed: cannot write " + temp.string());
            return;
        }
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    if (ec) logError("Screen capture failed: " + ec.message());
    else if (tracing()) trace("capture " + target.string());
}

}  // namespace plat::headless
