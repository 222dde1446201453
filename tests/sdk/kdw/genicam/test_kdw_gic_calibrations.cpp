// The factory calibrations, bad-pixel commands and frame-rate bounds of the GenICam back-end
// against the catalogue camera: the tag and correction lists read once and again after a failed
// read, the description's read order and its stop at a failure, the text fit, the unprefixed
// board, the look-up table downloaded from store 6 and its size checks; the picker and list
// commands with and without their preset features; the ITR rule and the three bounds.
#include "GicCamera.h"

#include "kdw/internal/CalSteps.h"
#include "kdw/kdwRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using kdw::test::EAccess;
using kdw::test::EFault;
using kdw::test::FakeKdwNodeMap;
using kdw::test::SFakeFile;
using kdw::test::SFakeValue;
using kdw::test::SGicCamera;

namespace {

using kdw::test::kFailed;
constexpr const char* kIndex = "CalibrationQueryIndex";

// These are the features that get a separate value per calibration. Any other query feature is not
// keyed here, so a test that needs it to differ between calibrations must add it to this list. The
// table size is an integer but is keyed in the same way.
const char* const kQueryTexts[] = {"CalibrationQueryTag",        "CalibrationQueryCorrection",
                                   "CalibrationQueryName",       "CalibrationQueryLens",
                                   "CalibrationQueryLensFilter", "CalibrationQueryLUTSize"};

// Keys the query features by the index and gives each calibration i its tag, its NUC, its texts
// and its look-up table size.
void AddCalibrations(FakeKdwNodeMap& map, const std::vector<std::string>& tags, unsigned lutSize = 0) {
    for (const char* feature : kQueryTexts)
        map.KeyBy(feature, kIndex);
    // Both limits are inclusive: three tags give indices 0 to 2. An empty list would give a
    // maximum of -1, below the minimum.
    map.SetLimits(kIndex, 0, static_cast<long long>(tags.size()) - 1);
    for (std::size_t i = 0; i < tags.size(); ++i) {
        // The index goes first because the pokes after it land on the calibration it names. Tag
        // "B" at position 1 gets the correction "NUC-B" and the name "Name B".
        map.PokeInteger(kIndex, static_cast<long long>(i));
        map.PokeText("CalibrationQueryTag", tags[i]);
        map.PokeText("CalibrationQueryCorrection", "NUC-" + tags[i]);
        map.PokeText("CalibrationQueryName", "Name " + tags[i]);
        map.PokeInteger("CalibrationQueryLUTSize", lutSize);
    }
    // Back at 0, a different index seen later shows that the back-end moved it.
    map.PokeInteger(kIndex, 0);
}

// Counts log lines that begin with the given text. A bare feature name therefore matches every
// kind of access to it, but also longer names with the same start: "CalibrationQueryLens" would
// count "CalibrationQueryLensFilter" too.
int Count(FakeKdwNodeMap& map, const std::string& line) {
    int n = 0;
    for (const std::string& logged : map.Log())
        if (logged.rfind(line, 0) == 0)
            ++n;
    return n;
}

// The features read by value since the log was cleared, in order.
std::vector<std::string> Reads(FakeKdwNodeMap& map) {
    std::vector<std::string> reads;
    for (const std::string& line : map.Log()) {
        const std::size_t space = line.find(' ');
        // Everything from the first space on must equal " value". "CalibrationQueryTag value" is
        // kept as "CalibrationQueryTag", while "CalibrationQueryIndex setValue 0" is passed over.
        if (space != std::string::npos && line.compare(space, std::string::npos, " value") == 0)
            reads.push_back(line.substr(0, space));
    }
    return reads;
}

// The look-up table file of size points: X values 0, 1, ... and Y values 100, 101, ...
std::string TableFile(unsigned size) {
    // Each point takes 16 bytes, one double in each half, in the machine's own byte layout. Size 4
    // gives 64 bytes: 0 to 3, then 100 to 103.
    std::string bytes;
    for (int half = 0; half < 2; ++half)
        for (unsigned i = 0; i < size; ++i) {
            const double v = half * 100.0 + i;
            bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
        }
    return bytes;
}

// The wanted tag sits at position 1 behind "other", so a lookup that never moves the index would
// find the wrong calibration. The file carries the tag as its name. The setup lambda captures the
// arguments by reference and must therefore run inside the constructor.
SGicCamera CameraWithTable(const std::string& tag, unsigned size, const std::string& file) {
    return SGicCamera(1, [&](FakeKdwNodeMap& map) {
        map.AddFileStore();
        AddCalibrations(map, {"other", tag}, size);
        map.Files().stores[6].push_back(SFakeFile(tag, static_cast<long long>(file.size()), 0, 32, file));
    });
}

// A minimum of 1 above a maximum of 0 means an empty list, not an error. GetCalTags succeeds and
// must drop the stale entry, while each lookup by tag fails, the empty tag included.
TEST(KdwGicCalTags, NoCalibrationsWhenTheMinimumIsAboveTheMaximum) {
    SGicCamera camera;
    camera.map->SetLimits(kIndex, 1, 0);
    tyx::TArray<tyx::CString> tags;
    tags.push_back(tyx::CString("stale"));
    ASSERT_EQ(0u, camera.sdk.GetCalTags(tags));
    EXPECT_TRUE(tags.empty());
    char name[64];
    kdwSCalInfo info{};
    unsigned size = 0;
    unsigned index = 0;
    EXPECT_EQ(kFailed, camera.sdk.GetCalName("CAL-A", name, sizeof name));
    EXPECT_EQ(kFailed, camera.sdk.GetCalInfo("CAL-A", &info, false));
    EXPECT_EQ(kFailed, camera.sdk.GetCalLookupTableSize("CAL-A", &size));
    EXPECT_EQ(kFailed, camera.sdk.CalExists("CAL-A"));
    EXPECT_EQ(kFailed, camera.sdk.GetCalTagIndex("CAL-A", &index));
    EXPECT_EQ(kFailed, camera.sdk.CalExists(""));
}

TEST(KdwGicCalTags, ReadOnceExactAndAgainAfterAFailure) {
    SGicCamera camera(1, [](FakeKdwNodeMap& map) { AddCalibrations(map, {"A", "B", "c"}); });
    // The second tag's read fails: the next call starts again from the first index.
    camera.map->Fail("CalibrationQueryTag", EAccess::Value, EFault::Access);
    tyx::TArray<tyx::CString> tags;
    EXPECT_EQ(170u, camera.sdk.GetCalTags(tags));
    // A failed read hands out no partial list, and nothing half read may be kept for later calls.
    EXPECT_TRUE(tags.empty());
    camera.map->ClearLog();
    ASSERT_EQ(0u, camera.sdk.GetCalTags(tags));
    ASSERT_EQ(3u, tags.size());
    EXPECT_STREQ("c", tags[2].c_str());
    // One write of index 0 and three tag reads show a single full pass over the list, without a
    // second pass to verify it.
    EXPECT_EQ(1, Count(*camera.map, "CalibrationQueryIndex setValue 0"));
    EXPECT_EQ(3, Count(*camera.map, "CalibrationQueryTag value"));

    // Every later search is local: no index is written, no tag read.
    camera.map->ClearLog();
    // 9 is no valid position here, so the 1 found below must have been written by the call.
    unsigned index = 9;
    EXPECT_EQ(0u, camera.sdk.GetCalTags(tags));
    EXPECT_EQ(0u, camera.sdk.GetCalTagIndex("B", &index));
    EXPECT_EQ(1u, index);
    EXPECT_EQ(0u, camera.sdk.CalExists("c"));
    EXPECT_EQ(kFailed, camera.sdk.CalExists("C"));  // letter case counts
    EXPECT_EQ(kFailed, camera.sdk.CalExists("B ")); // and every character
    EXPECT_EQ(0, Count(*camera.map, "CalibrationQueryTag"));
    EXPECT_EQ(0, Count(*camera.map, kIndex));

    // A calibration added now is seen only by a new handle.
    AddCalibrations(*camera.map, {"A", "B", "c", "D"});
    EXPECT_EQ(kFailed, camera.sdk.CalExists("D"));
    // The second back-end shares the node map but keeps a list of its own, so it reads the four
    // tags now on the camera. The first one still answers from the three it read before.
    CKDWSDKGenICam fresh(camera.map);
    ASSERT_EQ(0u, fresh.Init(0));
    EXPECT_EQ(0u, fresh.CalExists("D"));
}

// A refused read of the index's maximum must not be remembered as an empty list: the same call has
// to succeed once the single fault is used up.
TEST(KdwGicCalTags, ALimitFailureIsAnsweredAndRetried) {
    SGicCamera camera(1, [](FakeKdwNodeMap& map) { AddCalibrations(map, {"A"}); });
    camera.map->Fail(kIndex, EAccess::Max, EFault::Access);
    EXPECT_EQ(170u, camera.sdk.CalExists("A"));
    EXPECT_EQ(0u, camera.sdk.CalExists("A"));
}

TEST(KdwGicCalName, SelectsThePositionAndFitsTheText) {
    SGicCamera camera(1, [](FakeKdwNodeMap& map) { AddCalibrations(map, {"A", "B"}); });
    char name[8];
    ASSERT_EQ(0u, camera.sdk.GetCalName("B", name, sizeof name));
    EXPECT_STREQ("Name B", name);
    // Looking up the name leaves the index on the calibration found, here position 1 for "B".
    EXPECT_EQ(1, camera.map->PeekInteger(kIndex));
    // Five bytes include the terminating zero. The marker shows that a text that does not fit
    // leaves the caller's buffer unchanged.
    std::memcpy(name, "kept", 5);
    EXPECT_EQ(kFailed, camera.sdk.GetCalName("B", name, 6)); // "Name B" needs 7
    EXPECT_STREQ("kept", name);
}

// A text field takes at most 255 characters plus the terminating zero. A tag of 256 characters is
// refused even though the camera holds exactly that tag.
TEST(KdwGicCalInfo, TagLengthAndTextFit) {
    const std::string tag255(255, 't');
    const std::string tag256(256, 't');
    SGicCamera camera(1, [&](FakeKdwNodeMap& map) {
        AddCalibrations(map, {tag255, tag256});
        // The helper's name would be "Name " plus the tag, 5 + 255 = 260 characters, and would
        // fail before the tag could be judged. The index is at 0 here, so the short name goes to
        // the first calibration.
        map.PokeText("CalibrationQueryName", "Short");
    });
    kdwSCalInfo info{};
    ASSERT_EQ(0u, camera.sdk.GetCalInfo(tag255.c_str(), &info, false));
    EXPECT_EQ(tag255, info.tag);
    EXPECT_EQ(kFailed, camera.sdk.GetCalInfo(tag256.c_str(), &info, false));

    // A lens text of 256 characters does not fit: the name before it is filled, the lens untouched.
    camera.map->PokeInteger(kIndex, 0);
    camera.map->PokeText("CalibrationQueryName", std::string(255, 'n'));
    camera.map->PokeText("CalibrationQueryLens", std::string(256, 'l'));
    info = kdwSCalInfo{};
    std::memcpy(info.lens, "kept", 5);
    EXPECT_EQ(kFailed, camera.sdk.GetCalInfo(tag255.c_str(), &info, false));
    EXPECT_EQ(std::string(255, 'n'), info.name);
    EXPECT_STREQ("kept", info.lens);
}

TEST(KdwGicCalInfo, ReadsInOrderAndStopsAtAFailure) {
    SGicCamera camera(1, [](FakeKdwNodeMap& map) { AddCalibrations(map, {"A"}, 7); });
    kdwSCalInfo info{};
    tyx::TArray<tyx::CString> tags;
    // Reading the tag list beforehand keeps the tag reads out of the log, so the order compared
    // below holds the description's own reads only.
    ASSERT_EQ(0u, camera.sdk.GetCalTags(tags));
    camera.map->ClearLog();
    ASSERT_EQ(0u, camera.sdk.GetCalInfo("A", &info, false));
    std::vector<std::string> expected = {"CalibrationQueryName",        "CalibrationQueryLens",
                                         "CalibrationQueryLensFilter",  "CalibrationQueryMinTemp",
                                         "CalibrationQueryMaxTemp",     "CalibrationQueryMinRadiance",
                                         "CalibrationQueryMaxRadiance", "CalibrationQueryMinCounts",
                                         "CalibrationQueryMaxCounts",   "CalibrationQueryOrder"};
    for (int i = 0; i < 7; ++i)
        expected.push_back(std::string("CalibrationQueryCoeff").append(std::to_string(i)));
    expected.push_back("CalibrationQueryBandpassLow");
    expected.push_back("CalibrationQueryBahdpassHigh");
    expected.push_back("CalibrationQueryTempOrder");
    for (int i = 0; i < 7; ++i)
        expected.push_back(std::string("CalibrationQueryTempCoeff").append(std::to_string(i)));
    for (const char* f :
         {"R", "B", "F", "X", "A1", "A2", "B1", "B2", "FilterID", "LUTSize", "BackgroundValue"})
        expected.push_back(std::string("CalibrationQuery") + f);
    // The whole sequence is compared, so a feature read twice, left out or moved fails here. The
    // order decides which fields are already filled when a read fails.
    EXPECT_EQ(expected, Reads(*camera.map));
    EXPECT_EQ("A", std::string(info.tag));
    EXPECT_EQ(-20.0, info.minTemp);
    EXPECT_EQ(16000, info.maxCounts);
    EXPECT_EQ(3, info.order);
    EXPECT_EQ(6.0, info.C6);
    EXPECT_EQ(5.0, info.bandpassHigh);
    EXPECT_EQ(16.0, info.tempC6);
    EXPECT_EQ(0.4, info.atmBeta2);
    EXPECT_EQ(2, info.filterID);
    // The size is the 7 given to the helper. Without the request for tables only this number is
    // filled and the table pointer stays null.
    EXPECT_EQ(7u, info.lutSize);
    EXPECT_EQ(22.0, info.bgValue);
    EXPECT_EQ(nullptr, info.lutTable1);

    // Band high fails: band low is stored, the temperature order and what follows are not.
    camera.map->Fail("CalibrationQueryBahdpassHigh", EAccess::Value, EFault::Access);
    // -5 marks the fields that must not be reached. Results are stored as they are read, so a
    // caller who gets an error may hold a partly filled description.
    kdwSCalInfo part{};
    part.tempOrder = -5;
    part.bandpassHigh = -5;
    EXPECT_EQ(170u, camera.sdk.GetCalInfo("A", &part, false));
    EXPECT_EQ(3.0, part.bandpassLow);
    EXPECT_EQ(-5.0, part.bandpassHigh);
    EXPECT_EQ(-5, part.tempOrder);
}

// For board 6 the filter ID, table size and background value are set to fixed values and their
// features are never accessed, even though the helper gives the calibration a table size of 5.
TEST(KdwGicCalInfo, TheUnprefixedBoardHasNoFilterTableOrBackground) {
    SGicCamera camera(6, [](FakeKdwNodeMap& map) { AddCalibrations(map, {"A"}, 5); });
    for (const bool withTables : {false, true}) {
        SCOPED_TRACE(withTables);
        camera.map->ClearLog();
        kdwSCalInfo info{};
        // Any non-null address will do, as it is never followed. It shows that the call itself
        // clears the pointer instead of relying on a zeroed structure.
        info.lutTable1 = reinterpret_cast<double*>(&info);
        ASSERT_EQ(0u, camera.sdk.GetCalInfo("A", &info, withTables));
        EXPECT_EQ(0x3F, info.filterID);
        EXPECT_EQ(0u, info.lutSize);
        EXPECT_EQ(0.0, info.bgValue);
        EXPECT_EQ(nullptr, info.lutTable1);
        EXPECT_EQ(nullptr, info.lutTable2);
        EXPECT_FALSE(camera.map->Touched("CalibrationQueryFilterID"));
        EXPECT_FALSE(camera.map->Touched("CalibrationQueryLUTSize"));
        EXPECT_FALSE(camera.map->Touched("CalibrationQueryBackgroundValue"));
    }
}

TEST(KdwGicCalTable, DownloadedFromStoreSixAndCheckedForLength) {
    struct SCase {
        const char* what;
        std::size_t shortBy;
        std::uint32_t code;
    };
    // Four points need 4 * 2 * 8 = 64 bytes. A file of 63 bytes must fail as a whole and not yield
    // a table with a damaged last value.
    for (const SCase& c : {SCase{"exact", 0, 0u}, SCase{"one byte short", 1, kFailed}}) {
        SCOPED_TRACE(c.what);
        std::string file = TableFile(4);
        file.resize(file.size() - c.shortBy);
        SGicCamera camera = CameraWithTable("T", 4, file);
        kdwSCalInfo info{};
        ASSERT_EQ(c.code, camera.sdk.GetCalInfo("T", &info, true));
        // This is checked for both rows: the short file is downloaded as well and is turned down
        // only by its length.
        EXPECT_EQ(6, camera.map->Files().transfer.store);
        if (c.code == 0) {
            ASSERT_NE(nullptr, info.lutTable1);
            ASSERT_NE(nullptr, info.lutTable2);
            EXPECT_EQ(3.0, info.lutTable1[3]);
            EXPECT_EQ(100.0, info.lutTable2[0]);
            EXPECT_EQ(103.0, info.lutTable2[3]);
            // The tables belong to the caller after a success and are released one by one with
            // kdwFree. After a failure both pointers are null and there is nothing to release.
            kdwFree(info.lutTable1);
            kdwFree(info.lutTable2);
        } else {
            EXPECT_EQ(nullptr, info.lutTable1);
            EXPECT_EQ(nullptr, info.lutTable2);
        }
    }
}

TEST(KdwGicCalTable, TooLargeIsRefusedBeforeAnyTransferOrAllocation) {
    SGicCamera camera = CameraWithTable("T", 4, TableFile(4));
    double x[4], y[4];
    // Room for 3 points against a table of 4 gives 169, and no file operation may have started.
    // Room for exactly 4 is enough.
    EXPECT_EQ(169u, camera.sdk.GetCalLookupTable("T", x, y, 3));
    EXPECT_FALSE(camera.map->Touched("FileOperationExecute"));
    EXPECT_EQ(0u, camera.sdk.GetCalLookupTable("T", x, y, 4));
    EXPECT_EQ(1.0, x[1]);
    EXPECT_EQ(101.0, y[1]);

    // A camera size near 2^29 points: refused before anything is allocated or moved.
    camera.map->PokeInteger(kIndex, 1);
    // 536870911 points at 16 bytes each come to 8589934576 bytes, more than 32 bits can count, so
    // a size worked out in 32 bits would wrap.
    camera.map->PokeInteger("CalibrationQueryLUTSize", (1LL << 29) - 1);
    // The successful download above ran the file operation, so without this the last check would
    // find its trace.
    camera.map->ClearLog();
    kdwSCalInfo info{};
    EXPECT_EQ(169u, camera.sdk.GetCalInfo("T", &info, true));
    EXPECT_EQ(nullptr, info.lutTable1);
    EXPECT_FALSE(camera.map->Touched("FileOperationExecute"));
}

// Preset 1 of board 1 uses features that start with "PS1", while board 6 uses the bare names. The
// operating time and the factory flag have no prefix on either board.
TEST(KdwGicCalPresets, PrefixedFeaturesAndTheUnprefixedBoard) {
    struct SCase {
        std::uint8_t board;
        std::string prefix;
    };
    for (const SCase& c : {SCase{1, "PS1"}, SCase{6, ""}}) {
        SCOPED_TRACE(c.board);
        SGicCamera camera(c.board);
        // Seven characters and the terminating zero fill the 8 bytes exactly. With one character
        // more the call fails and the earlier tag stays in the buffer.
        camera.map->PokeText(c.prefix + "CalibrationTag", "1234567");
        char tag[8];
        ASSERT_EQ(0u, camera.sdk.GetCalTag(1, tag, 8)); // n - 1 characters
        EXPECT_STREQ("1234567", tag);
        camera.map->PokeText(c.prefix + "CalibrationTag", "12345678");
        EXPECT_EQ(kFailed, camera.sdk.GetCalTag(1, tag, 8)); // n characters
        EXPECT_STREQ("1234567", tag);

        camera.map->ClearLog();
        ASSERT_EQ(0u, camera.sdk.LoadCal(1, "CAL-B"));
        EXPECT_EQ(std::vector<std::string>{c.prefix + "CalibrationLoadTag setValue CAL-B"}, camera.Writes());
        EXPECT_TRUE(camera.Executed(c.prefix + "CalibrationLoad"));
        // The load command acts on the tag register, so it must not run after the tag was refused:
        // it would load the tag written earlier.
        camera.map->Fail(c.prefix + "CalibrationLoadTag", EAccess::SetValue, EFault::Access);
        camera.map->ClearLog();
        EXPECT_EQ(170u, camera.sdk.LoadCal(1, "CAL-B"));
        EXPECT_FALSE(camera.Executed(c.prefix + "CalibrationLoad"));
        ASSERT_EQ(0u, camera.sdk.UnloadCal(1));
        EXPECT_TRUE(camera.Executed(c.prefix + "CalibrationUnload"));

        unsigned minutes = 0;
        // The register holds a 33-bit value, more than the output can take. The call still
        // succeeds and gives 0xFFFFFFFF.
        camera.map->PokeInteger("OperatingTime", 0x1FFFFFFFFLL);
        ASSERT_EQ(0u, camera.sdk.GetOperatingTime(&minutes));
        EXPECT_EQ(0xFFFFFFFFu, minutes);
        bool calibrated = false;
        ASSERT_EQ(0u, camera.sdk.IsFactoryCalibrated(&calibrated));
        EXPECT_TRUE(calibrated);
        camera.map->Fail("CalibrationIsFactoryCalibrated", EAccess::Value, EFault::Access);
        EXPECT_EQ(170u, camera.sdk.IsFactoryCalibrated(&calibrated));
    }
}

TEST(KdwGicFactoryNuc, ExactNamesReadOnce) {
    SGicCamera camera(1, [](FakeKdwNodeMap& map) { AddCalibrations(map, {"A", "B"}); });
    // The first read of the correction list fails, and the calls in the loop must then read it
    // anew rather than answer from an incomplete list.
    camera.map->Fail("CalibrationQueryCorrection", EAccess::Value, EFault::Access);
    bool factory = true;
    EXPECT_EQ(170u, camera.sdk.IsFactoryNUC("NUC-A", &factory));
    EXPECT_TRUE(factory); // untouched by the failure
    struct SCase {
        const char* name;
        bool factory;
    };
    // Only the exact text counts: other letter case, an added ".nuc" or a mere beginning is not a
    // factory NUC. An unknown or empty name is an answer of false with success, not an error.
    for (const SCase& c : {SCase{"NUC-A", true}, SCase{"NUC-B", true}, SCase{"nuc-a", false},
                           SCase{"NUC-A.nuc", false}, SCase{"NUC-", false}, SCase{"", false}}) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(0u, camera.sdk.IsFactoryNUC(c.name, &factory));
        EXPECT_EQ(c.factory, factory);
    }
    camera.map->ClearLog();
    ASSERT_EQ(0u, camera.sdk.IsFactoryNUC("NUC-B", &factory));
    EXPECT_FALSE(camera.map->Touched("CalibrationQueryCorrection"));
}

