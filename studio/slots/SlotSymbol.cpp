/*
 * Fills a symbol from one dictionary record. LoadContent reads each text through textOf, strips it
 * to the engine's base name, and uses the results to choose the sprite frame and the cached
 * texture, so a record may name files with extensions and resolution suffixes.
 */
#include "studio/slots/SlotSymbol.h"

#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Utils/LMRString.h"
#include "engine/base/Dictionary.h"

namespace kestrane {

namespace {

// A null record, a missing key or a value that is not a String all give an empty text.
std::string textOf(const engine::Dictionary* record, const char* key) {
    const auto* value = record ? dynamic_cast<const engine::String*>(record->objectForKey(key)) : nullptr;
    return value ? value->text() : std::string();
}

}  // namespace

std::string SlotSymbol::ConvertToBasicEngineFormat(const std::string& name) {
    using lumora::LMRString;
    const std::string bare = LMRString::getStringByDeletingPathExtension(name);
    return LMRString::replaceString(LMRString::replaceString(bare, "-hd", ""), "-ipad", "");
}

engine::String* SlotSymbol::ConvertToBasicEngineFormat(const engine::String* name) {
    return lumora::LMRString::createWithString(
        ConvertToBasicEngineFormat(name ? name->text() : std::string()));
}

void SlotSymbol::LoadContent(const std::string& folder, const engine::Dictionary* record,
                             engine::Point position) {
    packerId = ConvertToBasicEngineFormat(textOf(record, "packerId"));
    LoadFrameWithName(packerId);
    // The folder is prepended as it stands, so it must bring its own separator: "slots/" with
    // "symbols/Cherry-hd.png" gives "slots/Cherry".
    textureName = folder + lumora::LMRString::getLastPathComponent(
                               ConvertToBasicEngineFormat(textOf(record, "textureName")));
    SetCenter(position.x, position.y);
    SetTexture(lumora::LMRTextureCache::GetTextureWithName(textureName));
    winAnim = ConvertToBasicEngineFormat(textOf(record, "winAnim"));
    winOuterAnim = ConvertToBasicEngineFormat(textOf(record, "winOutroAnim"));
    const auto* id = record ? dynamic_cast<const engine::String*>(record->objectForKey("id")) : nullptr;
    iconId = id ? id->intValue() : 0;
    initialPositionY = position.y;
}

}  // namespace kestrane
