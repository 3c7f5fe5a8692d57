#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace testing_support {

// One test of the running test program, run as a child process (the same program, only that test,
// extra environment variables), for tests that kill a client mid-work and start it again. The child
// dies with its parent; its standard output can be read line by line.
class ChildTest {
public:
    ChildTest(pid_t pid, int output) : pid_(pid), output_(output) {}
    ChildTest(ChildTest&& other) noexcept;
    ChildTest& operator=(ChildTest&&) = delete;
    ~ChildTest();

    // A line of the child's output without its end; what came so far when the time runs out.
    std::string readLine(int timeoutMs);
    // Reads lines until one is the text; false when the time ran out or the output ended first.
    bool waitForLine(const std::string& text, int timeoutMs);
    // SIGKILL, as a crash would end it, and waits.
    void kill();
    // The exit status, or -1 when it did not end in time (it is killed then).
    int wait(int timeoutMs);

private:
    pid_t pid_;
    int output_;
};

// Starts the named test ("Suite.Name") of this program with the variables ("NAME=value") added.
ChildTest startChildTest(const std::string& testName, const std::vector<std::string>& environment);

// Polls until the condition holds; false when the time ran out first.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs);

}  // namespace testing_support
