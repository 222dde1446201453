// The registry of filter names and the XML of a filter chain.
#include "tyx/ir/FileSubtractionFilter.h"
#include "tyx/ir/FrameAccumulationFilters.h"
#include "tyx/ir/HighSensitivityModeFilter.h"
#include "tyx/ir/ImageFilter.h"
#include "tyx/ir/PointFilters.h"
#include "tyx/ir/ReferenceFrameSubtractionFilter.h"
#include "tyx/ir/SlidingSubtractionFilter.h"
#include "tyx/ir/SpatialFilters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace tyx;
using namespace tyx::ir;

namespace {

const char* const kNames[] = {"Gain",
                              "Offset",
                              "Absolute Value",
                              "Natural Log",
                              "Power",
                              "Square Root",
                              "Exponential",
                              "Gaussian",
                              "Window Average",
                              "Median",
                              "Frame Average",
                              "Min - Continuous",
                              "Min - Frame Interval",
                              "Max - Continuous",
                              "Max - Frame Interval",
                              "Sliding Subtraction",
                              "File Subtraction",
                              "Reference Frame Subtraction",
                              "High Sensitivity Mode (HSM)"};

std::string ChainText(bool enabled, const TArray<IImageFilterPtr>& chain, const char* documentPath = "") {
    CXMLFile document;
    EXPECT_TRUE(SaveImageFilterChainXml(document, enabled, chain, documentPath));
    return document.SaveToString().c_str();
}

TArray<IImageFilterPtr> MixedChain() {
    TArray<IImageFilterPtr> chain;
    auto gain = TSharedPtr<CGainImageFilter>(new CGainImageFilter());
    gain->setGain(1.25f);
    chain.push_back(gain);
    auto power = TSharedPtr<CPowerImageFilter>(new CPowerImageFilter());
    power->setExponent(-3);
    power->setActive(false);
    chain.push_back(power);
    chain.push_back(CreateImageFilterByName("Absolute Value"));
    auto gauss = TSharedPtr<CGaussianImageFilter>(new CGaussianImageFilter());
    gauss->setSigma(1.1f);
    gauss->setKernelSize(5);
    chain.push_back(gauss);
    auto median = TSharedPtr<CMedianImageFilter>(new CMedianImageFilter());
    median->setKernelSize(5);
    chain.push_back(median);
    auto average = TSharedPtr<CFrameAverageImageFilter>(new CFrameAverageImageFilter());
    average->setDepth(7);
    chain.push_back(average);
    chain.push_back(CreateImageFilterByName("Max - Continuous"));
    auto hsm = TSharedPtr<CHighSensitivityModeImageFilter>(new CHighSensitivityModeImageFilter());
    hsm->setDepth(9);
    hsm->setScaleFactor(0.3f);
    chain.push_back(hsm);
    auto sliding = TSharedPtr<CSlidingSubtractionImageFilter>(new CSlidingSubtractionImageFilter());
    sliding->setDelay(4);
    sliding->setIsAbsolute(true);
    chain.push_back(sliding);
    auto file = TSharedPtr<CFileSubtractionImageFilter>(new CFileSubtractionImageFilter());
    file->setFile("/data/a/ref/r.img");
    file->setFrameNumber(12);
    chain.push_back(file);
    auto reference =
        TSharedPtr<CReferenceFrameSubtractionImageFilter>(new CReferenceFrameSubtractionImageFilter());
    reference->setIsAbsolute(true);
    chain.push_back(reference);
    return chain;
}

} // namespace

TEST(ImageFilterFactory, ListsTheNineteenNamesInOrderIntoAnUsedArray) {
    TArray<CString> names;
    names.push_back("left over");
    names.push_back("from before");
    GetImageFilterNames(names);
    ASSERT_EQ(names.size(), std::size(kNames));
    for (std::size_t i = 0; i < std::size(kNames); ++i)
        EXPECT_STREQ(names[i].c_str(), kNames[i]) << i;
}

TEST(ImageFilterFactory, EveryNameCreatesItsClassActiveAndNamedSo) {
    for (const char* name : kNames) {
        IImageFilterPtr filter = CreateImageFilterByName(name);
        ASSERT_TRUE(filter) << name;
        EXPECT_STREQ(filter->name().c_str(), name);
        EXPECT_TRUE(filter->active());
    }
}

TEST(ImageFilterFactory, TheSubtractionCheckKnowsTheThreeSubtractionClassesAlone) {
    const std::vector<std::string> subtraction = {"Sliding Subtraction", "File Subtraction",
                                                  "Reference Frame Subtraction"};
    for (const char* name : kNames) {
        IImageFilterPtr filter = CreateImageFilterByName(name);
        ASSERT_TRUE(filter) << name;
        const bool expected = std::find(subtraction.begin(), subtraction.end(), name) != subtraction.end();
        EXPECT_EQ(IsSubtractionFilter(filter.get()), expected) << name;
    }
    // Filters made without the registry are known by their class too.
    CReferenceFrameSubtractionImageFilter reference;
    EXPECT_TRUE(IsSubtractionFilter(&reference));
    CHighSensitivityModeImageFilter hsm;
    EXPECT_FALSE(IsSubtractionFilter(&hsm));
    EXPECT_FALSE(IsSubtractionFilter(nullptr));
}

