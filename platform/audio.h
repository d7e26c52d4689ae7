#pragma once
// The interactive audio engine: named events posted on an object, named global parameters.

#include <string_view>

namespace plat {

class Object;

class AudioEngine {
public:
    virtual ~AudioEngine() = default;
    virtual void postEvent(std::string_view event, const Object& on) = 0;
    virtual void setGlobalParameter(std::string_view parameter, float value) = 0;
};

}  // namespace plat
