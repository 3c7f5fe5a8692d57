// The art check the pack's tests run over every sheet: which frames it calls a flat fill.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/textures/Image.h"
#include "tests/support/PackManifest.h"
#include "tests/support/TempDocuments.h"

namespace {

namespace fs = std::filesystem;

struct Frame {
    const char* name;
    int x, y, size;
};

// One sheet of 40 x 40 frames side by side, and a 30 x 30 one, each painted by its own rule.
TEST(PackManifestArt, AFlatFillIsFoundInsideASmoothRimAndShadedOrSeeThroughFramesPass) {
    const std::string folder = testing_support::makeUniqueTempFolder("manifest-art");
    const Frame frames[] = {{"Flat", 0, 0, 40},
                            {"Shaded", 40, 0, 40},
                            {"Ring", 80, 0, 40},
                            {"Fading", 120, 0, 40},
                            {"Small", 160, 0, 30}};
    const int width = 200;
    const int height = 40;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, 0);
    const auto put = [&](int x, int y, int r, int g, int b, int a) {
        std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        p[0] = static_cast<std::uint8_t>(r);
        p[1] = static_cast<std::uint8_t>(g);
        p[2] = static_cast<std::uint8_t>(b);
        p[3] = static_cast<std::uint8_t>(a);
    };
    for (const Frame& f : frames) {
        const std::string name = f.name;
        for (int y = 0; y < f.size; ++y) {
            for (int x = 0; x < f.size; ++x) {
                const int edge = std::min({x, y, f.size - 1 - x, f.size - 1 - y});
                if (name == "Flat" || name == "Small") {
                    // One colour inside a rim of many shades, as an outline's smoothing leaves it.
                    const int rim = edge < 3 ? (x * 7 + y * 3) % 40 : 0;
                    put(f.x + x, f.y + y, 60 + rim, 90 + rim, 140, 255);
                } else if (name == "Shaded") {
                    put(f.x + x, f.y + y, 40 + 4 * y, 60 + 4 * y, 120 + 2 * y, 255);
                } else if (name == "Ring") {
                    // A glow round a clear middle.
                    const int a = edge < 16 ? 255 - 15 * edge : 0;
                    put(f.x + x, f.y + y, 255, 200, 60, std::max(0, a));
                } else {
                    // One colour whose cover fades from the middle out: a soft shadow.
                    const double d = std::hypot(x - f.size / 2.0, y - f.size / 2.0) / (f.size / 2.0);
                    put(f.x + x, f.y + y, 16, 16, 24, static_cast<int>(std::max(0.0, 1 - d) * 200));
                }
            }
        }
    }
    ASSERT_TRUE(engine::Image::writePng(folder + "/Sheet.png", width, height, rgba.data(), false));
    std::ofstream manifest(folder + "/pack-manifest.json");
    manifest << R"({"sheets": {"Sheet": {"image": "Sheet.png", "frames": [)";
    for (const Frame& f : frames) {
        manifest << (&f == frames ? "" : ", ") << R"({"name": "Sheet/)" << f.name << R"(", "rect": [)" << f.x
                 << ", " << f.y << ", " << f.size << ", " << f.size << "]}";
    }
    manifest << "]}}}";
    manifest.close();

    const testing_support::PackManifest pack(folder);
    ASSERT_TRUE(pack.ok());
    const std::vector<std::string> faults = pack.artFaults();
    ASSERT_EQ(faults.size(), 1u) << ::testing::PrintToString(faults);
    EXPECT_EQ(faults[0].rfind("Sheet/Flat: ", 0), 0u) << faults[0];
    fs::remove_all(folder);
}

}  // namespace
