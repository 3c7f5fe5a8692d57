/*
 * Turns a walk over a JSON tree into text on a stream. A container arrives as an enter and exit
 * pair around its children, a leaf as a single visit; enter and the visits write the separator,
 * then the member name, then the value. Commas go in front of a value, so no node needs to know
 * whether another follows. The nesting depth is raised in enter and lowered in exit, so the two
 * calls must stay paired.
 */
#include "LMREngine/Json/LMRJsonPrinter.h"

namespace lumora {
namespace LMRJson {

Printer::Printer(std::ostream& stream, bool pretty, std::string indent, std::string lineBreak)
    : stream(stream), pretty(pretty), indent(std::move(indent)), lineBreak(std::move(lineBreak)) {}

void Printer::writeIndent() {
    if (pretty) {
        for (int i = 0; i < depth; ++i) {
            stream << indent;
        }
    }
}

void Printer::writeLineBreak() {
    if (pretty) {
        stream << lineBreak;
    }
}

// The first child writes no comma or line break, since enter has already ended the bracket's line.
// Two array elements in compact mode give [1,2].
void Printer::writeSeparator(const Value& node) {
    if (node.previousSibling() != nullptr) {
        stream << ',';
        writeLineBreak();
    }
    writeIndent();
}

void Printer::writeName(const Value& node) {
    if (node.parent() != nullptr && node.parent()->getType() == kObject) {
        printEscapedString(stream, node.getNameStr());
        stream << (pretty ? " : " : ":");
    }
}

bool Printer::enter(const Value& node) {
    writeSeparator(node);
    writeName(node);
    stream << (node.getType() == kObject ? '{' : '[');
    writeLineBreak();
    ++depth;
    return true;
}

bool Printer::visit(const String& node) {
    writeSeparator(node);
    writeName(node);
    printEscapedString(stream, node.getValueStr());
    return true;
}

bool Printer::visit(const Number& node) {
    writeSeparator(node);
    writeName(node);
    // The general format makes 16 a count of significant digits, so 0.1 prints as 0.1 without
    // padded zeros. The caller's format is put back afterwards.
    const std::streamsize precision = stream.precision(16);
    const std::ios_base::fmtflags flags = stream.flags();
    stream.unsetf(std::ios_base::floatfield);
    stream << node.getValue();
    stream.flags(flags);
    stream.precision(precision);
    return true;
}

bool Printer::visit(const Boolean& node) {
    writeSeparator(node);
    writeName(node);
    stream << (node.getValue() ? "true" : "false");
    return true;
}

bool Printer::visit(const Null& node) {
    writeSeparator(node);
    writeName(node);
    stream << "null";
    return true;
}

bool Printer::exit(const Value& node) {
    // Lowered before the indent is written, so the closing bracket lines up with the line that
    // opened the container.
    --depth;
    writeLineBreak();
    writeIndent();
    stream << (node.getType() == kObject ? '}' : ']');
    return true;
}

void Printer::printEscapedString(std::ostream& stream, const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    stream << '"';
    const char* run = text.data();
    const char* const end = text.data() + text.size();
    for (const char* p = run; p != end; ++p) {
        // Unsigned, so that UTF-8 bytes from 0x80 up pass through unchanged even where char is
        // signed.
        const unsigned char byte = static_cast<unsigned char>(*p);
        if (byte >= 0x20 && byte != '"' && byte != '\\') {
            continue;
        }
        // Flushes the plain bytes gathered so far. For a"b that is a, then comes the escape, and
        // the next run starts at b.
        stream.write(run, p - run);
        run = p + 1;
        switch (byte) {
            case '\b':
                stream << "\\b";
                break;
            case '\t':
                stream << "\\t";
                break;
            case '\n':
                stream << "\\n";
                break;
            case '\f':
                stream << "\\f";
                break;
            case '\r':
                stream << "\\r";
                break;
            case '"':
                stream << "\\\"";
                break;
            case '\\':
                stream << "\\\\";
                break;
            default: {
                const char escape[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
                stream.write(escape, sizeof escape);
                break;
            }
        }
    }
    stream.write(run, end - run);
    stream << '"';
}

}  // namespace LMRJson
}  // namespace lumora
