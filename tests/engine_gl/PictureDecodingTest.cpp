// Pictures by their data, not their names: PNG and JPEG files load as textures under either file
// name, a JPEG draws close to the pixels it was made from, and a cut JPEG is refused with a log line.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "engine/textures/Image.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDocuments.h"

namespace {

using testing_support::describe;
using testing_support::rgbNear;

// Writes one small four-coloured picture as PNG and as JPEG into a temporary asset folder, then
// loads it by name through sprites and the texture cache. The fixture sets the folder as the place
// to look before each test, and afterwards empties the cache and the folder list so that nothing
// carries over. The drawing test compares pixels with the source; the refusal test tries the same
// cut data from memory and from a file.
constexpr int kSize = 16;

// Four flat quadrants, so JPEG's blocks keep their colours away from the edges.
std::vector<std::uint8_t> quadrants() {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const bool right = x >= kSize / 2;
            const bool bottom = y >= kSize / 2;
            // Red tells left from right and green top from bottom; blue is 180 in the top-left and
            // bottom-right quadrants and 60 in the others. A mirrored or turned picture therefore
            // fails the probes.
            rgba.insert(rgba.end(), {static_cast<std::uint8_t>(right ? 230 : 20),
                                     static_cast<std::uint8_t>(bottom ? 200 : 40),
                                     static_cast<std::uint8_t>(right == bottom ? 180 : 60), 255});
        }
    }
    return rgba;
}

// Built from the byte range, not from a C string, so zero bytes inside a picture do not end it
// early.
std::string asText(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

class PictureDecodingTest : public testing::Test {
protected:
    void SetUp() override { engine::FileUtils::setAssetFolders({folder_.path()}); }
    void TearDown() override {
        // Runs before the fixture's members are destroyed, so the textures go while gl_ still
        // exists.
        engine::TextureCache::instance().removeAllTextures();
        engine::FileUtils::setAssetFolders({});
    }
    testing_support::TempDocuments folder_;
    testing_support::HeadlessGL gl_{kSize, kSize};
};

TEST_F(PictureDecodingTest, PngAndJpegLoadUnderEitherNameAndAJpegDrawsNearItsSource) {
    ASSERT_TRUE(gl_.ok()) << gl_.error();
    const std::vector<std::uint8_t> source = quadrants();
    const std::vector<std::uint8_t> jpeg = engine::Image::encodeJpeg(kSize, kSize, source.data(), 95);
    ASSERT_FALSE(jpeg.empty());
    // PNG data under a JPEG name; the next line does the reverse, and the third file has matching
    // name and data.
    ASSERT_TRUE(engine::Image::writePng(folder_.file("photo.jpeg"), kSize, kSize, source.data(), false));
    folder_.write("photo.png", asText(jpeg));
    folder_.write("photo-hd.jpeg", asText(jpeg));
    for (const char* name : {"photo.jpeg", "photo.png", "photo-hd.jpeg"}) {
        SCOPED_TRACE(name);
        engine::Sprite* sprite = engine::Sprite::create(name);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->texture()->pixelsWide(), static_cast<unsigned>(kSize));
        sprite->texture()->setAntiAliased(false);
        sprite->setAnchorPoint({0, 0});
        gl_.beginDirectDrawing(0, 0, 0, 1);
        sprite->visit();
        gl_.readBack();
        // Quadrant centres, window rows bottom up: the source's first row is the top one.
        const struct {
            int x, y;
            std::uint8_t r, g, b;
        } probes[] = {
            {3, 12, 20, 40, 180}, {12, 12, 230, 40, 60}, {3, 3, 20, 200, 60}, {12, 3, 230, 200, 180}};
        // Window row 12 is picture row 15 - 12 = 3, so (3, 12) probes the top-left quadrant. The
        // tolerance of 8 allows for JPEG's losses.
        for (const auto& p : probes) {
            EXPECT_TRUE(rgbNear(gl_.pixel(p.x, p.y), p.r, p.g, p.b, 8))
                << p.x << "," << p.y << " " << describe(gl_.pixel(p.x, p.y));
        }
    }
}

TEST_F(PictureDecodingTest, ACutJpegIsRefusedWithALogLine) {
    ASSERT_TRUE(gl_.ok()) << gl_.error();
    const std::vector<std::uint8_t> source = quadrants();
    const std::vector<std::uint8_t> jpeg = engine::Image::encodeJpeg(kSize, kSize, source.data(), 95);
    // Keeps the cuts below meaningful: size - 40 cannot wrap around and stays well above the
    // 40-byte cut.
    ASSERT_GT(jpeg.size(), 200u);
    const struct {
        const char* name;
        std::size_t kept;
    } cases[] = {
        {"cut-in-data.jpeg", jpeg.size() - 40}, {"cut-in-header.jpeg", 40}, {"signature-only.jpeg", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        folder_.write(c.name, asText(std::vector<std::uint8_t>(jpeg.begin(), jpeg.begin() + c.kept)));
        engine::Image image;
        std::string error;
        // The full buffer is passed with the shortened length, so the decoder has to stop at
        // c.kept. A failure must leave the image empty and give a reason.
        EXPECT_FALSE(image.decode(jpeg.data(), c.kept, &error));
        EXPECT_TRUE(image.empty());
        EXPECT_FALSE(error.empty());
        // Starts after the direct decode, so the line it finds comes from the cache's attempt.
        testing_support::LogCapture log;
        EXPECT_EQ(engine::TextureCache::instance().addImage(c.name), nullptr);
        EXPECT_TRUE(log.contains(std::string(c.name) + " is not a readable PNG or JPEG"));
    }
}

}  // namespace
