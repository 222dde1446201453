// The controller's bad-pixel lists over a mock camera that holds its files in memory (the transfer
// mock, whose Std transfers are the SDK's own): which camera file each list travels through, what
// the camera is asked to save and load, the conversion between window and sensor coordinates with
// the camera's flips, single-pixel picks, and that no local temporary file outlives an operation.
#include "KDWController.h"
#include "KdwTransferMock.h"

#include "kdw/SDKArray.h"
#include "kdw/kdwRegistry.h"

#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using tyx::cam::CKDWController;
using tyx::cam::IController;
using Pixels = std::vector<std::pair<int, int>>;
using Lines = std::vector<std::string>;

// The controller's own number for the factory list. The camera's PickBadPixel knows that list as
// -2 instead, and the controller refuses -2 as a preset, so the two numbers must not be mixed.
constexpr int kFactory = IController::kFactoryBadPixelPreset;
// Coordinate flags of the list and pick calls: bit 0 asks for window coordinates, bit 1 for sensor
// coordinates. Bit 0 wins when both are set.
constexpr std::uint32_t kWindow = 1;
constexpr std::uint32_t kSensor = 2;

// A "KDWBPLST" file written and read here byte by byte, apart from the class under test.
std::string Encode(int width, int height, const Pixels& pixels) {
    // Layout by byte offset: 8 letters, 2 zero bytes, width at 10, height at 12, pixel count at
    // 14, then 4 bytes per pixel from 18 on. A list of one pixel is therefore 22 bytes long.
    std::string bytes = "KDWBPLST";
    // Appends the low 16 bits, low byte first: 640 (0x0280) becomes 0x80, 0x02.
    const auto word = [&](unsigned value) {
        bytes += static_cast<char>(value & 0xFF);
        bytes += static_cast<char>((value >> 8) & 0xFF);
    };
    // The zeros go in as single characters, because appending them as a string literal would stop
    // at the first zero and add nothing.
    bytes += '\0';
    bytes += '\0';
    word(static_cast<unsigned>(width));
    word(static_cast<unsigned>(height));
    // The 32-bit count is written as two words, low one first: 65537 pixels give 1 and 1.
    word(static_cast<unsigned>(pixels.size()) & 0xFFFF);
    word(static_cast<unsigned>(pixels.size()) >> 16);
    for (const auto& [x, y] : pixels) {
        word(static_cast<unsigned>(x));
        word(static_cast<unsigned>(y));
    }
    return bytes;
}

// The -1 sizes stand for a file that did not decode. A word read from a file lies between 0 and
// 65535, so such a result cannot equal a real list. The comparison also covers the order of the
// pixels.
struct SDecoded {
    int width = -1, height = -1;
    Pixels pixels;
    bool operator==(const SDecoded&) const = default;
};

// Reads the layout Encode writes. A wrong header or a length that does not fit the count gives the
// default SDecoded, so a comparison with an expected list fails instead of reading past the end.
SDecoded Decode(const std::string& bytes) {
    // Each byte is made unsigned before it is widened. Where char is signed, 0x80 would otherwise
    // become negative and its sign bits would spoil the high byte.
    const auto word = [&](std::size_t at) {
        return static_cast<int>(static_cast<unsigned char>(bytes[at]) |
                                (static_cast<unsigned char>(bytes[at + 1]) << 8));
    };
    SDecoded out;
    // The size is tested first, because the count words at 14 and 16 are read right after this.
    // The explicit length 10 keeps the two zero bytes in the compared string, which would
    // otherwise end after the letters.
    if (bytes.size() < 18 || bytes.compare(0, 10, std::string("KDWBPLST\0\0", 10)) != 0)
        return out;
    const std::size_t count = static_cast<std::size_t>(word(14)) | (static_cast<std::size_t>(word(16)) << 16);
    // The length must match exactly, so a cut pixel and surplus bytes are both refused: two pixels
    // mean 26 bytes.
    if (bytes.size() != 18 + 4 * count)
        return out;
    out.width = word(10);
    out.height = word(12);
    for (std::size_t i = 0; i < count; ++i)
        out.pixels.emplace_back(word(18 + 4 * i), word(20 + 4 * i));
    return out;
}

// The default window covers the default sensor, so without flips window and sensor coordinates are
// the same until a test sets a window of its own.
struct SWindow {
    unsigned short x = 0, y = 0, width = 640, height = 512;
};

