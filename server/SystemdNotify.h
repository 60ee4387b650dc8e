#pragma once
#include <string>

namespace records {

// Tells the service manager how the server is doing when it runs as a
// Type=notify systemd service: "READY=1" once it accepts connections,
// "STOPPING=1" when a stop begins. systemd names its datagram socket in
// NOTIFY_SOCKET; started any other way, there is none and nothing is sent.
class SystemdNotify {
public:
    // Takes the socket's address out of the environment, so that no process
    // the server starts (the replay children) inherits it. Call it before any
    // thread starts: the environment is not safe to change later.
    static SystemdNotify FromEnvironment();

    bool Enabled() const { return !address_.empty(); }
    // Sends one state message; false (with the reason) when it cannot be sent.
    bool Send(const std::string& state, std::string* error = nullptr) const;

private:
    std::string address_;  // a path, or "@name" for an abstract socket
};

}  // namespace records
