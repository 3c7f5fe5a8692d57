#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct ReferenceResult {
    int exitCode = -1;
    std::string output;  // the script's standard output
};

// Runs tests/reference/<script> with python3, feeding `input` on its standard input. The arguments
// are passed as they are, never through a shell.
ReferenceResult runPythonReference(const std::string& script, const std::vector<std::string>& arguments = {},
                                   const std::string& input = "");

// The output split into lines, without line ends.
std::vector<std::string> outputLines(const std::string& output);

}  // namespace testing_support