// ITR is needed when the sequencing mode is 1 or 2 and the sync mode is 0. NeedITR works on its
// arguments alone, with no camera access, while NeedITREx takes the two modes from the camera and
// must agree.
TEST(KdwGicItr, TheRuleOfTheTwoModes) {
    SGicCamera camera;
    struct SCase {
        unsigned char mode, sync;
        bool need;
    };
    for (const SCase& c :
         {SCase{1, 0, true}, SCase{2, 0, true}, SCase{0, 0, false}, SCase{1, 1, false}, SCase{2, 1, false}}) {
        SCOPED_TRACE(std::to_string(c.mode) + "," + std::to_string(c.sync));
        // Starting from the opposite of the expected answer proves in every row that the output
        // was written.
        bool need = !c.need;
        camera.map->ClearLog();
        ASSERT_EQ(0u, camera.sdk.NeedITR(c.mode, c.sync, &need));
        EXPECT_EQ(c.need, need);
        EXPECT_TRUE(camera.map->Log().empty());
        ASSERT_EQ(0u, camera.sdk.SetPresetSequencingMode(c.mode));
        ASSERT_EQ(0u, camera.sdk.SetFrameSyncMode(c.sync));
        need = !c.need;
        ASSERT_EQ(0u, camera.sdk.NeedITREx(&need));
        EXPECT_EQ(c.need, need);
    }
    // The loop ends with mode 2 and sync 1, for which the answer would be false. The true that
    // remains shows that a failed read leaves the output alone.
    camera.map->Fail("FrameSyncMode", EAccess::Value, EFault::Access);
    bool need = true;
    EXPECT_EQ(170u, camera.sdk.NeedITREx(&need));
    EXPECT_TRUE(need);
}

