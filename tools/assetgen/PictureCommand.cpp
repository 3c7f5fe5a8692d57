// The picture command: labelled PNG pictures of given pixel sizes (lobby icons, player pictures,
// cross-promotion icons), drawn as the frames of a sheet are; a name ending ".jpeg" or ".jpg" is
// written as a JPEG, as the social network's pictures come.
#include <set>

#include "engine/textures/Image.h"
#include "tools/assetgen/CommandGuard.h"
#include "tools/assetgen/CommandLine.h"
#include "tools/assetgen/FramePainter.h"
#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/OutputFiles.h"
#include "tools/assetgen/Palette.h"
#include "tools/assetgen/PngWriter.h"
#include "tools/assetgen/SourceFile.h"

namespace assetgen {
namespace {

constexpr int kJpegQuality = 92;

// The length is compared first, because for a text shorter than the tail the subtraction would
// wrap round to a huge position.
bool endsWith(const std::string& text, const char* tail) {
    const std::string end(tail);
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool writePicture(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
                  std::string& error) {
    // The name alone decides the format, and whatever is not a JPEG name is written as PNG.
    if (!endsWith(path, ".jpeg") && !endsWith(path, ".jpg")) {
        return writePng(path, width, height, rgba, error);
    }
    const std::vector<std::uint8_t> jpeg =
        engine::Image::encodeJpeg(width, height, rgba.data(), kJpegQuality, &error);
    // An empty result means that the encoding failed, so no file is written for it. Both formats
    // end in a rename over the target.
    return !jpeg.empty() && writeFileAtomically(path, std::string(jpeg.begin(), jpeg.end()), error);
}

}  // namespace

// Works in two passes. The first reads and checks the whole list, and the second paints and
// writes, so a fault in the last picture stops the command before the first one has been written.
int runPicture(const CommandLine& line) {
    return guardCommand([&](std::string& error) {
        const SourceFile source(line.input);
        const Json::Value& list = source.member(source.root(), "pictures", "file");
        if (!list.isArray()) {
            source.fail("file", "\"pictures\" is not a list");
        }
        std::vector<ArtItem> pictures;
        std::set<std::string> names;
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            // Pictures are not HD art: their size is in pixels.
            ArtItem item = readArtItem(source, list[i], "pictures[" + std::to_string(i) + "]", false);
            // Exactly 4096 on a side still passes.
            if (item.width > 4096 || item.height > 4096) {
                source.fail("picture \"" + item.name + "\"", "is larger than 4096 x 4096 pixels");
            }
            // Done before the check for duplicates, so that "coin" and "coin.png" are found to be
            // the same file. It also means that each name holds a dot from here on, which the
            // title below relies on.
            if (item.name.find('.') == std::string::npos) {
                item.name += ".png";
            }
            if (!names.insert(item.name).second) {
                source.fail("picture \"" + item.name + "\"", "two pictures have this name");
            }
            pictures.push_back(item);
        }
        return withManifest(line, error, [&](Manifest& manifest, TextPainter& text) {
            const std::string sourceName = source.fileName();
            FramePainter painter(text);
            for (const ArtItem& item : pictures) {
                // Only the last ending is cut: "a.b.png" gives "a.b". The colour is picked from
                // this title, so "coin.png" and "coin.jpeg" get the same one unless the source
                // gives a colour.
                const std::string title = item.name.substr(0, item.name.rfind('.'));
                FrameArt art;
                art.width = item.width;
                art.height = item.height;
                art.shape = item.shape;
                art.colour = item.hasColour ? item.colour : Palette::colour(Palette::indexFor(title));
                art.caption = item.caption;
                art.quietCaption = true;
                art.look = item.look;
                art.picture = item.picture;
                art.face = item.face;
                art.align = item.align;
                art.slice = item.slice;
                art.lettered = item.lettered;
                art.windowWidth = item.windowWidth;
                art.windowHeight = item.windowHeight;
                const PaintedFrame painted = painter.paint(art);
                const std::string relative = joinPath(line.folder, item.name);
                const std::string path = joinPath(line.out, relative);
                // The order counts: the folder must be there before the picture is written, and
                // the picture before addFile() records its size and MD5. The first step that fails
                // ends the command, and pictures written before it stay on disk.
                if (!makeFolders(path.substr(0, path.find_last_of('/')), error) ||
                    !writePicture(path, item.width, item.height, painted.canvas.rgba, error) ||
                    !manifest.addFile(relative, sourceName, error)) {
                    return false;
                }
                Json::Value record(Json::objectValue);
                Json::Value size(Json::arrayValue);
                // The size is in the source's own pixels, not doubled as the frames of a sheet
                // are.
                size.append(item.width);
                size.append(item.height);
                record["size"] = size;
                Json::Value colour(Json::arrayValue);
                // Colour and probe come from what the painter reports having drawn, not from the
                // request, so the record fits the picture itself.
                colour.append(painted.probeColour.r);
                colour.append(painted.probeColour.g);
                colour.append(painted.probeColour.b);
                record["colour"] = colour;
                Json::Value probe(Json::arrayValue);
                probe.append(painted.probeX);
                probe.append(painted.probeY);
                probe.append(painted.probeSize);
                record["probe"] = probe;
                if (!painted.text.empty()) {
                    record["text"] = painted.text;
                }
                // Filed by the path below the output folder, so a second run replaces the entry
                // instead of adding another, and equal names in different folders stay apart.
                manifest.section("pictures")[relative] = record;
            }
            return true;
        });
    });
}

}  // namespace assetgen