TEST(ImageFilterFactory, CaseIsIgnoredAndNearMissesAreRefused) {
    struct SCase {
        const char* name;
        const char* created; // null: refused
    };
    const SCase cases[] = {
        {"gain", "Gain"},
        {"GAIN", "Gain"},
        {"high sensitivity mode (hsm)", "High Sensitivity Mode (HSM)"},
        {"MIN - FRAME INTERVAL", "Min - Frame Interval"},
        {"Gain ", nullptr},
        {" Gain", nullptr},
        {"", nullptr},
        {"Gai", nullptr},
        {"Gains", nullptr},
        {"Min-Continuous", nullptr},
        {"Window  Average", nullptr},
        {"High Sensitivity Mode", nullptr},
    };
    for (const SCase& c : cases) {
        IImageFilterPtr filter = CreateImageFilterByName(c.name);
        if (c.created) {
            ASSERT_TRUE(filter) << c.name;
            EXPECT_STREQ(filter->name().c_str(), c.created);
        } else {
            EXPECT_FALSE(filter) << "'" << c.name << "'";
        }
    }
    EXPECT_FALSE(CreateImageFilterByName(nullptr));
}

TEST(ImageFilterFactory, NewFiltersReportTheirInitialStatus) {
    // Filters that gather frames start filling; the others are ready before their first frame.
    const std::vector<std::string> filling = {
        "Frame Average",       "Min - Frame Interval",        "Max - Frame Interval",
        "Sliding Subtraction", "Reference Frame Subtraction", "High Sensitivity Mode (HSM)"};
    for (const char* name : kNames) {
        const bool expectFilling = std::find(filling.begin(), filling.end(), name) != filling.end();
        EXPECT_EQ(CreateImageFilterByName(name)->status(), expectFilling ? 1 : 0) << name;
    }
}

TEST(ImageFilterFactory, AnInt16FramePassesEveryFilterUnchanged) {
    std::int16_t pixels[12] = {1, -2, 3, -4, 5, -6, 7, -8, 9, -10, 11, -12};
    const STypedData in(pixels, Int16);
    for (const char* name : kNames) {
        IImageFilterPtr filter = CreateImageFilterByName(name);
        const int before = filter->status();
        const STypedData out = filter->Process(in, 4, 3, {});
        EXPECT_EQ(out.data, in.data) << name;
        EXPECT_EQ(out.type, Int16) << name;
        EXPECT_EQ(filter->status(), before) << name;
    }
}

TEST(FilterChainXml, AMixedChainSavedAndLoadedBackIsEqual) {
    const TArray<IImageFilterPtr> chain = MixedChain();
    const std::string saved = ChainText(false, chain, "/data/a/chain.xml");

    CXMLFile document;
    ASSERT_TRUE(document.LoadFromString(saved.c_str()));
    ASSERT_TRUE(document.FindFirst("filterChain"));
    bool enabled = true;
    TArray<IImageFilterPtr> loaded;
    ASSERT_TRUE(LoadImageFilterChainXml(document, enabled, loaded, "/data/a/chain.xml"));
    EXPECT_FALSE(enabled);
    EXPECT_STREQ(document.GetCurr()->GetName().c_str(), "filterChain");
    ASSERT_EQ(loaded.size(), chain.size());
    for (std::size_t i = 0; i < chain.size(); ++i) {
        EXPECT_STREQ(loaded[i]->name().c_str(), chain[i]->name().c_str());
        EXPECT_EQ(loaded[i]->active(), chain[i]->active()) << i;
    }
    EXPECT_EQ(ChainText(false, loaded, "/data/a/chain.xml"), saved);

    // A few settings read back through their getters.
    EXPECT_FALSE(loaded[1]->active());
    EXPECT_EQ(TSharedPtr<CPowerImageFilter>(loaded[1])->exponent(), -3);
    EXPECT_EQ(TSharedPtr<CGainImageFilter>(loaded[0])->gain(), 1.25f);
    EXPECT_EQ(TSharedPtr<CGaussianImageFilter>(loaded[3])->sigma(), 1.1f);
    EXPECT_EQ(TSharedPtr<CGaussianImageFilter>(loaded[3])->kernelSize(), 5);
    EXPECT_EQ(TSharedPtr<CHighSensitivityModeImageFilter>(loaded[7])->scaleFactor(), 0.3f);
    EXPECT_EQ(TSharedPtr<CFileSubtractionImageFilter>(loaded[9])->frameNumber(), 12u);
}

