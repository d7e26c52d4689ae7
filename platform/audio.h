#pragma once
// The interactive audio engine: named events posted on an object, named global parameters.
//
// Names are resolved to ids once, as audio middleware does; posting and setting by id costs no lookup.
// The by-name calls resolve and then do the same.

#include <cstdint>
#include <string_view>

namespace plat {

class Object;

enum class EventId : std::uint32_t {};
enum class ParameterId : std::uint32_t {};

class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    // The same name gives the same id for the life of the engine.
    virtual EventId eventId(std::string_view event) = 0;
    virtual ParameterId parameterId(std::string_view parameter) = 0;

    virtual void postEvent(EventId event, const Object& on) = 0;
    virtual void setGlobalParameter(ParameterId parameter, float value) = 0;

    void postEvent(std::string_view event, const Object& on) { postEvent(eventId(event), on); }
    void setGlobalParameter(std::string_view parameter, float value) {
        setGlobalParameter(parameterId(parameter), value);
    }
};

}  // namespace plat
