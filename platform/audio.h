#pragma once
// The interactive audio engine: named events posted on an object, named global parameters.
//
// Names are resolved to ids once, as audio middleware does; posting and setting by id costs no lookup.
// The by-name calls resolve and then do the same.

#include <cstdint>
#include <string_view>
#include <vector>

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

    // A constant-time store of the value the engine plays: every set lands, and the engine is told
    // when the value differs from the one before (a parameter never set differs from every value).
    void setGlobalParameter(ParameterId parameter, float value) {
        const auto id = static_cast<std::uint32_t>(parameter);
        if (id >= parameterCount_) [[unlikely]]
            unknownParameter(id);
        ++parameterSends_;
        float& last = parameters_[id];
        if (last == value) return;  // NaN until the first set, and NaN equals nothing
        last = value;
        parameterChanged(id, value);
    }

    void postEvent(std::string_view event, const Object& on) { postEvent(eventId(event), on); }
    void setGlobalParameter(std::string_view parameter, float value) {
        setGlobalParameter(parameterId(parameter), value);
    }

    // Every set so far, the same value again included.
    std::uint64_t parameterSends() const { return parameterSends_; }

protected:
    // The next id's place; an engine's parameterId calls it once for each id it gives out, in order.
    ParameterId addParameter();
    float lastValue(std::uint32_t id) const { return parameters_[id]; }
    virtual void parameterChanged(std::uint32_t id, float value) = 0;

private:
    [[noreturn]] static void unknownParameter(std::uint32_t id);
    std::vector<float> parameters_;  // by id
    std::uint32_t parameterCount_ = 0;  // its size, compared with at every set
    std::uint64_t parameterSends_ = 0;
};

}  // namespace plat
