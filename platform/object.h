#pragma once
// A named node of a scene: what the game shows, hides, moves and fills with pictures and text.

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace plat {

namespace headless {
class Engine;
class Scene;
}  // namespace headless

class Component;
class Object;
struct OpDesc;

// What an object tells the engine that holds it; the engine traces changes and times fades from it.
class ObjectHost {
public:
    virtual ~ObjectHost() = default;
    virtual Ticks now() const = 0;
    virtual void objectChanged(const Object& object, std::string_view what, std::string_view value) = 0;
    // A change the object refuses is told as one error line.
    virtual void logError(std::string_view line) = 0;
};

// A tap target: an operation of a component, with the int argument when it takes one.
struct ButtonBinding {
    Component* target = nullptr;  // null once the object that held it is removed
    std::string operation;
    std::optional<int> argument;
    const OpDesc* op = nullptr;  // the operation found when the scene was built; null: found by name
};

class Object {
public:
    Object(std::string name, ObjectHost* host) : name_(std::move(name)), host_(host) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    const std::string& name() const { return name_; }

    // Show and hide touch the own flag only; visible means this object and every ancestor are active.
    void setActive(bool active);
    bool activeSelf() const { return active_; }
    bool visible() const { return visible_; }

    void setPicture(std::string_view picture);
    const std::string& picture() const { return picture_; }
    void setText(std::string_view utf8);
    const std::string& text() const { return text_; }

    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }
    // Keeps the local placement: the object takes its place relative to the new parent. Refused under
    // an object being removed, which goes with the children it had when it was asked to.
    void setParent(Object* parent);
    bool isAncestorOf(const Object& other) const;

    Vec3 localPosition() const { return position_; }
    void setLocalPosition(Vec3 p) {
        position_ = p;
        placed();
    }
    float localRotationZ() const { return rotationZ_; }
    void setLocalRotationZ(float degrees) {
        rotationZ_ = degrees;
        placed();
    }
    void rotateZ(float degrees) {
        rotationZ_ += degrees;
        placed();
    }
    Vec3 localScale() const { return scale_; }
    void setLocalScale(Vec3 s) {
        scale_ = s;
        placed();
    }
    // Kept until this object or an ancestor moves, turns, scales or changes parent.
    Vec3 worldPosition() const {
        if (worldDirty_) [[unlikely]]
            refreshWorldPosition();
        return world_;
    }

    // Component lookup; nullptr when the object carries none of that class.
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Scene data the engine reads for taps, motion and fades.
    bool takesTaps() const { return takesTaps_; }
    // Whether a tap-taking object drawn above `point` covers it: all of the screen without a size.
    bool coversPoint(Vec3 point) const;
    void setTakesTaps(bool v);
    const std::optional<ButtonBinding>& binding() const { return binding_; }
    void setBinding(ButtonBinding b);
    bool isButton() const { return binding_.has_value(); }
    Vec3 motion() const { return motion_; }
    // An overlay with a fade turns see-through and tap-free this long after each time it is shown.
    Ticks fadeAfter() const { return fadeAfter_; }
    void setFadeAfter(Ticks t) { fadeAfter_ = t; }
    bool faded() const;

    bool destroyPending() const { return destroyPending_; }

private:
    friend class headless::Scene;
    friend class headless::Engine;

    // Visibility follows the own flag and the parent's visibility; a change goes down the subtree.
    void updateVisibility();
    void worldMoved() {
        worldDirty_ = true;
        if (!children_.empty()) childrenMoved();
    }
    void childrenMoved();
    void placed() {
        placementKnown_ = false;
        shiftsOnly_ = false;
        worldMoved();
    }
    void learnPlacement() const;
    // Parents that only shift their children, the usual case, are passed here; the rest out of line.
    void updateWorldPosition() const {
        world_ = placedIn(parent_, position_);
        worldDirty_ = false;
    }
    // Out of line, so that reading a clean world position stays a handful of instructions.
    void refreshWorldPosition() const;
    static Vec3 placedIn(const Object* o, Vec3 p) {
        while (o && o->shiftsOnly_ && std::isfinite(p.x) && std::isfinite(p.y)) {
            // What the full step gives for these values, to the bit, without the trip through double.
            p = {p.x + o->position_.x, p.y + o->position_.y, p.z * o->scale_.z + o->position_.z};
            o = o->parent_;
        }
        return o ? placeThrough(o, p) : p;
    }
    // A step of its motion: the new place and the world position that follows from it.
    void move(Vec3 by) {
        const Vec3 p{position_.x + by.x, position_.y + by.y, position_.z + by.z};
        position_ = p;
        placed();
        world_ = placedIn(parent_, p);
        worldDirty_ = false;
    }
    // The point p of the space of o's child in world space.
    static Vec3 placeThrough(const Object* o, Vec3 p);

    std::string name_;
    ObjectHost* host_;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    // What every frame reads of a moving object comes first.
    bool active_ = true;
    bool visible_ = true;
    bool destroyPending_ = false;
    Vec3 motion_{};
    Vec3 position_{};
    float rotationZ_ = 0;
    Vec3 scale_{1, 1, 1};
    // How the object places its children, worked out when a child's world position first needs it.
    mutable double turnCos_ = 1, turnSin_ = 0;
    // Known to have no scale on x and y and no turn: children are only moved. False until worked out.
    mutable bool shiftsOnly_ = false;
    mutable bool placementKnown_ = false;
    mutable Vec3 world_{};
    mutable bool worldDirty_ = true;
    bool takesTaps_ = false;
    float width_ = 0, height_ = 0;
    std::optional<ButtonBinding> binding_;
    std::string picture_;
    std::string text_;
    Ticks fadeAfter_ = 0;
    Ticks shownAt_ = 0;
    // Kept by the headless scene that holds the object.
    headless::Scene* scene_ = nullptr;
    bool isTemplate_ = false;
    bool named_ = false;         // the scene finds it by its name
    std::size_t slot_ = 0;       // where the scene keeps it
    std::size_t drawIndex_ = 0;  // its place in the scene's draw order, while that is current
};

}  // namespace plat
