#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/ArtItem.h"

namespace assetgen {

class Manifest;
class SourceFile;
class TextPainter;

// One sprite sheet to write: "<name>-hd.png" and "<name>-hd.json" in `subfolder` of the output
// folder, its stills filed as "<folder>/<item>" and the frames of its animations as
// "<folder>/<item>/<nn>".
struct SheetRequest {
    std::string name;
    std::string folder;
    std::string subfolder;
    std::vector<ArtItem> items;
};

// Packs, paints and writes a sheet and files it in the manifest. Faults of the source (a frame too
// large, a sheet that does not fit, two frames of one name, an animation folder another sheet of
// the output folder already has) throw SourceError; a file that cannot be written returns false.
class SheetBuilder {
public:
    static constexpr int kMaxSide = 2048;

    SheetBuilder(const SourceFile& source, TextPainter& text, Manifest& manifest, std::string outDir)
        : source_(source), text_(text), manifest_(manifest), outDir_(std::move(outDir)) {}

    bool build(const SheetRequest& request, std::string& error);

    // The manifest key of a sheet: its path below the output folder.
    static std::string key(const SheetRequest& request);

private:
    const SourceFile& source_;
    TextPainter& text_;
    Manifest& manifest_;
    std::string outDir_;
};

}  // namespace assetgen
