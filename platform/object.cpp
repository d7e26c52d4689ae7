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
    if (active) shownAt_ = host_ ? host_->now() : 0;
    if (host_) host_->objectChanged(*this, active ? "show" : "hide", {});
}

bool Object::visible() const {
    for (const Object* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return true;
}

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
    if (parent == parent_ || parent == this || (parent && isAncestorOf(*parent))) return;
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (host_) host_->objectChanged(*this, "parent", parent_ ? parent_->name_ : std::string_view{});
}

bool Object::isAncestorOf(const Object& other) const {
    for (const Object* o = other.parent_; o; o = o->parent_)
        if (o == this) return true;
    return false;
}

Vec3 Object::worldPosition() const {
    Vec3 p = position_;
    for (const Object* o = parent_; o; o = o->parent_) {
        // Into the parent's space: scale, then turn about z, then move.
        const double a = static_cast<double>(o->rotationZ_) * std::numbers::pi / 180.0;
        const double sx = static_cast<double>(p.x) * o->scale_.x, sy = static_cast<double>(p.y) * o->scale_.y;
        const double c = std::cos(a), s = std::sin(a);
        p = {static_cast<float>(sx * c - sy * s) + o->position_.x, static_cast<float>(sx * s + sy * c) + o->position_.y,
             p.z * o->scale_.z + o->position_.z};
    }
    return p;
}

}  // namespace plat
