#pragma once
// Components: the game's code on scene objects, with the fields a scene binds and the operations
// that buttons and timed continuations call by name.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/object.h"
#include "platform/routine.h"
#include "platform/runtime.h"

namespace plat {

namespace headless {
class Engine;
class Scene;
}  // namespace headless

struct ClassDesc;

class Component {
public:
    virtual ~Component() = default;

    // Runs once before the scene's first frame and before any tap.
    virtual void start() {}
    // Once per frame while the object is visible; dt is the frame time in seconds. A class that does
    // not override it is not called again after its first frame (so an override never calls this one).
    virtual void update(float /*dt*/) { noStep_ = true; }
    // True when the app goes to the background, false when it returns.
    virtual void onApplicationPause(bool /*paused*/) {}

    Object& gameObject() const { return *object_; }
    Runtime& rt() const { return *runtime_; }
    const ClassDesc& classDesc() const { return *desc_; }

    void schedule(std::string_view operation, double seconds) { runtime_->schedule(*this, operation, seconds); }
    void cancelScheduled() { runtime_->cancelScheduled(*this); }
    void startRoutine(Routine r) { runtime_->startRoutine(*this, std::move(r)); }
    void whenAdsAllowed(std::function<void()> step) { runtime_->whenAdsAllowed(*this, std::move(step)); }

    // The component of class T on holder; a missing holder or component writes one error line.
    template <class T>
    T* findComponent(const Object* holder, std::string_view className) const {
        T* found = holder ? holder->getComponent<T>() : nullptr;
        if (!found)
            runtime_->logError(holder ? "No component " + std::string(className) + " on object " + holder->name()
                                      : "No object to find component " + std::string(className) + " on");
        return found;
    }

    // Runs a public operation of the component of class `className` on holder, for components this
    // one knows only by name; a missing holder or component writes one error line and runs nothing.
    bool callComponent(const Object* holder, std::string_view className, std::string_view operation);

private:
    friend class headless::Scene;
    friend class headless::Engine;
    friend class Object;
    Object* object_ = nullptr;
    Runtime* runtime_ = nullptr;
    const ClassDesc* desc_ = nullptr;
    bool started_ = false;
    bool stepped_ = false;  // its step has been called once: a class without one is known by then
    bool noStep_ = false;
    // Set once the engine or a service keeps anything for this component, so that removing one that
    // never asked for anything skips looking for its work.
    mutable bool holdsWork_ = false;
    // Some button calls it, so that its removal looks for the buttons to let go of it.
    bool buttonTarget_ = false;
};

// An operation by its exact, case-sensitive name: no argument, or one int.
struct OpDesc {
    std::string name;
    bool takesInt = false;
    std::function<void(Component&, int)> call;
};

// Values: settings the scene may give as an array of words; the class's construction values hold
// when it does not.
enum class FieldKind { Object, OptionalObject, Objects, Pictures, Values };

struct FieldDesc {
    std::string name;
    FieldKind kind = FieldKind::Object;
    std::size_t length = 0;  // arrays: the number of entries the code indexes
    std::function<void(Component&, Object*)> setObject;
    std::function<void(Component&, std::vector<Object*>)> setObjects;
    std::function<void(Component&, std::vector<std::string>)> setPictures;
    // Values: the problem with the words, or nothing when they are good; then the setter.
    std::function<std::optional<std::string>(const std::vector<std::string>&)> checkValues;
    std::function<void(Component&, const std::vector<std::string>&)> setValues;
};

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

struct ClassDesc {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> make;
    std::vector<FieldDesc> fields;
    std::unordered_map<std::string, OpDesc, NameHash, std::equal_to<>> ops;

    const OpDesc* findOp(std::string_view op) const {
        auto it = ops.find(op);
        return it == ops.end() ? nullptr : &it->second;
    }
    const FieldDesc* findField(std::string_view field) const {
        auto it = fieldIndex_.find(field);
        return it == fieldIndex_.end() ? nullptr : &fields[it->second];
    }
    // Fields are added through here, so that findField knows them.
    void addField(FieldDesc f) {
        fieldIndex_.emplace(f.name, fields.size());
        fields.push_back(std::move(f));
    }

private:
    std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> fieldIndex_;  // into fields
};

template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(ClassDesc& d) : d_(d) {}

