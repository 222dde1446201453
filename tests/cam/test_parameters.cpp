/*
 * Checks a list of named parameters through GoogleTest: what adding, looking up, comparing,
 * merging, copying and storing do to its entries. Small builders supply single entries,
 * enumerations and a ready list of three, and the tests read results back through the list's own
 * lookups. A lookup that misses answers an entry with default fields, so one helper states what
 * empty means for the whole file. The storage tests pass lists through an in-memory node store,
 * partly by saving and loading and partly by writing nodes by hand.
 */
#include "tyx/cam/Parameters.h"

#include "tyx/MemStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using tyx::CString;
using tyx::CVariant;
using tyx::cam::CParameters;
using EEditLevel = CParameters::EEditLevel;

// Adds the named values first and then selects by number, not by name, so the last argument is one
// of the numbers listed in the pairs.
CVariant Enumeration(std::initializer_list<std::pair<const char*, long long>> items, long long selected) {
    CVariant v;
    for (const auto& [name, value] : items)
        v.AddEnum(name, value);
    v.setEnumValue(selected);
    return v;
}

// Derives both texts from the name: Entry("Port") reads "Port shown" and "About Port". Name,
// display name and description therefore differ from each other, and a mix-up of the fields shows
// when entries are compared.
CParameters::CEntry Entry(const char* name, EEditLevel level = CParameters::Custom,
                          CVariant value = CVariant(0)) {
    return CParameters::CEntry(name, CString(name) + " shown", CString("About ") + name, level, value);
}

// A list that a network interface might offer for a device.
CParameters NetworkParameters() {
    // The order matters to the tests that look up by number: IPAddress is 0, Port is 1 and Method
    // is 2.
    CParameters p;
    p.Add(Entry("IPAddress", CParameters::Custom, CVariant("192.168.1.20")));
    p.Add(Entry("Port", CParameters::Internal, CVariant(5001)));
    p.Add(Entry("Method", CParameters::CustomSelect, Enumeration({{"GenICam", 0}, {"ResTree", 1}}, 1)));
    return p;
}

// Uses EXPECT rather than ASSERT, so one failed run reports each field that is not at its default.
void ExpectEmptyEntry(const CParameters::CEntry& e) {
    EXPECT_FALSE(e.exists);
    EXPECT_TRUE(e.name.empty());
    EXPECT_TRUE(e.displayName.empty());
    EXPECT_TRUE(e.description.empty());
    EXPECT_EQ(e.editLevel, CParameters::Never);
    EXPECT_EQ(static_cast<int>(e.value().getType()), 0);
}

TEST(Parameters, AddRefusesDuplicateNames) {
    CParameters p;
    // The later duplicate differs from this entry in level and value, which lets the level check
    // tell a refused add from an overwrite.
    EXPECT_TRUE(p.Add(Entry("Port")));
    EXPECT_TRUE(p.Exists("Port"));
    EXPECT_FALSE(p.Add(Entry("Port", CParameters::Never, CVariant(9)))) << "name taken";
    EXPECT_EQ(p.count(), 1u);
    EXPECT_EQ(p["Port"].editLevel, CParameters::Custom) << "the first entry stays";
    EXPECT_TRUE(p.Add(Entry("port"))) << "names compare with case";
    EXPECT_EQ(p.count(), 2u);

    CParameters::CEntry notMarked = Entry("Baud");
    // Clears the flag on the way in, to show that Add sets it on the stored entry whatever the
    // caller passes.
    notMarked.exists = false;
    EXPECT_TRUE(p.Add(notMarked));
    EXPECT_TRUE(p["Baud"].exists) << "an added entry always exists";
}

