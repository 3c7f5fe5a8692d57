/*
 * Checks how a particle description is filled from a property list, once from a fixture file and
 * otherwise from short texts built in place. The texts are wrapped by plist() into a complete
 * document and handed by read() to readData, while the file cases go through readFile. The first
 * test pins the values of a full description; the second covers defaults, numbers held to their
 * range, and inputs that are refused.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/particles/ParticleDescription.h"
#include "tests/support/LogCapture.h"

namespace {

using engine::ParticleDescription;

const std::string kFixtures = std::string(GLH_FIXTURES_DIR) + "/particles/";

bool read(const std::string& text, ParticleDescription& out) {
    return ParticleDescription::readData(text.data(), text.size(), out);
}

// The entries go in unescaped, so callers must pass complete, well-formed key and value elements.
std::string plist(const std::string& entries) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + entries + "</dict></plist>";
}

TEST(ParticleDescription, ReadsTheKeysTheSystemUses) {
    ParticleDescription d;
    ASSERT_TRUE(ParticleDescription::readFile(kFixtures + "fountain.plist", d));
    EXPECT_EQ(d.maxParticles, 40);
    EXPECT_FLOAT_EQ(d.duration, -1);
    EXPECT_FLOAT_EQ(d.life, 1.0f);
    EXPECT_FLOAT_EQ(d.lifeVariance, 0.25f);
    // With 40 particles and a life of 1 the quotient is 40 / 1 = 40; the life variance of 0.25
    // does not enter it.
    EXPECT_FLOAT_EQ(d.emissionRate, 40.0f);  // not stated: max particles / life
    EXPECT_FLOAT_EQ(d.angle, 90);
    EXPECT_FLOAT_EQ(d.angleVariance, 20);
    EXPECT_FLOAT_EQ(d.speed, 40);  // the nested dictionary's "speed" is not the system's
    EXPECT_FLOAT_EQ(d.speedVariance, 10);
    EXPECT_FLOAT_EQ(d.gravity.y, -20);
    EXPECT_FLOAT_EQ(d.startSize, 6);
    EXPECT_FLOAT_EQ(d.startSizeVariance, 1);
    EXPECT_FLOAT_EQ(d.finishSize, 2);
    EXPECT_EQ(d.startColor, (engine::Color{1, 0.8f, 0.2f, 1}));
    EXPECT_FLOAT_EQ(d.startColorVariance.g, 0.1f);
    EXPECT_EQ(d.finishColor, (engine::Color{1, 0.2f, 0, 0.5f}));
    EXPECT_EQ(d.sourcePosition, (engine::Point{32, 16}));
    EXPECT_EQ(d.sourcePositionVariance, (engine::Point{4, 0}));
    EXPECT_EQ(d.blendSource, 770u);
    EXPECT_EQ(d.blendDestination, 771u);
    EXPECT_EQ(d.textureFileName, "spark.png");
}

TEST(ParticleDescription, DefaultsAndRefusals) {
    ParticleDescription d;
    ASSERT_TRUE(
        read(plist("<key>maxParticles</key><integer>5</integer><key>emissionRate</key><real>7.5</real>"), d));
    // A stated rate wins over the derived one.
    EXPECT_FLOAT_EQ(d.emissionRate, 7.5f);
    EXPECT_FLOAT_EQ(d.finishSize, ParticleDescription::kSameAsStart);
    EXPECT_EQ(d.startColor, (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(d.blendSource, 1u);
    EXPECT_TRUE(d.textureFileName.empty());

    // Life 0 without a stated rate emits nothing rather than dividing by zero.
    ASSERT_TRUE(read(plist("<key>maxParticles</key><integer>5</integer>"), d));
    // d still held 7.5 from the read before, so the 0 also shows that a successful read replaces
    // old values instead of merging into them.
    EXPECT_FLOAT_EQ(d.emissionRate, 0.0f);

    // Counts and blend factors out of range, or not numbers, are held to what an int and GL take
    // instead of overflowing the conversion.
    const struct {
        // Goes into a real element, so fractions and exponents can be written: 12.7 is cut to 12,
        // and 3e9 is held to 2147483647, the largest int.
        const char* maxParticles;
        const char* blend;
        // False for nan and -7: the whole description is refused, and the two expected columns of
        // that row are not looked at.
        bool read;
        int expectedMax;
        // -4 and 1e12 both end as 1, which is also the default source factor, while 770 is kept.
        unsigned expectedBlend;
    } counts[] = {{"3e9", "770", true, 2147483647, 770u},
                  {"12.7", "-4", true, 12, 1u},
                  {"1e30", "1e12", true, 2147483647, 1u},
                  {"nan", "770", false, 0, 0u},
                  {"-7", "770", false, 0, 0u}};
    for (const auto& c : counts) {
        ParticleDescription counted;
        const std::string text = plist(std::string("<key>maxParticles</key><real>") + c.maxParticles +
                                       "</real><key>blendFuncSource</key><integer>" + c.blend + "</integer>");
        ASSERT_EQ(read(text, counted), c.read) << c.maxParticles;
        if (c.read) {
            EXPECT_EQ(counted.maxParticles, c.expectedMax) << c.maxParticles;
            EXPECT_EQ(counted.blendSource, c.expectedBlend) << c.blend;
        }
    }

    // Reals: NaN gives 0, numbers beyond a float's range its nearest end.
    constexpr float kMax = std::numeric_limits<float>::max();
    const std::pair<const char*, float> reals[] = {
        {"nan", 0.0f}, {"1e300", kMax}, {"-1e300", -kMax}, {"inf", kMax}, {"-2.5", -2.5f}};
    for (const auto& [text, expected] : reals) {
        ParticleDescription real;
        // The same number goes through a plain field, a vector component and a colour channel.
        // Colours are not held to 0..1 here: -2.5 stays -2.5. The particle count is included
        // because a description without one is refused.
        ASSERT_TRUE(read(plist(std::string("<key>maxParticles</key><integer>5</integer>") +
                               "<key>speed</key><real>" + text + "</real><key>gravityy</key><real>" + text +
                               "</real><key>startColorRed</key><real>" + text + "</real>"),
                         real));
        EXPECT_EQ(real.speed, expected) << text;
        EXPECT_EQ(real.gravity.y, expected) << text;
        EXPECT_EQ(real.startColor.r, expected) << text;
    }

    testing_support::LogCapture logs;
    ParticleDescription untouched;
    // A marker that none of the three refused inputs contains: a failed read must leave the
    // caller's description as it was.
    untouched.maxParticles = 3;
    EXPECT_FALSE(read(plist("<key>speed</key><real>1</real>"), untouched));
    EXPECT_FALSE(read("<plist><dict><key>maxParticles</key>", untouched));
    EXPECT_FALSE(ParticleDescription::readFile(kFixtures + "missing.plist", untouched));
    EXPECT_EQ(untouched.maxParticles, 3);
    EXPECT_TRUE(logs.contains("emits nothing"));
}

}  // namespace
