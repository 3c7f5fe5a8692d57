/*
 * Feeds an XML document held in memory through expat and passes its elements and text to a
 * SAXDelegator. init picks the encoding; the path form of parse loads the bytes and hands them to
 * the buffer form, which creates a parser for that one run and frees it before returning. The
 * three callbacks get the delegator back as expat's user pointer, so it has to outlive the parse.
 * lastError_ holds the reason for the latest failure and is cleared when a buffer parse begins.
 */
#include "engine/xml/SAXParser.h"

#include <expat.h>

#include <strings.h>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/files/FileUtils.h"
#include "engine/platform/Log.h"

namespace engine {
namespace {

void XMLCALL onStart(void* user, const XML_Char* name, const XML_Char** attributes) {
    static_cast<SAXDelegator*>(user)->startElement(name, attributes);
}

void XMLCALL onEnd(void* user, const XML_Char* name) {
    static_cast<SAXDelegator*>(user)->endElement(name);
}

void XMLCALL onText(void* user, const XML_Char* text, int length) {
    static_cast<SAXDelegator*>(user)->textHandler(text, length);
}

}  // namespace

// Compares without regard to case and stores the listed spelling, so "utf-8" is kept as "UTF-8". A
// null or unlisted name leaves the earlier encoding in place.
bool SAXParser::init(const char* encoding) {
    static const char* const known[] = {"UTF-8", "UTF-16", "ISO-8859-1", "US-ASCII"};
    if (!encoding) {
        return false;
    }
    for (const char* name : known) {
        if (strcasecmp(encoding, name) == 0) {
            encoding_ = name;
            return true;
        }
    }
    return false;
}

bool SAXParser::parse(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (!FileUtils::readAsset(path, bytes)) {
        lastError_ = "cannot read " + path;
        log(LogPriority::Error, "engine", "XML: %s", lastError_.c_str());
        return false;
    }
    return parse(reinterpret_cast<const char*>(bytes.data()), bytes.size(), path.c_str());
}

bool SAXParser::parse(const char* data, std::size_t size, const char* sourceName) {
    lastError_.clear();
    // XML_Parse takes its length as an int, so a larger size is turned away before the cast below
    // could change it.
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        lastError_ = std::string(sourceName) + " is too large";
        log(LogPriority::Error, "engine", "XML: %s", lastError_.c_str());
        return false;
    }
    XML_Parser parser = XML_ParserCreate(encoding_.c_str());
    if (!parser) {
        lastError_ = "no parser";
        return false;
    }
    // With no delegator the handlers stay unset, and the parse merely tells whether the document
    // is well formed.
    if (delegator_) {
        XML_SetUserData(parser, delegator_);
        XML_SetElementHandler(parser, onStart, onEnd);
        XML_SetCharacterDataHandler(parser, onText);
    }
    // XML_TRUE marks this as the last piece, so a document that stops before its root element
    // closes is an error. The position and error code must be read before the parser is freed.
    const bool ok = XML_Parse(parser, data, static_cast<int>(size), XML_TRUE) == XML_STATUS_OK;
    if (!ok) {
        lastError_ = std::string(sourceName) + " at line " +
                     std::to_string(XML_GetCurrentLineNumber(parser)) + ", column " +
                     std::to_string(XML_GetCurrentColumnNumber(parser)) + ": " +
                     XML_ErrorString(XML_GetErrorCode(parser));
        log(LogPriority::Error, "engine", "XML parse error in %s", lastError_.c_str());
    }
    XML_ParserFree(parser);
    return ok;
}

}  // namespace engine
