// The machine command: one machine folder ("SkinDefinition.json", its skin sheet and
// "SymbolDefinition.json") from one machine source.
#include <algorithm>
#include <map>
#include <set>

#include "tools/assetgen/CommandGuard.h"
#include "tools/assetgen/CommandLine.h"
#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/OutputFiles.h"
#include "tools/assetgen/SheetBuilder.h"
#include "tools/assetgen/SourceFile.h"

namespace assetgen {
namespace {

constexpr int kSymbolIds = 32;  // ids 0 to 31: the pay table's rows
// Bounds both the reel list and the count keys of a pay row, so x16 is the highest key. The
// failure messages below spell the number out and must change with it.
constexpr int kMaxReels = 16;
// The longest strip one reel may have, also written out in its failure message.
constexpr int kMaxStrip = 512;

bool endsWith(const std::string& text, const std::string& end) {
    // The size test comes first because the subtraction would wrap round for a text shorter than
    // the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The slot engine's reading of a sprite reference: extension dropped, every "-hd" and "-ipad" gone.
std::string engineName(std::string name) {
    const std::size_t dot = name.rfind('.');
    const std::size_t slash = name.find_last_of('/');
    // A dot starts an extension only after the last slash: "a/c.png" becomes "a/c", while "a.b/c"
    // keeps its whole name.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        name.erase(dot);
    }
    for (const char* suffix : {"-hd", "-ipad"}) {
        // Searches again from the start after each erase, so the loop ends only when no copy of
        // the suffix is left: "skin-hd/a-hd" ends as "skin/a".
        for (std::size_t at; (at = name.find(suffix)) != std::string::npos;) {
            name.erase(at, std::char_traits<char>::length(suffix));
        }
    }
    return name;
}

// What an element type draws unless the source says otherwise.
std::string defaultArt(const std::string& type) {
    // The space is part of the test, so a type that is just "Button" falls through to "frame".
    if (endsWith(type, " Button")) {
        return "button";
    }
    // rfind with position 0 is a starts-with test; it looks nowhere else in the type.
    if (type.rfind("Icon (", 0) == 0 || type == "Machine Holder" || endsWith(type, " Field")) {
        return "none";
    }
    if (type.rfind("Anticipation ", 0) == 0) {
        return "animation";
    }
    return "frame";
}

}  // namespace

// Reads and checks the source while building both JSON documents in memory, then writes them
// inside withManifest at the end. The steps depend on each other: symbols need the shared sheets'
// frame names, and reels and pay rows need the symbol ids. Code after a source.fail counts on it
// not returning; the symbol loop, for one, goes on to use the iterator it has just tested.
int runMachine(const CommandLine& line) {
    return guardCommand([&](std::string& error) {
        const SourceFile source(line.input);
        const Json::Value& root = source.root();
        const std::string machine = source.stem();
        source.checkName(machine, "machine");
        const std::string folder = joinPath(line.folder, machine);
        int canvasWidth = 0;
        int canvasHeight = 0;
        source.pair(root, "canvas", "file", canvasWidth, canvasHeight);

        SheetRequest skin;
        // The texture cache keys sheets by their file's name alone, so a pack of machines names
        // each skin sheet apart ("skinSheet").
        skin.name = source.text(root, "skinSheet", "file", machine + "Skin");
        source.checkName(skin.name, "skinSheet");
        // The sheet's name is also the first part of each element's "packerId", so both are taken
        // from this one field.
        skin.folder = skin.name;
        skin.subfolder = folder;
        const std::string skinTexture = skin.name + "-hd.png";

        // Elements, in drawing order; their art goes into the skin sheet.
        Json::Value elements(Json::arrayValue);
        // Maps an item's name to its index in skin.items. Elements and the extra frames and
        // animations share it, so a name clash between them is noticed.
        std::map<std::string, std::size_t> art;
        const Json::Value& list = source.member(root, "elements", "file");
        if (!list.isArray()) {
            source.fail("file", "\"elements\" is not a list");
        }
        for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
            const Json::Value& value = list[i];
            const std::string type = source.text(value, "type", "elements[" + std::to_string(i) + "]");
            std::string label = "element " + std::to_string(i) + " \"" + type + "\"";
            const std::string kind = source.text(value, "art", label, defaultArt(type));
            if (kind != "none" && kind != "frame" && kind != "animation" && kind != "button") {
                source.fail(label, "\"art\" is none, frame, animation or button, not " + kind);
            }
            int x = 0;
            int y = 0;
            int w = 0;
            int h = 0;
            source.pair(value, "centre", label, x, y);
            // The size is read whenever there is art to draw. An element without art may leave it
            // out and then keeps 0 by 0.
            if (kind != "none" || value.isMember("size")) {
                source.pair(value, "size", label, w, h);
            }
            Json::Value element(Json::objectValue);
            element["type"] = type;
            element["x"] = x;
            element["y"] = y;
            element["width"] = w;
            element["height"] = h;
            // The loader reads a missing number as 0: every element says how it is drawn.
            element["rotation"] = source.integer(value, "rotation", label, 0);
            element["alpha"] = value.isMember("alpha") ? value["alpha"].asDouble() : 1.0;
            element["scaleX"] = 1.0;
            element["scaleY"] = 1.0;
            // A button shows one frame of its states, which its state picks (SetFrame); only an
            // animation plays.
            element["isAnimated"] = kind == "animation";
            // An element without art is marked as a rectangle and gets neither "packerId" nor
            // "textureName".
            element["isRect"] = kind == "none";
            if (kind != "none") {
                ArtItem item;
                item.name = source.text(value, "name", label);
                source.checkName(item.name, label);
                // From here on failures name the element by its art's name, which is easier to
                // find in the source than its index.
                label = "element \"" + item.name + "\"";
                item.width = w;
                item.height = h;
                // The machine buttons' frames: disabled, enabled, held.
                addObjectArt(source, value, label, item, kind, "slots", skin.items, art);
                // Worked out after addObjectArt, because the button branch looks the item up in
                // art and skin.items. On a name not yet there, art[...] would quietly add index 0
                // and so point at the first item.
                std::string frame = ".png";
                if (kind == "animation") {
                    frame = "/00.png";
                } else if (kind == "button") {
                    // The still is the enabled look, as a button starts.
                    const ArtItem& shown = skin.items[art[item.name]];
                    const auto enabled = std::find(shown.states.begin(), shown.states.end(), "enabled");
                    // The frame number is the place of "enabled" among the item's states: with
                    // disabled, enabled, held it is 1 and the suffix becomes "/01.png". A button
                    // without that state shows frame 0.
                    const int index =
                        enabled == shown.states.end() ? 0 : static_cast<int>(enabled - shown.states.begin());
                    frame = "/" + std::string(index < 10 ? "0" : "") + std::to_string(index) + ".png";
                }
                // For a sheet "fooSkin" and a button "spin" whose enabled look is frame 1, this
                // gives "fooSkin/spin/01.png".
                element["packerId"] = skin.folder + "/" + item.name + frame;
                element["textureName"] = skinTexture;
            }
            elements.append(element);
        }

        // Art the machine's code looks up in the skin sheet by name, beside the elements' own
        // (the spin button's looks, two folders above its frame).
        for (const char* key : {"frames", "animations"}) {
            const Json::Value& extra = source.list(root, key, "file");
            for (Json::ArrayIndex i = 0; i < extra.size(); ++i) {
                const std::string label = std::string(key) + "[" + std::to_string(i) + "]";
                // The key is wrapped in a std::string because == between two char pointers would
                // compare addresses, not letters.
                ArtItem item = readArtItem(source, extra[i], label, std::string(key) == "animations");
                // Without this test emplace would keep the first item's index while the second
                // item still went into the sheet under the same name.
                if (art.count(item.name) != 0) {
                    source.fail(label, "two frames are named \"" + item.name + "\"");
                }
                art.emplace(item.name, skin.items.size());
                skin.items.push_back(item);
            }
        }

        Json::Value skinDefinition(Json::objectValue);
        skinDefinition["isHD"] = true;
        skinDefinition["CanvasX"] = canvasWidth * 2;  // the loader halves them into points
        skinDefinition["CanvasY"] = canvasHeight * 2;
        skinDefinition["UsedTextures"] = Json::Value(Json::arrayValue);
        // A skin without art names no texture, since no sheet is built for it. The same test
        // guards the build and the "skinSheet" record below and has to stay in step with them.
        if (!skin.items.empty()) {
            skinDefinition["UsedTextures"].append(skinTexture);
        }
        skinDefinition["DisplayElements"] = elements;

        // Symbols: frames of the shared symbol sheets, found through their manifest.
        const std::string symbolsFolder = line.symbols.empty() ? line.out : line.symbols;
        // The first listed sheet wins where two hold a frame of the same name, since emplace
        // leaves an existing entry alone.
        std::map<std::string, std::string> frameSheet;  // frame name -> its sheet's image
        Json::Value usedTextures(Json::arrayValue);
        {
            // The inner scope matters: a Manifest holds its folder's exclusive lock until it is
            // destroyed. With no symbols folder given this is the output folder itself, and a
            // second Manifest on it, even in this process, would wait on the first.
            Manifest symbols(symbolsFolder);
            if (!symbols.ok()) {
                error = symbols.error();
                return false;
            }
            const Json::Value& sheets = symbols.section("sheets");
            for (const Json::Value& sheetName : source.list(root, "symbolSheets", "file")) {
                const std::string name = sheetName.isString() ? sheetName.asString() : "";
                // find returns null for an unknown sheet and adds nothing, whereas operator[]
                // would put an empty entry into the section.
                const Json::Value* sheet = sheets.find(name.data(), name.data() + name.size());
                if (sheet == nullptr) {
                    source.fail("symbolSheets", "no sheet \"" + sheetName.asString() + "\" in " +
                                                    symbolsFolder + "/" + Manifest::kFileName);
                }
                const std::string image = (*sheet)["image"].asString();
                // Keeps the file name alone: "sheets/a-hd.png" becomes "a-hd.png". Without a
                // slash, npos + 1 wraps to 0 and the whole text is kept.
                usedTextures.append(image.substr(image.find_last_of('/') + 1));
                for (const Json::Value& frame : (*sheet)["frames"]) {
                    frameSheet.emplace(frame["name"].asString(),
                                       usedTextures[usedTextures.size() - 1].asString());
                }
            }
        }
        Json::Value symbols(Json::arrayValue);
        // Holds the bare numbers, without part or reel letters. Reel strips and pay rows are
        // checked against it, so symbols must be read before both.
        std::set<int> symbolIds;
        const Json::Value& records = source.member(root, "symbols", "file");
        if (!records.isArray()) {
            source.fail("file", "\"symbols\" is not a list");
        }
        for (Json::ArrayIndex i = 0; i < records.size(); ++i) {
            const Json::Value& value = records[i];
            const std::string id = source.text(value, "id", "symbols[" + std::to_string(i) + "]");
            const std::string label = "symbol \"" + id + "\"";
            // The count of leading digits, or npos when there is nothing else: "7_a" gives 1,
            // "12f" gives 2, "12" gives npos.
            const std::size_t digits = id.find_first_not_of("0123456789");
            const bool part = digits != std::string::npos && digits > 0 && id.size() == digits + 2 &&
                              id[digits] == '_' && id[digits + 1] >= 'a' && id[digits + 1] <= 'z';
            // A letter right after the id is a reel's own art of the symbol (the game's "9f" and
            // "9i", the wild on the fire and ice reels).
            const bool variant = digits != std::string::npos && digits > 0 && id.size() == digits + 1 &&
                                 id[digits] >= 'a' && id[digits] <= 'z';
            // The order of the tests protects std::stoi: an id starting with another character, or
            // one longer than six, is refused before the conversion, so the number fits an int.
            // With npos, substr takes the whole id.
            if (digits == 0 || (digits != std::string::npos && !part && !variant) || id.size() > 6 ||
                std::stoi(id.substr(0, digits)) >= kSymbolIds) {
                source.fail(label,
                            "the id is a symbol id 0 to 31, or one and a part letter (\"7_a\") or a "
                            "reel's letter (\"9f\")");
            }
            const std::string packerId = source.text(value, "packerId", label);
            // Only the lookup uses the engine's reading: "sym-hd/7.png" is searched as "sym/7",
            // while the record keeps the source's spelling.
            const auto frame = frameSheet.find(engineName(packerId));
            if (frame == frameSheet.end()) {
                source.fail(label, "\"packerId\" " + packerId + " names no frame of the symbol sheets");
            }
            Json::Value record(Json::objectValue);
            record["id"] = id;
            record["packerId"] = packerId;
            // Defaults to the image of the sheet in which the frame was found.
            record["textureName"] = source.text(value, "textureName", label, frame->second);
            record["winAnim"] = source.text(value, "winAnim", label, "");
            record["winOutroAnim"] = source.text(value, "winOutroAnim", label, "");
            symbols.append(record);
            // "7", "7_a" and "7f" all add 7.
            symbolIds.insert(std::stoi(id.substr(0, digits)));
        }

        Json::Value reels(Json::arrayValue);
        const Json::Value& strips = source.member(root, "reels", "file");
        if (!strips.isArray() || strips.empty() || strips.size() > kMaxReels) {
            source.fail("reels", "is a list of 1 to 16 reel strips");
        }
        for (Json::ArrayIndex r = 0; r < strips.size(); ++r) {
            const std::string label = "reel " + std::to_string(r);
            if (!strips[r].isArray() || strips[r].empty() || strips[r].size() > kMaxStrip) {
                source.fail(label, "is a list of 1 to 512 symbol ids");
            }
            Json::Value strip(Json::arrayValue);
            for (const Json::Value& id : strips[r]) {
                // Strips hold plain numbers, so a text such as "7_a" is refused here before asInt
                // is asked to convert it.
                if (!id.isInt() || symbolIds.count(id.asInt()) == 0) {
                    // toStyledString ends with a newline; cutting the last character keeps the
                    // message on one line.
                    source.fail(label, "holds " +
                                           id.toStyledString().substr(0, id.toStyledString().size() - 1) +
                                           ", which no symbol has");
                }
                strip.append(id.asInt());
            }
            reels.append(strip);
        }

        Json::Value payTable(Json::arrayValue);
        const Json::Value& pays = source.list(root, "pays", "file");
        for (Json::ArrayIndex i = 0; i < pays.size(); ++i) {
            const int id = source.integer(pays[i], "id", "pays[" + std::to_string(i) + "]");
            const std::string label = "pay row " + std::to_string(id);
            if (symbolIds.count(id) == 0) {
                source.fail(label, "no symbol has the id");
            }
            Json::Value row(Json::objectValue);
            row["id"] = id;
            // Apart from "id", each key of a pay row must be a count key, so a misspelt one stops
            // the command instead of being dropped.
            for (const std::string& key : pays[i].getMemberNames()) {
                if (key == "id") {
                    continue;
                }
                const std::size_t count =
                    key.size() > 1 && key[0] == 'x' ? std::strtoul(key.c_str() + 1, nullptr, 10) : 0;
                // Rebuilding the key from the parsed number catches what strtoul lets through:
                // "x05" and "x5a" both parse as 5, but neither equals "x5". A key without digits
                // parses as 0 and fails the first test.
                if (count < 1 || count > kMaxReels || key != "x" + std::to_string(count)) {
                    source.fail(label, "\"" + key + "\" is not a count key x1 to x16");
                }
                row[key] = source.integer(pays[i], key.c_str(), label);
            }
            payTable.append(row);
        }

        Json::Value symbolDefinition(Json::objectValue);
        symbolDefinition["UsedTextures"] = usedTextures;
        symbolDefinition["Symbols"] = symbols;
        symbolDefinition["Reels"] = reels;
        symbolDefinition["PayTable"] = payTable;

        // Output starts only here, after the checks above. Folders come first, then the skin
        // sheet, then the two JSON files, and the machine's record goes in last, once everything
        // it names has been written.
        return withManifest(line, error, [&](Manifest& manifest, TextPainter& text) {
            if (!makeFolders(joinPath(line.out, folder), error)) {
                return false;
            }
            if (!skin.items.empty() && !SheetBuilder(source, text, manifest, line.out).build(skin, error)) {
                return false;
            }
            const std::string sourceName = source.fileName();
            const std::string skinFile = joinPath(folder, "SkinDefinition.json");
            const std::string symbolFile = joinPath(folder, "SymbolDefinition.json");
            // The chain stops at the first failure, and its order is needed: addFile reads each
            // file back from disk for its size and checksum, so both must be written before.
            if (!writeJsonFile(joinPath(line.out, skinFile), skinDefinition, error) ||
                !writeJsonFile(joinPath(line.out, symbolFile), symbolDefinition, error) ||
                !manifest.addFile(skinFile, sourceName, error) ||
                !manifest.addFile(symbolFile, sourceName, error)) {
                return false;
            }
            Json::Value record(Json::objectValue);
            record["folder"] = folder;
            record["skin"] = skinFile;
            record["symbols"] = symbolFile;
            record["skinSheet"] = skin.items.empty() ? "" : SheetBuilder::key(skin);
            record["elements"] = static_cast<int>(elements.size());
            record["reels"] = static_cast<int>(reels.size());
            record["source"] = sourceName;
            // Keyed by folder, so running the command again replaces the machine's whole record.
            manifest.section("machines")[folder] = record;
            return true;
        });
    });
}

}  // namespace assetgen
