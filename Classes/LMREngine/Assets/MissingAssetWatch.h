#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/Log.h"

namespace lumora {

// Counts the missing-asset signs (MissingAssetSigns) while it lives: the log lines that carry one,
// seen through a log sink that passes every line on to the sink it replaced, and the error
// tracker's reports, seen through an observer of "KEInhouseErrorEvents::AddToQueue" (delivered with
// the frame's notifications). Made and dropped on the GL thread; log lines may come from any thread.
class MissingAssetWatch {
public:
    // One distinct sign as it was seen: the log line's text, or "TAG: message" for a report.
    struct Seen {
        std::string text;
        std::size_t count = 0;
    };

    MissingAssetWatch();
    ~MissingAssetWatch();
    MissingAssetWatch(const MissingAssetWatch&) = delete;
    MissingAssetWatch& operator=(const MissingAssetWatch&) = delete;

    // In the order first seen.
    std::vector<Seen> seen() const;
    bool any() const;
    // Each distinct sign with its count, one a line ("3 x audio: cannot read x.wav").
    std::string report() const;

private:
    class Listener;

    void note(const std::string& text);

    mutable std::mutex mutex_;
    std::vector<Seen> seen_;
    std::mutex previousMutex_;
    engine::LogSink previous_;
    Listener* listener_;
};

}  // namespace lumora
