// The glimmerhall-server program: command line, first output line, clean stop on SIGTERM.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/server/ServerTestFixture.h"
#include "tests/support/LocalGameServer.h"

namespace server_tests {
namespace {

// Starts real programs with their standard output on a pipe, reads the lines they print to learn
// the port and the files they made, talks to them over loopback, and ends them with SIGTERM. A
// Child holds the process and the read end of its pipe; stopWithSigterm waits for the process and
// closes the pipe, so a Child is not used after it. Both fields are -1 when nothing was started,
// which the tests check before going on. The last test parses command lines without a process.
struct Child {
    pid_t pid = -1;
    int output = -1;
};

Child launchProgram(const std::string& program, const std::vector<std::string>& arguments) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        return {};
    }
    // If fork fails, the pid -1 ends up in the returned Child, so a caller sees it in the same way
    // as a failed pipe.
    pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        // After dup2 the program writes to the pipe through its standard output, so neither
        // original descriptor is needed in the child.
        close(pipeFds[0]);
        close(pipeFds[1]);
        std::vector<char*> argv;
        std::string name = program;
        argv.push_back(name.data());
        // execv takes writable pointers, so argv points into these copies and into name. They must
        // stay unchanged until execv has run, and the list must end with a null.
        std::vector<std::string> copies = arguments;
        for (std::string& argument : copies) argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails. _exit skips the exit handlers and buffered output copied
        // from the test process; 127 is the shell's status for a command that cannot be run.
        _exit(127);
    }
    // With the parent's write end closed, a read can reach the end of the output once the program
    // is gone, instead of waiting for a writer that is the test itself.
    close(pipeFds[1]);
    return {pid, pipeFds[0]};
}

Child launch(const std::vector<std::string>& arguments) {
    return launchProgram(GLH_SERVER_EXE, arguments);
}

std::string readLine(int fd, std::chrono::milliseconds limit) {
    return testing_support::readOutputLine(fd, static_cast<int>(limit.count()));
}