TEST(Parameters, LookupsThatMissAnswerTheEmptyEntry) {
    CParameters p = NetworkParameters();
    // The const reference selects the const overloads of the index operator and GetAt, which have
    // to answer misses the same way.
    const CParameters& cp = p;
    ExpectEmptyEntry(p["Absent"]);
    ExpectEmptyEntry(cp["Absent"]);
    // count() is 3 here, one past the last valid index.
    ExpectEmptyEntry(p.GetAt(p.count()));
    ExpectEmptyEntry(cp.GetAt(p.count()));
    // This is also the number IndexFromName gives for an unknown name, so its result can go
    // straight into the index operator and still yields the empty entry.
    ExpectEmptyEntry(p[0xFFFFFFFFu]);
    EXPECT_FALSE(p.Exists("Absent"));
    EXPECT_EQ(p.IndexFromName("Absent"), 0xFFFFFFFFu);
    EXPECT_EQ(p.IndexFromName("Method"), 2u);
    EXPECT_EQ(p[1u].name, CString("Port"));

    // Changing the stand-in changes nothing in the list, and the next miss is empty again.
    CParameters::CEntry& stand = p["Absent"];
    // The non-const lookup hands out a writable entry even on a miss. Name, flag and value are all
    // altered here, and the next miss has to show all three at their defaults.
    stand.name = "Ghost";
    stand.exists = true;
    stand.setValue(CVariant(7));
    EXPECT_EQ(p.count(), 3u);
    EXPECT_FALSE(p.Exists("Ghost"));
    ExpectEmptyEntry(p["Other"]);
}

TEST(Parameters, EditLevelTexts) {
    // Matching ignores case but takes the whole text: "CustomSelect" is not cut short at "Custom",
    // and "Custom " with its trailing space matches nothing. Text that matches nothing, the empty
    // one included, becomes Internal.
    const struct {
        const char* text;
        EEditLevel level;
    } cases[] = {
        {"Always", CParameters::Always},
        {"always", CParameters::Always},
        {"Custom", CParameters::Custom},
        {"CUSTOM", CParameters::Custom},
        {"CustomSelect", CParameters::CustomSelect},
        {"customselect", CParameters::CustomSelect},
        {"Internal", CParameters::Internal},
        {"Never", CParameters::Never},
        {"nEVER", CParameters::Never},
        {"", CParameters::Internal},
        {"Custom ", CParameters::Internal},
        {"Sometimes", CParameters::Internal},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CParameters::ParseEditLevel(c.text), c.level) << '"' << c.text << '"';

    // Listed in the numeric order of the levels, 0 to 4, because the loop uses the level as the
    // index. A reordered enumeration needs a reordered table.
    const char* const texts[] = {"Always", "Custom", "CustomSelect", "Internal", "Never"};
    for (std::uint32_t level = 0; level < 5; ++level) {
        const CString text = CParameters::EditLevelToString(static_cast<EEditLevel>(level));
        EXPECT_EQ(text, CString(texts[level]));
        EXPECT_EQ(CParameters::ParseEditLevel(text), static_cast<EEditLevel>(level));
    }
    // 5 is the first number past Never. Unknown numbers fall back to the same level as unknown
    // texts.
    EXPECT_EQ(CParameters::EditLevelToString(static_cast<EEditLevel>(5)), CString("Internal"));
    EXPECT_EQ(CParameters::EditLevelToString(static_cast<EEditLevel>(1000)), CString("Internal"));
}