// Works out the expected width from the preset's present window and integration width, using the
// back-end's own calculation. The tests built on it check that the bounds agree with that
// calculation, not with fixed numbers.
unsigned MinFrame(CKDWSDKGenICam& sdk, unsigned char preset, bool itr) {
    unsigned short x = 0, y = 0, w = 0, h = 0;
    unsigned integration = 0, width = 0;
    EXPECT_EQ(0u, sdk.GetWindow(preset, &x, &y, &w, &h));
    EXPECT_EQ(0u, sdk.GetIntegrationWidth(preset, &integration));
    EXPECT_EQ(0u, sdk.CalcMinFrameWidthEx(&width, w, h, integration, itr));
    return width;
}

TEST(KdwGicBounds, FrameRateRaisedOnlyWhenBelowItsMinimum) {
    SGicCamera camera;
    const unsigned minimum = MinFrame(camera.sdk, 1, true);
    // This keeps minimum - 1 below from becoming 0 or wrapping round.
    ASSERT_GT(minimum, 1u);
    ASSERT_EQ(0u, camera.sdk.SetFrameWidth(1, minimum));
    // Setting the width is itself a write, so the log is cleared before the check that a width
    // equal to the minimum causes none.
    camera.map->ClearLog();
    ASSERT_EQ(0u, camera.sdk.BoundFrameRate(1, true));
    EXPECT_TRUE(camera.Writes().empty());
    ASSERT_EQ(0u, camera.sdk.SetFrameWidth(1, minimum - 1));
    ASSERT_EQ(0u, camera.sdk.BoundFrameRate(1, true));
    unsigned width = 0;
    ASSERT_EQ(0u, camera.sdk.GetFrameWidth(1, &width));
    EXPECT_EQ(minimum, width);
}

