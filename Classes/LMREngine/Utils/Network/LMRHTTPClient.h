#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Object.h"

namespace lumora {

// libcurl's write callback of the one-shot client: appends the bytes to the reply text, a
// std::string.
size_t writefunc(char* data, size_t size, size_t count, void* text);

// One HTTP POST of a text body on its own detached worker, answered by a notification under a name
// the caller chooses: an engine string holding the reply text (up to a NUL byte, whatever the HTTP
// status, unless the caller asks for success only) or "ERROR" when the transfer fails. The worker
// owns everything it uses, so the object may go at any time; it records what was asked.
class LMRHTTPClient : public engine::Object {
public:
    static constexpr int kConnectTimeoutSeconds = 20;
    static constexpr int kTransferTimeoutSeconds = 90;

    enum class Replies {
        AnyStatus,    // the reply text whatever the status
        SuccessOnly,  // "ERROR" for a status other than 2xx too, so an error page is no answer
    };

    // GL thread. Starts the request at once; the object belongs to the current frame.
    static LMRHTTPClient* SendDataToServer(const std::string& url, const std::string& userAgent,
                                           const std::string& body, const std::string& notificationName,
                                           Replies replies = Replies::AnyStatus);
    static LMRHTTPClient* SendDataToServer(const std::string& url, const std::string& body,
                                           const std::string& notificationName,
                                           Replies replies = Replies::AnyStatus);

    // Starts the request on a new detached worker and returns without waiting. An empty user
    // agent sends no User-Agent header.
    LMRHTTPClient(const std::string& url, const std::string& userAgent, const std::string& body,
                  const std::string& notificationName, Replies replies = Replies::AnyStatus);

    // The transfer, on the worker: posts exactly once. Returns 0.
    static int MethodForThread(const std::string& url, const std::string& userAgent, const std::string& body,
                               const std::string& notificationName, Replies replies = Replies::AnyStatus);

    const std::string& url() const { return url_; }
    const std::string& userAgent() const { return userAgent_; }
    const std::string& notificationName() const { return notificationName_; }

private:
    std::string url_;
    std::string userAgent_;
    std::string notificationName_;
};

}  // namespace lumora
