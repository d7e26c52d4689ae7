#pragma once
// Plain value types shared by the game code and every engine behind it.

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace plat {

// Game time in integer microseconds, so that moments reached along different paths compare equal.
using Ticks = std::int64_t;
inline constexpr Ticks kTicksPerSecond = 1'000'000;

inline Ticks secondsToTicks(double seconds) {
    return static_cast<Ticks>(std::llround(seconds * static_cast<double>(kTicksPerSecond)));
}
inline double ticksToSeconds(Ticks t) { return static_cast<double>(t) / static_cast<double>(kTicksPerSecond); }

struct Vec3 {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const Vec3&, const Vec3&) = default;
};

// The values the game tests; every other language is English to it.
enum class SystemLanguage : int { English = 10, Japanese = 22, Korean = 23 };

enum class LogLevel { Normal, Error };

enum class Reachability { NotReachable, ViaCarrierDataNetwork, ViaLocalAreaNetwork };

// A fault of the game code or the scene data that the engine refuses to paper over.
class EngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace plat
