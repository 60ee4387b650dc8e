/*
 * Sends state messages to the service manager as single datagrams on a Unix socket.
 * FromEnvironment takes the address once, and Send opens a socket of its own for each message, so
 * no connection is kept between calls.
 */
#include "SystemdNotify.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace records {

SystemdNotify SystemdNotify::FromEnvironment() {
    SystemdNotify notify;
    // The address must be taken before the variable is removed. Child processes then do not
    // inherit it, and a second call finds none.
    if (const char* address = std::getenv("NOTIFY_SOCKET"); address && *address) notify.address_ = address;
    ::unsetenv("NOTIFY_SOCKET");
    return notify;
}

bool SystemdNotify::Send(const std::string& state, std::string* error) const {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (address_.empty()) return fail("no NOTIFY_SOCKET");
    sockaddr_un to{};
    to.sun_family = AF_UNIX;
    if (address_.size() >= sizeof(to.sun_path)) return fail("NOTIFY_SOCKET is too long");
    if (address_[0] != '/' && address_[0] != '@') return fail("NOTIFY_SOCKET is neither a path nor @name");
    std::memcpy(to.sun_path, address_.data(), address_.size());
    // An abstract socket's name starts with a zero byte where the '@' stands.
    if (address_[0] == '@') to.sun_path[0] = '\0';
    // The length ends at the name's last byte, because trailing zeros would count as part of an
    // abstract name: "@abc" gives four bytes after the family field.
    const socklen_t length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address_.size());
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return fail(std::string("socket: ") + std::strerror(errno));
    const ssize_t sent =
        ::sendto(fd, state.data(), state.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), length);
    // close may overwrite errno, so sendto's value is kept for the message.
    const int saved = errno;
    ::close(fd);
    if (sent < 0) return fail("cannot reach " + address_ + ": " + std::strerror(saved));
    if (static_cast<std::size_t>(sent) != state.size()) return fail("the message to " + address_ + " was cut");
    return true;
}

}  // namespace records