// In mode 2 only the superframe width is raised and the presets keep theirs; in modes 0 and 1 it
// is the other way round. The ITR flag is not passed to BoundFrameRates, so it has to follow from
// the two modes set here: needed for modes 2 and 1, not for 0.
TEST(KdwGicBounds, AllPresetsBySequencingMode) {
    struct SCase {
        unsigned char mode, sync;
        bool presetsBounded;
        bool itr;
    };
    for (const SCase& c : {SCase{2, 0, false, true}, SCase{1, 0, true, true}, SCase{0, 0, true, false}}) {
        SCOPED_TRACE(c.mode);
        SGicCamera camera;
        ASSERT_EQ(0u, camera.sdk.SetPresetSequencingMode(c.mode));
        ASSERT_EQ(0u, camera.sdk.SetFrameSyncMode(c.sync));
        // A width of 1 is below the minimum, so a preset that still shows 1 afterwards was not
        // bounded.
        for (unsigned char p = 0; p < 4; ++p)
            ASSERT_EQ(0u, camera.sdk.SetFrameWidth(p, 1));
        ASSERT_EQ(0u, camera.sdk.SetSuperframeWidth(1));
        ASSERT_EQ(0u, camera.sdk.BoundFrameRates());
        for (unsigned char p = 0; p < 4; ++p) {
            unsigned width = 0;
            ASSERT_EQ(0u, camera.sdk.GetFrameWidth(p, &width));
            EXPECT_EQ(c.presetsBounded ? MinFrame(camera.sdk, p, c.itr) : 1u, width) << int(p);
        }
        unsigned superframe = 0;
        ASSERT_EQ(0u, camera.sdk.GetSuperframeWidth(&superframe));
        // The superframe may still be 1 exactly where the presets were raised, so each mode bounds
        // one kind and leaves the other.
        EXPECT_EQ(c.presetsBounded, superframe == 1u);
    }
}