// The exit status, or -1 when the child is still running after the given time.
int waitFor(pid_t pid, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        // WNOHANG returns 0 while the child runs, so the loop can keep to its limit. A match also
        // reaps the child, after which its pid must not be waited for again.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            // A child ended by a signal has no exit status of its own; 128 stands for that and
            // cannot pass for a clean 0.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

// Sends SIGTERM and returns the exit status; a child still running after ten seconds is killed (-1).
int stopWithSigterm(Child& child) {
    kill(child.pid, SIGTERM);
    int status = waitFor(child.pid, std::chrono::seconds(10));
    if (status == -1) {
        kill(child.pid, SIGKILL);
        // Nothing can hold off SIGKILL, so this wait may block; it keeps the killed child from
        // staying behind as a zombie.
        waitpid(child.pid, nullptr, 0);
    }
    close(child.output);
    return status;
}

TEST(ServerProcessTest, NamesItsPortFirstAndStopsCleanlyOnSigterm) {
    testing_support::TempDocuments folder;
    // Port 0 lets the system pick a free port, so test runs do not collide; the first line of
    // output is then the only way to learn it.
    Child child = launch({"--port", "0", "--state", folder.path() + "/state", "--control"});
    ASSERT_GT(child.pid, 0);
    std::string first = readLine(child.output, std::chrono::seconds(20));
    const std::string prefix = "listening on 127.0.0.1:";
    ASSERT_EQ(first.rfind(prefix, 0), 0u) << first;
    int port = std::stoi(first.substr(prefix.size()));
    EXPECT_GT(port, 0);

    // The call follows the first line at once, with no retry, so the server must already accept
    // connections when it prints it.
    httplib::Client client("127.0.0.1", port);
    auto response = client.Post(
        "/jsonrpc/v1/", "{\"id\":1,\"jsonrpc\":\"2.0\",\"method\":\"User.getServerTime\",\"params\":[null]}",
        "application/json-rpc");
    ASSERT_TRUE(response);
    EXPECT_NE(response->body.find("\"time\""), std::string::npos);

    EXPECT_EQ(stopWithSigterm(child), 0);
    // The test made no "state" folder itself, so the program has to create it along with its
    // database.
    EXPECT_TRUE(std::filesystem::exists(folder.path() + "/state/" + server::GameServer::kDatabaseFile));
}

TEST(ServerProcessTest, BadCommandLinesAndUnusableDataEndWithAnError) {
    testing_support::TempDocuments folder;
    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    // Status 2 means the command line itself is wrong: a port above 65535, a missing value, an
    // unknown option, or a certificate without its key. Status 1 means that it was understood but
    // the files it names cannot be used.
    const Case cases[] = {
        {{"--port", "70000"}, 2},
        {{"--port"}, 2},
        {{"--frobnicate"}, 2},
        {{"--tls-cert", folder.path() + "/c.pem"}, 2},
        {{"--state", folder.path() + "/s", "--tls-cert", folder.path() + "/none.pem", "--tls-key",
          folder.path() + "/none.key"},
         1},
        {{"--state", folder.path() + "/s", "--data", folder.path() + "/no-such-data"}, 1},
    };
    for (const Case& c : cases) {
        Child child = launch(c.arguments);
        ASSERT_GT(child.pid, 0);
        // A bad start has to end by itself. If the server runs on, the -1 matches neither expected
        // status.
        int status = waitFor(child.pid, std::chrono::seconds(10));
        if (status == -1) {
            kill(child.pid, SIGKILL);
        }
        EXPECT_EQ(status, c.status) << c.arguments[0];
        close(child.output);
    }
}

// The script make play runs: its first line is the URL of the server it started (not what an earlier
// run left in the log), the next two its HTTPS URL and the CA that HTTPS clients trust (made at the
// first start), the fourth the receipt key it made, the fifth the club's key, and SIGTERM stops it
// and the server.
TEST(ServerProcessTest, RunServerScriptNamesTheServerItStartedAndStopsIt) {
    testing_support::TempDocuments folder;
    const std::string state = folder.path() + "/state";
    std::filesystem::create_directories(state);
    // A leftover line naming port 1, so that a script reading the old log would print a URL the
    // test can tell apart.
    std::ofstream(state + "/server.log") << "listening on 127.0.0.1:1\n";
    // The build folder lies two levels above the server's executable.
    const std::string buildDir = std::filesystem::path(GLH_SERVER_EXE).parent_path().parent_path().string();
    const std::string script = std::string(GLH_SERVER_SOURCE_DATA_DIR) + "/../../tools/run-server.sh";
    // The script gets its settings through the environment it inherits at the fork, so they must
    // be in place before the launch. GLH_SERVER_CONTROL is removed so that a value set outside the
    // test does not open the control endpoint.
    setenv("GLH_SERVER_STATE", state.c_str(), 1);
    unsetenv("GLH_SERVER_CONTROL");
    Child child = launchProgram("/bin/bash", {script, buildDir});
    // The child has its own copy by now, so this only keeps the setting from later tests in this
    // process.
    unsetenv("GLH_SERVER_STATE");
    ASSERT_GT(child.pid, 0);
    std::string url = readLine(child.output, std::chrono::seconds(20));
    const std::string prefix = "http://127.0.0.1:";
    // No ASSERT before the stop: a failed check must not leave the script and its server running.
    const bool named = url.rfind(prefix, 0) == 0 && url.size() > prefix.size();
    EXPECT_TRUE(named) << url;
    // atoi stops at the first character that is not a digit, so anything after the port in the URL
    // does no harm.
    const int port = named ? std::atoi(url.c_str() + prefix.size()) : 0;
    EXPECT_NE(port, 1);
    if (named) {
        auto response = httplib::Client("127.0.0.1", port).Get("/time.php");
        EXPECT_TRUE(response && response->status == 200);
        // Its control endpoint stays shut unless GLH_SERVER_CONTROL asks for it (the headless tour).
        auto control = httplib::Client("127.0.0.1", port).Get("/control/clock");
        EXPECT_TRUE(control && control->status == 404);
    }
    const std::string secure = readLine(child.output, std::chrono::seconds(20));
    const std::string ca = readLine(child.output, std::chrono::seconds(5));
    EXPECT_EQ(secure.rfind("https://127.0.0.1:", 0), 0u) << secure;
    EXPECT_EQ(ca, state + "/tls/ca.pem");
    // The receipt key, for its owner's eyes only.
    const std::string keyLine = readLine(child.output, std::chrono::seconds(5));
    EXPECT_EQ(keyLine, "receipt key: " + state + "/receipt.key");
    std::error_code error;
    // Read and write for the owner and nothing else, mode 0600. The form that takes an error code
    // makes a missing file a failed check, not an exception that would skip the stop below.
    EXPECT_EQ(
        std::filesystem::status(state + "/receipt.key", error).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_GT(std::filesystem::file_size(state + "/receipt.key", error), 16u);
    EXPECT_EQ(readLine(child.output, std::chrono::seconds(5)), "club key: " + state + "/club.key");
    EXPECT_EQ(std::filesystem::status(state + "/club.key", error).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::string clubKey;
    std::getline(std::ifstream(state + "/club.key"), clubKey);
    // 32 lowercase hex digits, which is 128 bits; getline has already removed the line break.
    EXPECT_EQ(clubKey.size(), 32u);
    EXPECT_EQ(clubKey.find_first_not_of("0123456789abcdef"), std::string::npos) << clubKey;
    EXPECT_EQ(readLine(child.output, std::chrono::seconds(5)), "social key: " + state + "/social.key");
    EXPECT_EQ(
        std::filesystem::status(state + "/social.key", error).permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    if (!ca.empty() && secure.size() > 18) {
        // The server's certificate is the CA's, for this address and for localhost.
        int verified = -1;
        const std::string hostPort = secure.substr(8, secure.size() - 9);
        // The echo gives openssl an input that ends, so it does not wait for more.
        // -verify_return_error turns a failed check into a failed exit status, and -verify_ip also
        // compares the address in the certificate.
        const std::string check = runCommand("echo | openssl s_client -connect " + hostPort + " -CAfile '" +
                                                 ca + "' -verify_return_error -verify_ip 127.0.0.1 2>&1",
                                             &verified);
        EXPECT_EQ(verified, 0) << check;
        EXPECT_FALSE(std::filesystem::exists(state + "/tls/server.csr"));
    }

    EXPECT_EQ(stopWithSigterm(child), 0);
    if (named) {
        // The script stopping is not enough: a server left behind would still answer on this port.
        EXPECT_FALSE(httplib::Client("127.0.0.1", port).Get("/time.php"));
    }
}

// Slow clients sending their headers a line at a time and idle ones sending nothing each hold a
// request thread; another client's call is still answered within its deadline, and the slow
// requests are cut when the request time-out has passed.
TEST(ServerProcessTest, SlowAndIdleClientsDoNotKeepAnotherClientWaiting) {
    // The answer deadline is shorter than the request time-out, so the quick client cannot pass
    // just by waiting until the slow ones are cut.
    constexpr int kSlow = 100;
    constexpr int kIdle = 500;
    constexpr auto kRequestTimeout = std::chrono::seconds(2);
    constexpr auto kAnswerDeadline = std::chrono::seconds(1);
    // The connections and the server's ends of them can pass a default limit of 1024 descriptors.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < 4096) {
        // The soft limit may not exceed the hard one, hence the minimum. This comes before the
        // launch because the server inherits the limit.
        files.rlim_cur = std::min<rlim_t>(4096, files.rlim_max);
        setrlimit(RLIMIT_NOFILE, &files);
    }
    testing_support::TempDocuments folder;
    Child child = launch({"--port", "0", "--state", folder.path() + "/state", "--request-timeout",
                          std::to_string(kRequestTimeout.count())});
    ASSERT_GT(child.pid, 0);
    const std::string first = readLine(child.output, std::chrono::seconds(20));
    const std::string prefix = "listening on 127.0.0.1:";
    const int port = first.rfind(prefix, 0) == 0 ? std::atoi(first.c_str() + prefix.size()) : 0;
    EXPECT_GT(port, 0) << first;

    std::vector<int> slow;
    std::vector<int> idle;
    std::atomic<bool> done{false};
    // Declared out here so that the clean-up can test joinable() even when no port was found and
    // the thread was not started.
    std::thread trickle;
    // No ASSERT from here to the stop: a failed check must not leave the server running.
    if (port > 0) {
        for (int i = 0; i < kSlow; ++i) {
            const int fd = connectLoopback(port);
            // The blank line that ends the headers is missing, so the server has to keep waiting
            // for the rest of the request.
            const std::string start = "POST /jsonrpc/v1/ HTTP/1.1\r\nHost: 127.0.0.1\r\n";
            // Without MSG_NOSIGNAL, writing to a connection the server has closed would raise
            // SIGPIPE and end the whole test program.
            if (fd >= 0 && send(fd, start.data(), start.size(), MSG_NOSIGNAL) > 0) {
                slow.push_back(fd);
            }
        }
        for (int i = 0; i < kIdle; ++i) {
            const int fd = connectLoopback(port);
            if (fd >= 0) {
                idle.push_back(fd);
            }
        }
        EXPECT_EQ(slow.size(), static_cast<size_t>(kSlow));
        EXPECT_EQ(idle.size(), static_cast<size_t>(kIdle));
        // A line each half second keeps a connection from ever being silent for two seconds, so a
        // time-out on single reads would not fire. The limit has to apply to the request as a
        // whole.
        trickle = std::thread([&] {
            while (!done) {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                for (const int fd : slow) {
                    // 11 is the length of this header line. MSG_DONTWAIT keeps one full connection
                    // from holding up the others.
                    send(fd, "X-Slow: 1\r\n", 11, MSG_NOSIGNAL | MSG_DONTWAIT);
                }
            }
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(200));  // every connection taken up

        httplib::Client client("127.0.0.1", port);
        client.set_connection_timeout(kAnswerDeadline);
        client.set_read_timeout(kAnswerDeadline);
        auto response =
            client.Post("/jsonrpc/v1/",
                        "{\"id\":1,\"jsonrpc\":\"2.0\",\"method\":\"User.getServerTime\",\"params\":[null]}",
                        "application/json-rpc");
        EXPECT_TRUE(response && response->body.find("\"time\"") != std::string::npos);

        int cut = 0;
        // One moment for all slow connections, 2 + 3 = 5 seconds from here, so the waits do not
        // add up over a hundred of them.
        const auto cutBy = std::chrono::steady_clock::now() + kRequestTimeout + std::chrono::seconds(3);
        for (const int fd : slow) {
            cut += closedByServer(fd, cutBy) ? 1 : 0;
        }
        EXPECT_EQ(cut, kSlow);
    }
    // The flag is set before the join, or the thread would not end. The join comes before the
    // descriptors are closed because the thread still sends on them; it may take up to half a
    // second.
    done = true;
    if (trickle.joinable()) {
        trickle.join();
    }
    for (const int fd : slow) {
        close(fd);
    }
    for (const int fd : idle) {
        close(fd);
    }
    EXPECT_EQ(stopWithSigterm(child), 0);
}

// A burst of clients that all connect first and then each send one call: every call is answered,
// though the connections outnumber the threads the server keeps.
TEST(ServerProcessTest, EveryCallOfABurstOfClientsIsAnswered) {
    constexpr int kClients = 500;
    rlimit files{};
    // The server holds its own end of each of the 500 connections and inherits this limit, so it
    // is raised before the launch.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < 4096) {
        files.rlim_cur = std::min<rlim_t>(4096, files.rlim_max);
        setrlimit(RLIMIT_NOFILE, &files);
    }
    testing_support::TempDocuments folder;
    Child child = launch({"--port", "0", "--state", folder.path() + "/state"});
    ASSERT_GT(child.pid, 0);
    const std::string first = readLine(child.output, std::chrono::seconds(20));
    const std::string prefix = "listening on 127.0.0.1:";
    const int port = first.rfind(prefix, 0) == 0 ? std::atoi(first.c_str() + prefix.size()) : 0;
    EXPECT_GT(port, 0) << first;
    std::vector<int> clients;
    int answered = 0;
    // No ASSERT from here to the stop: a failed check must not leave the server running.
    if (port > 0) {
        // Every connection is made before the first byte is sent, so the server faces all of them
        // at once.
        for (int i = 0; i < kClients; ++i) {
            const int fd = connectLoopback(port);
            if (fd >= 0) {
                clients.push_back(fd);
            }
        }
        EXPECT_EQ(clients.size(), static_cast<size_t>(kClients));
        const std::string body =
            "{\"id\":1,\"jsonrpc\":\"2.0\",\"method\":\"User.getServerTime\",\"params\":[null]}";
        // "Connection: close" makes the server end the connection after its reply, which is how
        // the loop below knows that the reply is complete.
        const std::string request =
            "POST /jsonrpc/v1/ HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n"
            "Content-Type: application/json-rpc\r\nContent-Length: " +
            std::to_string(body.size()) + "\r\n\r\n" + body;
        for (const int fd : clients) {
            send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        }
        // One deadline for the whole burst. A connection still unread when it passes keeps an
        // empty reply and is not counted as answered.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (const int fd : clients) {
            std::string reply;
            char buffer[4096];
            while (std::chrono::steady_clock::now() < end) {
                pollfd p{fd, POLLIN, 0};
                // Short waits of 100 ms bring the loop back to the deadline even when a connection
                // stays silent.
                if (poll(&p, 1, 100) <= 0) {
                    continue;
                }
                const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
                // 0 means that the server has closed the connection, a negative value that reading
                // failed; either way, what has arrived so far is judged.
                if (got <= 0) {
                    break;
                }
                reply.append(buffer, static_cast<size_t>(got));
            }
            answered += reply.find("\"time\"") != std::string::npos ? 1 : 0;
        }
    }
    EXPECT_EQ(answered, kClients);
    for (const int fd : clients) {
        close(fd);
    }
    EXPECT_EQ(stopWithSigterm(child), 0);
}

TEST(ServerOptionsTest, CommandLine) {
    std::string error;
    // parse takes the arguments without the program's name.
    auto options = server::ServerOptions::parse(
        {"--port", "8080", "--state", "/tmp/s", "--data", "/tmp/d", "--control", "--request-timeout", "0.25"},
        error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->port, 8080);
    EXPECT_EQ(options->stateDir, "/tmp/s");
    EXPECT_EQ(options->dataDir, "/tmp/d");
    EXPECT_TRUE(options->control);
    EXPECT_EQ(options->bindAddress, "127.0.0.1");
    // The time-out is given in seconds and may be a fraction: 0.25 becomes 250 ms.
    EXPECT_EQ(options->requestTimeout, std::chrono::milliseconds(250));

    // An empty command line is valid: the system picks the port, the control endpoint is off and
    // requests time out after five seconds.
    auto defaults = server::ServerOptions::parse({}, error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->port, 0);
    EXPECT_FALSE(defaults->control);
    EXPECT_EQ(defaults->dataDir, GLH_SERVER_DEFAULT_DATA_DIR);
    EXPECT_EQ(defaults->requestTimeout, std::chrono::seconds(5));
    // A number must use up its whole text, so "12a" and "5s" fail. The time-out must also be above
    // zero, a real number and not as large as 1e9, and an argument that belongs to no option is
    // refused.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--port", "-1"},
                                         {"--port", "12a"},
                                         {"--state"},
                                         {"--state", ""},
                                         {"--request-timeout", "0"},
                                         {"--request-timeout", "nan"},
                                         {"--request-timeout", "5s"},
                                         {"--request-timeout", "1e9"},
                                         {"extra"}}) {
        EXPECT_FALSE(server::ServerOptions::parse(bad, error)) << bad[0];
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace server_tests
