/*
 * Turns a request into a packed sheet, its description and its manifest record. build() expands
 * the items into frames at twice their size, packs them, looks for animation folders that another
 * sheet holds, gives each item a colour, and then paints, writes and files. The order matters:
 * colours depend on the packed positions, and the checks of the source come before the first file
 * is written. `frames` is shared by all the steps; `order` points into it, so positions set while
 * packing are seen by the steps that walk `frames`.
 */
#include "tools/assetgen/SheetBuilder.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "tools/assetgen/FramePainter.h"
#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/OutputFiles.h"
#include "tools/assetgen/Palette.h"
#include "tools/assetgen/PngWriter.h"
#include "tools/assetgen/SourceFile.h"
#include "tools/assetgen/TextPainter.h"

namespace assetgen {
namespace {

// One rectangle of the sheet: a still gives one, an animation one per step. `item` points into the
// request, which must outlive the frames.
struct Frame {
    std::string name;       // "<folder>/<item>" or "<folder>/<item>/<nn>"
    std::string animation;  // the framework's animation of the frame (the part before the last '/')
    const ArtItem* item = nullptr;
    int itemIndex = 0;
    // -1 marks a still; the painting below uses it to leave the per-step lists alone.
    int step = -1;
    int width = 0;  // pixels
    int height = 0;
    int x = 0;
    int y = 0;
    Rgb colour;
};

// Two is the least number of digits, not a limit: 7 gives "07" and 100 gives "100".
std::string twoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

// Shelves of frames with a clear pixel around each; the height used, or -1 when a frame is wider.
int packShelves(std::vector<Frame*>& order, int width) {
    // For a width of 64, frames of 30 x 20, 30 x 10 and 20 x 8 go to (1, 1), (32, 1) and (1, 22):
    // the third would need 63 + 20 + 1 = 84 pixels and opens a new shelf below the tallest frame
    // of the first. The height used is 22 + 8 + 1 = 31.
    int x = 1;
    int y = 1;
    int shelf = 0;
    for (Frame* frame : order) {
        // The 2 is the clear pixel on the left and on the right.
        if (frame->width + 2 > width) {
            return -1;
        }
        if (x + frame->width + 1 > width) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        frame->x = x;
        frame->y = y;
        x += frame->width + 1;
        // Taking the maximum keeps the shelf right for frames in any order; sorting by height only
        // saves space.
        shelf = std::max(shelf, frame->height);
    }
    return y + shelf + 1;
}

Json::Value sizeObject(int w, int h) {
    Json::Value value(Json::objectValue);
    value["w"] = w;
    value["h"] = h;
    return value;
}

Json::Value numbers(std::initializer_list<int> list) {
    Json::Value value(Json::arrayValue);
    for (int n : list) {
        value.append(n);
    }
    return value;
}

}  // namespace

std::string SheetBuilder::key(const SheetRequest& request) {
    return joinPath(request.subfolder, request.name);
}

// Returns false only when a folder or file cannot be made or recorded; faults of the source leave
// through source_.fail().
bool SheetBuilder::build(const SheetRequest& request, std::string& error) {
    const std::string object = "sheet " + request.name;
    if (request.items.empty()) {
        source_.fail(object, "has no frames");
    }
    std::vector<Frame> frames;
    std::set<std::string> names;
    for (std::size_t i = 0; i < request.items.size(); ++i) {
        const ArtItem& item = request.items[i];
        // A still "X" and an animation "X" are different files ("X.png", "X/00.png"): a screen may
        // show one picture both ways.
        if (!names.insert((item.animated ? "animation " : "still ") + item.name).second) {
            source_.fail(object, "two frames are named \"" + item.name + "\"");
        }
        // Sizes double here, and 2 more pixels are the clear border: a side of 1023 gives 2048 and
        // passes, 1024 gives 2050 and does not. A frame that passes also fits the widest sheet
        // tried below.
        if (item.width * 2 + 2 > kMaxSide || item.height * 2 + 2 > kMaxSide) {
            source_.fail(object, "frame \"" + item.name + "\" is " + std::to_string(item.width * 2) + " x " +
                                     std::to_string(item.height * 2) + " pixels, larger than the " +
                                     std::to_string(kMaxSide) + " x " + std::to_string(kMaxSide) + " sheet");
        }
        const int steps = item.animated ? item.frameCount : 1;
        for (int step = 0; step < steps; ++step) {
            Frame frame;
            frame.item = &item;
            frame.itemIndex = static_cast<int>(i);
            frame.width = item.width * 2;
            frame.height = item.height * 2;
            if (item.animated) {
                frame.animation = joinPath(request.folder, item.name);
                frame.name = frame.animation + "/" + twoDigits(step);
                frame.step = step;
            } else {
                frame.name = joinPath(request.folder, item.name);
                const std::size_t slash = frame.name.rfind('/');
                // A still belongs to the folder before its last slash, "menu/back" to "menu";
                // without a slash the folder name is empty.
                frame.animation = slash == std::string::npos ? std::string() : frame.name.substr(0, slash);
            }
            frames.push_back(frame);
        }
    }

    // Taller frames first keeps the shelves tight; ties keep the source's order.
    std::vector<Frame*> order;
    // Pointers are taken only now that `frames` is full, since a later push_back could move the
    // frames and leave the pointers dangling.
    for (Frame& frame : frames) {
        order.push_back(&frame);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const Frame* a, const Frame* b) { return a->height > b->height; });
    int width = 0;
    int height = 0;
    // Tries 64, 128 and so on up to kMaxSide and takes the first width whose height does not
    // exceed it. Each try overwrites the positions of the one before, so the loop must stop at the
    // width it takes. The height stays as packed, not rounded up, as in 64 x 31. At kMaxSide any
    // height is taken, so that the check below can report one that is too large.
    for (int candidate = 64; candidate <= kMaxSide; candidate *= 2) {
        const int needed = packShelves(order, candidate);
        if (needed > 0 && (needed <= candidate || candidate == kMaxSide)) {
            width = candidate;
            height = needed;
            break;
        }
    }
    if (height > kMaxSide || width == 0) {
        std::vector<const ArtItem*> largest;
        for (const ArtItem& item : request.items) {
            largest.push_back(&item);
        }
        // Ranked by the area over all steps: 100 x 100 with 12 frames (120000) comes before 200 x
        // 200 with 2 (80000). Doubling the sizes would not change the order.
        std::stable_sort(largest.begin(), largest.end(), [](const ArtItem* a, const ArtItem* b) {
            return a->width * a->height * a->frameCount > b->width * b->height * b->frameCount;
        });
        std::string list;
        for (std::size_t i = 0; i < std::min<std::size_t>(3, largest.size()); ++i) {
            list += (i ? ", " : "") + largest[i]->name + " (" + std::to_string(largest[i]->width * 2) +
                    " x " + std::to_string(largest[i]->height * 2) +
                    (largest[i]->animated ? " x " + std::to_string(largest[i]->frameCount) + " frames" : "") +
                    ")";
        }
        source_.fail(object, "does not fit " + std::to_string(kMaxSide) + " x " + std::to_string(kMaxSide) +
                                 " pixels; its largest frames: " + list);
    }

