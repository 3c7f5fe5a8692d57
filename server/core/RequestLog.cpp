/*
 * Keeps recent requests in a bounded queue and renders them as JSON. Adding trims a request,
 * counts its size and evicts from the front until both limits hold. entries_ and sequences_ are
 * pushed and popped together, so one index serves both, and a single mutex covers all of this
 * state.
 */
#include "server/core/RequestLog.h"

#include "server/core/Utf8Text.h"

namespace server {

namespace {

// Roughly what one recorded parameter type costs.
constexpr size_t kParamTypeBytes = 32;

// Must give the same number when an entry is added and when it is evicted, or totalBodyBytes_
// drifts; stored entries are therefore not altered.
size_t heldBytes(const RecordedRequest& request) {
    size_t bytes = request.body.size() + request.query.size() + request.paramTypes.size() * kParamTypeBytes;
    for (const auto& [name, value] : request.headers) bytes += name.size() + value.size();
    return bytes;
}

}  // namespace

void RequestLog::add(RecordedRequest request) {
    // Trimming comes before the size is counted, so the total reflects what is kept.
    if (request.body.size() > kMaxBodyBytes) {
        request.body.resize(cutAtCharacter(request.body, kMaxBodyBytes).size());
        request.bodyTruncated = true;
    }
    if (request.paramTypes.size() > kMaxParamTypes) {
        request.paramTypes.resize(static_cast<Json::ArrayIndex>(kMaxParamTypes));
    }
    std::lock_guard<std::mutex> lock(mutex_);
    totalBodyBytes_ += heldBytes(request);
    entries_.push_back(std::move(request));
    sequences_.push_back(nextSequence_++);
    // Bodies of the full 256 KiB reach the 64 MiB total after 256 entries, long before the limit
    // of 5000.
    while (entries_.size() > kMaxEntries || totalBodyBytes_ > kMaxTotalBodyBytes) {
        totalBodyBytes_ -= heldBytes(entries_.front());
        entries_.pop_front();
        sequences_.pop_front();
        ++dropped_;
    }
}

// nextSequence_ is left alone, so numbers given out before a clear are not reused.
void RequestLog::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.clear();
    sequences_.clear();
    dropped_ = 0;
    totalBodyBytes_ = 0;
}

Json::Value RequestLog::toJson() const {
    std::lock_guard<std::mutex> lock(mutex_);
    Json::Value result(Json::objectValue);
    Json::Value list(Json::arrayValue);
    for (size_t i = 0; i < entries_.size(); ++i) {
        const RecordedRequest& entry = entries_[i];
        Json::Value item(Json::objectValue);
        item["sequence"] = Json::Int64(sequences_[i]);
        item["time"] = Json::Int64(entry.timeMs);
        item["scheme"] = entry.scheme;
        item["httpMethod"] = entry.httpMethod;
        item["path"] = entry.path;
        item["query"] = entry.query;
        item["method"] = entry.rpcMethod;
        item["paramTypes"] = entry.paramTypes;
        item["body"] = entry.body;
        item["bodyTruncated"] = entry.bodyTruncated;
        Json::Value headers(Json::objectValue);
        // A header name that occurs twice keeps only its last value here.
        for (const auto& [name, value] : entry.headers) headers[name] = value;
        item["headers"] = headers;
        list.append(item);
    }
    result["requests"] = list;
    result["dropped"] = Json::Int64(dropped_);
    return result;
}

}  // namespace server
