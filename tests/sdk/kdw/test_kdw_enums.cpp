// The enumeration texts: each text exactly as cameras store it, each converting back to its value,
// the comparison of each enumeration (exact or any case), gaps, values outside the lists, and texts
// that only resemble a listed one.
#include "kdw/kdwEnums.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using TextFunction = const char* (*)(int32_t);
using EnumFunction = int32_t (*)(const char*);

// A row ties both conversions of one enumeration to its expected texts. The position in texts is
// the value, so inserting or reordering a text changes what the tests expect of the ones after it.
struct SEnumeration {
    const char* stem;
    TextFunction text;
    EnumFunction value;
    // True where a text is matched whatever its case, false where it must match exactly. This
    // concerns the way from text to value; the way back must give the listed spelling in both
    // cases.
    bool anyCase;
    std::vector<const char*> texts; // by value; nullptr for a value without text
};

// Fills the first three members of a row from one stem: KDW_PAIR(Polarity) gives "Polarity",
// kdwPolarityText, kdwPolarityEnum. The row then goes on with anyCase and texts, so the macro has
// to keep the member order of SEnumeration.
#define KDW_PAIR(stem) #stem, kdw##stem##Text, kdw##stem##Enum

// The table is a local static, built at the first call and shared by the tests that walk it. An
// enumeration added as one row here is covered by all of those tests.
const std::vector<SEnumeration>& Enumerations() {
    static const std::vector<SEnumeration> enumerations = {
        {KDW_PAIR(PresetSequencingMode), false, {"Single Preset", "Preset Sequencing", "Superframing"}},
        {KDW_PAIR(FrameSyncMode), false, {"Integration", "Readout"}},
        {KDW_PAIR(FrameSyncSource), false, {"Internal", "External", "Video", "TriLevelSync"}},
        {KDW_PAIR(Polarity), false, {"Active Low", "Active High"}},
        {KDW_PAIR(TriggerSource), false, {"Internal", "External", "Software", "IRIG"}},
        {KDW_PAIR(TriggerMode),
         false,
         {"Free Run", "Triggered Free Run", "Triggered Sequence", "Triggered Preset Advance"}},
        {KDW_PAIR(IRIGLatchSource), false, {"Frame Start", "Integration Start", "Integration End"}},
        {KDW_PAIR(SyncOutSource), false, {"Integration Start", "Frame Start", "Saturated Flag"}},
        {KDW_PAIR(FlagState), true, {"Stowed", "InFOV"}},
        {KDW_PAIR(FOV), true, {"Narrow", "Wide"}},
        {KDW_PAIR(VideoFormat),
         false,
         {"NTSC", "PAL", "SVGA", "NTSC-SP", "PAL-SP", "720P60Hz", "SXGA", "1080P24Hz", "1080P30Hz",
          "1080P60Hz", "720P599Hz", "1080P299Hz", "720P50Hz", "1080P25Hz"}},
        {KDW_PAIR(VideoUpdateRate), false, {"Frame", "Field"}},
        {KDW_PAIR(VideoPosition), false, {"FPA", "Center", "Offset"}},
        {KDW_PAIR(VideoTemporalFilter), false, {"None", "4-Tap", nullptr, "4-Tap Motion Adaptive"}},
        {KDW_PAIR(VideoZoomFactor), false, {"1/2x", "1x", "2x", "4x", "4/3x", "BestFit"}},
        {KDW_PAIR(VideoAGCMethod), false, {"Plateau", "DDE", "Linear", "Manual"}},
        {KDW_PAIR(NUCType), false, {"One Point", "Two Point", "Update Offset"}},
        {KDW_PAIR(NUCSource), false, {"External", "Internal"}},
        {KDW_PAIR(NUCFlagSetpointType), false, {"Delta", "Fixed"}},
        {KDW_PAIR(BadPixelCorrectionMethod), false, {"Two-Point Gradient", "Nearest Neighbor", "None"}},
        {KDW_PAIR(AutoFocusROIPosition),
         false,
         {"Center", "Top-Left", "Top-Right", "Bottom-Left", "Bottom-Right"}},
        {KDW_PAIR(GigEPreset), false, {"0", "1", "2", "3", "All"}},
        {KDW_PAIR(CoolerType), false, {"NUC flag", "Detector", "Undetermined"}},
        {KDW_PAIR(CameraLinkType), false, {"Base", "Full"}},
        {KDW_PAIR(BoardType), true, {"KDW1", "KDW2", "Brakka", "JZV", "Mollox", "Quelth"}},
        {KDW_PAIR(SsdState),
         false,
         {"Disarmed", "Armed", "Triggered", "Complete", "Playing", "Saving", "Paused", "Formatting",
          "Loading", "RecordPaused", "MovieLoaded", "Arming", "RequestAutoDownload"}},
        {KDW_PAIR(LensCoverState), true, {"Open", "Closed", "Unknown"}},
        {KDW_PAIR(LensControlType), true, {"None", "QYJ", "Drosk", "Morlak"}},
        {KDW_PAIR(LensBandPass), false, {"Unknown", "MWIR", "MWIR-BB", "LWIR", "SWIR"}},
        {KDW_PAIR(SsdRecordMode), false, {"ToMemory", "ToDisk"}},
        {KDW_PAIR(SsdRecordType), false, {"NumFrames", "Duration", "StartStop"}},
    };
    return enumerations;
}