TEST(KdwGicBounds, SuperframeTakesTheFirstEnabledPresetsWindow) {
    struct SCase {
        bool enabled[4];
        unsigned char reference;
    };
    for (const SCase& c : {SCase{{false, false, true, true}, 2}, SCase{{false, false, false, false}, 0}}) {
        SCOPED_TRACE(int(c.reference));
        SGicCamera camera;
        // Presets 0 and 2 get different windows, so taking the window from the wrong preset
        // changes the calculated minimum.
        ASSERT_EQ(0u, camera.sdk.SetWindow(0, 0, 0, 320, 256));
        ASSERT_EQ(0u, camera.sdk.SetWindow(2, 0, 0, 160, 128));
        ASSERT_EQ(0u, camera.sdk.SetSubframesEnabled(c.enabled[0], c.enabled[1], c.enabled[2], c.enabled[3]));
        ASSERT_EQ(0u, camera.sdk.SetSuperframeWidth(1));
        unsigned short x = 0, y = 0, w = 0, h = 0;
        ASSERT_EQ(0u, camera.sdk.GetWindow(c.reference, &x, &y, &w, &h));
        unsigned integrations[4];
        for (unsigned char p = 0; p < 4; ++p)
            ASSERT_EQ(0u, camera.sdk.GetIntegrationWidth(p, &integrations[p]));
        bool enabled[4] = {c.enabled[0], c.enabled[1], c.enabled[2], c.enabled[3]};
        unsigned expected = 0;
        ASSERT_EQ(0u, camera.sdk.CalcMinSuperframeWidth(&expected, w, h, integrations, enabled, false));
        // Reference 0 stands for the row with no preset enabled, where the plain frame minimum of
        // preset 0 replaces the superframe one. A row with preset 0 enabled would also have
        // reference 0 and would need a different condition here.
        if (c.reference == 0) { // none enabled: preset 0 alone
            ASSERT_EQ(0u, camera.sdk.CalcMinFrameWidthEx(&expected, w, h, integrations[0], false));
        }
        ASSERT_EQ(0u, camera.sdk.BoundSuperframeRate(false));
        unsigned superframe = 0;
        ASSERT_EQ(0u, camera.sdk.GetSuperframeWidth(&superframe));
        EXPECT_EQ(expected, superframe);
    }
}

