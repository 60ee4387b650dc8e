/*
 * Hands one answer from any thread to a connection, with one mutex held over both the flags and
 * the suspend or resume call, so no answer can slip in between finding none and suspending.
 */
#include "PendingReply.h"

namespace records {

bool PendingReply::Deliver(ServerResponse response) {
    std::lock_guard lock(mutex_);
    // delivered_ stays set after the answer is taken, so a second one is still refused.
    if (delivered_ || abandoned_) return false;
    delivered_ = true;
    response_ = std::move(response);
    // Under the lock: the connection cannot end between the check and this.
    if (suspended_) MHD_resume_connection(connection_);
    return true;
}

std::optional<ServerResponse> PendingReply::TakeOrSuspend() {
    std::lock_guard lock(mutex_);
    if (response_) {
        suspended_ = false;
        std::optional<ServerResponse> taken = std::move(response_);
        response_.reset();
        return taken;
    }
    if (!suspended_) {
        suspended_ = true;
        MHD_suspend_connection(connection_);
    }
    return std::nullopt;
}

void PendingReply::Abandon() {
    std::lock_guard lock(mutex_);
    abandoned_ = true;
    suspended_ = false;
}

}  // namespace records
