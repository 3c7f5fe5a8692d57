/*
 * Carries one JSON-RPC body to the server and brings the outcome back as a notification. The
 * static entry point refuses a name already in flight, then starts a connection object whose
 * detached worker sends the body, joins the reply chunks and posts either the text or a status
 * word. Reply and status travel under the same name, so the receiver has to tell them apart. The
 * connection object lives until the worker's last step releases it.
 */
#include "LMREngine/Utils/RPC/LMRDataConnection.h"

#include <thread>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRString.h"
#include "LMREngine/Utils/Network/NetworkSettings.h"
#include "LMREngine/Utils/RPC/JSONRPCClient.h"
#include "LMREngine/Utils/RPC/JsonRpc/HttpClient.h"
#include "LMREngine/Utils/RPC/LMRDataConnectionContainer.h"
#include "engine/platform/BackgroundWork.h"
#include "engine/platform/Log.h"

namespace lumora {

namespace {
constexpr const char* kTag = "LMRDataConnection";
}

void LMRDataConnection::SendDataToServer(const std::string& url, const std::string& body,
                                         const std::string& name) {
    LMRDataConnectionContainer* inFlight = LMRDataConnectionContainer::sharedLMRDataConnections();
    if (inFlight->CheckCurrentLMRDataConnections(name)) {
        // Callers rely on no duplicate being sent; the log shows that one was asked for.
        engine::log(engine::LogPriority::Warn, kTag, "Call dropped, %s is still in flight", name.c_str());
        return;
    }
    // libcurl's global set-up must not race the worker's first handle.
    NetworkSettings::initialiseLibrary();
    auto* connection = new LMRDataConnection(url);
    connection->SendData(body, name);
    // Marking the name after the start loses nothing: the in-flight list is used on the GL thread
    // only, so a quick reply cannot clear the name before this line has set it.
    inFlight->SetCurrentLMRDataConnections(name);
}

void LMRDataConnection::SendData(const std::string& body, const std::string& name) {
    engine::log(engine::LogPriority::Debug, kTag, "Notification Received : %s", name.c_str());
    engine::log(engine::LogPriority::Debug, kTag, "STARTING THREAD FROM GAME");
    // Must come before the thread starts: the worker reads the name without a lock.
    setNotificationToBeFired(name);
    // The body is copied because the caller's string may be gone before the worker runs. The
    // ticket is created here on the calling thread, not inside the worker, so it exists before
    // SendData returns.
    std::thread([this, body, ticket = engine::BackgroundWork::Ticket()]() mutable {
        MethodForThread(body);
        ticket.done();
        // Has to stay last, since the release may delete the object that the lambda's `this`
        // points to.
        DistroyLMRDataConnection();
    }).detach();
}

void LMRDataConnection::MethodForThread(const std::string& body) {
    if (!Json::Rpc::Networking::init()) {
        engine::log(engine::LogPriority::Error, kTag, "Networking initialization: failed");
        postNotification(notificationName_, kDCNoNetwork);
        return;
    }
    engine::log(engine::LogPriority::Debug, kTag, "Sending Request: %s", notificationName_.c_str());
    Json::Rpc::HttpClient client(serverURL_);
    // Non-zero covers an empty address as well as libcurl's errors, so a transfer that timed out
    // is posted as a send error too. An HTTP error status gives 0, and its page goes on as an
    // ordinary reply.
    if (client.Send(body) != 0) {
        engine::log(engine::LogPriority::Error, kTag, "Error: %s", notificationName_.c_str());
        postNotification(notificationName_, kDCSendError);
        client.Close();
        return;
    }
    std::string reply;
    std::string chunk;
    // Recv hands out the oldest chunk first, so appending restores the reply: `{"result"` and then
    // `:1}` become `{"result":1}`.
    while (client.Recv(chunk) > 0) {
        setGotData(true);
        reply += chunk;
        chunk.clear();
    }
    if (!reply.empty()) {
        postNotification(notificationName_, reply);
    } else {
        postNotification(notificationName_, kDCResponseError);
        engine::log(engine::LogPriority::Error, kTag, "Error: while receiving data! %s",
                    notificationName_.c_str());
    }
    client.Close();
}

void LMRDataConnection::postNotification(const std::string& name, const std::string& text) {
    auto* string = new LMRString(text);
    LMRNotificationCenter::sharedNotificationCenter()->postNotification(name, string, false);
    string->release();
}

void LMRDataConnection::DistroyLMRDataConnection() {
    Json::Rpc::Networking::cleanup();
    release();
}

bool LMRDataConnection::getGotData() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return gotData_;
}

void LMRDataConnection::setGotData(bool gotData) {
    std::lock_guard<std::mutex> lock(mutex_);
    gotData_ = gotData;
}

void LMRDataConnection::setTimeOutRequest() {
    if (!getGotData()) {
        postNotification(notificationName_, kDCResponseTimeOut);
        engine::log(engine::LogPriority::Error, kTag, "Error: %s", notificationName_.c_str());
    }
}

}  // namespace lumora
