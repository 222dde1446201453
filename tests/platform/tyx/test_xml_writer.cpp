// CXMLWriter against the XML file's printer: the same elements give the same bytes, streamed call
// by call or from an element tree, over layouts and texts that need escaping.
#include "tyx/XMLFile.h"
#include "tyx/XMLWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace tyx;
using CNode = CXMLFile::CNode;

namespace {

// A small element description the test turns into a tree and into writer calls.
struct SElement {
    // The order of the fields is the order stream makes its calls in and the order of the braces
    // in kLayouts: name, attributes, text, children.
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::string text;
    std::vector<SElement> children;
};

// Returns a bare new node that nothing here deletes, so a caller has to hand it on at once, to
// InsertChild for a child or to CXMLFile::Insert for the root.
CNode* toNode(const SElement& e) {
    auto* node = new CNode(CString(e.name), CString(e.text));
    for (const auto& [name, value] : e.attributes)
        node->SetAttribute(name.c_str(), CString(value));
    for (const SElement& child : e.children)
        node->InsertChild(toNode(child));
    return node;
}

void stream(CXMLWriter& writer, const SElement& e) {
    writer.Open(e.name);
    for (const auto& [name, value] : e.attributes)
        writer.Attribute(name, value);
    // Called for an empty text too. The empty root expects the printer's bytes all the same, so an
    // empty Text must leave no trace.
    writer.Text(e.text);
    for (const SElement& child : e.children)
        stream(writer, child);
    writer.Close();
}

struct SLayoutCase {
    const char* what;
    SElement root;
};

// The UTF-8 literals are split in two because a hex escape swallows each hex digit after it: \xb0
// followed directly by C would be read as one escape, not as a byte and a letter.
const SLayoutCase kLayouts[] = {
    {"an empty root", {"root", {}, "", {}}},
    {"attributes in their order", {"root", {{"b", "1"}, {"a", "2"}, {"empty", ""}}, "", {}}},
    {"a lone text on the element's line", {"root", {}, "", {{"customScale", {}, "1 2.5 -3", {}}}}},
    {"a text before children on a line of its own",
     {"root", {}, "", {{"a", {{"x", "1"}}, "some text", {{"b", {}, "", {}}, {"c", {}, "t", {}}}}}}},
    {"markup and quotes escaped", {"root", {{"v", "a<b>&c'd"}}, "x < y & z > 'w'", {}}},
    {"a value with a double quote in single quotes", {"root", {{"v", "say \"hi\" it's"}}, "", {}}},
    {"controls as character references", {"root", {{"v", "tab\there\nline\x01"}}, "\x1f end", {}}},
    {"an ampersand always escaped, also before a character reference",
     {"root", {{"v", "&#x41;&#x42 & &#x"}}, "&#x3C;<", {}}},
    {"UTF-8 bytes unchanged",
     {"root",
      {{"name", "\xc2\xb0"
                "C \xe2\x82\xac"}},
      "Gr\xc3\xb6\xc3\x9f"
      "e",
      {}}},
    {"deep nesting",
     {"a",
      {},
      "",
      {{"b", {{"k", "v"}}, "", {{"c", {}, "", {{"d", {}, "", {}}, {"e", {}, "x", {}}}}}},
       {"f", {}, "", {}}}}},
};

class XmlWriterMatchesThePrinter : public ::testing::TestWithParam<SLayoutCase> {};

TEST_P(XmlWriterMatchesThePrinter, StreamedAndFromTheTree) {
    const SLayoutCase& c = GetParam();
    CXMLFile xml;
    // One tree serves as the source of the reference text and later as the input of treeWriter, so
    // a difference in the second comparison comes from the printing, not from the tree.
    xml.Insert(toNode(c.root), true);
    const std::string printed = xml.SaveToString().str();

    std::string streamed;
    CXMLWriter writer(streamed);
    writer.Declaration();
    stream(writer, c.root);
    EXPECT_EQ(streamed, printed) << c.what;
    // Depth counts the elements still open. Zero shows that each Open in the recursion met its
    // Close.
    EXPECT_EQ(writer.depth(), 0u);

    std::string fromTree;
    CXMLWriter treeWriter(fromTree);
    treeWriter.Declaration();
    treeWriter.Node(*xml.GetRoot());
    EXPECT_EQ(fromTree, printed) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Layouts, XmlWriterMatchesThePrinter, ::testing::ValuesIn(kLayouts));

TEST(XmlWriter, PrintedElementsJoinTheOpenElement) {
    // Elements printed once at depth one and appended later give the document printed whole.
    const SElement part{"part", {{"k", "v"}}, "", {{"leaf", {}, "t", {}}}};
    std::string cached;
    {
        std::string scratch;
        CXMLWriter writer(scratch);
        writer.Open("root");
        writer.OpenContent();
        // Taken after OpenContent, so what Open and OpenContent wrote for the root stays out of
        // the cached bytes.
        const std::size_t start = scratch.size();
        stream(writer, part);
        // Copied before any Close of the root, so the piece ends with the part's own last byte.
        cached = scratch.substr(start);
    }
    // Printed meets two states of the root: one with nothing in it yet, and one whose content a
    // sibling has already opened. Both must give the bytes of the whole document.
    for (bool first : {true, false}) {
        std::string text;
        CXMLWriter writer(text);
        writer.Declaration();
        writer.Open("root");
        if (!first)
            stream(writer, SElement{"before", {}, "", {}});
        writer.Printed(cached);
        writer.Close();

        SElement whole{"root", {}, "", {}};
        if (!first)
            whole.children.push_back({"before", {}, "", {}});
        whole.children.push_back(part);
        CXMLFile xml;
        xml.Insert(toNode(whole), true);
        EXPECT_EQ(text, xml.SaveToString().str()) << (first ? "first child" : "after a sibling");
    }
}

} // namespace
