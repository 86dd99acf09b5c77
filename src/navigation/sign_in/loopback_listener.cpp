#include "navigation/sign_in/loopback_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace tovaru {

std::optional<LoopbackListener> open_loopback_listener() {
    // Close-on-exec: opening the browser may fork and exec it, and it must
    // not inherit the listener (it would keep the port alive, and could
    // accept the callback meant for us).
    UniqueFd socket(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket) return std::nullopt;

    int reuse = 1;
    if (::setsockopt(socket.get(), SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse) != 0) return std::nullopt;

    // Loopback only: the callback comes from the browser on this machine and
    // nothing elsewhere on the network may reach the receiver.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return std::nullopt;
    if (::listen(socket.get(), 128) != 0) return std::nullopt;

    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    if (::getsockname(socket.get(), reinterpret_cast<sockaddr*>(&bound), &length) != 0) return std::nullopt;
    std::uint16_t port = ntohs(bound.sin_port);
    if (port == 0) return std::nullopt;
    return LoopbackListener{std::move(socket), port};
}

}  // namespace tovaru
