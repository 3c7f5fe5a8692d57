#pragma once

#include <string>

#include "engine/base/Object.h"
#include "engine/xml/SAXParser.h"

namespace lumora {

// A recorded animation of one display object, read from a motion file (".xml") exported by an
// animation tool: per frame the object's centre, scales, rotation and alpha. Keyframe positions
// and rotations are offsets from the Source element's values; scales and alpha are absolute.
// Channels start at zero; a "duration" or a Keyframe "index" outside 0..999 is ignored with a log
// line, so no frame lies outside the channels.
class LMRMotionTween : public engine::Object, public engine::SAXDelegator {
public:
    static constexpr int kMaxFrames = 1000;

    LMRMotionTween() = default;

    // Reads the motion file at the path into this motion. Null when the path does not name an
    // ".xml" file (letter case ignored) or no parser can be set up; this motion otherwise, even when
    // the file could not be read.
    LMRMotionTween* LoadMotionFromFile(const std::string& path);

    void startElement(const char* name, const char** attributes) override;
    void endElement(const char* name) override;
    void textHandler(const char* text, int length) override;

    // At most kMaxFrames.
    int GetFrameCount() const { return frameCount_; }
    // Frame f of each channel; f must lie in 0 .. kMaxFrames - 1.
    float GetX(int f) const { return x_[f]; }
    float GetY(int f) const { return y_[f]; }
    float GetScaleX(int f) const { return scaleX_[f]; }
    float GetScaleY(int f) const { return scaleY_[f]; }
    float GetRotation(int f) const { return rotation_[f]; }
    float GetAlpha(int f) const { return alpha_[f]; }
    const std::string& GetSymbolName() const { return symbolName_; }
    float GetSecondsPerFrame() const { return secondsPerFrame_; }

private:
    void readSource(const char** attributes);
    void readKeyframe(const char** attributes);
    void readColor(const char** attributes);

    int frameCount_ = 0;
    float x_[kMaxFrames] = {};
    float y_[kMaxFrames] = {};
    float scaleX_[kMaxFrames] = {};
    float scaleY_[kMaxFrames] = {};
    float rotation_[kMaxFrames] = {};
    float alpha_[kMaxFrames] = {};
    std::string symbolName_;
    float secondsPerFrame_ = 0.0f;
    int currentKeyframe_ = -1;  // -1: no keyframe to which a Color element could belong
    // The display factor (2 on an HD display) and design height of the read in progress.
    double displayFactor_ = 1.0;
    double designHeight_ = 0.0;
};

}  // namespace lumora
