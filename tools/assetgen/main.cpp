// assetgen: makes the generated assets. First job, bitmap fonts:
//   assetgen bmfont --font <file.ttf> --out <folder> <name>=<pixel size> [<name>=<pixel size> ...]
// writes <folder>/<name>.fnt and <folder>/<name>_0.png for every pair.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/assetgen/BitmapFontWriter.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: assetgen bmfont --font <file.ttf> --out <folder> <name>=<pixel size>...\n");
    return 2;
}

int runBitmapFonts(int argc, char** argv) {
    std::string font;
    std::string out;
    int first = 2;
    for (; first + 1 < argc; first += 2) {
        const std::string option = argv[first];
        if (option == "--font") {
            font = argv[first + 1];
        } else if (option == "--out") {
            out = argv[first + 1];
        } else {
            break;
        }
    }
    if (font.empty() || out.empty() || first >= argc) {
        return usage();
    }
    for (int i = first; i < argc; ++i) {
        const std::string entry = argv[i];
        const std::size_t equals = entry.find('=');
        if (equals == std::string::npos || equals == 0) {
            return usage();
        }
        assetgen::BitmapFontRequest request;
        request.fontPath = font;
        request.outputDir = out;
        request.name = entry.substr(0, equals);
        if (request.name.find('/') != std::string::npos || request.name.find("..") != std::string::npos) {
            std::fprintf(stderr, "assetgen: a font name is a plain file name: %s\n", request.name.c_str());
            return 2;
        }
        char* end = nullptr;
        const long size = std::strtol(entry.c_str() + equals + 1, &end, 10);
        if (*end != '\0' || size <= 0) {
            return usage();
        }
        request.pixelSize = static_cast<int>(size);
        request.codePoints = assetgen::defaultCodePoints();
        std::string error;
        if (!assetgen::writeBitmapFont(request, error)) {
            std::fprintf(stderr, "assetgen: %s\n", error.c_str());
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::string(argv[1]) == "bmfont") {
        return runBitmapFonts(argc, argv);
    }
    return usage();
}