TEST(Parameters, EquivalentTo) {
    const CVariant method = Enumeration({{"GenICam", 0}, {"ResTree", 1}}, 0);
    const CParameters::CEntry base("Method", "Control method", "How to talk", CParameters::Custom, method);
    using FChange = std::function<void(CParameters::CEntry&)>;
    // Each case alters one thing in a copy of the base entry. Name, texts, level, value type and
    // named values count towards equivalence; the current value and the exists flag do not.
    const struct {
        const char* what;
        FChange change;
        bool equivalent;
    } cases[] = {
        {"unchanged", [](auto&) {}, true},
        {"another current value", [](auto& e) { e.setValue(CVariant(1)); }, true},
        {"exists flag", [](auto& e) { e.exists = false; }, true},
        {"name", [](auto& e) { e.name = "Mode"; }, false},
        {"name case", [](auto& e) { e.name = "method"; }, false},
        {"display name", [](auto& e) { e.displayName = "Control Method"; }, false},
        {"description", [](auto& e) { e.description = ""; }, false},
        {"edit level", [](auto& e) { e.editLevel = CParameters::Never; }, false},
        {"value type",
         [](auto& e) {
             // Rebuilds the entry because setValue would not change the type: the earlier case
             // passes it CVariant(1) and the entry still counts as equivalent.
             e = CParameters::CEntry(e.name, e.displayName, e.description, e.editLevel, CVariant(0));
         },
         false},
        {"more named values",
         [&](auto& e) {
             e = CParameters::CEntry(e.name, e.displayName, e.description, e.editLevel,
                                     Enumeration({{"GenICam", 0}, {"ResTree", 1}, {"Serial", 2}}, 0));
         },
         false},
        {"renamed value",
         [&](auto& e) {
             // Only the case of one letter differs, so the names inside an enumeration compare
             // with case, as entry names do.
             e = CParameters::CEntry(e.name, e.displayName, e.description, e.editLevel,
                                     Enumeration({{"GenICam", 0}, {"Restree", 1}}, 0));
         },
         false},
        {"renumbered value",
         [&](auto& e) {
             e = CParameters::CEntry(e.name, e.displayName, e.description, e.editLevel,
                                     Enumeration({{"GenICam", 0}, {"ResTree", 2}}, 0));
         },
         false},
        {"same named values selected differently",
         [&](auto& e) {
             e = CParameters::CEntry(e.name, e.displayName, e.description, e.editLevel,
                                     Enumeration({{"GenICam", 0}, {"ResTree", 1}}, 1));
         },
         true},
    };
    // Compares in both directions, since a comparison that walked the named values of one side
    // only could accept two names against three.
    for (const auto& c : cases) {
        CParameters::CEntry other = base;
        c.change(other);
        EXPECT_EQ(base.EquivalentTo(other), c.equivalent) << c.what;
        EXPECT_EQ(other.EquivalentTo(base), c.equivalent) << c.what << " (reversed)";
    }
}

TEST(Parameters, SetTakesValuesOfKnownNamesOnly) {
    CParameters p = NetworkParameters();
    CParameters found;
    // Differs from the target's Port in level as well as value: after set the value is 6000 while
    // the level is still Internal.
    found.Add(Entry("Port", CParameters::Never, CVariant(6000)));
    found.Add(Entry("Unknown", CParameters::Always, CVariant(1)));
    p.set(found);
    EXPECT_EQ(p.count(), 3u);
    EXPECT_FALSE(p.Exists("Unknown"));
    EXPECT_EQ(p["Port"].value().ToInt32(), 6000);
    EXPECT_EQ(p["Port"].editLevel, CParameters::Internal) << "only the value is taken";
    EXPECT_EQ(p["IPAddress"].value().ToString(), CString("192.168.1.20"));
}

TEST(Parameters, CopiesAreIndependent) {
    CParameters p = NetworkParameters();
    CParameters copy(p);
    // Were the entries shared between the two lists, p would read 1 here instead of 5001.
    copy["Port"].setValue(CVariant(1));
    copy.Add(Entry("Extra"));
    EXPECT_EQ(p.count(), 3u);
    EXPECT_EQ(p["Port"].value().ToInt32(), 5001);
    p = copy;
    EXPECT_EQ(p.count(), 4u);
    EXPECT_EQ(p["Port"].value().ToInt32(), 1);
    p.RemoveAll();
    EXPECT_EQ(p.count(), 0u);
    EXPECT_EQ(copy.count(), 4u);
}

