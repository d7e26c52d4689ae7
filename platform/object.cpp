/*
 * Keeps each object's visibility and world position in step with its place in the parent tree, and
 * tells the host, if there is one, what changed. Visibility is pushed down the subtree at once,
 * while world positions are only marked stale and worked out on the next read by walking up the
 * parents. Setters that report to the host return early on an unchanged value, so it hears of real
 * changes only.
 */
#include "platform/object.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/component.h"

namespace plat {

Object::~Object() = default;

void Object::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    updateVisibility();
    // Set before the host is told, so faded() asked from within objectChanged counts from this
    // showing.
    if (active) shownAt_ = host_ ? host_->now() : 0;
    if (host_) host_->objectChanged(*this, active ? "show" : "hide", {});
}

void Object::updateVisibility() {
    const bool v = active_ && (!parent_ || parent_->visible_);
    // Below here visibility depends on this object only through visible_, so an unchanged value
    // ends the walk.
    if (v == visible_) return;
    visible_ = v;
    for (Object* c : children_) c->updateVisibility();
}

void Object::setTakesTaps(bool v) {
    if (takesTaps_ == v) return;
    takesTaps_ = v;
    if (host_) host_->objectChanged(*this, "taps", {});
}

// The size is used unscaled and unturned, with half-open edges: width 100 centred on x = 50 covers
// 0 up to but not including 100.
bool Object::coversPoint(Vec3 point) const {
    if (width_ <= 0 || height_ <= 0) return true;
    const Vec3 c = worldPosition();
    return point.x >= c.x - width_ / 2 && point.x < c.x + width_ / 2 && point.y >= c.y - height_ / 2 &&
           point.y < c.y + height_ / 2;
}

bool Object::faded() const {
    return fadeAfter_ > 0 && active_ && host_ && host_->now() - shownAt_ >= fadeAfter_;
}

void Object::setPicture(std::string_view picture) {
    if (picture_ == picture) return;
    picture_ = picture;
    if (host_) host_->objectChanged(*this, "picture", picture_);
}

void Object::setText(std::string_view utf8) {
    if (text_ == utf8) return;
    text_ = utf8;
    if (host_) host_->objectChanged(*this, "text", text_);
}

void Object::setParent(Object* parent) {
    // Null is allowed and makes the object a root. A parent from its own subtree is turned away,
    // since a cycle would make the walks along parent_ endless.
    if (parent == parent_ || parent == this || (parent && isAncestorOf(*parent))) return;
    if (parent && parent->destroyPending_ && !destroyPending_) {
        if (host_) host_->logError("Refused to put " + name_ + " under " + parent->name_ + ", which is being removed");
        return;
    }
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    updateVisibility();
    worldMoved();
    if (host_) host_->objectChanged(*this, "parent", parent_ ? parent_->name_ : std::string_view{});
}

void Object::setBinding(ButtonBinding b) {
    if (b.target) b.target->buttonTarget_ = true;
    binding_ = std::move(b);
}

bool Object::isAncestorOf(const Object& other) const {
    for (const Object* o = other.parent_; o; o = o->parent_)
        if (o == this) return true;
    return false;
}

// A world position is worked out without its ancestors' own, so a clean one may sit below a dirty
// ancestor: the whole subtree is marked.
void Object::childrenMoved() {
    for (Object* c : children_) c->worldMoved();
}

void Object::learnPlacement() const {
    // No turn needs no trigonometry: cos(±0) is 1 and sin(±0) is ±0, exactly.
    if (rotationZ_ == 0) {
        turnCos_ = 1;
        turnSin_ = static_cast<double>(rotationZ_);
    } else {
        const double a = static_cast<double>(rotationZ_) * std::numbers::pi / 180.0;
        turnCos_ = std::cos(a);
        turnSin_ = std::sin(a);
    }
    // A shift of -0 could turn a zero's sign where the full step would not.
    const auto plainShift = [](float v) { return v != 0 || !std::signbit(v); };
    shiftsOnly_ = scale_.x == 1 && scale_.y == 1 && rotationZ_ == 0 && plainShift(position_.x) && plainShift(position_.y);
    placementKnown_ = true;
}

void Object::refreshWorldPosition() const { updateWorldPosition(); }

Vec3 Object::placeThrough(const Object* o, Vec3 p) {
    for (; o; o = o->parent_) {
        if (!o->placementKnown_) o->learnPlacement();
        // An infinite coordinate takes the full step, where infinity times a zero sine gives NaN;
        // plain addition would not.
        if (o->shiftsOnly_ && std::isfinite(p.x) && std::isfinite(p.y)) {
            p = {p.x + o->position_.x, p.y + o->position_.y, p.z * o->scale_.z + o->position_.z};
            continue;
        }
        // Into the parent's space: scale, then turn about z, then move.
        const double sx = static_cast<double>(p.x) * o->scale_.x, sy = static_cast<double>(p.y) * o->scale_.y;
        // With scale 2, a turn of 90 degrees and position (10, 0), the point (1, 0) becomes (2,
        // 0), then about (0, 2), then (10, 2).
        const double c = o->turnCos_, s = o->turnSin_;
        p = {static_cast<float>(sx * c - sy * s) + o->position_.x, static_cast<float>(sx * s + sy * c) + o->position_.y,
             p.z * o->scale_.z + o->position_.z};
    }
    return p;
}

}  // namespace plat
