// The user NUC wizard's "nucSettings.xml": the default file against its golden text and xmllint,
// the parse rules case by case, malformed files and a missing camera directory. The program also
// runs under a German locale, whose decimal comma must reach neither the file nor the parse.
#include "FakeCorrectionPeers.h"
#include "UsercalTestApp.h"

#include "tyxir/usercal/UserCorrectionModel.h"

#include "tyx/test/Process.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using UC = UserCorrectionModel;

// Compared byte for byte, so attribute order, the four-space indent and the final newline are all
// part of the expected text.
constexpr const char* kDefaultFile = R"(<?xml version="1.0" encoding="UTF-8"?>
<nucSettings>
    <general nucType="Two-Point" numFrames="16"/>
    <badPixel useFactoryBadPixels="true" keepExistingBadPixels="false" detectGainBadPixels="true" detectADBadPixels="true" detectTwinklingPixels="true" gainMin="0.5" gainMax="1.5" adMin="100" adMax="16000" twinklingPixelDelta="100" twinklerNumFrames="128"/>
</nucSettings>
)";

// Every model in these tests is built on the same peers object, whose settingsDir decides where
// nucSettings.xml is looked for. A file saved by one wizard can therefore be loaded by another,
// and changing settingsDir redirects a wizard that already exists.
class NucSettings : public ::testing::Test {
protected:
    void SetUp() override {
        usercaltest::App();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // null wizard.
        ASSERT_TRUE(dir.valid());
        peers->settingsDir = dir.path();
        wizard = std::make_unique<UC>(nullptr, peers);
    }
    std::string Path() const { return dir.file("nucSettings.xml"); }
    void Write(const std::string& text) const {
        // The temporary stream is closed at the end of the statement, so the whole text is on disk
        // before a following load() opens the file.
        std::ofstream(Path(), std::ios::binary | std::ios::trunc) << text;
    }
    // Gives an empty string when the file cannot be opened, so a save that wrote nothing shows up
    // as a mismatch with the golden text.
    std::string Read() const {
        std::ifstream in(Path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    tyx::test::CTempDir dir{"tyxir-nuc-settings"};
    std::shared_ptr<nuctest::CFakePeers> peers = std::make_shared<nuctest::CFakePeers>();
    // Declared last so that it is destroyed first, while the peers and the scratch folder still
    // exist.
    std::unique_ptr<UC> wizard;
};

TEST_F(NucSettings, TheDefaultsAreWrittenAsTheGoldenTextAndTheFileIsWellFormed) {
    // True for a wizard that has neither saved nor loaded a file; the successful save below turns
    // it false.
    EXPECT_TRUE(wizard->adjustLimitsToCamera());
    wizard->save();
    EXPECT_EQ(Read(), kDefaultFile);
    EXPECT_FALSE(wizard->adjustLimitsToCamera());
    EXPECT_EQ(tyx::test::Run({"xmllint", "--noout", Path()}), 0);
    // Read back by a fresh wizard: nothing changes and nothing notifies.
    UC other(nullptr, peers);
    // The spies must be connected before load(), or a notification sent during it would be missed.
    QSignalSpy type(&other, &UC::nucTypeChanged);
    QSignalSpy gain(&other, &UC::gainMinChanged);
    other.load();
    EXPECT_EQ(type.count(), 0);
    EXPECT_EQ(gain.count(), 0);
    // Finding a file is enough to clear this flag, even when every value in it equals the default.
    EXPECT_FALSE(other.adjustLimitsToCamera());
}

TEST_F(NucSettings, OptionsThatDifferFromTheDefaultsComeBack) {
    wizard->setNucType(UC::BAD_PIXEL_DETECTION);
    wizard->setNumFrames(7);
    // Both gains have a fractional part, so a wrong decimal separator would change them, and both
    // are exact in binary (1/4 and 17/8), so the round trip loses nothing.
    wizard->setGainMin(0.25);
    wizard->setGainMax(2.125);
    wizard->setAdMin(1);
    wizard->setKeepExistingBadPixels(true);
    wizard->setDetectGainBadPixels(false);
    wizard->setTwinklerNumFrames(64);
    wizard->save();
    UC other(nullptr, peers);
    other.load();
    EXPECT_EQ(other.nucType(), UC::BAD_PIXEL_DETECTION);
    EXPECT_EQ(other.numFrames(), 7u);
    EXPECT_DOUBLE_EQ(other.gainMin(), 0.25);
    EXPECT_DOUBLE_EQ(other.gainMax(), 2.125);
    EXPECT_EQ(other.adMin(), 1);
    EXPECT_TRUE(other.keepExistingBadPixels());
    EXPECT_FALSE(other.detectGainBadPixels());
    // Never set by this test: the number of sources follows from the NUC type, 1 here against 2
    // for the two-point default.
    EXPECT_EQ(other.numSources(), 1);
    EXPECT_EQ(other.twinklerNumFrames(), 64u);
}

TEST_F(NucSettings, EachAttributeIsParsedByItsRule) {
    // Expected state after loading one text. An absent element keeps its defaults, but an
    // attribute missing from an element that is present reads as zero or false: without
    // twinklerNumFrames the count is 0, not 128. Unparsable or out-of-range numbers also give 0,
    // as "x", "-1" and 5000000000 do, while adMin keeps its low 16 bits: 70000 - 65536 = 4464.
    // Booleans and type names are case-sensitive, so "True" is false and "one-point" falls back to
    // TWO_POINT.
    struct SCase {
        const char* what;
        const char* text;
        UC::ENUC_TYPE type;
        uint frames;
        // Not an attribute of the file but derived from the type: 0 for DEFAULT, 1 for ONE_POINT
        // and UPDATE_OFFSET, 2 for TWO_POINT.
        int sources;
        bool factory, gain;
        double gainMin;
        int adMin, adMax;
        uint twinklerFrames;
    };
    // Defaults where an element is absent: TWO_POINT, 16, 2, true, true, 0.5, 100, 16000, 128.
    const SCase cases[] = {
        {"type in other case", R"(<n><general nucType="one-point" numFrames="3"/></n>)", UC::TWO_POINT, 3, 2,
         true, true, 0.5, 100, 16000, 128},
        {"default type", R"(<n><general nucType="Default" numFrames="x"/></n>)", UC::DEFAULT, 0, 0, true,
         true, 0.5, 100, 16000, 128},
        {"no twinkler frames",
         R"(<n><badPixel useFactoryBadPixels="true" detectGainBadPixels="true" gainMin="0.75" adMin="200" adMax="300"/></n>)",
         UC::TWO_POINT, 16, 2, true, true, 0.75, 200, 300, 0},
        {"low 16 bits and out of range",
         R"(<n><badPixel detectGainBadPixels="True" adMin="70000" adMax="5000000000" twinklerNumFrames="-1"/></n>)",
         UC::TWO_POINT, 16, 2, false, false, 0.0, 4464, 0, 0},
        {"only the bad-pixel element",
         R"(<n><badPixel useFactoryBadPixels="false" detectGainBadPixels="true" gainMin="1e-1" adMin="1" adMax="2" twinklerNumFrames="9"/></n>)",
         UC::TWO_POINT, 16, 2, false, true, 0.1, 1, 2, 9},
        {"malformed after the general element",
         R"(<n><general nucType="One-Point" numFrames="5"/><badPixel adMin="1" <oops></n>)", UC::ONE_POINT, 5,
         1, true, true, 0.5, 100, 16000, 128},
        {"applied each time it occurs",
         R"(<n><general nucType="Default" numFrames="1"/><general nucType="Update Offset" numFrames="2"/></n>)",
         UC::UPDATE_OFFSET, 2, 1, true, true, 0.5, 100, 16000, 128},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Write(c.text);
        // A new model for each case, so that a value expected to be a default cannot be left over
        // from the case before.
        UC fresh(nullptr, peers);
        fresh.load();
        EXPECT_EQ(fresh.nucType(), c.type);
        EXPECT_EQ(fresh.numFrames(), c.frames);
        EXPECT_EQ(fresh.numSources(), c.sources);
        EXPECT_EQ(fresh.useFactoryBadPixels(), c.factory);
        EXPECT_EQ(fresh.detectGainBadPixels(), c.gain);
        EXPECT_DOUBLE_EQ(fresh.gainMin(), c.gainMin);
        EXPECT_EQ(fresh.adMin(), c.adMin);
        EXPECT_EQ(fresh.adMax(), c.adMax);
        EXPECT_EQ(fresh.twinklerNumFrames(), c.twinklerFrames);
        // Holds for the malformed text too: the general element read before the error stays
        // applied, the broken badPixel element leaves its defaults, and the load still counts as
        // having found settings.
        EXPECT_FALSE(fresh.adjustLimitsToCamera());
    }
}

TEST_F(NucSettings, AMissingDirectoryChangesNothing) {
    peers->settingsDir = dir.file("absent");
    // Differs from the default of 16, so a load() that reset the options would be noticed.
    wizard->setNumFrames(3);
    wizard->save();
    wizard->load();
    // Neither call found or produced a file, so the flag keeps its initial value.
    EXPECT_TRUE(wizard->adjustLimitsToCamera());
    EXPECT_EQ(wizard->numFrames(), 3u);
    // The save must not create the missing directory either.
    EXPECT_FALSE(std::ifstream(dir.file("absent/nucSettings.xml")).good());
}

// A save that cannot be completed keeps the file there was.
TEST_F(NucSettings, AFailedSaveKeepsTheOldFile) {
    Write("old");
    peers->settingsDir = Path(); // a file, not a directory: the new file cannot be made
    wizard->save();
    // A failed save leaves the flag set, unlike the successful one in the defaults test.
    EXPECT_TRUE(wizard->adjustLimitsToCamera());
    peers->settingsDir = dir.path();
    EXPECT_EQ(Read(), "old");
}

} // namespace