// The camera: a 640 x 512 sensor, a window per preset, the flips, a list per preset (as file
// bytes) and the factory list as a camera file. An operation named in failures answers its code.
// ops holds the list operations in call order with their arguments.
class CBadPixelCamera : public CKdwTransferMock {
public:
    // Selects the camera folders the controller uses. With 3 they are /tmp for a preset's list and
    // /VURK/var/factoryConfig for the factory list, which the tests that leave it alone expect.
    int board = 3;
    unsigned short sensorWidth = 640, sensorHeight = 512;
    SWindow windows[4];
    bool invert = false, revert = false;
    // The lists the camera has in use, apart from its files: SaveBadPixelList copies a list into a
    // file and LoadBadPixelList copies a file back. An upload that is not followed by a load
    // changes nothing here.
    std::map<int, std::string> presetLists;
    // Keyed by the operation's first word alone: "GetWindow" fails for every preset but leaves
    // GetWindowLimits working. The code must not be 0, which means success.
    std::map<std::string, std::uint32_t> failures;
    Lines ops;
    // Local paths the transfers were given.
    std::vector<std::string> localPaths;

    std::uint32_t GetBoardType(unsigned char* out) override {
        return Put("GetBoardType", [&] { *out = static_cast<unsigned char>(board); });
    }
    std::uint32_t GetWindow(unsigned char preset, unsigned short* x, unsigned short* y, unsigned short* w,
                            unsigned short* h) override {
        // The preset is part of the recorded text, so a test can tell which window was read. The
        // mask keeps the index within the four windows.
        return Put("GetWindow " + std::to_string(preset), [&] {
            const SWindow& window = windows[preset & 3];
            *x = window.x;
            *y = window.y;
            *w = window.width;
            *h = window.height;
        });
    }
    std::uint32_t GetWindowLimits(unsigned short* minW, unsigned short* maxW, unsigned short* minH,
                                  unsigned short* maxH, unsigned short* xInc, unsigned short* yInc) override {
        // The largest window equals the sensor size. This is where the size in an uploaded list's
        // header comes from, and the size the flips mirror about.
        return Put("GetWindowLimits", [&] {
            *minW = 16;
            *maxW = sensorWidth;
            *minH = 8;
            *maxH = sensorHeight;
            *xInc = 4;
            *yInc = 2;
        });
    }
    std::uint32_t GetInvertEnabled(bool* value) override {
        return Put("GetInvertEnabled", [&] { *value = invert; });
    }
    std::uint32_t GetRevertEnabled(bool* value) override {
        return Put("GetRevertEnabled", [&] { *value = revert; });
    }
    // Both list operations address the camera's files by the same key as CameraFile, so a test can
    // look at or replace what passes between a list and a transfer.
    std::uint32_t SaveBadPixelList(unsigned char preset, const char* path) override {
        return Put("SaveBadPixelList " + std::to_string(preset) + " " + path,
                   [&] { files[Key("file", path)] = presetLists[preset]; });
    }
    std::uint32_t LoadBadPixelList(unsigned char preset, const char* path) override {
        return Put("LoadBadPixelList " + std::to_string(preset) + " " + path,
                   [&] { presetLists[preset] = files[Key("file", path)]; });
    }
    // Only records the call. The signed preset prints as a number, so the factory list shows up as
    // -2 in ops.
    std::uint32_t PickBadPixel(unsigned short x, unsigned short y, signed char preset, bool bad) override {
        return Put("PickBadPixel " + std::to_string(x) + " " + std::to_string(y) + " " +
                       std::to_string(preset) + (bad ? " bad" : " good"),
                   [] {});
    }
    std::uint32_t DownloadFileStd(const char* cameraPath, const char* localPath,
                                  tyx::delegate<int(unsigned int, unsigned int)> progress) override {
        // The local path is kept apart from ops, since it is a temporary name a test cannot write
        // into its expected lines. It is noted before the failure check, so a refused transfer
        // leaves its path here too.
        localPaths.push_back(localPath);
        const std::uint32_t failed = Fails(std::string("DownloadFileStd ") + cameraPath);
        return failed ? failed : CKdwTransferMock::DownloadFileStd(cameraPath, localPath, progress);
    }
    std::uint32_t UploadFileStd(const char* cameraPath, const char* localPath,
                                tyx::delegate<int(unsigned int, unsigned int)> progress) override {
        localPaths.push_back(localPath);
        const std::uint32_t failed = Fails(std::string("UploadFileStd ") + cameraPath);
        return failed ? failed : CKdwTransferMock::UploadFileStd(cameraPath, localPath, progress);
    }

