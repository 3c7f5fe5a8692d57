/*
 * Opens and closes the transport's socket, where -1 in socket_ means that none is held.
 */
#include "LMREngine/Utils/RPC/JsonRpc/Client.h"

#include <unistd.h>

namespace Json {
namespace Rpc {

Client::~Client() {
    if (socket_ != -1) {
        ::close(socket_);
    }
}

bool Client::Connect() {
    // Releases an earlier socket, whose descriptor the assignment below would lose.
    Close();
    socket_ = Networking::connect(protocol_, address_, port_, &sockaddr_, &sockaddrlen_);
    return socket_ != -1;
}

void Client::Close() {
    if (socket_ != -1) {
        ::close(socket_);
        socket_ = -1;
    }
}

}  // namespace Rpc
}  // namespace Json
