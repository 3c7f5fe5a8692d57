/*
 * Keeps a table of planned faults, at most one per target name, for callers that ask whether a
 * target should fail. A JSON description enters through add(), and take() hands out copies while
 * counting down the uses left. The mutex guards the table; add() locks it after the description
 * has passed its checks, so a refused one changes nothing.
 */
#include "server/core/FaultPlan.h"

namespace server {

namespace {

struct KindName {
    FaultKind kind;
    const char* name;
};

// Read in both directions: add() goes from name to kind, kindName() from kind to name. A kind
// without a row here cannot be added, and toJson() would show it with an empty name.
constexpr KindName kKinds[] = {
    {FaultKind::ErrorReply, "error"},        {FaultKind::NonJson, "nonJson"},
    {FaultKind::BareScalar, "scalar"},       {FaultKind::MissingData, "missingData"},
    {FaultKind::Scripted, "result"},         {FaultKind::Delay, "delay"},
    {FaultKind::DropConnection, "drop"},     {FaultKind::DropReply, "dropReply"},
    {FaultKind::IgnoreRange, "ignoreRange"}, {FaultKind::StopAfterBytes, "truncate"},
    {FaultKind::Html404, "html404"},         {FaultKind::EmptyBody, "empty"},
    {FaultKind::Redirect, "redirect"},       {FaultKind::CorruptByte, "corrupt"},
};

// A delay longer than this is a mistake in a test, not a fault worth a blocked thread.
constexpr std::int64_t kMaxDelayMs = 300000;

}  // namespace

const char* FaultPlan::kindName(FaultKind kind) {
    for (const KindName& entry : kKinds) {
        if (entry.kind == kind) {
            return entry.name;
        }
    }
    return "";
}

bool FaultPlan::add(const Json::Value& settings, std::string& error) {
    if (!settings.isObject() || !settings["target"].isString() || settings["target"].asString().empty() ||
        !settings["kind"].isString()) {
        error = "a fault needs a \"target\" and a \"kind\"";
        return false;
    }
    Fault fault;
    bool known = false;
    for (const KindName& entry : kKinds) {
        if (settings["kind"].asString() == entry.name) {
            fault.kind = entry.kind;
            known = true;
        }
    }
    if (!known) {
        error = "unknown fault kind " + settings["kind"].asString();
        return false;
    }
    // Reads an optional whole number. An absent key leaves out at its earlier value and counts as
    // success; another type or a value outside low to high, ends included, sets the error.
    auto integer = [&](const char* key, std::int64_t low, std::int64_t high, std::int64_t& out) {
        if (!settings.isMember(key)) {
            return true;
        }
        if (!settings[key].isIntegral() || settings[key].asInt64() < low || settings[key].asInt64() > high) {
            error = std::string("\"") + key + "\" is out of range";
            return false;
        }
        out = settings[key].asInt64();
        return true;
    };
    // -1 means no limit and stays when "times" is absent. A given count starts at 1, so a fault
    // with no uses left cannot be stored.
    std::int64_t times = -1;
    // The tests stop at the first failure, so the error names the first bad key in this order.
    if (!integer("delayMs", 0, kMaxDelayMs, fault.delayMs) || !integer("bytes", 0, INT64_MAX, fault.bytes) ||
        !integer("times", 1, INT64_MAX, times)) {
        return false;
    }
    fault.remaining = times;
    if (settings.isMember("location")) {
        if (!settings["location"].isString()) {
            error = "\"location\" must be a text";
            return false;
        }
        fault.location = settings["location"].asString();
    }
    // Taken as it is, of whatever JSON type; null when the key is absent.
    fault.result = settings["result"];
    // An empty "location" counts as not given, so a redirect has somewhere to point.
    if (fault.kind == FaultKind::Redirect && fault.location.empty()) {
        fault.location = "/";
    }
    std::lock_guard<std::mutex> lock(mutex_);
    // A second fault for the same target replaces the first, along with its remaining count.
    faults_[settings["target"].asString()] = fault;
    return true;
}

std::optional<Fault> FaultPlan::take(const std::string& target) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = faults_.find(target);
    if (it == faults_.end()) {
        return std::nullopt;
    }
    Fault fault = it->second;
    // The copy was made before this countdown, so its count still includes the present use. With
    // "times" 2 the first call leaves 1 and the second erases the entry. An unlimited fault, at
    // -1, fails the first test and stays until it is replaced or cleared.
    if (it->second.remaining > 0 && --it->second.remaining == 0) {
        faults_.erase(it);
    }
    return fault;
}

void FaultPlan::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.clear();
}

Json::Value FaultPlan::toJson() const {
    std::lock_guard<std::mutex> lock(mutex_);
    Json::Value list(Json::arrayValue);
    for (const auto& [target, fault] : faults_) {
        Json::Value item(Json::objectValue);
        item["target"] = target;
        item["kind"] = kindName(fault.kind);
        item["delayMs"] = Json::Int64(fault.delayMs);
        item["bytes"] = Json::Int64(fault.bytes);
        item["location"] = fault.location;
        // Uses still left at this moment, not the "times" first given; -1 for an unlimited fault.
        item["remaining"] = Json::Int64(fault.remaining);
        list.append(item);
    }
    Json::Value result(Json::objectValue);
    result["faults"] = list;
    return result;
}

}  // namespace server
