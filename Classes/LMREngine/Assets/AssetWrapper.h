/*
 * Carries one asset's file names, source addresses and versions from the server list check to the
 * loader, which reads them on its worker thread.
 */
#pragma once

#include <string>

#include "engine/base/Object.h"

namespace lumora {

// One asset to fetch, from one element of the server's asset list.
class AssetWrapper : public engine::Object {
public:
    AssetWrapper(std::string textureName, std::string texturePath, double textureVersion,
                 std::string jsonName, std::string jsonPath, double jsonVersion)
        : textureVersion(textureVersion),
          jsonVersion(jsonVersion),
          textureName(std::move(textureName)),
          texturePath(std::move(texturePath)),
          jsonName(std::move(jsonName)),
          jsonPath(std::move(jsonPath)) {}

    // Both versions are written to the installed list after a complete fetch; the next check
    // compares against this one.
    double textureVersion;
    double jsonVersion;
    std::string textureName;
    std::string texturePath;
    std::string jsonName;
    std::string jsonPath;
};

}  // namespace lumora