    // No animation folder may be shared with another sheet of the output folder: the framework
    // would merge their frames into one animation.
    const std::string sheetKey = key(request);
    Json::Value& sheets = manifest_.section("sheets");
    // Frames per folder, stills included: three stills in "menu" count 3 there. The manifest gets
    // these counts at the end.
    std::map<std::string, int> animations;
    for (const Frame& frame : frames) {
        ++animations[frame.animation];
    }
    for (const std::string& other : sheets.getMemberNames()) {
        // A sheet built again finds its own earlier record, which is about to be replaced and is
        // no conflict.
        if (other == sheetKey) {
            continue;
        }
        for (const auto& [animation, count] : animations) {
            (void)count;
            if (sheets[other]["animations"].isMember(animation)) {
                source_.fail(object,
                             "the animation folder \"" + animation + "\" is already in the sheet " + other);
            }
        }
    }

    // Colours by name, in packing order, so that no frame touches one of another item in its colour
    // (the frames of one animation share theirs). Colours a source gives are kept.
    std::map<int, Rgb> itemColours;
    // Entered before any colour is picked, so that picked colours also keep clear of given ones
    // that come later in the packing.
    for (const Frame& frame : frames) {
        if (frame.item->hasColour) {
            itemColours.emplace(frame.itemIndex, frame.item->colour);
        }
    }
    // True across the one clear pixel too, and at corners: a frame at x 1 that is 30 wide ends its
    // margin at 32, so one at x 32 touches it and one at x 33 does not.
    auto touching = [](const Frame& a, const Frame& b) {
        return a.x <= b.x + b.width + 1 && b.x <= a.x + a.width + 1 && a.y <= b.y + b.height + 1 &&
               b.y <= a.y + a.height + 1;
    };
    for (const Frame* frame : order) {
        // Has a given colour, or got one through an earlier frame of the same animation.
        if (itemColours.count(frame->itemIndex)) {
            continue;
        }
        std::vector<Rgb> taken;
        // One colour serves the whole item, so the neighbours of each of its frames count, not
        // just those of this one. Neighbours without a colour yet are passed over; they will avoid
        // this item when their turn comes.
        for (const Frame& mine : frames) {
            if (mine.itemIndex != frame->itemIndex) {
                continue;
            }
            for (const Frame& other : frames) {
                const auto coloured = itemColours.find(other.itemIndex);
                if (other.itemIndex != frame->itemIndex && coloured != itemColours.end() &&
                    touching(mine, other)) {
                    taken.push_back(coloured->second);
                }
            }
        }
        // The search starts at the colour of the name and steps through the palette once. With 14
        // picked and both 14 and 15 taken it reaches 16, which colour() wraps to 0. When the
        // neighbours hold all of them, the item falls back to the colour of its name.
        const int first = Palette::indexFor(frame->item->name);
        int index = first;
        while (index < first + Palette::kSize &&
               std::find(taken.begin(), taken.end(), Palette::colour(index)) != taken.end()) {
            ++index;
        }
        itemColours.emplace(frame->itemIndex,
                            Palette::colour(index < first + Palette::kSize ? index : first));
    }
    for (Frame& frame : frames) {
        frame.colour = itemColours[frame.itemIndex];
    }

