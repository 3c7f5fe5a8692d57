// assetgen: makes the generated assets from the text sources under assets/ (see assets/README.md).
//   assetgen bmfont --font <file.ttf> --out <folder> <name>=<pixel size> [<name>=<pixel size> ...]
//   assetgen sheet|layout|machine|sound|picture SOURCE --out DIR [--folder SUB] [options]
//   assetgen zip DIR --out FILE.zip [--only NAME]...
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tools/assetgen/BitmapFontWriter.h"
#include "tools/assetgen/CommandLine.h"
#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/OutputFiles.h"

namespace {

// Returns the exit status for a wrong command line, 2, so callers can write `return usage()`.
// Failures while writing fonts or their manifest give 1.
int usage() {
    std::fprintf(stderr,
                 "usage: assetgen bmfont --font <file.ttf> --out <folder> <name>=<pixel size>...\n"
                 "       assetgen sheet|layout|machine|sound|picture SOURCE --out DIR [--folder SUB]\n"
                 "                [--font FILE.ttf] [--hud] [--symbols DIR]\n"
                 "       assetgen zip DIR --out FILE.zip [--only NAME]...\n");
    return 2;
}

// Files the fonts written in the output folder's manifest.
int recordFonts(const std::string& out, const std::string& font,
                const std::vector<assetgen::BitmapFontRequest>& fonts) {
    assetgen::Manifest manifest(out);
    std::string error;
    // Without a slash find_last_of() gives npos, and npos + 1 wraps to 0, so the whole path is
    // kept; "fonts/A.ttf" gives "A.ttf".
    const std::string face = font.substr(font.find_last_of('/') + 1);
    bool ok = manifest.ok();
    for (const assetgen::BitmapFontRequest& request : fonts) {
        Json::Value record(Json::objectValue);
        // These names, here and in the addFile() calls, must stay in step with the files
        // writeBitmapFont() produces.
        record["description"] = request.name + ".fnt";
        record["page"] = request.name + "_0.png";
        record["size"] = request.pixelSize;
        record["face"] = face;
        manifest.section("fonts")[request.name] = record;
        // `ok` comes first so that after one failure no further file is added and `error` keeps
        // the first message.
        ok = ok && manifest.addFile(request.name + ".fnt", face, error) &&
             manifest.addFile(request.name + "_0.png", face, error);
    }
    // save() is skipped once something has failed. A manifest that was not ok from the start has
    // its own message, as `error` is still empty then.
    if (!ok || !manifest.save(error)) {
        std::fprintf(stderr, "assetgen: %s\n", manifest.ok() ? error.c_str() : manifest.error().c_str());
        return 1;
    }
    return 0;
}

int runBitmapFonts(int argc, char** argv) {
    std::string font;
    std::string out;
    // Options come in pairs before the fonts, from argv[2] on. For `assetgen bmfont --font A.ttf
    // --out o small=12`, argc is 7 and `first` goes 2, 4, 6, where the loop ends as no pair is
    // left. With two or more fonts it ends at the first word that is not an option.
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
    std::vector<assetgen::BitmapFontRequest> fonts;
    for (int i = first; i < argc; ++i) {
        const std::string entry = argv[i];
        const std::size_t equals = entry.find('=');
        // The first "=" splits the entry; a word without one, or with nothing before it, is a
        // usage error.
        if (equals == std::string::npos || equals == 0) {
            return usage();
        }
        assetgen::BitmapFontRequest request;
        request.fontPath = font;
        request.outputDir = out;
        request.name = entry.substr(0, equals);
        // The name becomes part of file names in the output folder, so it may not lead elsewhere.
        if (request.name.find('/') != std::string::npos || request.name.find("..") != std::string::npos) {
            std::fprintf(stderr, "assetgen: a font name is a plain file name: %s\n", request.name.c_str());
            return 2;
        }
        char* end = nullptr;
        const long size = std::strtol(entry.c_str() + equals + 1, &end, 10);
        // `end` must reach the end of the text: "small=12px" stops at "p" and is refused. "small="
        // reads as 0 and is refused by the second test.
        if (*end != '\0' || size <= 0) {
            return usage();
        }
        request.pixelSize = static_cast<int>(size);
        request.codePoints = assetgen::defaultCodePoints();
        std::string error;
        // Fonts are written one by one as their entries are read. An error at a later entry
        // returns before recordFonts(), so fonts already written stay on disk while the manifest
        // is not updated.
        if (!assetgen::writeBitmapFont(request, error)) {
            std::fprintf(stderr, "assetgen: %s\n", error.c_str());
            return 1;
        }
        fonts.push_back(request);
    }
    return recordFonts(out, font, fonts);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return usage();
    }
    const std::string command = argv[1];
    // Handled before the table because its name=size words need their own parsing, not
    // CommandLine's.
    if (command == "bmfont") {
        return runBitmapFonts(argc, argv);
    }
    using Runner = int (*)(const assetgen::CommandLine&);
    // The runners share one signature, so a new command of this kind takes a row here and a line
    // in usage().
    const std::pair<const char*, Runner> commands[] = {
        {"sheet", assetgen::runSheet}, {"layout", assetgen::runLayout},   {"machine", assetgen::runMachine},
        {"sound", assetgen::runSound}, {"picture", assetgen::runPicture}, {"zip", assetgen::runZip},
    };
    for (const auto& [name, run] : commands) {
        if (command == name) {
            assetgen::CommandLine line;
            std::string error;
            // Parsing starts at index 2, after the program and command names. A failure prints its
            // reason first, then the usage text, and exits with 2.
            if (!line.parse(argc, argv, 2, error)) {
                std::fprintf(stderr, "assetgen %s: %s\n", name, error.c_str());
                return usage();
            }
            return run(line);
        }
    }
    // Reached when no row matched the command.
    return usage();
}
