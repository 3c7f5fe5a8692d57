#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/java/JavaPart.h"
#include "studio/services/analytics/AnalyticsClientFactory.h"
#include "studio/services/analytics/KestraneAnalyticsManager.h"

namespace testing_support {

// Every call the studio analytics manager's clients receive, one line each in the order made:
// recording stand-ins take the in-house client's and the event tracker's places, and a Java part in
// front of the installed one notes what reaches the vendors' and the social network's Java classes
// before passing it on. Lines read "client Operation texts|joined|by|bars":
//
//     inhouse Track economy|sink_coins|spin|1500|FRUIT||1000|5|3
//     kontagent LogEvent main|economy|sink|sink_coins|spin||1500|
//     tracker TrackCoinSink 1500
//     flurry LogRevenueEvent coins_1|0.99
//     adjust TrackRevenue 99
//     social FbLogEvent fb_mobile_level_achieved|0|fb_level=8
//
// The Kontagent adapters are keyed "main" and "ab" (the first text of their lines), Flurry
// "flurry-key", Adjust "adjust-token". Made in a test's set-up, with stored settings available.
class AnalyticsRecording {
public:
    struct Options {
        bool allClients = true;  // false: the manager starts without clients (the game's launch makes them)
    };

    AnalyticsRecording() : AnalyticsRecording(Options{}) {}
    explicit AnalyticsRecording(Options options) : lines_(std::make_shared<Record>()) {
        manager()->ResetForTesting();
        kestrane::KestraneAnalyticsManager::SetClientFactory(std::make_shared<Factory>(lines_));
        java_ = std::make_shared<Java>(lines_, engine::JavaPart::backend());
        engine::JavaPart::setBackend(java_);
        if (options.allClients) {
            makeEveryClient();
        }
    }
    ~AnalyticsRecording() {
        manager()->ResetForTesting();
        kestrane::KestraneAnalyticsManager::SetClientFactory(nullptr);
        if (engine::JavaPart::backend() == java_) {
            engine::JavaPart::setBackend(java_->next);
        }
    }
    AnalyticsRecording(const AnalyticsRecording&) = delete;
    AnalyticsRecording& operator=(const AnalyticsRecording&) = delete;

    // Each client made as the facade's start-up makes it, keyed, with the currency names set.
    void makeEveryClient() {
        kestrane::KestraneAnalyticsManager* m = manager();
        m->InitializeKontagent(1);
        m->InitializeKontagentABUser(1);
        m->InitializeAAM("app", 1, "1.0", 30);
        m->InitializeInHouseAnalytics("app", 1, "https://tracker.invalid/tpc-tracker.php");
        m->InitializeAdjust("adjust-token", 1);
        m->InitializeFlurry("flurry-key");
        m->InitializeFBAnalytics("app");
        m->SetInGameCurrencyNames("coins", "tokens");
        m->ReinitializeKontagent("main", 0);
        m->ReinitializeKontagentABUser("ab", 0);
        clear();
    }

    const std::vector<std::string>& lines() const { return lines_->lines; }
    // Runs as each line is added (to note what else held at that moment); empty removes it.
    void setListener(std::function<void(const std::string&)> listener) {
        lines_->listener = std::move(listener);
    }
    // The lines that start with the prefix ("inhouse Track economy|sink_coins|"), in order.
    std::vector<std::string> linesOf(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& line : lines_->lines) {
            if (line.compare(0, prefix.size(), prefix) == 0)
                found.push_back(line);
        }
        return found;
    }
    // What follows the prefix on each such line.
    std::vector<std::string> textsAfter(const std::string& prefix) const {
        std::vector<std::string> texts;
        for (const std::string& line : linesOf(prefix)) texts.push_back(line.substr(prefix.size()));
        return texts;
    }
    // The in-house events of a category and action ("economy|source_coins"): for each, the next
    // `count` texts after them, joined by bars (label, value 1, ...).
    std::vector<std::string> inHouse(const std::string& categoryAndAction, std::size_t count) const {
        std::vector<std::string> found;
        for (const std::string& rest : textsAfter("inhouse Track " + categoryAndAction + "|")) {
            std::string kept;
            std::size_t start = 0;
            for (std::size_t i = 0; i < count; ++i) {
                const std::size_t bar = rest.find('|', start);
                kept += (i ? "|" : "") +
                        rest.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
                if (bar == std::string::npos)
                    break;
                start = bar + 1;
            }
            found.push_back(kept);
        }
        return found;
    }
    void clear() { lines_->clear(); }

