// CXMLFile: cursor semantics, text round trips, and refusal of bad input.
#include "tyx/Log.h"
#include "tyx/XMLFile.h"

#include "io_test_support.h"

#include <gtest/gtest.h>

#include <string>

using namespace tyx;
using CNode = CXMLFile::CNode;

namespace {

// Names of the children of node, joined by spaces.
std::string childNames(const CNode* node) {
    std::string names;
    for (std::size_t i = 0; node && i < node->childCount(); ++i) {
        if (i)
            names += ' ';
        names += node->childAt(i)->GetName().str();
    }
    return names;
}

TEST(IoXml, InsertGoesAfterTheCurrentElement) {
    CXMLFile xml;
    ASSERT_TRUE(xml.Insert(new CNode("root"), true));
    ASSERT_TRUE(xml.Child(true));
    EXPECT_EQ(xml.GetCurr(), nullptr) << "Child on an empty element leaves no current element";
    ASSERT_TRUE(xml.Insert(new CNode("a"), true)); // first child of the empty element
    ASSERT_TRUE(xml.Insert(new CNode("c"), true)); // after a
    // Insert without making current: the cursor stays on c, so the next insert goes after c again.
    ASSERT_TRUE(xml.Insert(new CNode("e"), false));
    ASSERT_TRUE(xml.Insert(new CNode("d"), false));
    EXPECT_EQ(xml.GetCurr()->GetName().str(), "c");
    EXPECT_EQ(childNames(xml.GetRoot()), "a c d e");
    ASSERT_TRUE(xml.Parent());
    EXPECT_EQ(xml.GetCurr(), xml.GetRoot());
    EXPECT_FALSE(xml.Parent()) << "no parent above the top level";
}

TEST(IoXml, ChildrenAndTheWayBack) {
    // The filter chain's writing steps: element, child, enter, one element per filter, up twice.
    CXMLFile xml;
    xml.Insert(new CNode("workspaceFileSettings"), true);
    ASSERT_TRUE(xml.Child(true));
    xml.Insert(new CNode("segmentation"), true);
    xml.Parent();
    ASSERT_TRUE(xml.Child(true)); // the last child is current: the next insert appends
    auto* chain = new CNode("filterChain");
    chain->attributes()["enabled"] = "true";
    ASSERT_TRUE(xml.Insert(chain, true));
    ASSERT_TRUE(xml.InsertChild(new CNode("filters"), true));
    EXPECT_EQ(xml.GetCurr()->GetName().str(), "filters");
    ASSERT_TRUE(xml.Child(true));
    for (const char* name : {"Gain", "Offset", "Median"}) {
        auto* filter = new CNode("filter");
        filter->attributes()["name"] = name;
        ASSERT_TRUE(xml.Insert(filter, true));
    }
    ASSERT_TRUE(xml.Parent());
    ASSERT_TRUE(xml.Parent());
    EXPECT_EQ(xml.GetCurr(), chain) << "back where the chain element was added";
    EXPECT_EQ(childNames(xml.GetRoot()), "segmentation filterChain");

    // Reading it again: find, step through siblings, come back up.
    const CString text = xml.SaveToString();
    CXMLFile read;
    ASSERT_TRUE(read.LoadFromString(text));
    EXPECT_EQ(read.GetCurr()->GetName().str(), "workspaceFileSettings");
    ASSERT_TRUE(read.FindFirstChild("filterChain"));
    EXPECT_STREQ(read.GetAttribute("enabled").c_str(), "true");
    EXPECT_STREQ(read.GetAttribute("missing", "fallback").c_str(), "fallback");
    ASSERT_TRUE(read.FindFirstChild("filters"));
    ASSERT_TRUE(read.FindFirstChild("filter"));
    std::string order;
    do
        order += read.GetAttribute("name").str() + " ";
    while (read.FindNext("filter"));
    EXPECT_EQ(order, "Gain Offset Median ");
    EXPECT_EQ(read.GetCurr()->GetAttribute("name").str(), "Median") << "a failed FindNext does not move";
    EXPECT_FALSE(read.FindFirstChild("settings"));
    ASSERT_TRUE(read.Parent());
    ASSERT_TRUE(read.Parent());
    EXPECT_EQ(read.GetCurr()->GetName().str(), "filterChain");
    EXPECT_TRUE(read.FindFirst("segmentation"));
    EXPECT_FALSE(read.FindFirst("nowhere"));
}

TEST(IoXml, NodesKeepAttributeOrderValueAndChildren) {
    TArray<SNameValuePair> attributes;
    attributes.push_back({"unit", "K"});
    attributes.push_back({"min", "1.5"});
    attributes.push_back({"max", "<&\"'>\n"});
    auto* values = new CNode("segmentationValues");
    for (int i = 0; i < 3; ++i)
        values->InsertChild(new CNode("segmentationValue", attributes), false);
    auto* root = new CNode("segmentation");
    root->attributes()["enabled"] = "false";
    root->attributes()["scaledMin"] = "0";
    root->attributes()["enabled"] = "true"; // reassignment keeps the first place
    root->InsertChild(values, false);
    root->InsertChild(new CNode("customScale", "1 2 3"), false);

    CXMLFile xml;
    xml.Insert(root, true);
    const CString text = xml.SaveToString();
    EXPECT_NE(text.find("<segmentation enabled=\"true\" scaledMin=\"0\">"), CString::npos) << text.c_str();

    CXMLFile read;
    ASSERT_TRUE(read.LoadFromString(text));
    CNode* segmentation = read.GetCurr();
    ASSERT_NE(segmentation, nullptr);
    EXPECT_STREQ(segmentation->attributes().at(0).name.c_str(), "enabled");
    EXPECT_STREQ(segmentation->attributes().at(1).name.c_str(), "scaledMin");
    CNode* list = segmentation->FindChild("segmentationValues");
    ASSERT_NE(list, nullptr);
    int count = 0;
    for (CNode* v = list->FindChild("segmentationValue"); v; v = v->FindNext("segmentationValue")) {
        ++count;
        EXPECT_STREQ(v->GetAttribute("unit").c_str(), "K");
        EXPECT_STREQ(v->GetAttribute("max").c_str(), "<&\"'>\n");
        EXPECT_STREQ(v->attributes().at(2).name.c_str(), "max");
    }
    EXPECT_EQ(count, 3);
    EXPECT_STREQ(segmentation->FindChild("customScale")->GetValue().c_str(), "1 2 3");
    EXPECT_EQ(segmentation->FindChild("none"), nullptr);
    EXPECT_STREQ(segmentation->GetAttribute("absent").c_str(), "");
}

TEST(IoXml, BadInputGivesFalseAndAnEmptyDocument) {
    CTempDir dir;
    const std::string good = "<?xml version=\"1.0\"?>\n<root a=\"1\"><child>text</child></root>\n";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"not XML", "this is not xml"},
        {"unclosed element", "<root><child></root>"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"empty", ""},
        {"only a declaration", "<?xml version=\"1.0\"?>"},
        {"stray brackets", std::string(100000, '<').insert(0, "<a>")},
        {"deep but well-formed",
         [] {
             std::string s;
             for (int i = 0; i < 5000; ++i)
                 s += "<a>";
             for (int i = 0; i < 5000; ++i)
                 s += "</a>";
             return s;
         }()},
    };
    int lines = 0;
    const int listener = logger().AddListener([&](const CString&) { ++lines; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CXMLFile xml;
        xml.Insert(new CNode("old"), true);
        const int before = lines;
        EXPECT_FALSE(xml.LoadFromString(CString(c.text)));
        EXPECT_GT(lines, before) << "every refusal writes a log line";
        EXPECT_EQ(xml.GetRoot(), nullptr);
        EXPECT_EQ(xml.GetCurr(), nullptr);
        // The same through a file.
        const CString path = dir.file("bad.xml");
        WriteWholeFile(path, c.text);
        EXPECT_FALSE(xml.Load(path));
    }
    CXMLFile xml;
    const int before = lines;
    EXPECT_FALSE(xml.Load(dir.file("missing.xml")));
    EXPECT_GT(lines, before);
    logger().RemoveListener(listener);
    EXPECT_FALSE(xml.Load(TSharedPtr<IFile>()));
    WriteWholeFile(dir.file("good.xml"), good);
    ASSERT_TRUE(xml.Load(dir.file("good.xml")));
    EXPECT_STREQ(xml.GetAttribute("a").c_str(), "1");
}

} // namespace
