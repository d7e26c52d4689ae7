#pragma once
// Routines: C++20 coroutines that a component starts and the engine resumes between frames.
//
//   plat::Routine Share() { hide(); co_await plat::nextFrame(); show(); }
//
// A routine runs at once up to its first wait, belongs to the component that started it and is
// destroyed, never resumed, when that component goes.

#include <coroutine>
#include <exception>
#include <utility>

#include "platform/types.h"

namespace plat {

struct RoutineWait {
    enum class Kind { Running, NextFrame, Seconds } kind = Kind::Running;
    double seconds = 0;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool done() const { return !handle_ || handle_.done(); }
    // Runs the routine up to its next wait; rethrows what escaped it.
    void resume() {
        handle_.promise().wait = {};
        handle_.resume();
        if (auto e = handle_.promise().error) {
            handle_.promise().error = nullptr;
            std::rethrow_exception(e);
        }
    }
    const RoutineWait& wait() const { return handle_.promise().wait; }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = wait; }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes at the next frame, never in the frame that is running.
inline detail::WaitAwaiter nextFrame() { return {{RoutineWait::Kind::NextFrame, 0}}; }
// Resumes at the first frame at or after this many seconds of game time from now.
inline detail::WaitAwaiter waitSeconds(double seconds) { return {{RoutineWait::Kind::Seconds, seconds}}; }

}  // namespace plat
