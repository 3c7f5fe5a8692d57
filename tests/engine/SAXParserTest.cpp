// The SAX parser against python3's xml.etree on the same files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "engine/xml/SAXParser.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PythonReference.h"

namespace {

const std::string kXml = std::string(GLH_FIXTURES_DIR) + "/xml";

// Writes the events in the reference script's form.
class EventLines : public engine::SAXDelegator {
public:
    // The attributes are a flat array of name, value, name, value, ended by a null pointer, so the
    // loop steps by two; a null array counts as no attributes. A Keyframe with index 1 gives
    // "start Keyframe index=1".
    void startElement(const char* name, const char** attributes) override {
        std::string line = std::string("start ") + name;
        for (const char** a = attributes; a && *a; a += 2) {
            line += std::string(" ") + a[0] + "=" + a[1];
        }
        lines.push_back(line);
    }
    void endElement(const char* name) override { lines.push_back(std::string("end ") + name); }
    // Appending joins the pieces if character data arrives in several calls, so where it was split
    // does not show in the comparison. The parameter hides the member of the same name, hence
    // this->.
    void textHandler(const char* text, int length) override {
        this->text.append(text, static_cast<std::size_t>(length));
    }

    // Gives the element lines in document order, then all character data as one last line. Line
    // feeds become a backslash and an n so that the text stays a single line when compared with
    // the script's output lines. Where the text stood between the elements is not recorded.
    std::vector<std::string> all() const {
        std::vector<std::string> out = lines;
        std::string escaped;
        for (char c : text) {
            escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
        }
        out.push_back("text " + escaped);
        return out;
    }

    std::vector<std::string> lines;
    std::string text;
};

TEST(SAXParser, ReportsWhatXmlEtreeReadsInTheSameFile) {
    const std::string path = kXml + "/motion.xml";
    const auto reference = testing_support::runPythonReference("sax_events.py", {path});
    ASSERT_EQ(reference.exitCode, 0) << reference.output;

    engine::SAXParser parser;
    ASSERT_TRUE(parser.init("UTF-8"));
    EventLines events;
    // Handed over by address, so events has to outlive the parse.
    parser.setDelegator(&events);
    ASSERT_TRUE(parser.parse(path)) << parser.lastError();
    EXPECT_EQ(events.all(), testing_support::outputLines(reference.output));
    // Spot checks of what the comparison covers: entities, CDATA, character references.
    EXPECT_NE(events.text.find("<raw> & data"), std::string::npos);
    // The attribute value arrives as UTF-8, with C3 A9 for the accented e, and with its quotes and
    // angle brackets as plain characters.
    EXPECT_NE(std::find(events.lines.begin(), events.lines.end(),
                        "start Keyframe index=2 x=40 label=caf\xC3\xA9 <\"quoted\">"),
              events.lines.end());
}

TEST(SAXParser, AMalformedOrMissingFileFailsCleanly) {
    engine::SAXParser parser;
    ASSERT_TRUE(parser.init("utf-8"));
    // An unknown or null encoding name is refused, while UTF-8 is taken in capitals or small
    // letters. The parser stays usable after the refusals.
    EXPECT_FALSE(parser.init("EBCDIC"));
    EXPECT_FALSE(parser.init(nullptr));
    EventLines events;
    parser.setDelegator(&events);
    {
        // Scoped so that this capture ends before the next one starts below.
        testing_support::LogCapture log;
        EXPECT_FALSE(parser.parse(kXml + "/malformed.xml"));
        EXPECT_TRUE(log.contains("malformed.xml at line 3, column 4: mismatched tag")) << parser.lastError();
    }
    // The events before the fault arrived; nothing after it.
    EXPECT_EQ(events.lines, (std::vector<std::string>{"start Motion duration=3", "start Keyframe index=1"}));
    const auto reference = testing_support::runPythonReference("sax_events.py", {kXml + "/malformed.xml"});
    EXPECT_NE(reference.exitCode, 0);  // xml.etree refuses it too

    testing_support::LogCapture log;
    EXPECT_FALSE(parser.parse(kXml + "/no_such.xml"));
    EXPECT_TRUE(log.contains("cannot read"));
    // An empty text has no root element and "<a>" does not close its own, so both are incomplete
    // documents.
    EXPECT_FALSE(parser.parse("", 0));
    EXPECT_FALSE(parser.parse("<a>", 3));
    // Without a delegator a well-formed text still parses.
    engine::SAXParser quiet;
    // 17 is the exact byte count of the literal: 9 for the opening tag, 4 for the empty element
    // and 4 for the closing tag.
    EXPECT_TRUE(quiet.parse("<a b='1'><c/></a>", 17));
}

TEST(SAXParser, FindsRelativeNamesThroughTheAssetFolders) {
    // The first folder does not exist, so the search has to go on past a miss to find the file in
    // the second.
    engine::FileUtils::setAssetFolders({"/no/such/folder", kXml});
    engine::SAXParser parser;
    EventLines events;
    parser.setDelegator(&events);
    EXPECT_TRUE(parser.parse("motion.xml"));
    EXPECT_EQ(events.lines.front(), "start Motion duration=3");
    // The folder list is static, so it is emptied again for the tests that follow.
    engine::FileUtils::setAssetFolders({});
}

}  // namespace
