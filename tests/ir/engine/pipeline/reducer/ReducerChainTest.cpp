// The reducer's filter chain outside a frame: editing and its status word, storing and loading
// the chain, and single values through the filters.
#include "ReducerTestSupport.h"

#include "tyx/Numbers.h"
#include "tyx/ir/PointFilters.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace tyx;
using namespace tyx::ir;
using namespace tyx::ir::test;

namespace {

// The chain's filters as the indices of the given probes (-1 for another filter).
std::vector<int> Order(CReducer& reducer, const std::vector<TSharedPtr<IImageFilter>>& probes) {
    std::vector<int> order;
    for (unsigned int i = 0; i < reducer.numFilters(); ++i) {
        int index = -1;
        for (std::size_t k = 0; k < probes.size(); ++k) {
            if (reducer.filterAt(i).get() == probes[k].get())
                index = int(k);
        }
        order.push_back(index);
    }
    return order;
}

// A reducer whose status word a run has set to 0.
void Settle(SReducerFrame& f) {
    f.reducer.RunFilterChain();
    ASSERT_EQ(f.reducer.filterStatus(), 0u);
}

TEST(ReducerChainEdit, MoveKeepsOrderOutsideTheChainAndAlwaysMarksTheChange) {
    struct SCase {
        const char* name;
        int filter; // index of the probe to move; 3 is one outside the chain
        int step;
        std::vector<int> order;
        unsigned int status;
    };
    const SCase cases[] = {
        {"first by -1", 0, -1, {0, 1, 2}, 1},        {"first by +1", 0, 1, {1, 0, 2}, 1},
        {"last by -2", 2, -2, {2, 0, 1}, 1},         {"middle by +1", 1, 1, {0, 2, 1}, 1},
        {"last by +1", 2, 1, {0, 1, 2}, 1},          {"by 0", 1, 0, {0, 1, 2}, 1},
        {"far past the end", 0, 1000, {0, 1, 2}, 1}, {"a filter outside the chain", 3, -1, {0, 1, 2}, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SReducerFrame f;
        std::vector<TSharedPtr<IImageFilter>> probes = {Probe(1), Probe(2), Probe(3), Probe(4)};
        for (int k = 0; k < 3; ++k)
            f.reducer.AddFilter(probes[k]);
        Settle(f);
        f.reducer.MoveFilter(probes[c.filter], c.step);
        EXPECT_EQ(Order(f.reducer, probes), c.order);
        EXPECT_EQ(f.reducer.filterStatus(), c.status);
    }
}

TEST(ReducerChainEdit, AddAndRemove) {
    SReducerFrame f;
    auto a = Probe(1), b = Probe(2), absent = Probe(3);
    EXPECT_EQ(f.reducer.filterStatus(), 0u);
    f.reducer.AddFilter(a);
    EXPECT_EQ(f.reducer.filterStatus(), 1u);
    f.reducer.AddFilter(b);
    f.reducer.AddFilter(a); // the same filter twice
    EXPECT_EQ(Order(f.reducer, {a, b}), (std::vector<int>{0, 1, 0}));
    // An empty pointer is no filter.
    f.reducer.AddFilter(TSharedPtr<IImageFilter>());
    EXPECT_EQ(f.reducer.numFilters(), 3u);

    Settle(f);
    f.reducer.RemoveFilter(absent);
    EXPECT_EQ(f.reducer.filterStatus(), 0u);
    EXPECT_EQ(f.reducer.numFilters(), 3u);
    f.reducer.RemoveFilter(TSharedPtr<IImageFilter>());
    EXPECT_EQ(f.reducer.filterStatus(), 0u);
    // The first element that is the filter leaves.
    f.reducer.RemoveFilter(a);
    EXPECT_EQ(f.reducer.filterStatus(), 1u);
    EXPECT_EQ(Order(f.reducer, {a, b}), (std::vector<int>{1, 0}));
    f.reducer.RemoveFilter(a);
    f.reducer.RemoveFilter(b);
    EXPECT_EQ(f.reducer.numFilters(), 0u);
    Settle(f);
    f.reducer.RemoveFilter(a); // an empty chain
    EXPECT_EQ(f.reducer.filterStatus(), 0u);
}

TEST(ReducerChainEdit, FilterAtPastTheEndRaisesTheArrayError) {
    SReducerFrame f;
    auto a = Probe(1);
    f.reducer.AddFilter(a);
    EXPECT_EQ(f.reducer.filterAt(0).get(), a.get());
    for (unsigned int i : {1u, 2u, 0xFFFFFFFFu}) {
        try {
            f.reducer.filterAt(i);
            ADD_FAILURE() << "no error for " << i;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "TArray: index out of range.");
        }
    }
}

TEST(ReducerChainEdit, EnabledAndActive) {
    struct SCase {
        const char* name;
        std::vector<bool> active;
        bool enabled;
        bool filtersActive;
    };
    const SCase cases[] = {
        {"empty", {}, true, false},
        {"one active", {false, true}, true, true},
        {"inactive only", {false, false}, true, false},
        {"disabled", {true}, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SReducerFrame f;
        for (bool a : c.active)
            f.reducer.AddFilter(Probe(1, 0, true, a));
        Settle(f);
        f.reducer.setFiltersEnabled(true); // unchanged: the status word stays
        EXPECT_EQ(f.reducer.filterStatus(), 0u);
        f.reducer.setFiltersEnabled(c.enabled);
        EXPECT_EQ(f.reducer.filterStatus(), c.enabled ? 0u : 1u);
        EXPECT_EQ(f.reducer.filtersEnabled(), c.enabled);
        EXPECT_EQ(f.reducer.filtersActive(), c.filtersActive);
    }
}

// ---- storing the chain ----------------------------------------------------------------------

std::string FilterXml(const char* name, bool active) {
    return std::string("<filter name=\"") + name + "\" active=\"" + CBool::ToString(active).c_str() + "\"/>";
}

TEST(ReducerChainXml, LoadingAppendsAfterTheFiltersThere) {
    const std::string text = std::string("<workspace><roiList/><filterChain enabled=\"") +
                             CBool::ToString(true).c_str() + "\"><filters>" + FilterXml("Gain", true) +
                             FilterXml("No Such Filter", true) + FilterXml("offset", false) +
                             FilterXml("Median", true) + "</filters></filterChain></workspace>";
    SReducerFrame f;
    auto a = Probe(1), b = Probe(2);
    f.reducer.AddFilter(a);
    f.reducer.AddFilter(b);
    Settle(f);
    CXMLFile xml;
    ASSERT_TRUE(xml.LoadFromString(text.c_str()));
    ASSERT_TRUE(xml.FindFirstChild("filterChain"));
    EXPECT_TRUE(f.reducer.LoadFilterChain(xml, "/data/doc.xml"));
    ASSERT_NE(xml.GetCurr(), nullptr);
    EXPECT_STREQ(xml.GetCurr()->GetName().c_str(), "filterChain");
    EXPECT_EQ(f.reducer.filterStatus(), 1u);
    ASSERT_EQ(f.reducer.numFilters(), 5u);
    EXPECT_EQ(f.reducer.filterAt(0).get(), a.get());
    EXPECT_EQ(f.reducer.filterAt(1).get(), b.get());
    const char* names[] = {"Gain", "Offset", "Median"};
    const bool active[] = {true, false, true};
    for (unsigned int i = 0; i < 3; ++i) {
        EXPECT_STREQ(f.reducer.filterAt(i + 2)->name().c_str(), names[i]);
        EXPECT_EQ(f.reducer.filterAt(i + 2)->active(), active[i]);
    }
}

TEST(ReducerChainXml, TheStatusWordMarksEveryChange) {
    struct SCase {
        const char* name;
        std::string text;
        bool enabledBefore;
        bool enabled;
        unsigned int filters;
        unsigned int status;
    };
    const std::string on = CBool::ToString(true).c_str(), off = CBool::ToString(false).c_str();
    const SCase cases[] = {
        {"nothing new", "<filterChain enabled=\"" + on + "\"><filters/></filterChain>", true, true, 1, 0},
        {"no enabled attribute", "<filterChain/>", false, false, 1, 0},
        {"enabled switched", "<filterChain enabled=\"" + off + "\"/>", true, false, 1, 1},
        {"unknown names only",
         "<filterChain enabled=\"" + on + "\"><filters>" + FilterXml("Sharpen", true) +
             "</filters></filterChain>",
         true, true, 1, 0},
        {"a filter read", "<filterChain><filters>" + FilterXml("Gain", true) + "</filters></filterChain>",
         true, true, 2, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SReducerFrame f;
        f.reducer.AddFilter(Probe(1));
        f.reducer.setFiltersEnabled(c.enabledBefore);
        Settle(f);
        CXMLFile xml;
        ASSERT_TRUE(xml.LoadFromString(c.text.c_str()));
        EXPECT_TRUE(f.reducer.LoadFilterChain(xml, ""));
        EXPECT_EQ(f.reducer.filtersEnabled(), c.enabled);
        EXPECT_EQ(f.reducer.numFilters(), c.filters);
        EXPECT_EQ(f.reducer.filterStatus(), c.status);
    }
}

TEST(ReducerChainXml, SavedChainLoadsBackWithItsSettings) {
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        SReducerFrame f;
        auto gain = TSharedPtr<CGainImageFilter>(new CGainImageFilter);
        gain->setGain(2.5f);
        auto offset = TSharedPtr<COffsetImageFilter>(new COffsetImageFilter);
        offset->setOffset(-4.0f);
        offset->setActive(false);
        f.reducer.AddFilter(gain);
        f.reducer.AddFilter(offset);
        f.reducer.setFiltersEnabled(enabled);

        CXMLFile xml;
        ASSERT_TRUE(xml.Insert(new CXMLFile::CNode(CString("workspace")), true));
        ASSERT_TRUE(xml.Child(true));
        EXPECT_TRUE(f.reducer.SaveFilterChain(xml, "/data/doc.xml"));
        ASSERT_NE(xml.GetCurr(), nullptr);
        EXPECT_STREQ(xml.GetCurr()->GetName().c_str(), "filterChain");

        SReducerFrame g;
        CXMLFile back;
        ASSERT_TRUE(back.LoadFromString(xml.SaveToString()));
        ASSERT_TRUE(back.FindFirstChild("filterChain"));
        EXPECT_TRUE(g.reducer.LoadFilterChain(back, "/data/doc.xml"));
        EXPECT_EQ(g.reducer.filtersEnabled(), enabled);
        ASSERT_EQ(g.reducer.numFilters(), 2u);
        auto* gainBack = dynamic_cast<CGainImageFilter*>(g.reducer.filterAt(0).get());
        auto* offsetBack = dynamic_cast<COffsetImageFilter*>(g.reducer.filterAt(1).get());
        ASSERT_NE(gainBack, nullptr);
        ASSERT_NE(offsetBack, nullptr);
        EXPECT_FLOAT_EQ(gainBack->gain(), 2.5f);
        EXPECT_TRUE(gainBack->active());
        EXPECT_FLOAT_EQ(offsetBack->offset(), -4.0f);
        EXPECT_FALSE(offsetBack->active());
    }
}

TEST(ReducerChainXml, AnEmptyChainStillWritesItsFilters) {
    SReducerFrame f;
    CXMLFile xml;
    EXPECT_TRUE(f.reducer.SaveFilterChain(xml, ""));
    CXMLFile back;
    ASSERT_TRUE(back.LoadFromString(xml.SaveToString()));
    ASSERT_TRUE(back.FindFirst("filterChain"));
    EXPECT_TRUE(back.FindFirstChild("filters"));
}

// ---- single values --------------------------------------------------------------------------

// Counts convert as kelvin = 0.01 · counts (preset 0). The probes: A adds 10 (reversible), B
// adds 100 (not reversible), C adds 1000 (reversible, inactive).
TEST(ReducerSingleValues, ThroughTheChainAndBack) {
    struct SCase {
        const char* name;
        std::vector<int> filters; // 0 A, 1 B, 2 C
        bool enabled;
        float output; // of counts 1000
        float base;   // of the output value 120
        bool reversible;
    };
    const SCase cases[] = {
        {"A, B and C", {0, 1, 2}, true, 120, 11000, false},
        {"A and C", {0, 2}, true, 20, 11000, true},
        {"C only, inactive", {2}, true, 10, 12000, true},
        {"disabled chain", {0, 1, 2}, false, 10, 12000, true},
        {"empty chain", {}, true, 10, 12000, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SReducerFrame f;
        f.SetCounts({1000});
        for (int k : c.filters) {
            const float offsets[] = {10, 100, 1000};
            f.reducer.AddFilter(Probe(offsets[k], 0, k != 1, k != 2));
        }
        f.reducer.setFiltersEnabled(c.enabled);
        ASSERT_TRUE(f.reducer.Reduce());
        float out = 0;
        unsigned char preset = 9;
        ASSERT_TRUE(f.reducer.BaseToOutput(1000.0f, out, preset, 0));
        EXPECT_NEAR(out, c.output, 1e-3);
        EXPECT_EQ(preset, 0);
        ASSERT_TRUE(f.reducer.OutputToBase(120.0f, out, preset, 0));
        EXPECT_NEAR(out, c.base, 0.05);
        // An inactive filter that is not reversible still makes the chain irreversible.
        EXPECT_EQ(f.reducer.isReversable(), c.reversible);
    }
}

TEST(ReducerSingleValues, AnInactiveIrreversibleFilterMakesTheChainIrreversible) {
    SReducerFrame f;
    f.reducer.AddFilter(Probe(1, 0, false, false));
    ASSERT_TRUE(f.reducer.Reduce());
    EXPECT_FALSE(f.reducer.isReversable());
    // A conversion that cannot go back makes the whole irreversible, whatever the chain.
    SReducerFrame g;
    g.data.reduceObjects.GetSourceInfo(true)->unit = unitTemperatureFactory;
    g.data.reduceObjects.GetSourceInfo(true)->temperatureType = eTempKelvin;
    g.reducer.SetModel(TSharedPtr<reduce::IConversionModel>());
    g.reducer.setUnit(unitRadianceFactory);
    g.reducer.Reduce();
    EXPECT_FALSE(g.reducer.isReversable());
}

TEST(ReducerSingleValues, AFailedConversionSkipsTheFilters) {
    SReducerFrame f;
    f.reducer.AddFilter(Probe(10));
    // Never reduced: the conversion is not prepared.
    float out = -1;
    unsigned char preset = 0;
    EXPECT_FALSE(f.reducer.BaseToOutput(1000.0f, out, preset, 0));
    EXPECT_NE(out, 1010.0f);
}

// Preset 0 covers 0 … 200 K and preset 1 0 … 400 K: 100 K is preset 0's (the narrower range),
// 250 K preset 1's. The guess sees the value before the filters.
TEST(ReducerSingleValues, ThePresetGuessLooksBehindTheFilters) {
    struct SCase {
        const char* name;
        bool filter;
        bool enabled;
        float value;
        unsigned char preset;
    };
    const SCase cases[] = {
        {"no filter, 250", false, true, 250, 1},
        {"no filter, 100", false, true, 100, 0},
        {"+150, 250", true, true, 250, 0},
        {"+150 disabled, 250", true, false, 250, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SReducerFrame f;
        if (c.filter)
            f.reducer.AddFilter(Probe(150));
        f.reducer.setFiltersEnabled(c.enabled);
        ASSERT_TRUE(f.reducer.Reduce());
        EXPECT_EQ(f.reducer.GuessPresetFromOutput(c.value), c.preset);
    }
}

} // namespace
