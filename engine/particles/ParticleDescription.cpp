/*
 * Turns a particle property list, read from a file or from memory, into a ParticleDescription. The
 * XML parser drives a PropertyListReader, which gathers keys and values as plain texts in a map;
 * finish() passes that map to fromValues(), which converts the texts and fills in defaults. The
 * caller's description is written only as the last step of a successful read, so after a failure
 * it keeps what it held.
 */
#include "engine/particles/ParticleDescription.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/NumberRange.h"
#include "engine/platform/Log.h"
#include "engine/xml/SAXParser.h"

namespace engine {

namespace {

constexpr const char* kTag = "ParticleDescription";

// Collects the key/value pairs of a property list's outermost dictionary. Nested dictionaries and
// arrays are skipped whole: the description keys the system uses are all plain values.
class PropertyListReader : public SAXDelegator {
public:
    // Key to value text; a key that appears twice keeps its later value.
    std::map<std::string, std::string> values;

    void startElement(const char* name, const char** /*attributes*/) override {
        ++depth_;
        if (std::strcmp(name, "dict") == 0 || std::strcmp(name, "array") == 0) {
            // With the usual plist root at depth 1, the dictionary opens at depth 2 and its keys
            // and values sit at depth 3. The depth is recorded once, so a later dictionary cannot
            // take its place.
            if (topDictDepth_ == 0 && std::strcmp(name, "dict") == 0) {
                topDictDepth_ = depth_;
            } else if (topDictDepth_ != 0 && depth_ == topDictDepth_ + 1) {
                key_.clear();  // a nested container is the value of the pending key: not used
            }
            return;
        }
        // Reads direct children of the outermost dictionary only. Once that has ended
        // topDictDepth_ is -1, and the test fails for the rest of the document because depth_ is
        // at least 1 here.
        if (topDictDepth_ == 0 || depth_ != topDictDepth_ + 1) {
            return;
        }
        text_.clear();
        collecting_ = true;
        // Booleans are empty elements that carry their value in the name, so the text is set here
        // for number() to read as 1 or 0.
        if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
            text_ = name[0] == 't' ? "1" : "0";
        }
    }

    void endElement(const char* name) override {
        if (collecting_ && depth_ == topDictDepth_ + 1) {
            collecting_ = false;
            if (std::strcmp(name, "key") == 0) {
                // A key waits here until the next plain value closes. Clearing it after the store
                // keeps a stray value without a key from overwriting the previous entry.
                key_ = text_;
            } else if (!key_.empty()) {
                values[key_] = text_;
                key_.clear();
            }
        }
        if (depth_ == topDictDepth_) {
            topDictDepth_ = -1;  // the outermost dictionary has ended: nothing further is read
        }
        --depth_;
    }

