/*
 * Forks the running program and executes it again for a single test, with the child's standard
 * output on a pipe. The returned object owns the process id and the pipe's read end; -1 in either
 * means there is nothing to end or close. Whichever of kill and wait collects the child clears the
 * id, so a later call signals nobody.
 */
#include "tests/support/ChildTest.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tests/support/LocalGameServer.h"

namespace testing_support {

// The source gives up both values; otherwise its destructor would kill the child that this object
// now holds.
ChildTest::ChildTest(ChildTest&& other) noexcept : pid_(other.pid_), output_(other.output_) {
    other.pid_ = -1;
    other.output_ = -1;
}

ChildTest::~ChildTest() {
    if (pid_ > 0) {
        kill();
    }
    if (output_ >= 0) {
        close(output_);
    }
}

std::string ChildTest::readLine(int timeoutMs) {
    return output_ >= 0 ? readOutputLine(output_, timeoutMs) : std::string();
}

bool ChildTest::waitForLine(const std::string& text, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (output_ >= 0 && std::chrono::steady_clock::now() < end) {
        // Recomputed for each line, so many short lines together still share one time limit.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (readOutputLine(output_, static_cast<int>(left.count())) == text) {
            return true;
        }
    }
    return false;
}

void ChildTest::kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
}

int ChildTest::wait(int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (pid_ > 0 && std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill();
    return -1;
}

ChildTest startChildTest(const std::string& testName, const std::vector<std::string>& environment) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        return ChildTest(-1, -1);
    }
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The duplicate does not inherit O_CLOEXEC, so standard output survives execl while both
        // pipe ends close.
        dup2(pipeFds[1], STDOUT_FILENO);
        for (const std::string& variable : environment) {
            putenv(const_cast<char*>(variable.c_str()));
        }
        const std::string filter = "--gtest_filter=" + testName;
        execl("/proc/self/exe", "/proc/self/exe", filter.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails; _exit skips the exit handlers and buffers copied from the
        // parent.
        _exit(127);
    }
    // With this copy open the pipe would not report its end after the child exits.
    close(pipeFds[1]);
    return ChildTest(pid, pipeFds[0]);
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

}  // namespace testing_support
