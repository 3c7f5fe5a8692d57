/*
 * Reads a key from a file as raw bytes and strips the line ends after it, so "abc\r\n" gives
 * "abc"; spaces stay part of the key.
 */
#include "server/core/KeyFile.h"

#include <fstream>
#include <iostream>
#include <sstream>

namespace server {

std::string readKeyFile(const std::string& path, const char* refused) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream key;
    key << file.rdbuf();
    std::string text = file ? key.str() : std::string();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    if (text.empty()) {
        std::cerr << "glimmerhall-server: no key in " << path << ": " << refused << "\n";
    }
    return text;
}

}  // namespace server