TEST(FilterChainXml, ElementsAndAttributesStandInTheirOrder) {
    TArray<IImageFilterPtr> chain;
    auto gauss = TSharedPtr<CGaussianImageFilter>(new CGaussianImageFilter());
    chain.push_back(gauss);
    chain.push_back(CreateImageFilterByName("Square Root"));
    CXMLFile document;
    ASSERT_TRUE(SaveImageFilterChainXml(document, true, chain, ""));
    const CXMLFile::CNode* root = document.GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->GetName().c_str(), "filterChain");
    EXPECT_STREQ(root->GetAttribute("enabled").c_str(), "true");
    const CXMLFile::CNode* filters = root->FindChild("filters");
    ASSERT_NE(filters, nullptr);
    ASSERT_EQ(filters->childCount(), 2u);
    const CXMLFile::CNode* first = filters->childAt(0);
    ASSERT_EQ(first->attributes().size(), 2u);
    EXPECT_STREQ(first->attributes().at(0).name.c_str(), "name");
    EXPECT_STREQ(first->attributes().at(1).name.c_str(), "active");
    const CXMLFile::CNode* settings = first->FindChild("settings");
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(settings->attributes().size(), 2u);
    EXPECT_STREQ(settings->attributes().at(0).name.c_str(), "sigma");
    EXPECT_STREQ(settings->attributes().at(1).name.c_str(), "kernelSize");
    EXPECT_STREQ(settings->GetAttribute("kernelSize").c_str(), "3");
    // A filter without settings writes no child.
    EXPECT_EQ(filters->childAt(1)->childCount(), 0u);
    // The cursor is back on the chain's element.
    EXPECT_EQ(document.GetCurr(), root);
}

TEST(FilterChainXml, AnUnknownNameIsSkippedAndReadingAppends) {
    const char* text = "<filterChain enabled=\"true\"><filters>"
                       "<filter name=\"Gain\" active=\"true\"><settings gain=\"2\"/></filter>"
                       "<filter name=\"Sharpen\" active=\"true\"/>"
                       "<filter name=\"median\" active=\"false\"/>"
                       "</filters></filterChain>";
    CXMLFile document;
    ASSERT_TRUE(document.LoadFromString(text));
    bool enabled = false;
    TArray<IImageFilterPtr> chain;
    chain.push_back(CreateImageFilterByName("Offset"));
    ASSERT_TRUE(LoadImageFilterChainXml(document, enabled, chain, ""));
    EXPECT_TRUE(enabled);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_STREQ(chain[0]->name().c_str(), "Offset");
    EXPECT_STREQ(chain[1]->name().c_str(), "Gain");
    EXPECT_EQ(TSharedPtr<CGainImageFilter>(chain[1])->gain(), 2.0f);
    EXPECT_STREQ(chain[2]->name().c_str(), "Median");
    EXPECT_FALSE(chain[2]->active());
}

TEST(FilterChainXml, AChainWithoutFiltersAppliesOnlyEnabled) {
    const struct {
        const char* text;
        bool enabledBefore;
        bool enabledAfter;
    } cases[] = {
        {"<filterChain enabled=\"false\"/>", true, false},
        {"<filterChain enabled=\"true\"><filters/></filterChain>", false, true},
        {"<filterChain/>", true, true},
        {"<filterChain enabled=\"garbage\"/>", false, false},
    };
    for (const auto& c : cases) {
        CXMLFile document;
        ASSERT_TRUE(document.LoadFromString(c.text));
        bool enabled = c.enabledBefore;
        TArray<IImageFilterPtr> chain;
        chain.push_back(CreateImageFilterByName("Gain"));
        ASSERT_TRUE(LoadImageFilterChainXml(document, enabled, chain, ""));
        EXPECT_EQ(enabled, c.enabledAfter) << c.text;
        EXPECT_EQ(chain.size(), 1u);
        EXPECT_STREQ(document.GetCurr()->GetName().c_str(), "filterChain");
    }
}

TEST(FilterChainXml, MissingOrUnreadableSettingsKeepTheCurrentValues) {
    const struct {
        const char* element;
        float gain;
        bool active;
        int changes;
    } cases[] = {
        {"<filter name=\"Gain\" active=\"true\"/>", 1.0f, true, 0},
        {"<filter name=\"Gain\"><settings/></filter>", 1.0f, true, 0},
        {"<filter name=\"Gain\" active=\"false\"><settings gain=\"x\"/></filter>", 1.0f, false, 1},
        {"<filter name=\"Gain\" active=\"true\"><settings gain=\"1\"/></filter>", 1.0f, true, 0},
        {"<filter name=\"Gain\" active=\"true\"><settings gain=\"-0.5\"/></filter>", -0.5f, true, 1},
    };
    for (const auto& c : cases) {
        CXMLFile document;
        ASSERT_TRUE(document.LoadFromString(c.element));
        CGainImageFilter gain;
        int changes = 0;
        gain.changed() += delegate<void()>::FromLamda([&changes] { ++changes; });
        EXPECT_TRUE(gain.LoadXml(document, ""));
        EXPECT_EQ(gain.gain(), c.gain) << c.element;
        EXPECT_EQ(gain.active(), c.active) << c.element;
        EXPECT_EQ(changes, c.changes) << c.element;
    }
}
