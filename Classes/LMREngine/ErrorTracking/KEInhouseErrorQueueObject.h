#pragma once

#include <string>

#include "engine/base/Dictionary.h"
#include "engine/base/Object.h"

namespace lumora {
class LMRHTTPClient;
}

namespace kestrane {

// One queued error report: its dictionary of framework strings (texts held escaped) and the request
// that carries it once sending has started.
class KEInhouseErrorQueueObject : public engine::Object {
public:
    // Retains the report.
    explicit KEInhouseErrorQueueObject(engine::Dictionary* params);
    ~KEInhouseErrorQueueObject() override;

    // Each setter retains the new object and releases the old one; the object already held changes
    // nothing.
    virtual engine::Dictionary* getParams() const { return params_; }
    virtual void setParams(engine::Dictionary* params);
    virtual lumora::LMRHTTPClient* getPostDataConnection() const { return connection_; }
    virtual void setPostDataConnection(lumora::LMRHTTPClient* connection);

    // Adds "app_id", "user_id", "version" and "platform" to the report and posts its form body to
    // the url, answered under "KEInhouseErrorEvents::ErrorTrackingCalled" ("ERROR" for a transport
    // failure or a status other than 2xx).
    void CallToServer(const std::string& url, const std::string& appId, const std::string& userId,
                      const std::string& platform, const std::string& version, const std::string& userAgent);
    // The form body of a report: each key "=" its raw text (the held form undone), both
    // percent-encoded, joined by "&" in the report's key order; empty for no report.
    static std::string GetAsURLParam(const engine::Dictionary* params);

private:
    engine::Dictionary* params_ = nullptr;
    lumora::LMRHTTPClient* connection_ = nullptr;
};

}  // namespace kestrane