    // Gives a reference for reading or planting a file. A path that was not there yet is created
    // empty, so an empty result means nothing was written to it.
    std::string& CameraFile(const char* path) { return files[Key("file", path)]; }

private:
    // Records the operation; a failure named by the operation's first word answers its code.
    std::uint32_t Fails(const std::string& op) {
        // Recorded before the failure is looked up, so ops also shows the call that failed and
        // that nothing followed it.
        ops.push_back(op);
        // An operation without arguments has no space; find then gives npos and the whole text is
        // the key.
        const auto failure = failures.find(op.substr(0, op.find(' ')));
        return failure == failures.end() ? 0 : failure->second;
    }
    // Runs write only on success, so a failing call leaves the caller's output variables
    // untouched.
    template <class Write> std::uint32_t Put(const std::string& op, Write write) {
        const std::uint32_t failed = Fails(op);
        if (failed == 0)
            write();
        return failed;
    }
};

// Names come in whatever order the system lists them; the callers only compare with an empty list.
// A folder that cannot be opened also gives an empty list, which is why SetUp insists on a valid
// scratch folder first.
std::vector<std::string> FilesIn(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(name);
        }
        ::closedir(dir);
    }
    return names;
}

// Keeps the order, which the comparisons in the tests depend on.
Pixels ToPairs(const tyx::TArray<IController::SBadPixel>& list) {
    Pixels pixels;
    for (const IController::SBadPixel& p : list)
        pixels.emplace_back(p.x, p.y);
    return pixels;
}

// Coordinates must lie between 0 and 65535, since the cast would turn 65536 into 0. Values outside
// that range are tried through PickBadPixel, which takes plain int.
tyx::TArray<IController::SBadPixel> FromPairs(const Pixels& pixels) {
    tyx::TArray<IController::SBadPixel> list;
    for (const auto& [x, y] : pixels)
        list.push_back(IController::SBadPixel{static_cast<std::uint16_t>(x), static_cast<std::uint16_t>(y)});
    return list;
}

// The controller attached to the camera, with list file support; local temporary files go to a
// scratch folder of the test's own, which must be empty again after every operation.
class KdwBadPixels : public ::testing::Test {
protected:
    // TMPDIR is pointed at the scratch folder before the controller does any work, so its
    // temporary files land where FilesIn can see them.
    void SetUp() override {
        ASSERT_TRUE(m_tmp.valid());
        ::setenv("TMPDIR", m_tmp.path().c_str(), 1);
        m_camera = new CBadPixelCamera;
        m_handle = sdks().Add(m_camera);
        ASSERT_NE(nullptr, m_handle);
        m_controller.AttachForTests({}, m_handle);
        m_controller.SetBadPixelListIOSupportedForTests(true);
    }
    void TearDown() override {
        // The controller lets go of the handle before it is destroyed, so it is not left holding a
        // dead one.
        m_controller.AttachForTests({}, nullptr);
        kdwDestroy(m_handle);
        EXPECT_EQ(std::vector<std::string>{}, FilesIn(m_tmp.path()));
    }
    // Called inside the loops as well as at the end, so that a leftover is reported under the
    // trace of the case that made it.
    void NoTempFiles() { EXPECT_EQ(std::vector<std::string>{}, FilesIn(m_tmp.path())); }
    // A fresh start for the next case of a table.
    void Reset() {
        // Clears the records and the failures only. Windows, flips, board, sensor size, lists and
        // camera files carry over, so each case has to set those it depends on.
        m_camera->ops.clear();
        m_camera->failures.clear();
        m_camera->localPaths.clear();
    }

    // Declared before the controller and therefore destroyed after it: the folder still exists
    // while the controller is torn down.
    tyx::test::CTempDir m_tmp{"kdwbpl-local"};
    CBadPixelCamera* m_camera = nullptr;
    void* m_handle = nullptr;
    CKDWController m_controller;
};

TEST_F(KdwBadPixels, WithoutListFileSupportADownloadIsEmptyAndAnUploadFails) {
    m_controller.SetBadPixelListIOSupportedForTests(false);
    // Starts with a pixel in it, so the size check below shows that the download emptied the list
    // rather than left it alone.
    auto list = FromPairs({{1, 1}});
    EXPECT_TRUE(m_controller.DownloadBadPixelList(0, list, kWindow));
    EXPECT_EQ(0u, list.size());
    EXPECT_FALSE(m_controller.UploadBadPixelList(0, FromPairs({{1, 1}}), kWindow));
    // Neither call reached the camera, not even to read the board type.
    EXPECT_EQ(Lines{}, m_camera->ops);
}