    // Paint.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 0);
    FramePainter painter(text_);
    Json::Value records(Json::arrayValue);
    Json::Value entries(Json::arrayValue);
    for (const Frame& frame : frames) {
        const ArtItem& item = *frame.item;
        FrameArt art;
        art.width = frame.width;
        art.height = frame.height;
        art.shape = item.shape;
        art.colour = frame.colour;
        art.look = item.look;
        art.picture = item.picture;
        art.face = item.face;
        art.align = item.align;
        art.slice = item.slice;
        art.lettered = item.lettered;
        art.windowWidth = item.windowWidth * 2;
        art.windowHeight = item.windowHeight * 2;
        art.caption = item.caption;
        art.cells = item.cells;
        // The per-step lists are read without a range check, so a list that is not empty must have
        // an entry for each step of the animation.
        if (frame.step >= 0) {
            if (!item.pictures.empty()) {
                art.picture = item.pictures[static_cast<std::size_t>(frame.step)];
            }
            if (!item.captions.empty()) {
                art.caption = item.captions[static_cast<std::size_t>(frame.step)];
            }
            // A frame gets either its place in the animation or a named state, not both.
            if (item.states.empty()) {
                art.step = frame.step;
                art.steps = item.frameCount;
            } else {
                art.state = item.states[static_cast<std::size_t>(frame.step)];
            }
        }
        const PaintedFrame painted = painter.paint(art);
        // The canvas has rows of the frame's width, the sheet rows of its own, so each row is
        // copied by itself. For a frame at (32, 1) in a sheet 64 wide the first byte is (1 * 64 +
        // 32) * 4 = 384. Pixels between frames stay zero, hence transparent.
        for (int row = 0; row < frame.height; ++row) {
            std::copy_n(painted.canvas.rgba.begin() + static_cast<std::ptrdiff_t>(row) * frame.width * 4,
                        frame.width * 4,
                        pixels.begin() + (static_cast<std::ptrdiff_t>(frame.y + row) * width + frame.x) * 4);
        }

        Json::Value entry(Json::objectValue);
        entry["filename"] = frame.name + ".png";
        Json::Value rect(Json::objectValue);
        rect["x"] = frame.x;
        rect["y"] = frame.y;
        rect["w"] = frame.width;
        rect["h"] = frame.height;
        entry["frame"] = rect;
        // Frames are packed upright and whole, so the trim rectangle starts at 0, 0 and has the
        // full source size.
        entry["rotated"] = false;
        entry["trimmed"] = false;
        Json::Value trim = sizeObject(frame.width, frame.height);
        trim["x"] = 0;
        trim["y"] = 0;
        entry["spriteSourceSize"] = trim;
        entry["sourceSize"] = sizeObject(frame.width, frame.height);
        entries.append(entry);

        // The manifest's view of the same frame, with what the painter reported about it.
        Json::Value record(Json::objectValue);
        record["name"] = frame.name;
        record["rect"] = numbers({frame.x, frame.y, frame.width, frame.height});
        record["colour"] = numbers({painted.probeColour.r, painted.probeColour.g, painted.probeColour.b});
        record["probe"] = numbers({painted.probeX, painted.probeY, painted.probeSize});
        record["shape"] = item.shape;
        if (!painted.text.empty()) {
            record["text"] = painted.text;
            // A word the source gave this very frame (a digit of a counter), not one painted on all.
            if (!item.captions.empty()) {
                record["ownText"] = true;
            }
        }
        // A negative symbol means none, and the key is left out.
        if (item.symbol >= 0) {
            record["symbol"] = item.symbol;
        }
        records.append(record);
    }

