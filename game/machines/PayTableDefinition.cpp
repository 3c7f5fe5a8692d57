/*
 * Reads a symbol definition from a JSON file in the documents folder and answers lookups by id on
 * its two arrays. Read parses the file and puts fresh copies in place of both arrays; the find
 * methods scan those in order, and the picture builders turn a found entry into a display object.
 * Both array members are non-null from construction on, so a lookup before or after a failed read
 * simply finds nothing. Rows are handed out without a reference of their own, so they belong to
 * the arrays.
 */
#include "game/machines/PayTableDefinition.h"

#include "LMREngine/Display/LMRBasicObject.h"
#include "LMREngine/Files/LMRFileSaverAdapter.h"
#include "LMREngine/Textures/LMRTextureCache.h"
#include "LMREngine/Utils/LMRJSONParser.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"
#include "engine/base/String.h"
#include "studio/slots/SlotSymbol.h"

namespace oxb {

namespace {
constexpr const char* kSymbolArtFolder = "SymbolsAndAnimations/";

// A copy of the array under the key, or an empty one.
engine::Array* copyOfArray(const engine::Dictionary* definition, const char* key) {
    // The cast gives null for a value of another type just as for a null one, so both end in the
    // empty copy.
    const auto* source =
        definition != nullptr ? dynamic_cast<const engine::Array*>(definition->objectForKey(key)) : nullptr;
    auto* copy = new engine::Array();
    if (source != nullptr) {
        copy->reserve(source->count());
        for (engine::Object* item : *source) {
            copy->addObject(item);
        }
    }
    return copy;
}

std::string textOf(const engine::Dictionary* row, const char* key) {
    const auto* text = row != nullptr ? dynamic_cast<const engine::String*>(row->objectForKey(key)) : nullptr;
    return text != nullptr ? text->text() : std::string();
}
}  // namespace

PayTableDefinition::PayTableDefinition() : symbols_(new engine::Array()), payRows_(new engine::Array()) {}

// Delegates first so that both arrays exist, because Read releases the old ones before it replaces
// them.
PayTableDefinition::PayTableDefinition(const std::string& documentsName) : PayTableDefinition() {
    Read(documentsName);
}

PayTableDefinition::~PayTableDefinition() {
    symbols_->release();
    payRows_->release();
}

void PayTableDefinition::Read(const std::string& documentsName) {
    const std::string path = lumora::LMRFileSaverAdapter::GetFilePathInDocuments(documentsName);
    const std::string text = lumora::LMRFileSaverAdapter::GetFileFileContent(path);
    const auto* definition =
        text.empty() ? nullptr
                     : dynamic_cast<const engine::Dictionary*>(lumora::LMRJSONParser::ParseData(text));
    // Both arrays are replaced even when nothing could be parsed, so a failed read leaves no
    // entries of an earlier file. Array or row pointers taken before this point are no longer good
    // unless their holder retained them.
    symbols_->release();
    payRows_->release();
    symbols_ = copyOfArray(definition, "Symbols");
    payRows_ = copyOfArray(definition, "PayTable");
}

engine::Dictionary* PayTableDefinition::findById(const engine::Array* rows, const std::string& id) {
    for (engine::Object* item : *rows) {
        auto* row = dynamic_cast<engine::Dictionary*>(item);
        // A row without a text id compares as empty, so a search for an empty id returns the first
        // such row.
        if (row != nullptr && textOf(row, "id") == id) {
            return row;
        }
    }
    return nullptr;
}

engine::Dictionary* PayTableDefinition::FindSymbol(const std::string& id) const {
    return findById(symbols_, id);
}

engine::Dictionary* PayTableDefinition::FindPayRow(const std::string& id) const {
    return findById(payRows_, id);
}

int PayTableDefinition::IntOf(const engine::Dictionary* row, const char* key) {
    const auto* text = row != nullptr ? dynamic_cast<const engine::String*>(row->objectForKey(key)) : nullptr;
    return text != nullptr ? text->intValue() : 0;
}

std::string PayTableDefinition::IdOf(const engine::Dictionary* entry) {
    return textOf(entry, "id");
}

lumora::LMRBasicObject* PayTableDefinition::MakeSymbolPicture(const std::string& id, int x, int y) const {
    const engine::Dictionary* symbol = FindSymbol(id);
    return symbol != nullptr ? MakePicture(symbol, x, y) : nullptr;
}

lumora::LMRBasicObject* PayTableDefinition::MakePicture(const engine::Dictionary* symbol, int x, int y) {
    auto* picture = new lumora::LMRBasicObject();
    // As the reel display names the frame: no extension and no "-hd".
    picture->LoadFrameWithName(kestrane::SlotSymbol::ConvertToBasicEngineFormat(textOf(symbol, "packerId")));
    // Asked only after the frame is loaded, since the name is that of the frame's sheet. Without a
    // name, the cache is asked for the bare folder path.
    const engine::String* texture = picture->GetTextureName();
    picture->SetTexture(
        lumora::LMRTextureCache::GetTextureWithName(lumora::LMRFileSaverAdapter::GetFilePathInDocuments(
            kSymbolArtFolder + (texture != nullptr ? texture->text() : std::string()))));
    picture->SetCenter(static_cast<float>(x), static_cast<float>(y));
    return picture;
}

}  // namespace oxb
