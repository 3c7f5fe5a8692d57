#pragma once

#include <cstddef>
#include <thread>
#include <vector>

namespace engine {

class Object;

// The objects that belong to the current frame. The pool belongs to the GL thread (the first
// thread that uses it, or the one that binds it); the frame loop drains it once per frame.
// Worker threads never autorelease: they hand ownership over by posting a notification.
class AutoreleasePool {
public:
    static AutoreleasePool& instance();

    // Makes the calling thread the pool's owner (the host's main thread, a test's thread).
    void bindToCurrentThread();
    bool isOwnerThread() const;

    void add(Object* object);
    // Releases every object added since the last drain. Objects released here may autorelease
    // others in their destructors; those are drained too.
    void drain();
    std::size_t pendingCount() const { return objects_.size(); }

private:
    AutoreleasePool();

    std::vector<Object*> objects_;
    std::vector<Object*> draining_;
    std::thread::id owner_;
};

}  // namespace engine