    const std::string folder = joinPath(outDir_, request.subfolder);
    if (!makeFolders(folder, error)) {
        return false;
    }
    const std::string image = request.name + "-hd.png";
    const std::string description = request.name + "-hd.json";
    if (!writePng(joinPath(folder, image), width, height, pixels, error)) {
        return false;
    }
    Json::Value sheet(Json::objectValue);
    sheet["frames"] = entries;
    Json::Value meta(Json::objectValue);
    meta["app"] = "assetgen";
    meta["format"] = "RGBA8888";
    // The bare file name, as the picture lies beside its description; the manifest record below
    // has both paths from the output folder.
    meta["image"] = image;
    meta["scale"] = "1";
    meta["size"] = sizeObject(width, height);
    sheet["meta"] = meta;
    if (!writeJsonFile(joinPath(folder, description), sheet, error)) {
        return false;
    }

    const std::string sourceName = source_.fileName();
    Json::Value record(Json::objectValue);
    record["image"] = joinPath(request.subfolder, image);
    record["description"] = joinPath(request.subfolder, description);
    record["size"] = numbers({width, height});
    record["source"] = sourceName;
    record["frames"] = records;
    Json::Value counts(Json::objectValue);
    for (const auto& [animation, count] : animations) {
        counts[animation] = count;
    }
    record["animations"] = counts;
    // Reached only when both files are on disk, so a failed write leaves an earlier record as it
    // was. addFile() needs the files there for their size and MD5.
    sheets[sheetKey] = record;
    return manifest_.addFile(joinPath(request.subfolder, image), sourceName, error) &&
           manifest_.addFile(joinPath(request.subfolder, description), sourceName, error);
}

}  // namespace assetgen