TEST_F(KdwBadPixels, OnlyTheFactoryListAndPresetsZeroToThreeHaveLists) {
    EXPECT_TRUE(m_controller.HasBadPixelPicker());
    for (int preset : {kFactory, 0, 1, 2, 3})
        EXPECT_TRUE(m_controller.HasBadPixelListForPreset(preset)) << preset;
    // Includes both neighbours of the factory number, and -1 and -2, which mean something to the
    // camera's pick but name no list that can be transferred.
    for (int preset : {kFactory - 1, kFactory + 1, -2, -1, 4, 255}) {
        SCOPED_TRACE(preset);
        EXPECT_FALSE(m_controller.HasBadPixelListForPreset(preset));
        auto list = FromPairs({{1, 1}});
        EXPECT_FALSE(m_controller.DownloadBadPixelList(preset, list, kSensor));
        EXPECT_EQ(0u, list.size());
        EXPECT_FALSE(m_controller.UploadBadPixelList(preset, FromPairs({{1, 1}}), kSensor));
    }
    EXPECT_EQ(Lines{}, m_camera->ops);
}

TEST_F(KdwBadPixels, EachListTravelsThroughTheCameraFileOfItsBoard) {
    struct SCase {
        int board; // -1: the board type cannot be read
        int preset;
        const char* cameraPath;
    };
    // Boards 3 and 5 use one set of folders, 2 and 0 the other. A board type that cannot be read
    // falls back to the second set instead of failing the operation.
    const SCase cases[] = {
        {3, 1, "/tmp/ps1.bpl"},   {5, kFactory, "/VURK/var/factoryConfig/factory.bpl"},
        {2, 1, "/Temp/ps1.bpl"},  {0, kFactory, "/flashfs/system/factoryConfig/factory.bpl"},
        {-1, 3, "/Temp/ps3.bpl"}, {-1, kFactory, "/flashfs/system/factoryConfig/factory.bpl"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.cameraPath);
        Reset();
        // Several cases share a path, so a file left by an earlier case could otherwise pass for
        // this one's result.
        m_camera->files.clear();
        m_camera->board = c.board;
        if (c.board < 0)
            m_camera->failures["GetBoardType"] = 0xFFFFFFFFu;
        // A preset's list starts inside the camera and reaches its file through the save. The
        // factory list is fetched without a save, so its file has to be planted below.
        m_camera->presetLists[c.preset] = Encode(640, 512, {{7, 8}});
        if (c.preset == kFactory)
            m_camera->CameraFile(c.cameraPath) = Encode(640, 512, {{7, 8}});

        tyx::TArray<IController::SBadPixel> list;
        EXPECT_TRUE(m_controller.DownloadBadPixelList(c.preset, list, kSensor));
        EXPECT_EQ((Pixels{{7, 8}}), ToPairs(list));
        // Uploads another pixel than the one downloaded, so the decoded file can only match if the
        // upload replaced it.
        EXPECT_TRUE(m_controller.UploadBadPixelList(c.preset, FromPairs({{9, 10}}), kSensor));
        EXPECT_EQ((SDecoded{640, 512, {{9, 10}}}), Decode(m_camera->CameraFile(c.cameraPath)));
        // One download and one upload. Without the count, the path check in the loop would also
        // pass if no transfer had taken place.
        int transfers = 0;
        for (const std::string& op : m_camera->ops)
            if (op.find("FileStd ") != std::string::npos) {
                EXPECT_EQ(c.cameraPath, op.substr(op.find(' ') + 1));
                ++transfers;
            }
        EXPECT_EQ(2, transfers);
        // The local side of every transfer was a file of the scratch folder, gone again.
        for (const std::string& local : m_camera->localPaths)
            EXPECT_EQ(m_tmp.path() + "/", local.substr(0, m_tmp.path().size() + 1));
        NoTempFiles();
    }
}

