/*
 * Fills per-frame motion channels from an XML file as the parser reports its elements. Source sets
 * frame 0, a Keyframe derives its frame from frame 0 and the frame before it, and Color sets the
 * alpha of the keyframe read last. Source therefore has to come first, and keyframes in rising
 * order without gaps, because a frame left out keeps its old values and the next keyframe may
 * inherit them. The display factor and design height are fetched before parsing because the
 * handlers use them.
 */
#include "LMREngine/Motion/LMRMotionTween.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "LMREngine/Settings/EngineUtils.h"
#include "engine/base/NumberRange.h"
#include "engine/files/FileUtils.h"
#include "engine/platform/Log.h"

namespace lumora {

namespace {

constexpr const char* kTag = "LMRMotionTween";

// The attribute's text; null when it is absent.
const char* attribute(const char** attributes, const char* name) {
    // Names and values alternate, and a null name ends the list.
    for (const char** a = attributes; a && a[0]; a += 2) {
        if (std::strcmp(a[0], name) == 0) {
            return a[1];
        }
    }
    return nullptr;
}

bool given(const char* text) {
    return text && text[0] != '\0';
}

// NaN reads as 0 and the infinities as the largest doubles, so the sums below stay numbers.
double number(const char* text) {
    return text ? engine::clampedCast<double>(std::strtod(text, nullptr)) : 0.0;
}

// A channel value as the float that holds it.
float channel(double value) {
    return engine::clampedCast<float>(value);
}

// Text without a leading number gives 0. A number too large for long stops at the limit of long,
// which inFrames refuses.
long whole(const char* text) {
    return text ? std::strtol(text, nullptr, 10) : 0;
}

// Tested as a long, before narrowing to int could bring a huge index back into range.
bool inFrames(long index) {
    return index >= 0 && index < LMRMotionTween::kMaxFrames;
}

}  // namespace

LMRMotionTween* LMRMotionTween::LoadMotionFromFile(const std::string& path) {
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower.find(".xml") == std::string::npos) {
        return nullptr;
    }
    const std::string fullPath = engine::FileUtils::fullPathForFilename(path);
    engine::SAXParser parser;
    if (!parser.init("UTF-8")) {
        return nullptr;
    }
    const EngineUtils* settings = EngineUtils::GetInstance();
    displayFactor_ = settings->getIsHDDisplay() ? 2.0 : 1.0;
    designHeight_ = settings->designHeight;
    parser.setDelegator(this);
    // A failed parse rolls nothing back: elements handled before the failure keep their effect.
    if (!parser.parse(fullPath)) {
        engine::log(engine::LogPriority::Warn, kTag, "Parsing failed in LMRMotionTween");
    }
    return this;
}

void LMRMotionTween::startElement(const char* name, const char** attributes) {
    if (std::strcmp(name, "Motion") == 0) {
        const long duration = whole(attribute(attributes, "duration"));
        if (inFrames(duration)) {
            frameCount_ = static_cast<int>(duration);
        } else {
            engine::log(engine::LogPriority::Warn, kTag, "motion duration %ld ignored: frames are 0 to %d",
                        duration, kMaxFrames - 1);
        }
    } else if (std::strcmp(name, "Source") == 0) {
        readSource(attributes);
    } else if (std::strcmp(name, "Keyframe") == 0) {
        readKeyframe(attributes);
    } else if (std::strcmp(name, "Color") == 0) {
        readColor(attributes);
    }
}

void LMRMotionTween::readSource(const char** attributes) {
    // With a display factor of 2 and a design height of 320, x 40 and y 100 give 20 and 320 - 50 =
    // 270.
    x_[0] = channel(number(attribute(attributes, "x")) / displayFactor_);
    // The file counts y downward and turns the other way.
    y_[0] = channel(designHeight_ - number(attribute(attributes, "y")) / displayFactor_);
    rotation_[0] = channel(-number(attribute(attributes, "rotation")));
    scaleX_[0] = channel(number(attribute(attributes, "scaleX")));
    scaleY_[0] = channel(number(attribute(attributes, "scaleY")));
    alpha_[0] = 1.0f;
    const char* symbol = attribute(attributes, "symbolName");
    symbolName_ = symbol ? symbol : "";
    secondsPerFrame_ = channel(1.0 / number(attribute(attributes, "frameRate")));
}

void LMRMotionTween::readKeyframe(const char** attributes) {
    const long index = whole(attribute(attributes, "index"));
    if (!inFrames(index)) {
        engine::log(engine::LogPriority::Warn, kTag, "keyframe %ld ignored: frames are 0 to %d", index,
                    kMaxFrames - 1);
        // Keeps a Color that follows a refused keyframe from changing another frame's alpha.
        currentKeyframe_ = -1;
        return;
    }
    currentKeyframe_ = static_cast<int>(index);
    // Frame 0 holds the Source values, but it still becomes current so that a Color can set its
    // alpha.
    if (index == 0) {
        return;
    }
    const int k = currentKeyframe_;
    const char* x = attribute(attributes, "x");
    const char* y = attribute(attributes, "y");
    const char* rotation = attribute(attributes, "rotation");
    const char* scaleX = attribute(attributes, "scaleX");
    const char* scaleY = attribute(attributes, "scaleY");
    // Offsets count from frame 0, not from the previous frame, while an absent or empty attribute
    // repeats the previous frame. With x_[0] at 20 and a factor of 2, x 10 gives 25.
    x_[k] = given(x) ? channel(x_[0] + number(x) / displayFactor_) : x_[k - 1];
    y_[k] = given(y) ? channel(y_[0] - number(y) / displayFactor_) : y_[k - 1];
    rotation_[k] = given(rotation) ? channel(rotation_[0] - number(rotation)) : rotation_[k - 1];
    scaleX_[k] = given(scaleX) ? channel(number(scaleX)) : scaleX_[k - 1];
    scaleY_[k] = given(scaleY) ? channel(number(scaleY)) : scaleY_[k - 1];
    // Alpha carries over until a Color inside this keyframe replaces it.
    alpha_[k] = alpha_[k - 1];
}

void LMRMotionTween::readColor(const char** attributes) {
    const int k = currentKeyframe_;
    if (k < 0) {
        return;
    }
    const char* multiplier = attribute(attributes, "alphaMultiplier");
    // Frame 0 has no frame before it, so without a multiplier it keeps its value.
    if (given(multiplier)) {
        alpha_[k] = channel(number(multiplier));
    } else if (k > 0) {
        alpha_[k] = alpha_[k - 1];
    }
}

// A keyframe stays current until the next Keyframe starts, so closing tags change nothing.
void LMRMotionTween::endElement(const char* /*name*/) {}

void LMRMotionTween::textHandler(const char* /*text*/, int /*length*/) {}

}  // namespace lumora
