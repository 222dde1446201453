// ParseTinyXml: malformed text followed in its own allocation by bytes that are not zero. TinyXML
// steps past the end of some malformed documents; the bytes behind the text must never take part
// in the parse (under AddressSanitizer the allocation ends right after them, so a read beyond is
// caught as well).
#include "tyx/TinyXmlText.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>

namespace {

struct SCase {
    const char* name;
    std::string text;
    // Bytes after the text's terminating zero, up to the end of the allocation; read as part of
    // the document they would complete it.
    std::string behind;
    int encoding;
    bool wellFormed;
};

const SCase kCases[] = {
    {"lead byte ends an attribute value", "<a b=\"\xf0", "xx\"/>", TIXML_ENCODING_UTF8, false},
    {"lead byte ends element text", "<a>\xf0", "xx</a>", TIXML_ENCODING_UTF8, false},
    {"lead byte ends text before an entity", "<a>\xf0", "x&amp;</a>", TIXML_ENCODING_UTF8, false},
    {"stray ampersand before a lead byte", "<a>&\xf0", "xx</a>", TIXML_ENCODING_UTF8, false},
    {"name read after the step", "<?xml version=\"1.0\"?><r>\xf0", "x<name/></r>", TIXML_DEFAULT_ENCODING,
     false},
    {"declared encoding, lead byte in text", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r>\xe2", "x&lt;</r>",
     TIXML_DEFAULT_ENCODING, false},
    {"complete document", "<a b=\"\xc3\xa9\"/>", "<b/>&amp;", TIXML_ENCODING_UTF8, true},
};

void PrintTo(const SCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseTinyXmlCase : public ::testing::TestWithParam<SCase> {};

TEST_P(ParseTinyXmlCase, BytesBehindTheTextTakeNoPart) {
    const SCase& c = GetParam();
    const std::size_t size = c.text.size() + 1 + c.behind.size();
    const std::unique_ptr<char[]> block(new char[size]);
    std::memcpy(block.get(), c.text.data(), c.text.size());
    block[c.text.size()] = '\0';
    std::memcpy(block.get() + c.text.size() + 1, c.behind.data(), c.behind.size());

    TiXmlDocument document;
    tyx::ParseTinyXml(document, std::string_view(block.get(), c.text.size()), c.encoding);
    EXPECT_EQ(!document.Error(), c.wellFormed) << document.ErrorDesc();
    if (c.wellFormed) {
        ASSERT_NE(document.RootElement(), nullptr);
        EXPECT_STREQ(document.RootElement()->Attribute("b"), "\xc3\xa9");
        EXPECT_EQ(document.RootElement()->NextSiblingElement(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Malformed, ParseTinyXmlCase, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(ParseTinyXml, TextEndsAtItsFirstZeroByte) {
    const std::string text("<a/>\0<b/>", 9);
    TiXmlDocument document;
    tyx::ParseTinyXml(document, text, TIXML_ENCODING_UTF8);
    ASSERT_FALSE(document.Error()) << document.ErrorDesc();
    EXPECT_EQ(document.RootElement()->NextSiblingElement(), nullptr);
}

} // namespace
