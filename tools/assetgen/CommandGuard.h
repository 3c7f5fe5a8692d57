#pragma once

#include <functional>
#include <string>

namespace assetgen {

class Manifest;
class TextPainter;
struct CommandLine;

// Runs a command's body: a SourceError is reported and gives 2, a false result (with `error`) 1.
int guardCommand(const std::function<bool(std::string& error)>& body);
// Opens (and locks) the output folder's manifest and the label face around a body that writes
// outputs; saves the manifest when the body succeeds.
bool withManifest(const CommandLine& line, std::string& error,
                  const std::function<bool(Manifest& manifest, TextPainter& text)>& body);

}  // namespace assetgen
