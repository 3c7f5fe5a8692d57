#pragma once

#include <string>

namespace lumora {
class DisplayContainer;
class LMRBMFontLabel;
}  // namespace lumora

namespace oxb {

// What the social popups' layout hooks share: names matched by a word they contain, objects
// named by the last part of their frame path (so GetLayoutObjectByName finds them), and the
// centred labels they make of layout rectangles.
class SocialLayout {
public:
    static bool Contains(const std::string& text, const char* word) {
        return text.find(word) != std::string::npos;
    }
    // "Screen_00/Name" gives "Name".
    static std::string ShortName(const std::string& framePath);
    // A centre-aligned bitmap-font label as wide as the object, with its origin at (x, y), showing the
    // text scaled by the factor about its centre, added as a display child of the container.
    static lumora::LMRBMFontLabel* AddCentredLabel(lumora::DisplayContainer* container,
                                                   const std::string& font, const std::string& text, int x,
                                                   int y, int w, float scale = 1.0f);
};

}  // namespace oxb
