// PNG decoding of pictures whose header claims more than memory can be asked for.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/textures/Image.h"

namespace {

std::uint32_t crc32Of(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
}

void putChunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& body) {
    putBigEndian(out, static_cast<std::uint32_t>(body.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    putBigEndian(out, crc32Of(&out[typeAt], out.size() - typeAt));
}

// A PNG whose header states the size and whose image data is a few bytes of nothing.
std::vector<std::uint8_t> pngClaiming(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    putBigEndian(header, width);
    putBigEndian(header, height);
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8-bit RGBA, no interlace
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", {0x78, 0x9C, 0x03, 0x00});
    putChunk(png, "IEND", {});
    return png;
}

TEST(Image, AHeaderClaimingMoreThanFourGigabytesIsRefusedBeforeAnyAllocation) {
    // 70000 x 70000 RGBA is 19.6 GB: the 32-bit size libpng's macro gives wraps to about 2.4 GB.
    const std::vector<std::uint8_t> png = pngClaiming(70000, 70000);
    engine::Image image;
    std::string error;
    EXPECT_FALSE(image.decodePng(png.data(), png.size(), &error));
    EXPECT_EQ(error, "image too large: 70000 x 70000");  // refused here, not after allocating
    EXPECT_TRUE(image.empty());
    EXPECT_EQ(image.width(), 0);

    // A small picture with the same broken data still fails on the data, not the size.
    const std::vector<std::uint8_t> small = pngClaiming(2, 2);
    EXPECT_FALSE(image.decodePng(small.data(), small.size(), &error));
    EXPECT_EQ(error.find("too large"), std::string::npos) << error;
}

}  // namespace