// Turns upper case into lower and the reverse, leaving digits and signs alone: "4-Tap" becomes
// "4-tAP". The result differs from the listed text exactly when that text holds a letter.
std::string SwappedCase(const char* text) {
    std::string swapped = text;
    for (char& c : swapped)
        c = std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                        : static_cast<char>(std::toupper(c));
    return swapped;
}

TEST(KdwEnums, EveryTextIsExactAndConvertsBackToItsValue) {
    for (const SEnumeration& e : Enumerations()) {
        for (std::size_t value = 0; value < e.texts.size(); ++value) {
            SCOPED_TRACE(std::string(e.stem) + " " + std::to_string(value));
            const char* text = e.text(static_cast<int32_t>(value));
            // A gap inside a list, such as value 2 of VideoTemporalFilter. The text function has
            // to answer null there, and with no text there is nothing to convert back.
            if (!e.texts[value]) {
                EXPECT_EQ(text, nullptr);
                continue;
            }
            // A null here would be an unlisted gap. ASSERT ends the whole test at that point, so
            // the rows after it are not checked in that run.
            ASSERT_NE(text, nullptr);
            EXPECT_STREQ(text, e.texts[value]);
            EXPECT_EQ(e.value(e.texts[value]), static_cast<int32_t>(value));
            // The same text from another buffer: compared by content, not by address.
            EXPECT_EQ(e.value(std::string(e.texts[value]).c_str()), static_cast<int32_t>(value));
        }
    }
}

TEST(KdwEnums, ValuesOutsideEveryListHaveNoText) {
    for (const SEnumeration& e : Enumerations()) {
        SCOPED_TRACE(e.stem);
        const auto count = static_cast<int32_t>(e.texts.size());
        // count is the first value past the list. A gap counts as a place, so VideoTemporalFilter
        // with its three texts is probed from 4, not 3. 255 lies past the longest list of 14
        // texts, and the negative and extreme values catch an index that is checked on one side
        // only.
        for (const int32_t value : {count, count + 1, 255, -1, INT32_MIN, INT32_MAX})
            EXPECT_EQ(e.text(value), nullptr) << value;
    }
}