TEST(KdwGicBadPixels, PickerWithAndWithoutItsPresetFeature) {
    {
        SGicCamera camera(1, [](FakeKdwNodeMap& map) { map.Remove("BadPixelPickerPreset"); });
        // Naming a preset on a camera without the preset feature gives 2 before anything is
        // written, so no pixel is picked for the wrong preset. With -1 the pick goes ahead without
        // that feature.
        EXPECT_EQ(2u, camera.sdk.PickBadPixel(3, 4, 1, true));
        EXPECT_TRUE(camera.Writes().empty());
        EXPECT_FALSE(camera.Executed("BadPixelPickerPick"));
        ASSERT_EQ(0u, camera.sdk.PickBadPixel(3, 4, -1, true));
        EXPECT_EQ((std::vector<std::string>{"BadPixelPickerX setValue 3", "BadPixelPickerY setValue 4",
                                            "BadPixelPickerState setValue 1"}),
                  camera.Writes());
        EXPECT_TRUE(camera.Executed("BadPixelPickerPick"));
        // A failing Y: X stays written, nothing picked.
        camera.map->ClearLog();
        camera.map->Fail("BadPixelPickerY", EAccess::SetValue, EFault::Access);
        EXPECT_EQ(170u, camera.sdk.PickBadPixel(5, 6, 0, false));
        EXPECT_EQ(5, camera.map->PeekInteger("BadPixelPickerX"));
        EXPECT_FALSE(camera.Executed("BadPixelPickerPick"));
    }
    SGicCamera camera;
    // Where the feature exists, -1 is written to it like any other value. The preset goes out
    // after the coordinates and before the state, and the pick command runs last.
    ASSERT_EQ(0u, camera.sdk.PickBadPixel(7, 8, -1, true));
    EXPECT_EQ(
        (std::vector<std::string>{"BadPixelPickerX setValue 7", "BadPixelPickerY setValue 8",
                                  "BadPixelPickerPreset setValue -1", "BadPixelPickerState setValue 1"}),
        camera.Writes());
    EXPECT_TRUE(camera.Executed("BadPixelPickerPick"));
}

