#include "platform/Routine.h"

#include <new>

#include "platform/Time.h"

namespace {
// Frames are kept by size in steps of kGrain bytes up to kGrain * kSizes; a
// larger one goes straight to the heap. Each thread keeps its own lists. The
// sanitizers' build hands every frame back, so they see each one's life.
#if defined(__SANITIZE_ADDRESS__)
#define EK_FRAMES_TO_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EK_FRAMES_TO_HEAP 1
#endif
#endif
#ifdef EK_FRAMES_TO_HEAP
constexpr bool kKeepFrames = false;
#else
constexpr bool kKeepFrames = true;
#endif
constexpr std::size_t kGrain = 64;
constexpr std::size_t kSizes = 64;

struct FreeFrames {
    void* first[kSizes] = {};
    ~FreeFrames();
};
thread_local FreeFrames tFree;
thread_local bool tFreeGone = false;  // past the thread's end: back to the heap

FreeFrames::~FreeFrames() {
    tFreeGone = true;
    for (void*& head : first)
        while (head) {
            void* next = *static_cast<void**>(head);
            ::operator delete(head);
            head = next;
        }
}

std::size_t SizeClass(std::size_t size) { return (size + kGrain - 1) / kGrain; }
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = SizeClass(size);
    if (!kKeepFrames || c >= kSizes || tFreeGone) return ::operator new(size);
    if (void* frame = tFree.first[c]) {
        tFree.first[c] = *static_cast<void**>(frame);
        return frame;
    }
    return ::operator new(c * kGrain);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = SizeClass(size);
    if (!kKeepFrames || c >= kSizes || tFreeGone) {
        ::operator delete(frame);
        return;
    }
    *static_cast<void**>(frame) = tFree.first[c];
    tFree.first[c] = frame;
}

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
