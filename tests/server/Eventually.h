#pragma once
// Waits for a state another thread brings about (the server taking or
// dropping a connection, a stop beginning), looking every millisecond. The
// limit only bounds a failing test: a passing one goes on as soon as the
// state holds, however loaded the machine.
#include <chrono>
#include <thread>

template <typename Condition>
bool Eventually(Condition&& holds, std::chrono::milliseconds limit = std::chrono::seconds(30)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