    static kestrane::KestraneAnalyticsManager* manager() {
        return kestrane::KestraneAnalyticsManager::GetInstance();
    }

    static std::string joined(const std::vector<std::string>& texts) {
        std::string line;
        for (std::size_t i = 0; i < texts.size(); ++i) line += (i ? "|" : "") + texts[i];
        return line;
    }

private:
    // The lines, with the listener that hears each as it is added.
    struct Record {
        std::vector<std::string> lines;
        std::function<void(const std::string&)> listener;
        void push_back(std::string line) {
            lines.push_back(std::move(line));
            if (listener)
                listener(lines.back());
        }
        void clear() { lines.clear(); }
    };
    using Lines = std::shared_ptr<Record>;

    // What both recording clients keep and answer alike, whichever client they stand in for: the
    // shared lines under their client's name, a user id and a session flag.
    template <typename Client>
    class Noting : public Client {
    public:
        std::string GetUserId() const override { return userId_; }
        void SetUserID(const std::string& userId) override {
            userId_ = userId;
            note("SetUserID", {userId});
        }
        bool GetSessionStarted() const override { return started_; }
        void StartSession() override {
            started_ = true;
            note("StartSession", {});
        }

    protected:
        Noting(const char* client, Lines lines) : client_(client), lines_(std::move(lines)) {}
        void note(const char* operation, const std::vector<std::string>& texts) {
            lines_->push_back(client_ + " " + operation + (texts.empty() ? "" : " " + joined(texts)));
        }
        std::string client_;
        Lines lines_;
        std::string userId_;
        bool started_ = false;
    };

    class InHouse : public Noting<kestrane::InHouseEventsClient> {
    public:
        explicit InHouse(Lines lines) : Noting("inhouse", std::move(lines)) {}
        void Initialize(const std::string& appId, const std::string& userId, const std::string& platform,
                        const std::string& url, const std::string& version) override {
            userId_ = userId;
            note("Initialize", {appId, userId, platform, url, version});
        }
        void setVersion(const std::string& version) override { note("setVersion", {version}); }
        void StopSession() override {
            started_ = false;
            note("StopSession", {});
        }
        void TrackInhouseAnalytics(const std::string& category, const std::string& action,
                                   const std::string& label, const std::string& value1,
                                   const std::string& value2, const std::string& value3,
                                   const std::string& coins, const std::string& xp,
                                   const std::string& other) override {
            note("Track", {category, action, label, value1, value2, value3, coins, xp, other});
        }
    };

    class Tracker : public Noting<kestrane::EventTrackerClient> {
    public:
        explicit Tracker(Lines lines) : Noting("tracker", std::move(lines)) {}
        void Initialize(const std::string& appId, const std::string& platform, const std::string& userId,
                        const std::string& version, int interval) override {
            userId_ = userId;
            note("Initialize", {appId, platform, userId, version, std::to_string(interval)});
        }
        void TrackStandardEvent(const std::string& name) override { note("TrackStandardEvent", {name}); }
        void TrackLevelUp(int first, int second, int third) override {
            note("TrackLevelUp", {std::to_string(first), std::to_string(second), std::to_string(third)});
        }
        void TrackLoadingStart() override { note("TrackLoadingStart", {}); }
        void TrackLoadingComplete() override { note("TrackLoadingComplete", {}); }
        void TrackActivityStart(const std::string& name, const std::string& text2,
                                const std::string& text3) override {
            note("TrackActivityStart", {name, text2, text3});
        }
        void TrackActivityEnd(const std::string& name, long duration, const std::string& text3) override {
            note("TrackActivityEnd", {name, std::to_string(duration), text3});
        }
        void TrackPurchase(const std::string& detail, const std::string& price) override {
            note("TrackPurchase", {detail, price});
        }
        void TrackCoinSource(std::int64_t amount) override {
            note("TrackCoinSource", {std::to_string(amount)});
        }
        void TrackCoinSink(std::int64_t amount) override { note("TrackCoinSink", {std::to_string(amount)}); }
        void TrackSecondarySource(std::int64_t amount) override {
            note("TrackSecondarySource", {std::to_string(amount)});
        }
        void TrackSecondarySink(std::int64_t amount) override {
            note("TrackSecondarySink", {std::to_string(amount)});
        }
    };

