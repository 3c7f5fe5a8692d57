/*
 * Runs a python3 script as a child process with its input and output on pipes, and splits printed
 * text into lines. The parent reads the output to its end while a second thread writes the input;
 * it then joins that thread and reaps the child for its exit code. If a pipe or the fork fails,
 * the result keeps its defaults.
 */
#include "tests/support/PythonReference.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace testing_support {
namespace {

void writeAll(int fd, const std::string& data) {
    std::size_t written = 0;
    while (written < data.size()) {
        const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        written += static_cast<std::size_t>(n);
    }
}

}  // namespace

ReferenceResult runPythonReference(const std::string& script, const std::vector<std::string>& arguments,
                                   const std::string& input) {
    ReferenceResult result;
    const std::string path = std::string(GLH_REFERENCE_DIR) + "/" + script;
    int toChild[2];
    int fromChild[2];
    // The child's copies of these ends close at exec; a write end left open there would keep the
    // script from seeing the end of its input.
    if (pipe2(toChild, O_CLOEXEC) != 0 || pipe2(fromChild, O_CLOEXEC) != 0) {
        return result;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        return result;
    }
    if (pid == 0) {
        // Descriptors made by dup2 lack the close-on-exec flag, so these two survive exec.
        dup2(toChild[0], STDIN_FILENO);
        dup2(fromChild[1], STDOUT_FILENO);
        std::vector<char*> argv;
        std::string python = "python3";
        argv.push_back(python.data());
        std::string scriptPath = path;
        argv.push_back(scriptPath.data());
        std::vector<std::string> copies(arguments);
        for (std::string& argument : copies) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        execvp("python3", argv.data());
        // Reached only when exec fails; _exit skips the exit handlers and stream buffers copied
        // from the parent.
        _exit(127);
    }
    close(toChild[0]);
    // With this write end open here, the read loop would never meet end of file.
    close(fromChild[1]);
    // Feed the input from another thread so a script that writes a lot cannot deadlock us.
    std::thread feeder([fd = toChild[1], &input] {
        writeAll(fd, input);
        close(fd);
    });
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fromChild[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(fromChild[0]);
    feeder.join();
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A script killed by a signal gives -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// "a\n\nb\n" gives "a", "" and "b": empty lines stay, but a final line end adds none.
std::vector<std::string> outputLines(const std::string& output) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < output.size()) {
        std::size_t end = output.find('\n', from);
        if (end == std::string::npos) {
            end = output.size();
        }
        lines.push_back(output.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

}  // namespace testing_support
