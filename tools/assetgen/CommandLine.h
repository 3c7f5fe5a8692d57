#pragma once

#include <string>
#include <vector>

namespace assetgen {

// The arguments every generating command takes: one source (or folder), "--out", and options.
struct CommandLine {
    std::string input;
    std::string out;
    std::string folder;             // "--folder SUB": outputs go below SUB of the output folder
    std::string font;               // "--font FILE.ttf": the face of the labels
    std::string symbols;            // "--symbols DIR": the output folder whose manifest has the symbol sheets
    bool hud = false;               // "--hud": the HUD's layout form
    std::vector<std::string> only;  // "--only NAME" (repeated): the zip holds just these files

    // False and `error` for an unknown option or a missing input or output.
    bool parse(int argc, char** argv, int first, std::string& error);
    // The label face: --font, else DejaVu Sans.
    std::string fontPath() const;
};

// The commands: 0 done, 1 a file could not be written, 2 a fault in the source or the arguments.
int runSheet(const CommandLine& line);
int runLayout(const CommandLine& line);
int runMachine(const CommandLine& line);
int runSound(const CommandLine& line);
int runPicture(const CommandLine& line);
int runZip(const CommandLine& line);

}  // namespace assetgen
