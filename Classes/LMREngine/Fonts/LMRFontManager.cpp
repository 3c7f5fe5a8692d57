/*
 * Loads a bitmap font's glyph table from its XML description and draws text by moving and
 * redrawing a single display object. InitializeWithFontTexture has to come first: it stores the
 * settings that decide the metric divisor, then parses, and the parser calls back into
 * startElement, which fills the letter table, the kerning list and the line height. Both draw
 * methods end in drawLine, which looks up a letter for each byte, as the width measurement does.
 * Pen positions are cut to whole pixels at each step, so reordering the sums can shift text.
 */
#include "LMREngine/Fonts/LMRFontManager.h"

#include <cstdlib>
#include <cstring>
#include <map>

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Settings/EngineUtils.h"
#include "engine/base/NumberRange.h"
#include "engine/files/FileUtils.h"
#include "engine/platform/Log.h"

namespace lumora {

namespace {

constexpr const char* kTag = "LMRFontManager";

using Attributes = std::map<std::string, std::string>;

// The list alternates name and value and ends at a null. A name that occurs twice keeps its last
// value.
Attributes gather(const char** attributes) {
    Attributes out;
    for (const char** a = attributes; a && a[0] && a[1]; a += 2) {
        out[a[0]] = a[1];
    }
    return out;
}

double real(const Attributes& attributes, const char* name) {
    auto found = attributes.find(name);
    return found == attributes.end()
               ? 0.0
               : engine::clampedCast<double>(std::strtod(found->second.c_str(), nullptr));
}

// Reads decimal digits up to the first other character, so "65x" gives 65; a missing attribute or
// one without leading digits gives 0.
int integer(const Attributes& attributes, const char* name) {
    auto found = attributes.find(name);
    return found == attributes.end() ? 0
                                     : engine::clampedCast<int>(static_cast<double>(
                                           std::strtol(found->second.c_str(), nullptr, 10)));
}

// Keeps the fraction: 33 in the description becomes 16.5 with divisor 2.
float metric(const Attributes& attributes, const char* name, double divisor) {
    return engine::clampedCast<float>(real(attributes, name) / divisor);
}

// The whole part of a placement or a measure, as drawing snaps to whole pixels; held to an int, so
// a description's extreme metrics cannot overflow it.
int whole(double value) {
    return engine::clampedCast<int>(value);
}

}  // namespace

LMRFontManager::LMRFontManager() : kerning_(new engine::Array()) {}

LMRFontManager::~LMRFontManager() {
    for (int i = 0; i < letterCount_; ++i) {
        letters_[i]->release();
    }
    kerning_->release();
    if (glyph_ != nullptr) {
        glyph_->release();
    }
}

// On an HD display the divisor is 2 whatever noHD_ says; noHD_ only switches off the automatic
// support on other displays.
float LMRFontManager::metricDivisor() const {
    const EngineUtils* settings = EngineUtils::GetInstance();
    return settings->getIsHDDisplay() || (settings->getAutoNonRetinaTextureSupport() && !noHD_) ? 2.0f : 1.0f;
}

void LMRFontManager::InitializeWithFontTexture(LMRTexture2D* texture, float textureOffsetX,
                                               float textureOffsetY, const std::string& fontName,
                                               float letterSpacing, int orientation, bool noHD) {
    if (fontTexture_ != nullptr) {
        engine::log(engine::LogPriority::Error, kTag, "ERROR: Trying to re-initialize the font system!!!");
        return;
    }
    // The file name below and startElement both go through metricDivisor, which reads noHD_, so it
    // must be set before either.
    noHD_ = noHD;
    orientation_ = orientation;
    fontTexture_ = texture;
    if (glyph_ == nullptr) {
        glyph_ = new LMRBasicObject();
    }
    glyph_->InitializeSimple(0, 0, 10, 10, texture);
    if (orientation == kTurned) {
        glyph_->SetRotationCenter(0, 0);
        glyph_->SetRotation(-90);
    } else {
        glyph_->SetRotation(0);
    }
    textureOffsetX_ = textureOffsetX;
    textureOffsetY_ = textureOffsetY;
    letterSpacing_ = letterSpacing;
    kerning_->removeAllObjects();

    const std::string file = fontName + (metricDivisor() == 2.0f ? "-hd.fnt" : ".fnt");
    engine::SAXParser parser;
    parser.init("UTF-8");
    parser.setDelegator(this);
    lettersIgnored_ = 0;
    if (!parser.parse(engine::FileUtils::fullPathForFilename(file))) {
        engine::log(engine::LogPriority::Error, kTag, "Parsing failed in FontManager! Something went wrong!");
    }
    if (lettersIgnored_ > 0) {
        engine::log(engine::LogPriority::Warn, kTag, "%s: %d glyphs beyond the first %d ignored",
                    file.c_str(), lettersIgnored_, kMaxLetters);
    }
}

void LMRFontManager::startElement(const char* name, const char** attributes) {
    const bool common = std::strcmp(name, "common") == 0;
    const bool letter = std::strcmp(name, "char") == 0;
    const bool kerning = std::strcmp(name, "kerning") == 0;
    if (!common && !letter && !kerning) {
        return;
    }
    const Attributes values = gather(attributes);
    const double divisor = metricDivisor();
    if (common) {
        // The line height loses its fraction before the division, unlike the glyph metrics: 33.7
        // with divisor 2 becomes 33, then 16.5.
        lineHeight_ = engine::clampedCast<float>(whole(real(values, "lineHeight")) / divisor);
    } else if (letter) {
        // letters_ has a fixed size, so this test keeps the write below inside the array; the
        // count of skipped glyphs is logged once after parsing.
        if (letterCount_ >= kMaxLetters) {
            ++lettersIgnored_;
            return;
        }
        auto* l = new LMRFontLetter();
        l->id = integer(values, "id");
        l->x = metric(values, "x", divisor);
        l->y = metric(values, "y", divisor);
        l->width = metric(values, "width", divisor);
        l->height = metric(values, "height", divisor);
        l->xOffset = metric(values, "xoffset", divisor);
        l->yOffset = metric(values, "yoffset", divisor);
        l->xAdvance = metric(values, "xadvance", divisor);
        // The table keeps the reference from new, which the destructor releases.
        letters_[letterCount_++] = l;
    } else {
        auto* pair = new LMRFontKerning();
        pair->first = integer(values, "first");
        pair->second = integer(values, "second");
        pair->amount = metric(values, "amount", divisor);
        kerning_->addObject(pair);
        // Gives up the reference from new; the pair lives on through the list.
        pair->release();
    }
}

// The values used all come from attributes, so closing tags and text between tags need no
// handling.
void LMRFontManager::endElement(const char* /*name*/) {}

void LMRFontManager::textHandler(const char* /*text*/, int /*length*/) {}

// A linear search in file order, so the first of two letters with the same code wins. Callers that
// use the result directly must first check that the table is not empty.
LMRFontLetter* LMRFontManager::GetLetterForIndex(int code) {
    if (letterCount_ == 0) {
        return nullptr;
    }
    for (int i = 0; i < letterCount_; ++i) {
        if (letters_[i]->id == code) {
            return letters_[i];
        }
    }
    return letters_[letterCount_ - 1];
}

LMRFontKerning* LMRFontManager::GetKerningForIndex(int /*index*/) {
    return nullptr;
}

void LMRFontManager::DrawString(float x, float y, const std::string& text, int alignment) {
    drawLine(x, y, text, alignment);
}

void LMRFontManager::drawLine(float x, float y, std::string_view text, int alignment) {
    if (letterCount_ == 0 || glyph_ == nullptr) {
        return;
    }
    const bool alongX = orientation_ == kAlongX;
    int pos = whole(alongX ? x : y);
    if (alignment != -1) {
        int width = 0;
        // As unsigned char, bytes from 128 up look up codes 128 to 255 instead of negative ones.
        for (unsigned char c : text) {
            width = whole(static_cast<float>(width) + GetLetterForIndex(c)->xAdvance);
        }
        // The width so far holds the advances only, cut after each letter; the spacing is added
        // once for all letters. Three letters of advance 7.5 with spacing 1 give 7, 14, 21 and
        // then 24, so centring shifts the start by 12.
        float offset = static_cast<float>(width) + static_cast<float>(text.size()) * letterSpacing_;
        if (alignment == 0) {
            offset /= 2.0f;
        }
        const int shift = whole(offset);
        // Text along y runs toward smaller y, so its start moves up where text along x moves left.
        pos = whole(alongX ? static_cast<double>(pos) - shift : static_cast<double>(pos) + shift);
    }
    for (unsigned char c : text) {
        const LMRFontLetter* l = GetLetterForIndex(c);
        glyph_->SetRect(textureOffsetX_ + l->x, textureOffsetY_ + l->y, l->width, l->height);
        const int along = whole(alongX ? static_cast<double>(pos) + whole(l->xOffset)
                                       : static_cast<double>(pos) - whole(l->xOffset));
        // yOffset counts down from the top of the line, while the glyph is placed by its lower
        // edge: with y 50, height 10, line height 20 and yOffset 4 it lands at 56.
        const int across = whole((alongX ? y : x) - l->height + lineHeight_ - l->yOffset);
        if (alongX) {
            glyph_->SetPosition(static_cast<float>(along), static_cast<float>(across));
        } else {
            glyph_->SetPosition(static_cast<float>(across), static_cast<float>(along));
        }
        glyph_->Draw();
        const float step = l->xAdvance + letterSpacing_;
        pos = whole(alongX ? static_cast<float>(pos) + step : static_cast<float>(pos) - step);
    }
}

void LMRFontManager::DrawMultipleLineString(int charactersPerLine, float x, float y, const std::string& text,
                                            int alignment) {
    if (charactersPerLine <= 0) {
        DrawString(x, y, text, alignment);
        return;
    }
    const std::string_view all(text);
    std::size_t start = 0;
    std::size_t limit = static_cast<std::size_t>(charactersPerLine);
    for (std::size_t i = 0; i < all.size(); ++i) {
        // The limit counts from the start of the whole text, not of the line, so an overlong line
        // shortens the next. With 5 per line, "aaaaaaa bb cc" breaks at index 7, the limit becomes
        // 10, and the space at index 10 breaks again after "bb".
        if (i >= limit && all[i] == ' ') {
            // The breaking space stays at the end of its line and so counts in the width used for
            // alignment.
            drawLine(x, y, all.substr(start, i + 1 - start), alignment);
            y -= static_cast<float>(getHeightOfString());
            limit += static_cast<std::size_t>(charactersPerLine);
            start = i + 1;
        }
    }
    // When the text ends in a breaking space, start equals its size; substr then gives an empty
    // view and nothing is drawn.
    drawLine(x, y, all.substr(start), alignment);
}

// Adds the spacing before each cut, as drawLine does when it steps along x: advance 7.5 and
// spacing 0.5 give 8, 16, 24 for three letters.
int LMRFontManager::getWidthOfString(const std::string& text) {
    if (letterCount_ == 0) {
        return 0;
    }
    int width = 0;
    for (unsigned char c : text) {
        width = whole(static_cast<float>(width) + GetLetterForIndex(c)->xAdvance + letterSpacing_);
    }
    return width;
}

// Follows the glyph object's vertical scale, so the line step in DrawMultipleLineString grows with
// it; before initialisation the scale counts as 1.
int LMRFontManager::getHeightOfString() {
    return whole(lineHeight_ * (glyph_ != nullptr ? glyph_->GetYScale() : 1.0f));
}

void LMRFontManager::setAlpha(float alpha) {
    if (glyph_ != nullptr) {
        glyph_->SetAlpha(alpha);
    }
}

float LMRFontManager::getAlpha() {
    return glyph_ != nullptr ? glyph_->GetAlpha() : 0.0f;
}

}  // namespace lumora
