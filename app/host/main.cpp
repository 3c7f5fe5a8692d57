#include <iostream>
#include <string>
#include <vector>

#include "app/host/GameHost.h"
#include "app/host/HostOptions.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    host::GameHost gameHost(host::HostOptions::parse(arguments));
    return gameHost.run(std::cout, std::cerr);
}
