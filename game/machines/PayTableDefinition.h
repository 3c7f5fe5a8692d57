#pragma once

#include <string>

namespace engine {
class Array;
class Dictionary;
}  // namespace engine

namespace lumora {
class LMRBasicObject;
}

namespace oxb {

// A symbol definition as the pay tables read it: the "Symbols" entries ("id", "packerId") and the
// "PayTable" rows ("id", "x2" to "x5"). A file that is missing or unreadable, or lacks either
// array, reads as empty arrays, so the pages show their frames and texts without symbols.
class PayTableDefinition {
public:
    // A documents-relative path such as "CREATION/SymbolDefinition.json".
    explicit PayTableDefinition(const std::string& documentsName);
    // Empty arrays.
    PayTableDefinition();
    ~PayTableDefinition();
    PayTableDefinition(const PayTableDefinition&) = delete;
    PayTableDefinition& operator=(const PayTableDefinition&) = delete;

    void Read(const std::string& documentsName);

    engine::Array* GetSymbols() const { return symbols_; }
    engine::Array* GetPayRows() const { return payRows_; }

    // The first symbol entry or pay row with that "id" (compared as text), or null.
    engine::Dictionary* FindSymbol(const std::string& id) const;
    engine::Dictionary* FindPayRow(const std::string& id) const;

    // The picture of the first symbol with that id, centred on (x, y): its "packerId" frame with
    // the texture of that frame's sheet under the documents' "SymbolsAndAnimations/". Null, and
    // nothing made, when no symbol has the id. The caller owns the one reference.
    lumora::LMRBasicObject* MakeSymbolPicture(const std::string& id, int x, int y) const;
    // The same of one symbol entry.
    static lumora::LMRBasicObject* MakePicture(const engine::Dictionary* symbol, int x, int y);
    // The entry's "id", or empty.
    static std::string IdOf(const engine::Dictionary* entry);

    // A row's integer value; a missing or non-text value reads 0.
    static int IntOf(const engine::Dictionary* row, const char* key);

private:
    static engine::Dictionary* findById(const engine::Array* rows, const std::string& id);

    engine::Array* symbols_;
    engine::Array* payRows_;
};

}  // namespace oxb
