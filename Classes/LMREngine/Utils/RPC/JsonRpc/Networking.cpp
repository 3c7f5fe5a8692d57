/*
 * Resolves a host name and opens a connected TCP or UDP socket to the first of its addresses that
 * works; the start-up and clean-up hooks have nothing to do here.
 */
#include "LMREngine/Utils/RPC/JsonRpc/Networking.h"

#include <netdb.h>
#include <unistd.h>

#include <cstring>

namespace Json {
namespace Rpc {
namespace Networking {

bool init() {
    return true;
}

void cleanup() {}

int connect(TransportProtocol protocol, const std::string& host, std::uint16_t port,
            sockaddr_storage* address, socklen_t* length) {
    addrinfo hints{};
    // Either IP version will do: a host with both an IPv6 and an IPv4 address gets each tried in
    // the resolver's order until one connects.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = protocol == UDP ? SOCK_DGRAM : SOCK_STREAM;
    addrinfo* found = nullptr;
    if (host.empty() || getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        return -1;
    }
    int fd = -1;
    for (addrinfo* entry = found; entry; entry = entry->ai_next) {
        fd = ::socket(entry->ai_family, entry->ai_socktype | SOCK_CLOEXEC, entry->ai_protocol);
        if (fd < 0) {
            continue;
        }
        if (::connect(fd, entry->ai_addr, entry->ai_addrlen) == 0) {
            if (address && length && entry->ai_addrlen <= sizeof(sockaddr_storage)) {
                std::memcpy(address, entry->ai_addr, entry->ai_addrlen);
                *length = entry->ai_addrlen;
            }
            break;
        }
        ::close(fd);
        // Back to -1, or a failure on the last address would return the number of a descriptor
        // already closed.
        fd = -1;
    }
    freeaddrinfo(found);
    return fd;
}

}  // namespace Networking
}  // namespace Rpc
}  // namespace Json
