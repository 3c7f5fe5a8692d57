#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Object.h"

namespace lumora {

class LMRTexture2D;

// One entry of the texture cache: the texture of a key and how many loads of it are outstanding.
class LMRTextureStorage : public engine::Object {
public:
    // Takes over the caller's reference to the texture. The count starts at 1.
    LMRTextureStorage(LMRTexture2D* texture, std::string file);
    ~LMRTextureStorage() override;

    std::int32_t referenceCount = 1;
    LMRTexture2D* texture;
    // The file the entry was first loaded from, to tell when another file shares its key.
    std::string file;
};

}  // namespace lumora