TEST_F(KdwBadPixels, APresetDownloadAsksTheCameraToSaveItsListFirst) {
    m_camera->presetLists[2] = Encode(640, 512, {{3, 4}, {5, 6}});
    tyx::TArray<IController::SBadPixel> list;
    ASSERT_TRUE(m_controller.DownloadBadPixelList(2, list, kSensor));
    EXPECT_EQ((Pixels{{3, 4}, {5, 6}}), ToPairs(list));
    // The save must come before the download, because it creates the file that is fetched. Window,
    // flips and limits are read even though sensor coordinates were asked for.
    EXPECT_EQ((Lines{"GetBoardType", "SaveBadPixelList 2 /tmp/ps2.bpl", "DownloadFileStd /tmp/ps2.bpl",
                     "GetWindow 2", "GetInvertEnabled", "GetRevertEnabled", "GetWindowLimits"}),
              m_camera->ops);
    // The camera-side file stays.
    EXPECT_FALSE(m_camera->CameraFile("/tmp/ps2.bpl").empty());

    // The factory list is read as it lies, in preset 0's window.
    Reset();
    m_camera->CameraFile("/VURK/var/factoryConfig/factory.bpl") = Encode(640, 512, {{1, 2}});
    // The list still holds the two pixels of the first download; they must be replaced, not added
    // to.
    ASSERT_TRUE(m_controller.DownloadBadPixelList(kFactory, list, kSensor));
    EXPECT_EQ((Pixels{{1, 2}}), ToPairs(list));
    EXPECT_EQ((Lines{"GetBoardType", "DownloadFileStd /VURK/var/factoryConfig/factory.bpl", "GetWindow 0",
                     "GetInvertEnabled", "GetRevertEnabled", "GetWindowLimits"}),
              m_camera->ops);
}

TEST_F(KdwBadPixels, AnUploadAsksTheCameraToLoadAPresetsListOnly) {
    ASSERT_TRUE(m_controller.UploadBadPixelList(1, FromPairs({{3, 4}}), kSensor));
    // All readings come before the transfer, so a failed one leaves the camera's file as it was.
    // The load comes last, since it takes the list from the file just uploaded.
    EXPECT_EQ((Lines{"GetBoardType", "GetWindowLimits", "GetInvertEnabled", "GetRevertEnabled", "GetWindow 1",
                     "UploadFileStd /tmp/ps1.bpl", "LoadBadPixelList 1 /tmp/ps1.bpl"}),
              m_camera->ops);
    // Looks at the list in use rather than at the file, which proves that the load took effect.
    EXPECT_EQ((SDecoded{640, 512, {{3, 4}}}), Decode(m_camera->presetLists[1]));

    Reset();
    // A size other than the usual 640 x 512 shows that the header follows the camera's limits and
    // is not fixed.
    m_camera->sensorWidth = 320;
    m_camera->sensorHeight = 256;
    ASSERT_TRUE(m_controller.UploadBadPixelList(kFactory, FromPairs({{5, 6}}), kSensor));
    // Ends with the transfer: no load is asked for after a factory upload.
    EXPECT_EQ((Lines{"GetBoardType", "GetWindowLimits", "GetInvertEnabled", "GetRevertEnabled", "GetWindow 0",
                     "UploadFileStd /VURK/var/factoryConfig/factory.bpl"}),
              m_camera->ops);
    // The list carries the sensor size.
    EXPECT_EQ((SDecoded{320, 256, {{5, 6}}}),
              Decode(m_camera->CameraFile("/VURK/var/factoryConfig/factory.bpl")));
}