TEST(KdwGicBadPixels, ListCommandsWithAndWithoutTheirPresetFeature) {
    {
        SGicCamera camera(1, [](FakeKdwNodeMap& map) { map.Remove("MfgBadPixelListPreset"); });
        // Without the preset feature only preset 0 is accepted here, while the pixel picker uses
        // -1 for that. Preset 2 is refused before the file name is written.
        EXPECT_EQ(2u, camera.sdk.SaveBadPixelList(2, "/bpl/a.bpl"));
        EXPECT_EQ(2u, camera.sdk.LoadBadPixelList(2, "/bpl/a.bpl"));
        EXPECT_TRUE(camera.Writes().empty());
        ASSERT_EQ(0u, camera.sdk.SaveBadPixelList(0, "/bpl/a.bpl"));
        EXPECT_TRUE(camera.Executed("MfgBadPixelListSave"));
        ASSERT_EQ(0u, camera.sdk.LoadBadPixelList(0, "/bpl/b.bpl"));
        EXPECT_TRUE(camera.Executed("MfgBadPixelListLoad"));
        // The log is not cleared between the two calls, so it holds both file names in call order.
        // Neither call tries to write the missing preset feature.
        EXPECT_EQ((std::vector<std::string>{"MfgBadPixelListFile setValue /bpl/a.bpl",
                                            "MfgBadPixelListFile setValue /bpl/b.bpl"}),
                  camera.Writes());
    }
    SGicCamera camera;
    ASSERT_EQ(0u, camera.sdk.LoadBadPixelList(2, "/bpl/c.bpl"));
    EXPECT_EQ((std::vector<std::string>{"MfgBadPixelListPreset setValue 2",
                                        "MfgBadPixelListFile setValue /bpl/c.bpl"}),
              camera.Writes());
    EXPECT_TRUE(camera.Executed("MfgBadPixelListLoad"));
    // Clearing the log afterwards does not lift the fault. With the file name refused the save
    // must not run, as the register still names the file of the earlier load.
    camera.map->Fail("MfgBadPixelListFile", EAccess::SetValue, EFault::Access);
    camera.map->ClearLog();
    EXPECT_EQ(170u, camera.sdk.SaveBadPixelList(1, "/bpl/c.bpl"));
    EXPECT_FALSE(camera.Executed("MfgBadPixelListSave"));
}

} // namespace
