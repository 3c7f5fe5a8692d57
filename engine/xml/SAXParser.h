#pragma once

#include <cstddef>
#include <string>

namespace engine {

// What a SAX parse calls, in document order.
class SAXDelegator {
public:
    virtual ~SAXDelegator() = default;
    // `attributes` alternates names and values and ends with a null: {"x", "1", "y", "2", nullptr}.
    virtual void startElement(const char* name, const char** attributes) = 0;
    virtual void endElement(const char* name) = 0;
    // Character data, possibly in several pieces; not terminated.
    virtual void textHandler(const char* text, int length) = 0;
};

// A SAX parser over expat.
class SAXParser {
public:
    // The document encoding to assume ("UTF-8", "UTF-16", "ISO-8859-1", "US-ASCII"); false for
    // another. A declaration in the document still wins, as expat does.
    bool init(const char* encoding);
    void setDelegator(SAXDelegator* delegator) { delegator_ = delegator; }

    // Reads the whole file through FileUtils and parses it. False, with a log line naming the
    // line and column, when the file is missing or not well formed; the delegator has then seen
    // the events before the fault.
    bool parse(const std::string& path);
    bool parse(const char* data, std::size_t size, const char* sourceName = "buffer");

    const std::string& lastError() const { return lastError_; }

private:
    std::string encoding_ = "UTF-8";
    SAXDelegator* delegator_ = nullptr;
    std::string lastError_;
};

}  // namespace engine
