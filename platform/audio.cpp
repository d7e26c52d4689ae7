/*
 * Backs the inline parameter set: ids count up from 0, each value starts as NaN, and unknown ids
 * throw.
 */
#include "platform/audio.h"

#include <limits>
#include <string>

#include "platform/types.h"

namespace plat {

ParameterId AudioEngine::addParameter() {
    parameters_.push_back(std::numeric_limits<float>::quiet_NaN());
    return ParameterId{parameterCount_++};
}

void AudioEngine::unknownParameter(std::uint32_t id) {
    throw EngineError("audio parameter id " + std::to_string(id) + " was never given out");
}

}  // namespace plat
