/*
 * Drives the shared sprite frame cache with sheet descriptions, from files by sheet name and from
 * JSON text, and checks the frames and animations that come out. Entries are grouped by folder
 * into animations, which are then looked up by name and read frame by frame. Each test first opens
 * a DisplayScope, because the HD setting decides which file is read and whether its numbers are
 * halved. The cache is a single instance, and several tests need sheet_a not to be loaded yet when
 * they start.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "LMREngine/Geometry/LMRRectangle.h"
#include "LMREngine/Sprites/LMRSpriteAnimation.h"
#include "LMREngine/Sprites/LMRSpriteFrame.h"
#include "LMREngine/Sprites/LMRSpriteFrameCache.h"
#include "engine/base/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LumoraDisplay.h"

using lumora::LMRSpriteAnimation;
using lumora::LMRSpriteFrame;
using lumora::LMRSpriteFrameCache;

namespace {

// Lists the names in index order. The animation must not be null, as it is read without a check;
// staying below count() keeps FrameAtIndex from giving null.
std::vector<std::string> frameNames(const LMRSpriteAnimation* animation) {
    std::vector<std::string> names;
    for (int i = 0; i < animation->count(); ++i) {
        names.push_back(animation->FrameAtIndex(i)->GetName()->text());
    }
    return names;
}

std::vector<std::string> texts(const engine::Array* array) {
    std::vector<std::string> result;
    for (const engine::Object* object : *array) {
        result.push_back(static_cast<const engine::String*>(object)->text());
    }
    return result;
}

}  // namespace

TEST(LMRSpriteFrameCache, HdSheetsGiveFramesInHalfTheirPixelsWithTheTrimFromTheBottom) {
    testing_support::DisplayScope scope(true);
    LMRSpriteFrameCache* cache = LMRSpriteFrameCache::GetInstance();
    cache->LoadSpriteFramesFromFile("sheet_a", false);

    const LMRSpriteAnimation* halving = cache->SpriteAnimationByName("halving");
    ASSERT_NE(halving, nullptr);
    const LMRSpriteFrame* frame = halving->FrameAtIndex(0);
    ASSERT_NE(frame, nullptr);
    // These are points: a width of 50 here stands for 100 pixels in the HD sheet, and the position
    // is halved in the same way.
    EXPECT_EQ(frame->GetRect()->x, 5);
    EXPECT_EQ(frame->GetRect()->y, 10);
    EXPECT_EQ(frame->GetRect()->width, 50);
    EXPECT_EQ(frame->GetRect()->height, 25);
    EXPECT_EQ(frame->GetSourceSize(), (engine::Size{60, 30}));
    // The source is 60 by 30 and the frame 50 by 25, so 10 points are trimmed across and 5 down.
    // An offset of 2 from the left leaves 8 on the right; 2 from the bottom leaves 3 at the top.
    EXPECT_EQ(frame->GetOffset(), (engine::Point{2, 2}));
    EXPECT_FALSE(frame->IsRotated());
    EXPECT_EQ(halving->getSourceWidth(), 60);
    EXPECT_EQ(halving->getSourceHeight(), 30);
    // The image's folder and extension and every "-hd" are dropped from the texture name.
    EXPECT_EQ(halving->getTextureName()->text(), "folder/sheet_a");
    EXPECT_TRUE(cache->SpriteAnimationByName("reels")->FrameAtIndex(0)->IsRotated());
}

TEST(LMRSpriteFrameCache, FoldersGroupFramesIntoAnimations) {
    testing_support::DisplayScope scope(true);
    LMRSpriteFrameCache* cache = LMRSpriteFrameCache::GetInstance();
    cache->LoadSpriteFramesFromFile("sheet_a", false);

    EXPECT_EQ(frameNames(cache->SpriteAnimationByName("coins")), (std::vector<std::string>{"c1", "c2"}));
    EXPECT_EQ(frameNames(cache->SpriteAnimationByName("star")), (std::vector<std::string>{"star"}));
    EXPECT_EQ(frameNames(cache->SpriteAnimationByName(LMRSpriteFrameCache::kDefaultRootFolder)),
              (std::vector<std::string>{"dot"}));

    const LMRSpriteAnimation* coins = cache->SpriteAnimationByName("coins");
    EXPECT_EQ(coins->FrameIndexWithName("c2"), 1);
    // A different case and an unknown name both give -1, an index that FrameAtIndex answers with
    // null.
    EXPECT_EQ(coins->FrameIndexWithName("C2"), -1);
    EXPECT_EQ(coins->FrameIndexWithName("c9"), -1);
    EXPECT_EQ(coins->FrameAtIndex(-1), nullptr);
    EXPECT_EQ(coins->FrameAtIndex(coins->count()), nullptr);

    // A full name joins folder and frame with a slash. Both coins and star exist, but star is not
    // a frame of coins, so that pair is not found.
    EXPECT_TRUE(cache->ContainsSpriteFramesWithName(engine::String::create("coins/c1")));
    EXPECT_TRUE(cache->ContainsSpriteFramesWithName(engine::String::create("star")));
    EXPECT_FALSE(cache->ContainsSpriteFramesWithName(engine::String::create("coins/star")));
    EXPECT_FALSE(cache->ContainsSpriteFramesWithName(engine::String::create("/dot")));
}

TEST(LMRSpriteFrameCache, AnAnimationMergedAcrossSheetsBelongsToTheSheetThatMadeIt) {
    testing_support::DisplayScope scope(true);
    LMRSpriteFrameCache* cache = LMRSpriteFrameCache::GetInstance();
    // The load order matters: sheet_a creates coins, and sheet_b then only adds c3 to it.
    cache->LoadSpriteFramesFromFile("sheet_a", false);
    cache->LoadSpriteFramesFromFile("sheet_b", false);

    const LMRSpriteAnimation* coins = cache->SpriteAnimationByName("coins");
    ASSERT_NE(coins, nullptr);
    EXPECT_EQ(frameNames(coins), (std::vector<std::string>{"c1", "c2", "c3"}));
    EXPECT_EQ(coins->getTextureName()->text(), "folder/sheet_a");  // the first sheet's
    EXPECT_EQ(coins->getSourceWidth(), 12);

    // The argument is a sheet's name, not an animation's. coins stays, with c3 still in it,
    // because sheet_a made it, while extra was made by sheet_b and goes.
    cache->RemoveSpriteAnimationByName("sheet_b", false);
    EXPECT_EQ(cache->SpriteAnimationByName("coins"), coins);
    EXPECT_EQ(coins->count(), 3);
    EXPECT_EQ(cache->SpriteAnimationByName("extra"), nullptr);

    // Removing the owner takes the whole merged animation, so the coins pointer must not be read
    // after this.
    cache->RemoveSpriteAnimationByName("sheet_a", false);
    EXPECT_EQ(cache->SpriteAnimationByName("coins"), nullptr);
    EXPECT_EQ(cache->SpriteAnimationByName("halving"), nullptr);

    // Removed sheets and sheets never loaded: nothing changes, and a removed sheet loads again.
    cache->RemoveSpriteAnimationByName("sheet_a", false);
    cache->RemoveSpriteAnimationByName("never_loaded", false);
    cache->LoadSpriteFramesFromFile("sheet_a", false);
    // Two frames, not three: c3 came from sheet_b, which is not loaded now.
    EXPECT_EQ(cache->SpriteAnimationByName("coins")->count(), 2);
}

TEST(LMRSpriteFrameCache, ASheetIsReadOnce) {
    testing_support::DisplayScope scope(true);
    testing_support::LogCapture log;
    LMRSpriteFrameCache* cache = LMRSpriteFrameCache::GetInstance();
    cache->LoadSpriteFramesFromFile(engine::String::create("sheet_a"), false);
    cache->LoadSpriteFramesFromFile(engine::String::create("sheet_a"), false);
    // Both calls log the file name, but only the second finds the sheet recorded. A count of 1
    // also needs a cache that had not read sheet_a before this test.
    EXPECT_EQ(log.count("sheet_a-hd.json was already loaded"), 1u);
    EXPECT_EQ(log.count("[LMR]LoadSpritesFromFile, filename = sheet_a"), 2u);
    EXPECT_EQ(cache->SpriteAnimationByName("coins")->count(), 2);
}

TEST(LMRSpriteFrameCache, DisplaysWithoutHdReadThePlainDescription) {
    testing_support::DisplayScope scope(false);
    testing_support::LogCapture log;
    LMRSpriteFrameCache::GetInstance()->LoadSpriteFramesFromFile("sheet_a", false);
    // With HD off the name leads to sheet_a.json, so the frames of sheet_a-hd.json must not turn
    // up here.
    EXPECT_EQ(LMRSpriteFrameCache::GetInstance()->SpriteAnimationByName("coins"), nullptr);
    EXPECT_TRUE(log.contains(" file sheet_a.json does not exists"));
}

TEST(LMRSpriteFrameCache, BadDescriptionsAndEntries) {
    testing_support::DisplayScope scope(true);
    LMRSpriteFrameCache* cache = LMRSpriteFrameCache::GetInstance();
    // Each text breaks one step of the reading: empty, not JSON, not an object, no meta, no image,
    // an image that is not a string, and frames that are not an array.
    for (const char* text :
         {"", "not json", "[]", R"({"frames": []})", R"({"meta": {}, "frames": []})",
          R"({"meta": {"image": 3}, "frames": []})", R"({"meta": {"image": "a"}, "frames": {}})"}) {
        EXPECT_EQ(cache->AddFramesFromDict(text, false), nullptr) << text;
    }

    // An entry without "rotated" ends the reading: what came before stays, and the sheet counts as
    // read, so loading it again reads nothing more.
    cache->LoadSpriteFramesFromFile("bad_entry", false);
    EXPECT_EQ(frameNames(cache->SpriteAnimationByName("good")), (std::vector<std::string>{"g1"}));
    EXPECT_EQ(cache->SpriteAnimationByName("later"), nullptr);
    // Opened after the first load of bad_entry, so the match below can come only from the second.
    testing_support::LogCapture log;
    cache->LoadSpriteFramesFromFile("bad_entry", false);
    EXPECT_TRUE(log.contains("was already loaded"));

    // An unreadable sheet is not recorded: a later load tries again.
    cache->LoadSpriteFramesFromFile("no_meta", false);
    cache->LoadSpriteFramesFromFile("no_meta", false);
    EXPECT_FALSE(log.contains("no_meta-hd.json was already loaded"));
}

TEST(LMRSpriteFrameCache, ASheetPastItsBoundsIsRefusedAndAddsNothing) {
    testing_support::DisplayScope scope(false);
    // Builds a valid description whose frames share one folder and so form one animation. For
    // "past" the names run past/0.png, past/1.png and so on, and the comma goes before every entry
    // but the first.
    const auto sheetOf = [](const char* animation, int frames) {
        std::string text = R"({"meta": {"image": "s.png"}, "frames": [)";
        for (int i = 0; i < frames; ++i) {
            text += std::string(i == 0 ? "" : ",") + R"({"filename": ")" + animation + "/" +
                    std::to_string(i) +
                    R"(.png", "frame": {"x": 0, "y": 0, "w": 1, "h": 1}, "rotated": false,)" +
                    R"( "sourceSize": {"w": 1, "h": 1}, "spriteSourceSize": {"x": 0, "y": 0}})";
        }
        return text + "]}";
    };
    LMRSpriteFrameCache* cache = LMRSpriteFrameCache::GetInstance();
    ASSERT_NE(cache->AddFramesFromDict(sheetOf("bounded", LMRSpriteFrameCache::kMaxSheetFrames), false),
              nullptr);
    EXPECT_EQ(cache->SpriteAnimationByName("bounded")->count(), LMRSpriteFrameCache::kMaxSheetFrames);

    testing_support::LogCapture log;
    // The limit itself is accepted above; one more frame refuses the whole sheet. Unlike
    // bad_entry, where the frames before the fault stay, not even the first 10000 are added.
    EXPECT_EQ(cache->AddFramesFromDict(sheetOf("past", LMRSpriteFrameCache::kMaxSheetFrames + 1), false),
              nullptr);
    EXPECT_EQ(cache->SpriteAnimationByName("past"), nullptr);
    EXPECT_TRUE(log.contains("sheet refused: 10001 frames, more than 10000"));
    // Blanks alone are no JSON either, so the log line is what shows that the size caused the
    // refusal.
    EXPECT_EQ(cache->AddFramesFromDict(std::string(LMRSpriteFrameCache::kMaxSheetBytes + 1, ' '), false),
              nullptr);
    EXPECT_TRUE(log.contains("bytes, more than"));
}

TEST(LMRSpriteFrameCache, NumbersBeyondAFloatAreHeldToItsRange) {
    testing_support::DisplayScope scope(false);
    // The large numbers fit a double but not a float, which ends near 3.4e38. Converting such a
    // value directly is undefined in C++, so it has to be limited first: 1e39 becomes the largest
    // float and -1e300 its negative.
    const char* description = R"({"meta": {"image": "s.png"}, "frames": [
        {"filename": "far/1.png", "frame": {"x": 1e300, "y": -1e300, "w": 1e39, "h": 4}, "rotated": false,
         "sourceSize": {"w": 4, "h": -1e40}, "spriteSourceSize": {"x": 1e308, "y": 0}}]})";
    ASSERT_NE(LMRSpriteFrameCache::GetInstance()->AddFramesFromDict(description, false), nullptr);
    const LMRSpriteFrame* frame =
        LMRSpriteFrameCache::GetInstance()->SpriteAnimationByName("far")->FrameAtIndex(0);
    constexpr float kMax = std::numeric_limits<float>::max();
    EXPECT_EQ(frame->GetRect()->x, kMax);
    EXPECT_EQ(frame->GetRect()->y, -kMax);
    EXPECT_EQ(frame->GetRect()->width, kMax);
    EXPECT_EQ(frame->GetSourceSize().height, -kMax);
    EXPECT_EQ(frame->GetOffset().x, kMax);
}

TEST(LMRSpriteFrameCache, AddFramesFromDictNamesTheAnimationsItMade) {
    testing_support::DisplayScope scope(false);
    const char* description = R"({"meta": {"image": "s.png"}, "frames": [
        {"filename": "a/1.png", "frame": {"x": 0, "y": 0, "w": 4, "h": 4}, "rotated": false,
         "sourceSize": {"w": 4, "h": 4}, "spriteSourceSize": {"x": 0, "y": 0}},
        {"filename": "b/1.png", "frame": {"x": 4, "y": 0, "w": 4, "h": 4}, "rotated": false,
         "sourceSize": {"w": 4, "h": 4}, "spriteSourceSize": {"x": 0, "y": 0}},
        {"filename": "a/2.png", "frame": {"x": 8, "y": 0, "w": 4, "h": 4}, "rotated": false,
         "sourceSize": {"w": 4, "h": 4}, "spriteSourceSize": {"x": 0, "y": 0}}]})";
    // Two of the three entries lie in folder a, yet it is named once, at the place where it first
    // appeared.
    engine::Array* names = LMRSpriteFrameCache::GetInstance()->AddFramesFromDict(description, false);
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(texts(names), (std::vector<std::string>{"a", "b"}));
    // Without HD the numbers are taken as they stand.
    EXPECT_EQ(LMRSpriteFrameCache::GetInstance()->SpriteAnimationByName("a")->FrameAtIndex(1)->GetRect()->x,
              8);
}