    ClassBuilder& op(std::string name, void (T::*fn)()) {
        add({name, false, [fn](Component& c, int) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    ClassBuilder& op(std::string name, void (T::*fn)(int)) {
        add({name, true, [fn](Component& c, int v) { (static_cast<T&>(c).*fn)(v); }});
        return *this;
    }
    ClassBuilder& ref(std::string name, Object* T::*field) { return object(std::move(name), field, FieldKind::Object); }
    // A reference the scene may leave empty.
    ClassBuilder& optionalRef(std::string name, Object* T::*field) {
        return object(std::move(name), field, FieldKind::OptionalObject);
    }
    ClassBuilder& objects(std::string name, std::vector<Object*> T::*field, std::size_t length) {
        FieldDesc f = describeField(std::move(name), FieldKind::Objects, length);
        f.setObjects = [field](Component& c, std::vector<Object*> v) { static_cast<T&>(c).*field = std::move(v); };
        return push(std::move(f));
    }
    ClassBuilder& pictures(std::string name, std::vector<std::string> T::*field, std::size_t length) {
        FieldDesc f = describeField(std::move(name), FieldKind::Pictures, length);
        f.setPictures = [field](Component& c, std::vector<std::string> v) {
            static_cast<T&>(c).*field = std::move(v);
        };
        return push(std::move(f));
    }

    // A setting read from words by `parse`, which fills the value or says what is wrong.
    template <class V>
    ClassBuilder& values(std::string name, V T::*field,
                         std::optional<std::string> (*parse)(const std::vector<std::string>&, V&)) {
        FieldDesc f = describeField(std::move(name), FieldKind::Values, 0);
        f.checkValues = [parse](const std::vector<std::string>& words) {
            V scratch{};
            return parse(words, scratch);
        };
        f.setValues = [field, parse](Component& c, const std::vector<std::string>& words) {
            parse(words, static_cast<T&>(c).*field);
        };
        return push(std::move(f));
    }

private:
    static FieldDesc describeField(std::string name, FieldKind kind, std::size_t length) {
        FieldDesc f;
        f.name = std::move(name);
        f.kind = kind;
        f.length = length;
        return f;
    }
    ClassBuilder& object(std::string name, Object* T::*field, FieldKind kind) {
        FieldDesc f = describeField(std::move(name), kind, 0);
        f.setObject = [field](Component& c, Object* o) { static_cast<T&>(c).*field = o; };
        return push(std::move(f));
    }
    ClassBuilder& push(FieldDesc f) {
        if (d_.findField(f.name)) throw EngineError(d_.name + ": field " + f.name + " declared twice");
        d_.addField(std::move(f));
        return *this;
    }
    void add(OpDesc op) {
        if (d_.ops.count(op.name)) throw EngineError(d_.name + ": operation " + op.name + " declared twice");
        std::string key = op.name;
        d_.ops.emplace(std::move(key), std::move(op));
    }
    ClassDesc& d_;
};

inline bool Component::callComponent(const Object* holder, std::string_view className, std::string_view operation) {
    Component* target = nullptr;
    if (holder)
        for (const auto& c : holder->components())
            if (c->classDesc().name == className) target = c.get();
    if (!target) {
        runtime_->logError(holder ? "No component " + std::string(className) + " on object " + holder->name()
                                  : "No object to find component " + std::string(className) + " on");
        return false;
    }
    const OpDesc* op = target->classDesc().findOp(operation);
    if (!op || op->takesInt)
        throw EngineError(std::string(className) + " has no operation " + std::string(operation) + " without an argument");
    op->call(*target, 0);
    return true;
}

// Every component class the scenes may name. Each class describes itself with
// `static void describe(plat::ClassBuilder<Self>&)`.
class ComponentRegistry {
public:
    template <class T>
    void add(std::string name) {
        if (find(name)) throw EngineError("component class " + name + " registered twice");
        auto d = std::make_unique<ClassDesc>();
        d->name = std::move(name);
        d->type = typeid(T);
        d->make = [] { return std::make_unique<T>(); };
        ClassBuilder<T> b(*d);
        T::describe(b);
        classes_.push_back(std::move(d));
    }
    const ClassDesc* find(std::string_view name) const {
        for (const auto& c : classes_)
            if (c->name == name) return c.get();
        return nullptr;
    }

private:
    std::vector<std::unique_ptr<ClassDesc>> classes_;
};

}  // namespace plat
