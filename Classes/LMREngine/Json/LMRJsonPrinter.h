#pragma once

#include <ostream>
#include <string>

#include "LMREngine/Json/LMRJson.h"

namespace lumora {
namespace LMRJson {

// Writes a tree as JSON text while it is walked: `root.traverse(printer)`. Compact by default; pretty
// output writes `indent` once per nesting level at the start of a line and `lineBreak` where a line
// ends. The stream stays with its owner; stream errors are left in its state.
class Printer : public Visitor {
public:
    explicit Printer(std::ostream& stream, bool pretty = false, std::string indent = "  ",
                     std::string lineBreak = "\n");
    ~Printer() override = default;

    using Visitor::visit;
    bool enter(const Value& node) override;
    bool visit(const String& node) override;
    bool visit(const Number& node) override;
    bool visit(const Boolean& node) override;
    bool visit(const Null& node) override;
    bool exit(const Value& node) override;

    // The text in double quotes, with quotes, backslashes and control bytes escaped.
    static void printEscapedString(std::ostream& stream, const std::string& text);

private:
    void writeSeparator(const Value& node);
    void writeName(const Value& node);
    void writeIndent();
    void writeLineBreak();

    std::ostream& stream;
    int depth = 0;
    bool pretty;
    std::string indent;
    std::string lineBreak;
};

}  // namespace LMRJson
}  // namespace lumora