TEST(KdwEnums, EachEnumerationComparesByItsOwnRule) {
    for (const SEnumeration& e : Enumerations()) {
        for (std::size_t value = 0; value < e.texts.size(); ++value) {
            if (!e.texts[value])
                continue;
            const std::string swapped = SwappedCase(e.texts[value]);
            // Texts such as "0" of GigEPreset come back unchanged and would match under either
            // rule, so they cannot show which rule applies.
            if (swapped == e.texts[value])
                continue; // digits and signs only
            SCOPED_TRACE(std::string(e.stem) + " " + swapped);
            // With anyCase the swapped text still gives its value: "iNfov" gives 1 for FlagState.
            // Under the exact rule it gives -1, as "aCTIVE lOW" does for Polarity.
            EXPECT_EQ(e.value(swapped.c_str()), e.anyCase ? static_cast<int32_t>(value) : -1);
        }
    }
}

TEST(KdwEnums, TextsThatOnlyResembleAListedOneMatchNothing) {
    for (const SEnumeration& e : Enumerations()) {
        for (const char* listed : e.texts) {
            if (!listed)
                continue;
            const std::string text = listed;
            SCOPED_TRACE(std::string(e.stem) + " \"" + text + "\"");
            // For "Base" the four near misses are " Base", "Base ", "Bas" and "BaseBase", which
            // rule out trimming and prefix matching in either direction. The check relies on no
            // listed text being another one of its list with the last character cut off; a new
            // text that breaks this would fail here although the conversion is right.
            for (const std::string& near :
                 {" " + text, text + " ", text.substr(0, text.size() - 1), text + text})
                EXPECT_EQ(e.value(near.c_str()), -1) << '"' << near << '"';
        }
        // Empty and null input answer -1 like any unknown text, so a caller needs no check of its
        // own before converting.
        EXPECT_EQ(e.value(""), -1) << e.stem;
        EXPECT_EQ(e.value(nullptr), -1) << e.stem;
    }
}

// The conversions run while the table of cases is built, so a row holds a finished result and the
// loop merely compares it.
struct SNamedCase {
    const char* what;
    int32_t got;
    int32_t expected;
};

TEST(KdwEnums, NamedCases) {
    // Equal words have different values in different enumerations: "Internal" is 0 as a trigger
    // source but 1 as a NUC source, and "None" is 0 among the lens control types but 2 among the
    // bad-pixel methods.
    const SNamedCase cases[] = {
        {"trigger mode \"free run\" (exact)", kdwTriggerModeEnum("free run"), -1},
        {"flag state \"infov\" (any case)", kdwFlagStateEnum("infov"), 1},
        {"board type \"kdw2\" (any case)", kdwBoardTypeEnum("kdw2"), 1},
        {"temporal filter \"4-Tap Motion Adaptive\" after the gap",
         kdwVideoTemporalFilterEnum("4-Tap Motion Adaptive"), 3},
        {"GigE preset \"All\"", kdwGigEPresetEnum("All"), 4},
        {"NUC source begins with External", kdwNUCSourceEnum("External"), 0},
        {"\"Internal\" of the trigger sources", kdwTriggerSourceEnum("Internal"), 0},
        {"\"Internal\" of the NUC sources", kdwNUCSourceEnum("Internal"), 1},
        {"\"None\" of the lens control types", kdwLensControlTypeEnum("none"), 0},
        {"\"None\" of the bad-pixel methods", kdwBadPixelCorrectionMethodEnum("None"), 2},
    };
    for (const SNamedCase& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(KdwEnums, GapsAndValuesTheCamerasReportWithoutText) {
    // Each row keeps the pointer that the text function returned. Board type 6 and video format 14
    // are the first values after their lists, which end at 5 and 13.
    const struct {
        const char* what;
        const char* text;
    } cases[] = {
        {"temporal filter 2", kdwVideoTemporalFilterText(2)}, {"board type 6", kdwBoardTypeText(6)},
        {"video format 101", kdwVideoFormatText(101)},        {"video format 102", kdwVideoFormatText(102)},
        {"video format 14", kdwVideoFormatText(14)},          {"video format -1", kdwVideoFormatText(-1)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, nullptr) << c.what;
}

} // namespace
