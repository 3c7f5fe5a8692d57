// glimmerhall-server: the local game server. Its first line of output names the address it took,
// a second the HTTPS one when it serves HTTPS; SIGTERM or SIGINT stop it cleanly.
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "server/core/GameServer.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            std::cout << server::ServerOptions::usage();
            return 0;
        }
    }
    std::string error;
    std::optional<server::ServerOptions> options = server::ServerOptions::parse(arguments, error);
    if (!options) {
        std::cerr << "glimmerhall-server: " << error << "\n" << server::ServerOptions::usage();
        return 2;
    }

    // The signals are taken by sigwait below; blocked before any thread starts, so no request thread
    // is interrupted by them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    try {
        server::GameServer gameServer(*options);
        int port = gameServer.start();
        std::cout << "listening on " << options->bindAddress << ":" << port << std::endl;
        if (options->tls()) {
            std::cout << "listening for https on " << options->bindAddress << ":" << gameServer.httpsPort()
                      << std::endl;
        }
        int signal = 0;
        sigwait(&stopSignals, &signal);
        gameServer.stop();
        std::cout << "stopped" << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "glimmerhall-server: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
