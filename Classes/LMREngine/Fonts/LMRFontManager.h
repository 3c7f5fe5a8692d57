#pragma once

#include <string>
#include <string_view>

#include "LMREngine/Fonts/LMRFontKerning.h"
#include "LMREngine/Fonts/LMRFontLetter.h"
#include "engine/base/Array.h"
#include "engine/base/Object.h"
#include "engine/xml/SAXParser.h"

namespace lumora {

class LMRBasicObject;
class LMRTexture2D;

// Draws text in a bitmap font through one display object: the glyph table comes from the font's
// XML description, and each character moves that object's source rectangle and position to its
// glyph and draws it. Texts are taken byte by byte. Orientation 251 lays text out along x; any other
// code along y, and 252 also turns the glyphs by -90 degrees.
class LMRFontManager : public engine::SAXDelegator, public engine::Object {
public:
    static constexpr int kMaxLetters = 200;
    static constexpr int kAlongX = 251;
    static constexpr int kTurned = 252;

    LMRFontManager();
    ~LMRFontManager() override;

    // Reads name + "-hd.fnt" (HD metrics) or name + ".fnt" and binds the glyph object to the
    // texture (not retained: it belongs to the texture cache). A second call is refused with a log
    // line. Letters read before a parse error stay; "char" entries beyond the 200th are ignored with
    // a log line.
    void InitializeWithFontTexture(LMRTexture2D* texture, float textureOffsetX, float textureOffsetY,
                                   const std::string& fontName, float letterSpacing, int orientation,
                                   bool noHD);

    // Alignment -1 starts the text at the point, 0 centres it on the point, any other value ends it
    // there. Nothing is drawn while the font has no letters.
    void DrawString(float x, float y, const std::string& text, int alignment);
    // Breaks the text at the first space at or after every n-th character; 0 draws one line.
    void DrawMultipleLineString(int charactersPerLine, float x, float y, const std::string& text,
                                int alignment);
    int getWidthOfString(const std::string& text);
    int getHeightOfString();
    // The letter of that code, else the table's last letter; null while the table is empty.
    LMRFontLetter* GetLetterForIndex(int code);
    // Kerning is read but not applied: always null.
    LMRFontKerning* GetKerningForIndex(int index);
    void setAlpha(float alpha);
    float getAlpha();

    int GetLetterCount() const { return letterCount_; }
    engine::Array* GetKerningList() const { return kerning_; }
    float GetLineHeight() const { return lineHeight_; }
    LMRBasicObject* GetGlyphObject() const { return glyph_; }

    void startElement(const char* name, const char** attributes) override;
    void endElement(const char* name) override;
    void textHandler(const char* text, int length) override;

private:
    float metricDivisor() const;
    // Views, so that drawing the lines of a text every frame copies none of them.
    void drawLine(float x, float y, std::string_view text, int alignment);

    LMRTexture2D* fontTexture_ = nullptr;
    LMRBasicObject* glyph_ = nullptr;  // owned
    LMRFontLetter* letters_[kMaxLetters] = {};
    int letterCount_ = 0;
    int lettersIgnored_ = 0;
    engine::Array* kerning_;
    float textureOffsetX_ = 0.0f;
    float textureOffsetY_ = 0.0f;
    float lineHeight_ = 0.0f;
    float letterSpacing_ = 0.0f;
    int orientation_ = kAlongX;
    bool noHD_ = false;
};

}  // namespace lumora
