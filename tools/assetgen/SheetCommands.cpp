// The sheet and layout commands: sprite sheets, and screens with their sheets, from sources.
#include <algorithm>
#include <map>

#include "tools/assetgen/CommandGuard.h"
#include "tools/assetgen/CommandLine.h"
#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/OutputFiles.h"
#include "tools/assetgen/SheetBuilder.h"
#include "tools/assetgen/SourceFile.h"
#include "tools/assetgen/TextPainter.h"

namespace assetgen {
namespace {

// The "frames" (stills) and "animations" lists of a source.
void readArtLists(const SourceFile& source, const Json::Value& root, std::vector<ArtItem>& items) {
    // Stills go in before animations, and packing keeps that order among frames of equal height.
    // The index in the label lets a message point at the entry.
    const Json::Value& stills = source.list(root, "frames", "file");
    for (Json::ArrayIndex i = 0; i < stills.size(); ++i) {
        items.push_back(readArtItem(source, stills[i], "frames[" + std::to_string(i) + "]", false));
    }
    const Json::Value& animations = source.list(root, "animations", "file");
    for (Json::ArrayIndex i = 0; i < animations.size(); ++i) {
        items.push_back(readArtItem(source, animations[i], "animations[" + std::to_string(i) + "]", true));
    }
}

}  // namespace

// Names the sheet after its source file and reads both lists before withManifest() is called, so
// faults found in reading come up before the manifest is needed.
int runSheet(const CommandLine& line) {
    return guardCommand([&](std::string& error) {
        const SourceFile source(line.input);
        SheetRequest request;
        request.name = source.stem();
        // The stem becomes part of file names and of the manifest key, so it is checked like a
        // name from the source.
        source.checkName(request.name, "sheet");
        // An empty folder files every item under its own name: a sheet of animations that the
        // code plays by bare names ("Fire_Start", a symbol's "winAnim").
        request.folder = source.text(source.root(), "folder", "file", request.name);
        // The check is for names that are given; an empty folder is allowed and skips it.
        if (!request.folder.empty()) {
            source.checkName(request.folder, "folder");
        }
        request.subfolder = line.folder;
        readArtLists(source, source.root(), request.items);
        return withManifest(line, error, [&](Manifest& manifest, TextPainter& text) {
            return SheetBuilder(source, text, manifest, line.out).build(request, error);
        });
    });
}

// Reads a screen in steps that build on each other: the objects with their art, the extra frames
// and animations, then the checks that need both. After that it composes the layout and the
// manifest records in memory, and writes last.
int runLayout(const CommandLine& line) {
    return guardCommand([&](std::string& error) {
        const SourceFile source(line.input);
        const std::string screen = source.stem();
        source.checkName(screen, "screen");
        SheetRequest request;
        // A screen "lobby" gets the sheet "lobby_00" with frames such as "lobby_00/back"; in the
        // hud form the sheet is plain "lobby".
        request.name = line.hud ? screen : screen + "_00";
        request.folder = request.name;
        request.subfolder = line.folder;

        // An object as the layout places it. Several may share a name and so one piece of art,
        // which is why they are kept apart from request.items.
        struct Placed {
            std::string name;
            std::string type;
            int x, y, w, h;
            std::string art;
            // The objects of this layout its label or picture lies over by design (a number in
            // the blanks of a line, a count over the digits it belongs to): the layout audit
            // takes the overlap for intended.
            std::vector<std::string> over;
        };
        std::vector<Placed> placed;
        std::map<std::string, std::size_t> itemOf;  // art name -> index in request.items
        const Json::Value& objects = source.member(source.root(), "objects", "file");
        if (!objects.isArray()) {
            source.fail("file", "\"objects\" is not a list");
        }
        for (Json::ArrayIndex i = 0; i < objects.size(); ++i) {
            const Json::Value& value = objects[i];
            Placed object;
            object.name = source.text(value, "name", "objects[" + std::to_string(i) + "]");
            const std::string label = "object \"" + object.name + "\"";
            source.checkName(object.name, label);
            // The hud form may leave the type out and gets "bo"; a screen is given no default.
            object.type =
                line.hud ? source.text(value, "type", label, "bo") : source.text(value, "type", label);
            source.pair(value, "centre", label, object.x, object.y);
            // Decides only the default: such an object is taken to have a frame, others to have no
            // art unless the source says so.
            const bool picture = line.hud || object.type == "bo";
            object.art = source.text(value, "art", label, picture ? "frame" : "none");
            if (object.art != "none" && object.art != "frame" && object.art != "animation" &&
                object.art != "button") {
                source.fail(label, "\"art\" is none, frame, animation or button, not " + object.art);
            }
            object.w = object.h = 0;
            // Art needs a size to be drawn at. Without art the size may be left out and stays 0 x
            // 0, but one that is given is still read.
            if (object.art != "none" || value.isMember("size")) {
                source.pair(value, "size", label, object.w, object.h);
            }
            if (value.isMember("over")) {
                const Json::Value& over = value["over"];
                if (!over.isArray() || over.empty()) {
                    source.fail(label, "\"over\" is a list of the layout's object names");
                }
                for (const Json::Value& other : over) {
                    if (!other.isString()) {
                        source.fail(label, "\"over\" is a list of the layout's object names");
                    }
                    object.over.push_back(other.asString());
                }
            }
            // Placed before the test for art, so that objects without any still reach the layout.
            placed.push_back(object);
            if (object.art == "none") {
                continue;
            }
            ArtItem item;
            item.name = object.name;
            item.width = object.w;
            item.height = object.h;
            // The first object of a name gives the art; later ones of that name show it too.
            addObjectArt(source, value, label, item, object.art, "kit", request.items, itemOf);
        }
        // Read after the objects, so that a clash is reported against the art the objects have
        // brought in.
        std::vector<ArtItem> extras;
        readArtLists(source, source.root(), extras);
        for (const ArtItem& item : extras) {
            const auto known = itemOf.find(item.name);
            // Only two of the same kind clash: a still "X" and an animation "X" may both be there,
            // as build() also allows.
            if (known != itemOf.end() && request.items[known->second].animated == item.animated) {
                source.fail("frame \"" + item.name + "\"", "two frames are named \"" + item.name + "\"");
            }
            // emplace() leaves a known name alone, so the name keeps pointing at the item that
            // came first, while the new item is added to the sheet all the same.
            itemOf.emplace(item.name, request.items.size());
            request.items.push_back(item);
        }
        // A pass of its own, since it needs the complete lists: "over" may name an object further
        // down, and a "bo" object with art "none" is satisfied by an entry of that name in
        // "frames" or "animations".
        for (const Placed& object : placed) {
            if (object.type == "bo" && !itemOf.count(object.name) && !line.hud) {
                source.fail("object \"" + object.name + "\"",
                            "a \"bo\" object needs art (a frame or an animation)");
            }
            for (const std::string& other : object.over) {
                // Looks in both places, because a label without art is only in `placed` and an
                // extra frame only in `itemOf`.
                const bool known =
                    itemOf.count(other) != 0 || std::any_of(placed.begin(), placed.end(),
                                                            [&](const Placed& p) { return p.name == other; });
                if (!known || other == object.name) {
                    source.fail("object \"" + object.name + "\"",
                                "\"over\" names \"" + other + "\", no other object or frame of the layout");
                }
            }
        }

        Json::Value layout(Json::objectValue);
        Json::Value list(Json::arrayValue);
        Json::Value records(Json::arrayValue);
        // Each object yields two values: the entry for the layout file, and a fuller record for
        // the manifest.
        for (const Placed& object : placed) {
            Json::Value entry(Json::objectValue);
            entry["name"] = object.name;
            entry["x"] = object.x;
            entry["y"] = object.y;
            entry["w"] = object.w;
            // The hud file goes without type and height; the record below has them in both forms.
            if (!line.hud) {
                entry["type"] = object.type;
                entry["h"] = object.h;
            }
            list.append(entry);
            // A copy, so what is added from here on stays out of the layout file.
            Json::Value record = entry;
            record["type"] = object.type;
            record["h"] = object.h;
            record["art"] = object.art;
            if (!object.over.empty()) {
                Json::Value over(Json::arrayValue);
                for (const std::string& other : object.over) {
                    over.append(other);
                }
                record["over"] = over;
            }
            records.append(record);
        }
        if (!line.hud) {
            layout["screenName"] = screen;
        }
        layout["objects"] = list;

        return withManifest(line, error, [&](Manifest& manifest, TextPainter& text) {
            // A layout without art has no sheet: build() refuses an empty request, so it is not
            // called, and the record's "sheet" is empty. With art, the sheet comes first, so a
            // failure there leaves the layout file unwritten.
            if (!request.items.empty() &&
                !SheetBuilder(source, text, manifest, line.out).build(request, error)) {
                return false;
            }
            const std::string file = screen + "_layout_iPhone4.json";
            const std::string relative = joinPath(line.folder, file);
            if (!writeJsonFile(joinPath(line.out, relative), layout, error)) {
                return false;
            }
            Json::Value record(Json::objectValue);
            record["file"] = relative;
            record["sheet"] = request.items.empty() ? "" : SheetBuilder::key(request);
            record["form"] = line.hud ? "hud" : "screen";
            record["objects"] = records;
            record["source"] = source.fileName();
            // Filed under the screen's name, not the sheet's: in the folder "ui" the layout is
            // "ui/lobby" and its sheet "ui/lobby_00".
            manifest.section("layouts")[joinPath(line.folder, screen)] = record;
            return manifest.addFile(relative, record["source"].asString(), error);
        });
    });
}

}  // namespace assetgen
