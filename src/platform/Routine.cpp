#include "platform/Routine.h"

#include "platform/Time.h"

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Routine::promise_type::WaitKind::NextFrame;
    p.suspendedFrame = Time::frameCount;
}

void Wait::await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Routine::promise_type::WaitKind::Seconds;
    p.resumeAt = Time::time + seconds;
    p.suspendedFrame = Time::frameCount;
}
