/*
 * Gives a command its exit code and the prepared output folder, manifest and label face that its
 * body works with.
 */
#include "tools/assetgen/CommandGuard.h"

#include <cstdio>

#include "tools/assetgen/CommandLine.h"
#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/OutputFiles.h"
#include "tools/assetgen/SourceFile.h"
#include "tools/assetgen/TextPainter.h"

namespace assetgen {

int guardCommand(const std::function<bool(std::string& error)>& body) {
    std::string error;
    try {
        if (body(error)) {
            return 0;
        }
    } catch (const SourceError& fault) {
        std::fprintf(stderr, "assetgen: %s\n", fault.what());
        return 2;
    }
    std::fprintf(stderr, "assetgen: %s\n", error.c_str());
    return 1;
}

bool withManifest(const CommandLine& line, std::string& error,
                  const std::function<bool(Manifest& manifest, TextPainter& text)>& body) {
    if (!makeFolders(line.out, error)) {
        return false;
    }
    TextPainter text(line.fontPath());
    if (!text.ok()) {
        error = text.error();
        return false;
    }
    Manifest manifest(line.out);
    if (!manifest.ok()) {
        error = manifest.error();
        return false;
    }
    // The body must return true before save runs; if it returns false or throws, the manifest is
    // not saved here.
    return body(manifest, text) && manifest.save(error);
}

}  // namespace assetgen
