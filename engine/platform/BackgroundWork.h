#pragma once

#include <cstdint>

namespace engine {

// Work handed to another thread whose result the GL thread picks up in a later frame (a server
// call, a download, an asset fetch). It is counted from the moment it is handed over until its
// result is posted, so that a run that must replay exactly can let each frame wait for it: the
// frame a result lands in then depends on the frames alone, not on how fast the other side was.
class BackgroundWork {
public:
    // Counts one piece of work for as long as it lives; moved into the worker with the work.
    class Ticket {
    public:
        Ticket();
        ~Ticket();
        Ticket(Ticket&& other) noexcept;
        Ticket& operator=(Ticket&& other) noexcept;
        Ticket(const Ticket&) = delete;
        Ticket& operator=(const Ticket&) = delete;
        // Stops counting before the ticket goes (the result is posted).
        void done();

    private:
        bool counted_ = true;
    };

    static int pending();
    // Waits until no work is pending or the time (steady milliseconds) is up; false on the latter.
    static bool waitUntilIdle(std::int64_t timeoutMilliseconds);
};

}  // namespace engine
