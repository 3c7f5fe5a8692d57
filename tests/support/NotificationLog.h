#pragma once

#include <string>
#include <vector>

#include "LMREngine/Notifications/LMRNotificationCenter.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "engine/base/String.h"
#include "tests/support/ErrorReportText.h"

namespace testing_support {

// Records every delivery of the named notifications, in order, as "name" or "name:payload" (an
// engine string's text, a container's JSON text, an error report's JSON text without its random
// key). Header-only: the suites that use it link the framework.
class NotificationLog {
public:
    explicit NotificationLog(std::vector<std::string> names) {
        for (const std::string& name : names) {
            listeners_.push_back(new Listener(name, &entries_));
        }
    }
    ~NotificationLog() {
        for (Listener* listener : listeners_) {
            lumora::LMRNotificationCenter::sharedNotificationCenter()->removeObserver(listener,
                                                                                      listener->name);
            listener->release();
        }
    }
    NotificationLog(const NotificationLog&) = delete;
    NotificationLog& operator=(const NotificationLog&) = delete;

    const std::vector<std::string>& entries() const { return entries_; }
    void clear() { entries_.clear(); }
    // Entries equal to the text.
    int count(const std::string& entry) const {
        int found = 0;
        for (const std::string& e : entries_) found += e == entry ? 1 : 0;
        return found;
    }

private:
    struct Listener : engine::Object {
        Listener(std::string listened, std::vector<std::string>* log)
            : name(std::move(listened)), entries(log) {
            lumora::LMRNotificationCenter::sharedNotificationCenter()->addObserver(this, &Listener::heard,
                                                                                   name);
        }
        void heard(engine::Object* payload) {
            if (!payload) {
                entries->push_back(name);
            } else if (const auto* text = dynamic_cast<const engine::String*>(payload)) {
                entries->push_back(name + ":" + text->text());
            } else if (errorReportOf(payload)) {
                entries->push_back(name + ":" + errorReportJson(payload));
            } else {
                entries->push_back(name + ":" + lumora::LMRJSONParser::GetJsonString(payload));
            }
        }
        std::string name;
        std::vector<std::string>* entries;
    };

    std::vector<std::string> entries_;
    std::vector<Listener*> listeners_;
};

}  // namespace testing_support