// One table for both directions: the camera's list (sensor coordinates) downloads with bit 0 as
// the window pixels, and those window pixels upload as the camera's pixels that lie in the window.
TEST_F(KdwBadPixels, WindowCoordinatesFollowTheWindowAndTheFlips) {
    struct SCase {
        const char* name;
        SWindow window;
        bool invert, revert;
        // The camera's list, with pixels on the window's edges and, in most cases, just outside
        // them.
        Pixels sensor;
        // The pixels that survive, in the order they have in sensor.
        Pixels inWindow;
    };
    // Offset window: columns 100 to 299 and rows 50 to 149 are inside, so 299,149 becomes 199,99
    // while columns 99 and 300 drop out. Both flips: 616,500 mirrors to 639 - 616 = 23 and 511 -
    // 500 = 11, and less the offset 8,4 gives 15,7; column 615 mirrors to 24, one past the window.
    const SCase cases[] = {
        {"offset window",
         {100, 50, 200, 100},
         false,
         false,
         {{99, 60}, {100, 50}, {299, 149}, {300, 60}, {150, 150}, {150, 49}},
         {{0, 0}, {199, 99}}},
        // Sensor column 0 is image column 639, window column 639 - x offset: the last one.
        {"revert",
         {440, 0, 200, 512},
         false,
         true,
         {{0, 10}, {199, 5}, {200, 5}, {439, 7}},
         {{199, 10}, {0, 5}}},
        {"invert", {0, 12, 640, 500}, true, false, {{5, 0}, {5, 499}, {5, 500}}, {{5, 499}, {5, 0}}},
        {"both flips",
         {8, 4, 16, 8},
         true,
         true,
         {{631, 507}, {616, 500}, {615, 500}, {0, 0}},
         {{0, 0}, {15, 7}}},
        {"whole sensor", {0, 0, 640, 512}, false, false, {{0, 0}, {639, 511}}, {{0, 0}, {639, 511}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        // Only preset 1 gets the window. Preset 0 keeps the whole sensor, so reading the wrong
        // preset's window would show in every case but the last.
        m_camera->windows[1] = c.window;
        m_camera->invert = c.invert;
        m_camera->revert = c.revert;
        m_camera->presetLists[1] = Encode(640, 512, c.sensor);
        tyx::TArray<IController::SBadPixel> list;
        ASSERT_TRUE(m_controller.DownloadBadPixelList(1, list, kWindow));
        EXPECT_EQ(c.inWindow, ToPairs(list));

        // Sends back what was downloaded. The pixels outside the window are no longer in that
        // list, so the upload drops them from the camera's.
        ASSERT_TRUE(m_controller.UploadBadPixelList(1, list, kWindow));
        Pixels uploaded;
        // The window pixels drive the outer loop, so the expected list has the order in which they
        // are uploaded.
        for (const auto& [wx, wy] : c.inWindow)
            for (const auto& s : c.sensor) {
                // Mirrors first and subtracts the offset afterwards, in int, so a pixel left of
                // the window gives a negative number that matches nothing instead of wrapping.
                const int fx = c.revert ? 639 - s.first : s.first;
                const int fy = c.invert ? 511 - s.second : s.second;
                if (fx - c.window.x == wx && fy - c.window.y == wy)
                    uploaded.push_back(s);
            }
        EXPECT_EQ((SDecoded{640, 512, uploaded}), Decode(m_camera->presetLists[1]));

        // Bit 1 gives the camera's list as it stands, outside pixels included; bit 0 wins over it.
        m_camera->presetLists[1] = Encode(640, 512, c.sensor);
        // The list was put back just above because the upload had removed the outside pixels this
        // check wants to see.
        ASSERT_TRUE(m_controller.DownloadBadPixelList(1, list, kSensor));
        EXPECT_EQ(c.sensor, ToPairs(list));
        ASSERT_TRUE(m_controller.DownloadBadPixelList(1, list, kWindow | kSensor));
        EXPECT_EQ(c.inWindow, ToPairs(list));
        NoTempFiles();
    }
}

TEST_F(KdwBadPixels, WithoutACoordinateBitOnlyAnEmptyListDownloads) {
    tyx::TArray<IController::SBadPixel> list;
    m_camera->presetLists[0] = Encode(640, 512, {});
    // An empty list has nothing to convert, so the missing flag does not matter.
    EXPECT_TRUE(m_controller.DownloadBadPixelList(0, list, 0));
    m_camera->presetLists[0] = Encode(640, 512, {{1, 1}});
    EXPECT_FALSE(m_controller.DownloadBadPixelList(0, list, 0));
    EXPECT_EQ(0u, list.size());
    // 4 sets a bit that is neither of the two coordinate bits and counts as none.
    EXPECT_FALSE(m_controller.DownloadBadPixelList(0, list, 4));
    // The downloads above did transfer files; clearing ops makes the check below speak for the
    // upload alone. It allows camera readings but no transfer.
    Reset();
    EXPECT_FALSE(m_controller.UploadBadPixelList(0, FromPairs({{1, 1}}), 0));
    for (const std::string& op : m_camera->ops)
        EXPECT_EQ(std::string::npos, op.find("FileStd")) << op;
}

TEST_F(KdwBadPixels, AWindowPixelListedTwiceIsWrittenOnce) {
    m_camera->windows[3] = {10, 20, 100, 100};
    ASSERT_TRUE(m_controller.UploadBadPixelList(3, FromPairs({{1, 2}, {5, 5}, {1, 2}}), kWindow));
    // 1,2 and 5,5 plus the offset 10,20 give 11,22 and 15,25. The repeated pixel is dropped and
    // the first one keeps its place.
    EXPECT_EQ((SDecoded{640, 512, {{11, 22}, {15, 25}}}), Decode(m_camera->presetLists[3]));
}

TEST_F(KdwBadPixels, AWindowPixelThatMirrorsOffTheSensorIsRefused) {
    // With revert, window column 700 of a whole-sensor window lies 61 columns before the sensor;
    // written as it wraps it would mark another pixel.
    m_camera->revert = true;
    // 639 - 700 is -61. One such pixel refuses the whole list, including the valid 1,1, and this
    // happens before any transfer.
    EXPECT_FALSE(m_controller.UploadBadPixelList(0, FromPairs({{1, 1}, {700, 1}}), kWindow));
    for (const std::string& op : m_camera->ops)
        EXPECT_EQ(std::string::npos, op.find("FileStd")) << op;
    // Without a flip the window pixel goes over unchecked, as the camera may know a larger sensor.
    m_camera->revert = false;
    EXPECT_TRUE(m_controller.UploadBadPixelList(0, FromPairs({{700, 1}}), kWindow));
    EXPECT_EQ((SDecoded{640, 512, {{700, 1}}}), Decode(m_camera->presetLists[0]));
}

TEST_F(KdwBadPixels, EveryFailureIsFalseAndLeavesNoLocalFile) {
    struct SCase {
        const char* failing; // an operation, "corrupt" for a camera file that does not load, "no
                             // temp" for a temporary folder that cannot be written
        bool download;       // else upload
        int preset;
    };
    // Covers each camera call of both directions, so a step added to either path needs its own row
    // here.
    const SCase cases[] = {
        {"SaveBadPixelList", true, 0},  {"DownloadFileStd", true, 0},   {"DownloadFileStd", true, kFactory},
        {"corrupt", true, 0},           {"GetWindow", true, 0},         {"GetInvertEnabled", true, kFactory},
        {"GetRevertEnabled", true, 0},  {"GetWindowLimits", true, 0},   {"no temp", true, 0},
        {"GetWindowLimits", false, 0},  {"GetInvertEnabled", false, 1}, {"GetRevertEnabled", false, 1},
        {"GetWindow", false, kFactory}, {"UploadFileStd", false, 2},    {"UploadFileStd", false, kFactory},
        {"LoadBadPixelList", false, 3}, {"no temp", false, 1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.failing) + (c.download ? " download " : " upload ") +
                     std::to_string(c.preset));
        // Reset does not touch the files, the lists or TMPDIR. The first two are renewed here, and
        // TMPDIR is put back at the end of each case.
        Reset();
        m_camera->files.clear();
        // Every list starts out valid, so a false result can only come from the failure under
        // test.
        for (int p = 0; p < 4; ++p)
            m_camera->presetLists[p] = Encode(640, 512, {{1, 2}});
        m_camera->CameraFile("/VURK/var/factoryConfig/factory.bpl") = Encode(640, 512, {{1, 2}});
        const std::string failing = c.failing;
        // Cuts the 22 bytes to 20: the header still promises one pixel, but its second coordinate
        // is missing.
        if (failing == "corrupt")
            m_camera->presetLists[c.preset] = Encode(640, 512, {{1, 2}}).substr(0, 20);
        else if (failing == "no temp")
            ::setenv("TMPDIR", (m_tmp.path() + "/missing").c_str(), 1);
        else
            m_camera->failures[failing] = 0xFFFFFFFFu;

        if (c.download) {
            // Filled beforehand to show that a failed download empties the caller's list.
            auto list = FromPairs({{9, 9}});
            EXPECT_FALSE(m_controller.DownloadBadPixelList(c.preset, list, kSensor));
            EXPECT_EQ(0u, list.size());
        } else {
            EXPECT_FALSE(m_controller.UploadBadPixelList(c.preset, FromPairs({{3, 3}}), kSensor));
        }
        ::setenv("TMPDIR", m_tmp.path().c_str(), 1);
        NoTempFiles();
    }
}

TEST_F(KdwBadPixels, APickGoesToTheCameraInTheCoordinatesItsListTakes) {
    // Preset 0's window differs from preset 2's, so the case shows which one was read.
    m_camera->windows[0] = {100, 50, 200, 100};
    m_camera->windows[2] = {10, 20, 30, 40};
    struct SCase {
        // Plain int, so that a case can hold values beyond 16 bits and the ends of the int range.
        int x, y;
        bool bad;
        int preset;
        std::uint32_t flags;
        bool revert;
        bool result;
        // The camera calls expected in order; empty where the pick must be refused before anything
        // is read.
        Lines ops;
    };
    // Window to sensor adds the offset: 5,6 becomes 105,56, and with revert column 639 - 105 =
    // 534. Sensor to window goes back: in preset 2, column 624 mirrors to 15, less 10 gives 5. The
    // list in use (-1) converts with preset 0's window. Preset 254 would be -2, the factory list,
    // as a signed byte, and at the ends of the int range adding the offset or mirroring would
    // overflow.
    const SCase cases[] = {
        // The factory list takes sensor coordinates: window ones are converted in preset 0's window.
        {5,
         6,
         true,
         kFactory,
         kWindow,
         false,
         true,
         {"GetWindow 0", "GetInvertEnabled", "GetRevertEnabled", "GetWindowLimits",
          "PickBadPixel 105 56 -2 bad"}},
        {5,
         6,
         true,
         kFactory,
         kWindow,
         true,
         true,
         {"GetWindow 0", "GetInvertEnabled", "GetRevertEnabled", "GetWindowLimits",
          "PickBadPixel 534 56 -2 bad"}},
        {5, 6, false, kFactory, kSensor, false, true, {"PickBadPixel 5 6 -2 good"}},
        // A preset's list, and the list in use (-1), take window coordinates.
        {5, 6, true, -1, kWindow, false, true, {"PickBadPixel 5 6 -1 bad"}},
        {5, 6, true, 2, kWindow | kSensor, false, true, {"PickBadPixel 5 6 2 bad"}},
        {105,
         56,
         true,
         -1,
         kSensor,
         false,
         true,
         {"GetWindow 0", "GetInvertEnabled", "GetRevertEnabled", "GetWindowLimits",
          "PickBadPixel 5 6 -1 bad"}},
        {15,
         25,
         false,
         2,
         kSensor,
         false,
         true,
         {"GetWindow 2", "GetInvertEnabled", "GetRevertEnabled", "GetWindowLimits",
          "PickBadPixel 5 5 2 good"}},
        {624,
         25,
         true,
         2,
         kSensor,
         true,
         true,
         {"GetWindow 2", "GetInvertEnabled", "GetRevertEnabled", "GetWindowLimits",
          "PickBadPixel 5 5 2 bad"}},
        // A sensor pixel outside the window reaches no list.
        {9,
         25,
         true,
         2,
         kSensor,
         false,
         false,
         {"GetWindow 2", "GetInvertEnabled", "GetRevertEnabled", "GetWindowLimits"}},
        {5, 6, true, 2, 0, false, false, {}},
        // Presets the SDK's signed byte would turn into another list, and pixels that would wrap.
        {5, 6, true, 4, kWindow, false, false, {}},
        {5, 6, true, 254, kWindow, false, false, {}},
        {5, 6, true, -2, kWindow, false, false, {}},
        {-1, 6, true, 1, kWindow, false, false, {}},
        {5, 65536, true, kFactory, kSensor, false, false, {}},
        {std::numeric_limits<int>::max(), 6, true, kFactory, kWindow, true, false, {}},
        {std::numeric_limits<int>::min(), 6, true, 2, kSensor, true, false, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " preset " + std::to_string(c.preset) +
                     " flags " + std::to_string(c.flags));
        Reset();
        // The rows are not mirrored in any case here, since invert keeps its default.
        m_camera->revert = c.revert;
        EXPECT_EQ(c.result, m_controller.PickBadPixel(c.x, c.y, c.bad, c.preset, c.flags));
        if (c.result || !c.ops.empty())
            EXPECT_EQ(c.ops, m_camera->ops);
        else
            EXPECT_EQ(Lines{}, m_camera->ops);
    }

    Reset();
    // Window coordinates for a preset need no conversion, so the camera's own refusal is the only
    // thing that can make this pick fail.
    m_camera->failures["PickBadPixel"] = 166;
    EXPECT_FALSE(m_controller.PickBadPixel(1, 1, true, 0, kWindow));
    // Assigning the map also removes the PickBadPixel failure, so the next pick fails through the
    // limits alone.
    m_camera->failures = {{"GetWindowLimits", 0xFFFFFFFFu}};
    EXPECT_FALSE(m_controller.PickBadPixel(1, 1, true, kFactory, kWindow));
    // There is no Reset between the two picks, so the first line belongs to the first one. The
    // second stops at the failed limits and sends no pick.
    EXPECT_EQ(Lines({"PickBadPixel 1 1 0 bad", "GetWindow 0", "GetInvertEnabled", "GetRevertEnabled",
                     "GetWindowLimits"}),
              m_camera->ops);
}

} // namespace