TEST(Parameters, SaveAndLoadKeepEveryEntry) {
    CParameters p;
    for (std::uint32_t level = 0; level < 5; ++level)
        p.Add(Entry(tyx::strprintf("Level%u", level).c_str(), static_cast<EEditLevel>(level),
                    CVariant(static_cast<int>(level * 10))));
    // Selects 1 rather than 0, so a selection lost in storage cannot pass for a default.
    p.Add(Entry("Method", CParameters::CustomSelect, Enumeration({{"GenICam", 0}, {"ResTree", 1}}, 1)));
    p.Add(Entry("Address", CParameters::Custom, CVariant("10.0.0.2")));

    tyx::CMemStore store;
    ASSERT_TRUE(p.Save(store));
    EXPECT_EQ(store.GetDWORD("Count", 0), p.count());

    CParameters loaded;
    // Load replaces what the list held. Were this entry kept, the count would be eight instead of
    // seven.
    loaded.Add(Entry("Stale"));
    ASSERT_TRUE(loaded.Load(store));
    ASSERT_EQ(loaded.count(), p.count());
    for (std::uint32_t i = 0; i < p.count(); ++i) {
        SCOPED_TRACE(p[i].name.c_str());
        EXPECT_TRUE(loaded[i].exists);
        // EquivalentTo ignores the current value and the exists flag, which is why both have
        // checks of their own beside it.
        EXPECT_TRUE(loaded[i].EquivalentTo(p[i]));
        EXPECT_EQ(loaded[i].value().ToString(), p[i].value().ToString());
    }
}

TEST(Parameters, EntriesAreStoredInNumberedNodes) {
    CParameters p;
    // Twelve entries take the index past 9 and show the two-digit padding: entry 0 is in "[00]"
    // and entry 11 in "[11]".
    for (int i = 0; i < 12; ++i)
        p.Add(Entry(tyx::strprintf("P%d", i).c_str()));
    tyx::CMemStore store;
    p.Save(store);
    const tyx::TArray<CString> nodes = store.GetNodeNames();
    ASSERT_EQ(nodes.size(), 12u);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(nodes[i], tyx::strprintf("[%02d]", i));
    // Fatal on failure, because the reads after it work in the node entered here.
    ASSERT_TRUE(store.cdinNode("[11]"));
    EXPECT_EQ(store.GetString("Name", ""), CString("P11"));
    EXPECT_EQ(store.GetString("EditLevel", ""), CString("Custom"));
    EXPECT_TRUE(store.HasNode("Value"));
}

TEST(Parameters, LoadOfIncompleteStores) {
    {
        SCOPED_TRACE("no Count");
        tyx::CMemStore store;
        store.cdin("[00]");
        store.SetString("Name", "Orphan");
        store.cdout();
        // Starts with three entries to show that Load empties the list. A missing Count reads as
        // 0, so the node "[00]" is ignored, and the load still succeeds.
        CParameters p = NetworkParameters();
        EXPECT_TRUE(p.Load(store));
        EXPECT_EQ(p.count(), 0u);
    }
    {
        SCOPED_TRACE("keys missing, unknown edit level, a count larger than the nodes");
        tyx::CMemStore store;
        // Loading has to end at the first node that is not there instead of running to this count.
        // Two nodes exist, so two entries result.
        store.SetDWORD("Count", 4000000000u);
        store.cdin("[00]");
        store.SetString("Name", "A");
        // An unknown text goes through the parser's fallback to Internal, whereas the second node
        // has no EditLevel key at all and becomes Never.
        store.SetString("EditLevel", "Whenever");
        store.cdout();
        store.cdin("[01]");
        store.SetString("Name", "B");
        store.cdout();
        CParameters p;
        EXPECT_TRUE(p.Load(store));
        ASSERT_EQ(p.count(), 2u);
        EXPECT_EQ(p[0u].editLevel, CParameters::Internal);
        EXPECT_EQ(p[1u].editLevel, CParameters::Never) << "a missing level is not editable";
        EXPECT_TRUE(p[1u].displayName.empty());
        EXPECT_EQ(static_cast<int>(p[1u].value().getType()), 0);
    }
}

} // namespace
