#include <gtest/gtest.h>

#include "server/core/Utf8Text.h"

namespace server_tests {
namespace {

TEST(Utf8TextTest, TellsWellFormedTextFromOtherBytes) {
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"plain ascii", true},
        {std::string("nul\0inside", 10), true},
        {"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", true},  // two, three and four bytes
        {"\xed\x9f\xbf\xee\x80\x80", true},              // either side of the surrogates
        {"\xf4\x8f\xbf\xbf", true},                      // U+10FFFF
        {"\x80", false},
        {"a\xbf", false},
        {"\xc3", false},
        {"\xe2\x82", false},
        {"\xf0\x9f\x98", false},
        {"\xc3\x28", false},
        {"\xc0\x80", false},          // overlong NUL
        {"\xc1\xbf", false},          // overlong
        {"\xe0\x9f\xbf", false},      // overlong three-byte
        {"\xf0\x8f\xbf\xbf", false},  // overlong four-byte
        {"\xed\xa0\x80", false},      // U+D800
        {"\xed\xbf\xbf", false},      // U+DFFF
        {"\xf4\x90\x80\x80", false},  // U+110000
        {"\xf5\x80\x80\x80", false},
        {"\xff", false},
        {"\xfe\xfe\xff\xff", false},
    };
    for (const auto& [text, valid] : cases) {
        EXPECT_EQ(server::isValidUtf8(text), valid) << testing::PrintToString(text);
    }
}

TEST(Utf8TextTest, CutsOnlyBetweenCharacters) {
    const std::string text =
        "ab\xf0\x9f\x98\x80"
        "c";  // a four-byte character at bytes 2 to 5
    const std::pair<size_t, size_t> cuts[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2},  {4, 2},
                                              {5, 2}, {6, 6}, {7, 7}, {100, 7}};
    for (const auto& [limit, length] : cuts) {
        EXPECT_EQ(server::cutAtCharacter(text, limit), text.substr(0, length)) << limit;
    }
    // Bytes that are not UTF-8 are cut where the limit says: there is no character to keep whole.
    EXPECT_EQ(server::cutAtCharacter(std::string(8, '\x80'), 5).size(), 5u);
}

}  // namespace
}  // namespace server_tests
