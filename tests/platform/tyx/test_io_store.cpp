// Configuration stores: typed round trips, navigation, XML persistence and safe saving.
#include "tyx/INIStore.h"
#include "tyx/MemStore.h"
#include "tyx/XMLStore.h"

#include "io_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace tyx;

namespace {

// Values are written to CMemStore, CXMLStore and CINIStore and read back through the interface
// they share. A store is a tree with a cursor: cdin() enters a node and creates it if needed,
// cdout() returns to the parent, and plain key names refer to the current node. fillEveryType()
// and expectEveryType() work at the cursor, so callers position it first. Further tests cover
// failed loads and saves, the order in which names are listed, and names that occur twice in a
// file.
void fillEveryType(IConfigStore& store) {
    // The leading and trailing spaces, the markup characters, the quotes and the line break would
    // be lost or would break the document if a store wrote the text without escaping it.
    store.SetString("String", "  spaced <text> & \"quotes\"\nsecond line ");
    store.SetString("Empty", "");
    store.SetBool("Bool", true);
    store.SetBYTE("Byte", 250);
    store.SetWORD("Word", 65535);
    store.SetDWORD("DWord", 4294967295u);
    store.SetQWORD("QWord", 18446744073709551615ull);
    // The smallest int is written as a subtraction because 2147483648 does not fit an int, so the
    // minus sign would be applied to a wider type.
    store.SetInt("Int", -2147483647 - 1);
    store.SetInt64("Int64", std::numeric_limits<std::int64_t>::min());
    store.SetLong("Long", -123456789L);
    store.SetFloat("Float", 0.1f);
    // One third has no finite decimal form, and expectEveryType() compares without tolerance. A
    // store that keeps numbers as text needs up to 17 significant digits for this.
    store.SetDouble("Double", 1.0 / 3.0);
    store.SetColor("Color", SRGB(0x12, 0xAB, 0xFF));
    store.SetRect("Rect", SRect(-1, 2, 639, 479));
}

// Each default passed here differs from the value stored by fillEveryType(), so a key that is
// missing or cannot be read does not pass unnoticed. For the empty string this shows that a stored
// empty value is not treated as missing.
void expectEveryType(const IConfigStore& store) {
    EXPECT_STREQ(store.GetString("String", "").c_str(), "  spaced <text> & \"quotes\"\nsecond line ");
    EXPECT_STREQ(store.GetString("Empty", "default").c_str(), "");
    EXPECT_TRUE(store.GetBool("Bool", false));
    EXPECT_EQ(store.GetBYTE("Byte", 0), 250);
    EXPECT_EQ(store.GetWORD("Word", 0), 65535);
    EXPECT_EQ(store.GetDWORD("DWord", 0), 4294967295u);
    EXPECT_EQ(store.GetQWORD("QWord", 0), 18446744073709551615ull);
    EXPECT_EQ(store.GetInt("Int", 0), -2147483647 - 1);
    EXPECT_EQ(store.GetInt64("Int64", 0), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(store.GetLong("Long", 0), -123456789L);
    EXPECT_EQ(store.GetFloat("Float", 0), 0.1f);
    EXPECT_EQ(store.GetDouble("Double", 0), 1.0 / 3.0);
    EXPECT_EQ(store.GetColor("Color", SRGB()), SRGB(0x12, 0xAB, 0xFF));
    EXPECT_EQ(store.GetRect("Rect", SRect()), SRect(-1, 2, 639, 479));
}

TEST(IoStore, EveryTypedValueRoundTrips) {
    CMemStore memory;
    fillEveryType(memory);
    expectEveryType(memory);

    CXMLStore xml;
    fillEveryType(xml);
    // The same keys are written once at the root and once in node "[07]", so the later checks also
    // show that the two sets are kept apart.
    ASSERT_TRUE(xml.cdin("[%02d]", 7));
    fillEveryType(xml);
    xml.cdout();
    CXMLStore read;
    ASSERT_TRUE(read.LoadFromString(xml.SaveToString()));
    expectEveryType(read);
    ASSERT_TRUE(read.cd("/[07]"));
    expectEveryType(read);
}

TEST(IoStore, DefaultsForMissingOrUnreadableKeys) {
    CMemStore store;
    store.SetString("Text", "not a number");
    store.SetString("Big", "300");
    // A rectangle needs four numbers. With three the whole default is returned, not a rectangle
    // filled in part.
    store.SetString("Rect3", "1,2,3");
    store.SetString("Hex", "0x10");
    const SRect fallback(1, 1, 1, 1);
    EXPECT_EQ(store.GetLong("Missing", 42), 42);
    EXPECT_EQ(store.GetLong("Text", 42), 42);
    // A BYTE ends at 255. Cutting 300 down to eight bits would give 44, but the default is wanted;
    // as a WORD the same text is valid.
    EXPECT_EQ(store.GetBYTE("Big", 7), 7) << "out of the type's range";
    EXPECT_EQ(store.GetWORD("Big", 7), 300);
    EXPECT_EQ(store.GetRect("Rect3", fallback), fallback);
    EXPECT_EQ(store.GetDouble("Text", 2.5), 2.5);
    EXPECT_EQ(store.GetColor("Text", SRGB(1, 2, 3)), SRGB(1, 2, 3));
    EXPECT_TRUE(store.GetBool("Text", true));
    EXPECT_EQ(store.GetDWORD("Hex", 0), 16u);
    EXPECT_STREQ(store.GetString("Missing", "dflt").c_str(), "dflt");
}

TEST(IoStore, NavigationWithFormattedNames) {
    CMemStore store;
    store.SetDWORD("Count", 12);
    for (int i = 0; i < 12; ++i) {
        // Each pass goes two levels down, to "[05]" and then "Value" for example, and the two
        // cdout() calls bring it back to the root. If one were missing, the next entry would be
        // created inside this one.
        ASSERT_TRUE(store.cdin("[%02d]", i));
        store.SetString("Name", CString::FromFormat("entry %d", i));
        ASSERT_TRUE(store.cdin("Value"));
        store.SetInt("V", i * i);
        ASSERT_TRUE(store.cdout());
        ASSERT_TRUE(store.cdout());
    }
    // Besides the rule in the message, this shows that the loop has come back to the root.
    EXPECT_FALSE(store.cdout()) << "no parent above the root";
    const TArray<CString> nodes = store.GetNodeNames();
    ASSERT_EQ(nodes.size(), 12u);
    EXPECT_STREQ(nodes[0].c_str(), "[00]");
    EXPECT_STREQ(nodes[11].c_str(), "[11]");
    // The width in "%02d" is a minimum, so 100 keeps its three digits.
    ASSERT_TRUE(store.cdin("[%02d]", 100));
    EXPECT_STREQ(store.pwd().c_str(), "/[100]");
    store.cdout();

    ASSERT_TRUE(store.cd("/[05]/Value"));
    EXPECT_EQ(store.GetInt("V", -1), 25);
    EXPECT_STREQ(store.pwd().c_str(), "/[05]/Value");
    // The cursor is at "/[05]/Value", so two steps up reach the root before "[06]" is entered.
    ASSERT_TRUE(store.cd("../../[06]"));
    EXPECT_STREQ(store.GetString("Name", "").c_str(), "entry 6");
    EXPECT_FALSE(store.cd("/nothing/here"));
    EXPECT_STREQ(store.pwd().c_str(), "/[06]") << "a failed cd does not move";

    // copy replaces the current node with the source's current node, recursively.
    CMemStore other;
    other.cdin("Target");
    other.SetString("Stale", "x");
    // The key "Stale" must go and the child "Value" must come along with its 36, which is 6 * 6.
    // The target keeps its own place in its tree.
    ASSERT_TRUE(other.copy(store));
    EXPECT_FALSE(other.HasKey("Stale"));
    EXPECT_STREQ(other.GetString("Name", "").c_str(), "entry 6");
    ASSERT_TRUE(other.cdin("Value"));
    EXPECT_EQ(other.GetInt("V", -1), 36);
    EXPECT_STREQ(store.pwd().c_str(), "/[06]") << "the source stays where it was";
}

TEST(IoStore, LoadFailuresLeaveAnEmptyStore) {
    CTempDir dir;
    const struct {
        const char* what;
        const char* text; // null: no file at all
    } cases[] = {
        {"missing file", nullptr},
        {"not XML", "garbage"},
        {"truncated", "<?xml version=\"1.0\"?><configuration><key name=\"a\" value=\"1\"/><node na"},
        {"foreign document", "<other><key name=\"a\" value=\"1\"/></other>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CString path = dir.file("store.xml");
        // Each row uses the same path, so what the row before left behind has to go. Without this,
        // a row that writes no file would read an old one.
        fileSystem()->RemoveFile(path);
        if (c.text)
            WriteWholeFile(path, c.text);
        CXMLStore store;
        // This key exists before the load, so its absence afterwards shows that a failed load does
        // not leave the old content in place.
        store.SetString("Before", "x");
        EXPECT_FALSE(store.Load(path));
        EXPECT_FALSE(store.HasKey("Before"));
        EXPECT_EQ(store.GetKeyNames().size(), 0u);
    }
}

// A local file system whose files stop accepting bytes after a budget: a save that fails half way.
class CFailingFile : public CFile {
public:
    explicit CFailingFile(std::uint32_t budget) : m_budget(budget) {}
    // Accepts as much as the budget allows and reports that number, as a full disk would. With a
    // budget of 100, two writes of 60 bytes store 60 and then 40, and a third one returns 0.
    std::uint32_t Write(const void* data, std::uint32_t count) override {
        const std::uint32_t n = std::min(count, m_budget);
        m_budget -= n;
        // Once the budget is spent, the base class is not called any more.
        return n == 0 ? 0 : CFile::Write(data, n);
    }

private:
    // Bytes this file will still accept. It just goes down, and min() above keeps it from passing
    // below zero.
    std::uint32_t m_budget;
};

class CFailingFileSystem : public CFileSystem {
public:
    explicit CFailingFileSystem(std::uint32_t budget) : m_budget(budget) {}
    // Every file opened here starts with the full budget, so the limit applies to each file and
    // not to the file system as a whole.
    TSharedPtr<IFile> OpenFile(const CString& path, std::uint32_t mode) override {
        auto* file = new CFailingFile(m_budget);
        // Until the file is wrapped in the shared pointer nobody else owns it, so a failed open
        // has to delete it here.
        if (!file->Open(path, mode)) {
            delete file;
            return TSharedPtr<IFile>();
        }
        return TSharedPtr<IFile>(file);
    }

private:
    std::uint32_t m_budget;
};

TEST(IoStore, FailedSaveKeepsThePreviousFile) {
    CTempDir dir;
    const CString path = dir.file("settings.xml");
    CXMLStore store;
    store.SetString("Version", "old");
    ASSERT_TRUE(store.Save(path));
    const std::string before = ReadWholeFile(path);

    store.SetString("Version", "new");
    // The fifty long values bring the document far beyond the 100 bytes that the failing file
    // accepts, so the save must break off part of the way.
    for (int i = 0; i < 50; ++i)
        store.SetString(CString::FromFormat("Key%d", i), "a long value to make the document large");
    CFailingFileSystem failing(100);
    // The checks after this call hold if the new document is written beside the old one and takes
    // its place after it is complete. Writing straight into the old file would already have
    // destroyed it.
    EXPECT_FALSE(store.Save(&failing, path));
    EXPECT_EQ(ReadWholeFile(path), before) << "the old file is intact";
    EXPECT_EQ(fileSystem()->GetDirectoryListing(dir.path(), "").size(), 1u) << "no temporary file is left";

    // A folder that does not exist: false, nothing created.
    EXPECT_FALSE(store.Save(dir.file("no/such/folder/settings.xml")));

    // The same save through a working file system replaces the file.
    ASSERT_TRUE(store.Save(path));
    CXMLStore read;
    ASSERT_TRUE(read.Load(path));
    EXPECT_STREQ(read.GetString("Version", "").c_str(), "new");
    // A successful save must not leave a second file either, so the folder again lists a single
    // entry.
    EXPECT_EQ(fileSystem()->GetDirectoryListing(dir.path(), "").size(), 1u);
}

TEST(IoStore, SaveAndLoadThroughOpenFiles) {
    CXMLStore store;
    store.cdin("Comm");
    store.SetString("InterfaceName", "GigE");
    store.cdin("Params");
    store.SetDWORD("Count", 0);
    TSharedPtr<CMemFile> file = CMemFile::Create();
    // The cursor stands in "/Comm/Params" at this point, yet "/Comm" is found from the root after
    // loading. Saving covers the whole tree, not just the current node.
    ASSERT_TRUE(store.Save(TSharedPtr<IFile>(file)));
    // Loading starts at the current position, which the save has left at the end.
    file->SeekToBegin();
    CXMLStore read;
    ASSERT_TRUE(read.Load(TSharedPtr<IFile>(file)));
    ASSERT_TRUE(read.cd("/Comm"));
    EXPECT_STREQ(read.GetString("InterfaceName", "").c_str(), "GigE");
    EXPECT_TRUE(read.HasNode("Params"));
}

TEST(IoStore, IniStoreWithPathKeys) {
    CTempDir dir;
    CINIStore store;
    fillEveryType(store);
    store.SetString("meta/width", "640");
    store.SetString("meta/startTime", "123:01:02:03.004.005");
    // The part before the last slash names nested nodes, here "deep" and "er". The value holds a
    // backslash and a line break, which must both be escaped to fit on one line of the file and
    // still be told apart when read.
    store.SetString("deep/er/key", "a\\b\nc");
    EXPECT_STREQ(store.pwd().c_str(), "/") << "path keys do not move the cursor";
    const CString path = dir.file("movie.meta");
    ASSERT_TRUE(store.Save(path));
    const std::string text = ReadWholeFile(path);
    EXPECT_NE(text.find("[meta]\nwidth=640\n"), std::string::npos) << text;

    CINIStore read;
    ASSERT_TRUE(read.Load(path));
    expectEveryType(read);
    EXPECT_STREQ(read.GetString("meta/width", "0").c_str(), "640");
    EXPECT_STREQ(read.GetString("meta/startTime", "").c_str(), "123:01:02:03.004.005");
    EXPECT_STREQ(read.GetString("deep/er/key", "").c_str(), "a\\b\nc");
    EXPECT_STREQ(read.GetString("meta/missing", "dflt").c_str(), "dflt");
    // A path key and a key inside a node are two ways to the same value, so "meta/width" is also
    // "width" in "/meta".
    ASSERT_TRUE(read.cd("/meta"));
    EXPECT_EQ(read.GetInt("width", 0), 640);

    EXPECT_FALSE(read.Load(dir.file("missing.meta")));
    // The failed load has dropped what the store held from the file before.
    EXPECT_FALSE(read.HasKey("meta/width"));
    // A section header without its closing bracket makes the whole load fail, and so does a line
    // without an equals sign further down.
    WriteWholeFile(dir.file("bad.meta"), "[meta\nwidth=1\n");
    EXPECT_FALSE(read.Load(dir.file("bad.meta")));
    WriteWholeFile(dir.file("bad2.meta"), "no equals sign here\n");
    EXPECT_FALSE(read.Load(dir.file("bad2.meta")));
}

TEST(IoStore, PropertyArraysKeepOrderAndParseNumbers) {
    CPropertyArray properties;
    properties.SetDouble("quality", 0.85);
    properties.SetInt64("Offset", 1234567890123LL);
    // Value() gives a reference that can be assigned, and asking for an unknown name adds the
    // entry.
    properties.Value("name") = "movie";
    properties.Set("quality", "90"); // replaces, keeps the place
    ASSERT_EQ(properties.size(), 3u);
    EXPECT_STREQ(properties[0].name.c_str(), "quality");
    EXPECT_EQ(properties.GetDouble("quality", 0), 90.0);
    // The number needs more than 32 bits, so a detour through int would change it.
    EXPECT_EQ(properties.GetInt64("Offset", 0), 1234567890123LL);
    EXPECT_EQ(properties.GetInt64("name", -1), -1) << "text that is no number gives the default";
    EXPECT_STREQ(properties.Get("missing", "d").c_str(), "d");
    EXPECT_TRUE(properties.Remove("name"));
    EXPECT_FALSE(properties.Exists("name"));
}

// Keys and nodes are looked up by name and listed in the order first set, through removals,
// re-insertions, clearing and copies. Each step: "k=v" sets a key, "-k" removes it, "+n" enters
// (creating) node n and comes back, "~n" removes node n, "!" clears the current node.
struct SOrderCase {
    std::vector<std::string> steps;
    const char* keys;  // "name=value ..." as listed and looked up
    const char* nodes; // node names as listed
};

// The fixture has no state of its own; it ties the parameter type to the test. Each row gets a
// fresh store inside the test body.
class StoreOrder : public ::testing::TestWithParam<SOrderCase> {};

// Takes the names in listed order and looks each one up, so the list and the lookup by name are
// checked against each other. The result is text such as "a=4 b=2 c=3".
std::string listedKeys(const IConfigStore& store) {
    std::string out;
    for (const CString& name : store.GetKeyNames()) {
        CString value;
        EXPECT_TRUE(store.GetValue(name, value)) << name.str();
        EXPECT_TRUE(store.HasKey(name)) << name.str();
        if (!out.empty())
            out += ' ';
        out += name.str() + "=" + value.str();
    }
    return out;
}

std::string listedNodes(const IConfigStore& store) {
    std::string out;
    for (const CString& name : store.GetNodeNames()) {
        EXPECT_TRUE(store.HasNode(name)) << name.str();
        if (!out.empty())
            out += ' ';
        out += name.str();
    }
    return out;
}

// Runs the steps of one row on an empty store, then compares the listings of the store and of a
// copy with the expected text.
TEST_P(StoreOrder, LookupsFollowTheListedOrder) {
    CMemStore store;
    for (const std::string& step : GetParam().steps) {
        if (step == "!")
            store.Clear();
        else if (step[0] == '-')
            EXPECT_TRUE(store.RemoveKey(CString(step.substr(1)))) << step;
        else if (step[0] == '+')
            EXPECT_TRUE(store.cdinNode(CString(step.substr(1))) && store.cdout()) << step;
        else if (step[0] == '~')
            EXPECT_TRUE(store.RemoveNode(CString(step.substr(1)))) << step;
        else
            store.SetValue(CString(step.substr(0, step.find('='))), CString(step.substr(step.find('=') + 1)));
    }
    EXPECT_EQ(listedKeys(store), GetParam().keys);
    EXPECT_EQ(listedNodes(store), GetParam().nodes);
    // The copy is listed too, because a lookup that still pointed into the original, or was not
    // copied at all, would show up here.
    const CMemStore copy(store);
    EXPECT_EQ(listedKeys(copy), GetParam().keys);
    EXPECT_EQ(listedNodes(copy), GetParam().nodes);
    // Some rows create and remove a key or node called "gone", so here it must not be found
    // through a leftover entry.
    EXPECT_FALSE(store.HasKey("gone"));
    EXPECT_FALSE(store.HasNode("gone"));
}

// Setting a key that exists keeps its place, while removing it and setting it again moves it to
// the end. In the third row a, b, c loses "a", gains "a=6" at the end and loses "c", which leaves
// "b=2 a=6". Nodes follow the same rule.
INSTANTIATE_TEST_SUITE_P(
    IoStore, StoreOrder,
    ::testing::Values(SOrderCase{{"a=1", "b=2", "c=3", "a=4"}, "a=4 b=2 c=3", ""},
                      SOrderCase{{"a=1", "b=2", "c=3", "d=4", "-b", "c=5"}, "a=1 c=5 d=4", ""},
                      SOrderCase{{"a=1", "b=2", "c=3", "-a", "a=6", "-c"}, "b=2 a=6", ""},
                      SOrderCase{{"gone=1", "x=2", "-gone"}, "x=2", ""},
                      SOrderCase{{"+n", "+m", "+o", "~m", "+m", "+n"}, "", "n o m"},
                      SOrderCase{{"+n", "+gone", "+o", "~gone", "k=1"}, "k=1", "n o"},
                      SOrderCase{{"a=1", "+n", "!", "b=2", "+m"}, "b=2", "m"},
                      // Enough keys and nodes in one node that they are indexed by name.
                      SOrderCase{{"a=1", "b=2", "c=3", "d=4", "e=5", "f=6", "g=7", "h=8", "i=9", "j=10", "-c",
                                  "e=11", "c=12", "-a", "j=13", "k=14"},
                                 "b=2 d=4 e=11 f=6 g=7 h=8 i=9 j=13 c=12 k=14",
                                 ""},
                      SOrderCase{{"+a", "+b", "+c", "+d", "+e", "+f", "+g", "+h", "+i",
                                  "~b", "+b", "~i", "+j", "+a", "!",  "+z", "+y", "+x",
                                  "+w", "+v", "+u", "+t", "+s", "+r", "~t", "+q"},
                                 "",
                                 "z y x w v u s r q"}));

// Many names in one node: the index grows several times, names set again keep their place,
// removed ones are gone and the rest are still found, checked against a plain list.
TEST(IoStore, ManyNamesStayFoundAsTheIndexGrowsAndShrinks) {
    CMemStore store;
    // The plain list of names and values in the expected order. Each change to the store below is
    // repeated here by position, with no lookup by name.
    std::vector<std::pair<std::string, std::string>> want;
    const auto name = [](int i) { return "n" + std::to_string(i); };
    for (int i = 0; i < 1000; ++i) {
        store.SetValue(CString(name(i)), CString(std::to_string(i)));
        want.emplace_back(name(i), std::to_string(i));
        ASSERT_TRUE(store.cdinNode(CString(name(i))) && store.cdout());
    }
    // Nothing has been removed yet, so name i still stands at position i of the list. Entering an
    // existing node again must not add a second one or move it.
    for (int i = 0; i < 1000; i += 3) {
        store.SetValue(CString(name(i)), CString("again"));
        want[std::size_t(i)].second = "again";
        ASSERT_TRUE(store.cdinNode(CString(name(i))) && store.cdout());
    }
    // Going from high to low keeps the positions valid: erasing entry i shifts just the ones
    // behind it, so the smaller multiples of five still stand at their own index.
    for (int i = 995; i >= 0; i -= 5) {
        ASSERT_TRUE(store.RemoveKey(CString(name(i))));
        ASSERT_TRUE(store.RemoveNode(CString(name(i))));
        want.erase(want.begin() + i);
    }
    // Removal from the front moves every remaining entry by one, which is the hardest case for
    // positions kept in an index. The names that go are 1 to 4, 6 to 9, 11 and 12.
    for (int k = 0; k < 10; ++k) {
        ASSERT_TRUE(store.RemoveKey(CString(want.front().first)));
        ASSERT_TRUE(store.RemoveNode(CString(want.front().first)));
        want.erase(want.begin());
    }
    std::string keys, nodes;
    for (const auto& [key, value] : want) {
        if (!keys.empty()) {
            keys += ' ';
            nodes += ' ';
        }
        keys.append(key).append("=").append(value);
        nodes += key;
    }
    EXPECT_EQ(listedKeys(store), keys);
    EXPECT_EQ(listedNodes(store), nodes);
    // Every fifth name, and the ten first of the rest.
    for (int i = 0; i < 1000; ++i) {
        // Between 0 and 12 the multiples of five went first and the other ten afterwards, so each
        // name up to 12 must be gone.
        if (i % 5 == 0 || i <= 12) {
            EXPECT_FALSE(store.HasKey(CString(name(i)))) << i;
            EXPECT_FALSE(store.HasNode(CString(name(i)))) << i;
        }
    }
}

TEST(IoStore, RemovedNodeTakesItsKeysAlong) {
    CMemStore store;
    store.cdinNode("n");
    store.SetValue("k", "1");
    store.cdout();
    store.cdinNode("m");
    store.cdout();
    ASSERT_TRUE(store.RemoveNode("n"));
    // The name is used again, so this enters a new node. Finding "k" in it would mean that the old
    // content had survived the removal.
    store.cdinNode("n");
    EXPECT_FALSE(store.HasKey("k"));
    store.cdout();
    EXPECT_TRUE(store.cd("/m"));
}

// A store file may name a key or a node twice in one element: the later value replaces the
// earlier one in its first place, and the nodes' contents merge, before and after the element
// holds enough names to be indexed.
TEST(IoStore, RepeatedNamesInAFileMerge) {
    // The first pass has just the repeated names. The second puts twelve other keys and nodes
    // between the two occurrences, so the repeated name must be found again among many.
    for (const int others : {0, 12}) {
        std::string keys, nodes, wantKeys, wantNodes;
        for (int i = 0; i < others; ++i) {
            keys += "<key name=\"k" + std::to_string(i) + "\" value=\"" + std::to_string(i) + "\"/>";
            nodes += "<node name=\"n" + std::to_string(i) + "\"/>";
            // Each expected part starts with a space, so it can be appended directly to "a=2" or
            // "m", and with no other names nothing is added.
            wantKeys += " k" + std::to_string(i) + "=" + std::to_string(i);
            wantNodes += " n" + std::to_string(i);
        }
        CXMLStore store;
        ASSERT_TRUE(store.LoadFromString(
            CString("<configuration><key name=\"a\" value=\"1\"/>" + keys +
                    "<key name=\"a\" value=\"2\"/><node name=\"m\"><key name=\"x\" "
                    "value=\"1\"/></node>" +
                    nodes + "<node name=\"m\"><key name=\"y\" value=\"2\"/></node>" + "</configuration>")));
        // The key "a" has the later value 2 but is still listed first, ahead of the names that
        // stood between its two occurrences.
        EXPECT_EQ(listedKeys(store), "a=2" + wantKeys) << others;
        EXPECT_EQ(listedNodes(store), "m" + wantNodes) << others;
        ASSERT_TRUE(store.cd("/m"));
        // The first "m" element brought "x" and the second "y". Both are present, so the second
        // element was added to the node and did not replace it.
        EXPECT_EQ(listedKeys(store), "x=1 y=2") << others;
    }
}

} // namespace
