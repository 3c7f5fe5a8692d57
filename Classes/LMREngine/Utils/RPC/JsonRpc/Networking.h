#pragma once

#include <sys/socket.h>

#include <cstdint>
#include <string>

namespace Json {
namespace Rpc {

enum TransportProtocol { TCP = 0, UDP = 1 };

// The socket layer under the JSON-RPC transports. Start-up and clean-up are hooks that other
// platforms need; here start-up always succeeds and clean-up does nothing.
namespace Networking {

bool init();
void cleanup();
// Opens a socket connected to the host and port; -1 when none can be opened. The address that
// was connected is stored in `address` and `length`.
int connect(TransportProtocol protocol, const std::string& host, std::uint16_t port,
            sockaddr_storage* address, socklen_t* length);

}  // namespace Networking

}  // namespace Rpc
}  // namespace Json