    void textHandler(const char* text, int length) override {
        // A parser may deliver one element's text in several pieces, hence the append. Whitespace
        // between elements arrives while collecting_ is false and is dropped.
        if (collecting_) {
            text_.append(text, static_cast<std::size_t>(length));
        }
    }

private:
    int depth_ = 0;
    // 0 before the outermost dictionary opens, its depth while inside it, -1 once it has closed.
    int topDictDepth_ = 0;
    bool collecting_ = false;
    std::string key_;
    std::string text_;
};

// The fallback stands in for a missing key or an empty text only. Text that strtod cannot read
// gives 0, and trailing characters are ignored, so "12px" reads as 12.
float number(const std::map<std::string, std::string>& values, const char* key, float fallback) {
    auto found = values.find(key);
    if (found == values.end() || found->second.empty()) {
        return fallback;
    }
    return clampedCast<float>(std::strtod(found->second.c_str(), nullptr));
}

// A count from its text: 0 for one that is not a number or not above 0, held to an int's range.
int count(const std::map<std::string, std::string>& values, const char* key) {
    const float value = number(values, key, 0.0f);
    // Written as a negated comparison so that NaN, which fails every comparison, also gives 0.
    if (!(value > 0.0f)) {
        return 0;
    }
    return clampedCast<int>(value);
}

// A GL enum from its text; the fallback for one no enum can be (not a number, negative, too large).
unsigned glEnum(const std::map<std::string, std::string>& values, const char* key, unsigned fallback) {
    const float value = number(values, key, static_cast<float>(fallback));
    constexpr float kUnsignedLimit = 4294967296.0f;
    // The limit is 2^32, the first value past a 32-bit unsigned. Converting NaN, a negative enum
    // or anything from the limit up would be undefined, so the check has to come before the cast.
    if (!(value >= 0.0f) || value >= kUnsignedLimit) {
        return fallback;
    }
    return static_cast<unsigned>(value);
}

// Each channel falls back on its own: with the prefix "startColor" and only "startColorRed"
// stated, the other three come from the fallback.
Color colour(const std::map<std::string, std::string>& values, const std::string& prefix,
             const Color& fallback) {
    return {number(values, (prefix + "Red").c_str(), fallback.r),
            number(values, (prefix + "Green").c_str(), fallback.g),
            number(values, (prefix + "Blue").c_str(), fallback.b),
            number(values, (prefix + "Alpha").c_str(), fallback.a)};
}

bool finish(const PropertyListReader& reader, bool parsed, const std::string& source,
            ParticleDescription& out) {
    // A document that breaks off part way is refused even when the reader already holds usable
    // values.
    if (!parsed) {
        log(LogPriority::Error, kTag, "cannot read the particle description %s", source.c_str());
        return false;
    }
    if (!ParticleDescription::fromValues(reader.values, out)) {
        log(LogPriority::Error, kTag, "the particle description %s emits nothing", source.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool ParticleDescription::readFile(const std::string& path, ParticleDescription& out) {
    SAXParser parser;
    parser.init("UTF-8");
    PropertyListReader reader;
    // The parser calls back into the reader during parse(), so the reader has to live until that
    // returns.
    parser.setDelegator(&reader);
    const bool parsed = parser.parse(path);
    return finish(reader, parsed, path, out);
}

bool ParticleDescription::readData(const char* data, std::size_t size, ParticleDescription& out) {
    SAXParser parser;
    parser.init("UTF-8");
    PropertyListReader reader;
    parser.setDelegator(&reader);
    const bool parsed = parser.parse(data, size, "particle description");
    return finish(reader, parsed, "in memory", out);
}

bool ParticleDescription::fromValues(const std::map<std::string, std::string>& values,
                                     ParticleDescription& out) {
    // Filled as a local so that an early return leaves out untouched.
    ParticleDescription d;
    d.maxParticles = count(values, "maxParticles");
    if (d.maxParticles <= 0) {
        return false;
    }
    d.duration = number(values, "duration", kForever);
    d.life = number(values, "particleLifespan", 0.0f);
    d.lifeVariance = number(values, "particleLifespanVariance", 0.0f);
    // With 100 particles and a life of 2 seconds the default is 50 per second, which keeps the
    // system about full. Life has to be read first; without a positive life the default is 0 and
    // nothing is emitted.
    d.emissionRate =
        number(values, "emissionRate", d.life > 0.0f ? static_cast<float>(d.maxParticles) / d.life : 0.0f);
    d.angle = number(values, "angle", 0.0f);
    d.angleVariance = number(values, "angleVariance", 0.0f);
    d.speed = number(values, "speed", 0.0f);
    d.speedVariance = number(values, "speedVariance", 0.0f);
    d.startSize = number(values, "startParticleSize", 0.0f);
    d.startSizeVariance = number(values, "startParticleSizeVariance", 0.0f);
    // A stated -1 equals kSameAsStart and so also keeps the start size.
    d.finishSize = number(values, "finishParticleSize", kSameAsStart);
    d.finishSizeVariance = number(values, "finishParticleSizeVariance", 0.0f);
    d.startColor = colour(values, "startColor", Color{});
    d.startColorVariance = colour(values, "startColorVariance", Color{0, 0, 0, 0});
    d.finishColor = colour(values, "finishColor", Color{});
    d.finishColorVariance = colour(values, "finishColorVariance", Color{0, 0, 0, 0});
    d.gravity = {number(values, "gravityx", 0.0f), number(values, "gravityy", 0.0f)};
    d.sourcePosition = {number(values, "sourcePositionx", 0.0f), number(values, "sourcePositiony", 0.0f)};
    d.sourcePositionVariance = {number(values, "sourcePositionVariancex", 0.0f),
                                number(values, "sourcePositionVariancey", 0.0f)};
    d.blendSource = glEnum(values, "blendFuncSource", 1);
    d.blendDestination = glEnum(values, "blendFuncDestination", 0x0303);
    // Without this key the name stays empty, and ParticleSystem::initWithFile() then looks for no
    // image.
    auto texture = values.find("textureFileName");
    if (texture != values.end()) {
        d.textureFileName = texture->second;
    }
    out = d;
    return true;
}

}  // namespace engine