    class Factory : public kestrane::AnalyticsClientFactory {
    public:
        explicit Factory(Lines lines) : lines_(std::move(lines)) {}
        std::shared_ptr<kestrane::InHouseEventsClient> makeInHouseClient() override {
            return std::make_shared<InHouse>(lines_);
        }
        std::shared_ptr<kestrane::EventTrackerClient> makeEventTracker() override {
            return std::make_shared<Tracker>(lines_);
        }

    private:
        Lines lines_;
    };

    // Notes the calls into the vendors' and the social network's app-event methods, then lets the
    // Java part behind it answer (a missing one answers nothing, as a missing class does).
    class Java : public engine::JavaBackend {
    public:
        Java(Lines lines, std::shared_ptr<engine::JavaBackend> behind)
            : next(std::move(behind)), lines_(std::move(lines)) {}

        std::optional<engine::JavaValue> callStatic(
            const std::string& classPath, const std::string& method, const std::string& signature,
            const std::vector<engine::JavaValue>& arguments) override {
            const char* client = clientOf(classPath, method);
            if (client != nullptr) {
                lines_->push_back(std::string(client) + " " + method +
                                  (arguments.empty() ? "" : " " + textOf(method, arguments)));
            }
            return next ? next->callStatic(classPath, method, signature, arguments) : std::nullopt;
        }

        std::shared_ptr<engine::JavaBackend> next;

    private:
        static const char* clientOf(const std::string& classPath, const std::string& method) {
            if (classPath == "com/lumora/lmrjavalib/KEKontagentManager")
                return "kontagent";
            if (classPath == "com/lumora/lmrjavalib/KEFlurryManager")
                return "flurry";
            if (classPath == "com/lumora/lmrjavalib/KEAdjustManager")
                return "adjust";
            if (classPath == "com/kestrane/glimmerhall/AdjustManager")
                return "game-adjust";
            if (classPath == "com/lumora/lmrjavalib/KEFacebookManager" &&
                method.compare(0, 5, "FbLog") == 0) {
                return "social";
            }
            return nullptr;
        }
        static std::string number(double value) {
            char text[32];
            std::snprintf(text, sizeof text, "%g", value);
            return text;
        }
        static std::string pairs(const std::vector<std::string>& keys,
                                 const std::vector<std::string>& values) {
            std::string text;
            for (std::size_t i = 0; i < keys.size(); ++i) {
                text += (i ? "," : "") + keys[i] + "=" + (i < values.size() ? values[i] : "?");
            }
            return text;
        }
        static std::string textOf(const std::string& method,
                                  const std::vector<engine::JavaValue>& arguments) {
            using Kind = engine::JavaValue::Kind;
            // The social event's parallel arrays come first; they read best as key=value after the name.
            if (method == "FbLogEvent" && arguments.size() == 4) {
                return arguments[2].asText() + "|" + number(arguments[3].asDouble()) + "|" +
                       pairs(arguments[0].asTextArray(), arguments[1].asTextArray());
            }
            if (method == "LogCustomEvent" && arguments.size() == 3) {
                return arguments[0].asText() + "|" +
                       pairs(arguments[1].asTextArray(), arguments[2].asTextArray());
            }
            std::vector<std::string> texts;
            for (const engine::JavaValue& argument : arguments) {
                switch (argument.kind()) {
                    case Kind::Int:
                        texts.push_back(std::to_string(argument.asInt()));
                        break;
                    case Kind::Float:
                        texts.push_back(number(argument.asFloat()));
                        break;
                    case Kind::Double:
                        texts.push_back(number(argument.asDouble()));
                        break;
                    default:
                        texts.push_back(argument.asText());
                }
            }
            return joined(texts);
        }
        Lines lines_;
    };

    Lines lines_;
    std::shared_ptr<Java> java_;
};

}  // namespace testing_support
