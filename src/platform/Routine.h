#pragma once
#include "platform/Coroutine.h"
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

// A timed routine: a C++20 coroutine that the scene resumes between frames.
// Creating one runs nothing; Component::StartRoutine runs its first step at
// once, inside the call.
class Routine {
public:
    struct promise_type {
        enum class WaitKind { None, NextFrame, Seconds };
        WaitKind wait = WaitKind::None;
        double resumeAt = 0;             // for Seconds: game time to reach
        std::uint64_t suspendedFrame = 0;
        std::exception_ptr error;

        // Frames come from lists of freed frames of their size, so starting a
        // routine like one that ended allocates nothing.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    explicit operator bool() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// co_await NextFrame(): resume at the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await Wait(s): resume at the first frame whose time has reached now + s.
struct Wait {
    float seconds;
    explicit Wait(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
