#pragma once

#include <sys/socket.h>
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "LMREngine/Utils/RPC/JsonRpc/Networking.h"

namespace Json {
namespace Rpc {

// How a request body is framed on the wire.
enum EncapsulatedFormat { RAW = 0, NETSTRING = 1 };

// The base of the JSON-RPC transports: an address, a port and, for socket transports, a socket.
// The transports live in a namespace of their own beside jsoncpp's values, under the names the
// framework calls them by; nothing of jsoncpp is hidden by it.
class Client {
public:
    Client() = default;
    Client(const std::string& address, std::uint16_t port) : address_(address), port_(port) {}
    virtual ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Opens a socket to the address and port; false when none could be opened.
    virtual bool Connect();
    // Takes received data into `data`; returns its length, 0 when there is none.
    virtual ssize_t Recv(std::string& data) = 0;
    virtual void Close();

    void SetAddress(const std::string& address) { address_ = address; }
    const std::string& GetAddress() const { return address_; }
    void SetPort(std::uint16_t port) { port_ = port; }
    std::uint16_t GetPort() const { return port_; }
    void SetEncapsulatedFormat(EncapsulatedFormat format) { format_ = format; }
    EncapsulatedFormat GetEncapsulatedFormat() const { return format_; }
    int GetSocket() const { return socket_; }

protected:
    int socket_ = -1;
    TransportProtocol protocol_ = TCP;
    sockaddr_storage sockaddr_{};
    socklen_t sockaddrlen_ = 0;
    std::string address_;
    std::uint16_t port_ = 0;
    EncapsulatedFormat format_ = RAW;
};

}  // namespace Rpc
}  // namespace Json
