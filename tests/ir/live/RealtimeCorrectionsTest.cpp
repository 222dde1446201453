// The live source's corrections and calibration over the fake camera: table triples, archives
// and packs, the camera settings directory, damaged and failing files, and backups.
#include "FakeLiveSource.h"
#include "TestCorrections.h"
#include "models/QtTestApplication.h"

#include "tyx/FileSystem.h"
#include "tyx/RCalFile.h"
#include "tyx/ZipReader.h"
#include "tyx/ir/ImageData.h"
#include "tyx/ir/Realtime.h"
#include "tyx/ir/Zip.h"
#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/reduce/FOVReduceObject.h"
#include "tyx/reduce/RCalReduceObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace tyx::ir {
namespace {

namespace fs = std::filesystem;
using test::world;
using tyx::reduce::CCorrectionReduceObject;
using tyx::reduce::CRCalReduceObject;
using CorrectionPtr = tyx::TSharedPtr<CCorrectionReduceObject>;
using CalPtr = tyx::TSharedPtr<CRCalReduceObject>;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Every file of a folder with its bytes.
std::map<std::string, std::string> Files(const fs::path& dir) {
    std::map<std::string, std::string> files;
    if (fs::exists(dir))
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file())
                files[entry.path().filename().string()] = ReadBytes(entry.path());
    return files;
}

// The members of an archive in their stored order.
std::vector<std::string> Members(const fs::path& path) {
    const std::string bytes = ReadBytes(path);
    tyx::CZipReader zip(bytes.data(), bytes.size());
    std::vector<std::string> names;
    if (!zip.IsOpen())
        return {"<not an archive>"};
    for (bool more = zip.First(); more; more = zip.Next()) {
        tyx::CZipReader::SEntry entry;
        zip.Entry(entry);
        names.push_back(entry.name);
    }
    return names;
}

// The tables of a correction as text, for equality.
std::string Tables(const CorrectionPtr& c) {
    if (!c)
        return "<none>";
    return tyx::reduce::FieldsToText(*c);
}

// A file system whose disk is full: every file it opens for writing takes its first bytes and
// then nothing more.
class CFullDiskFileSystem : public tyx::CFileSystem {
public:
    class CFile : public test::CShortWriteFileSystem::CFile {
    public:
        using test::CShortWriteFileSystem::CFile::CFile;
        std::uint32_t Write(const void* data, std::uint32_t count) override {
            const std::uint32_t room = m_room < count ? m_room : count;
            m_room -= room;
            return room ? test::CShortWriteFileSystem::CFile::Write(data, room) : 0;
        }

    private:
        std::uint32_t m_room = 40;
    };
    tyx::TSharedPtr<tyx::IFile> OpenFile(const tyx::CString& path, std::uint32_t mode) override {
        tyx::TSharedPtr<tyx::IFile> file = CFileSystem::OpenFile(path, mode);
        if (!file || (mode & tyx::FILE_WRITE) == 0)
            return file;
        return tyx::TSharedPtr<tyx::IFile>(new CFile(file));
    }
};

class RealtimeCorrectionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        tyx::test::TestApplication();
        ASSERT_TRUE(test::CRegistry::Ready());
        ASSERT_TRUE(root.valid() && user.valid());
        world().Reset();
        realtime.setSettingsDir(root.path().c_str());
        ASSERT_TRUE(realtime.Connect(test::FakeInfo()));
    }
    void TearDown() override {
        realtime.Disconnect();
        world().Reset();
    }
    fs::path CameraDir() const { return fs::path(root.path()) / world().identity; }
    tyx::CString UserPath(const std::string& name) const { return tyx::CString(user.file(name).c_str()); }

    // A correction of the image size with the flagged tables, its values drawn from seed.
    CorrectionPtr Install(std::uint8_t preset, std::uint32_t flags, int seed) {
        CorrectionPtr c = test::MakeCorrection(realtime.width(), realtime.height(), preset, flags, seed);
        EXPECT_TRUE(c);
        realtime.RestoreCorrection(preset, c);
        return c;
    }
    CorrectionPtr Current(std::uint8_t preset) {
        tyx::reduce::CReduceObjectsReadLock lock(image.reduceObjects);
        return image.reduceObjects.GetCorrection(preset, false);
    }
    void Remove(std::uint8_t preset) {
        CorrectionPtr none;
        realtime.RestoreCorrection(preset, none);
    }
    CalPtr Calibration() {
        tyx::reduce::CReduceObjectsReadLock lock(image.reduceObjects);
        return image.reduceObjects.GetObjectByType<CRCalReduceObject>(-1);
    }
    static tyx::CRCalFile MakeCalibration(double slantRange) { return test::MakeCalibration(slantRange); }

    tyx::test::CTempDir root{"tyxir-corrections"};
    tyx::test::CTempDir user{"tyxir-corrections-user"};
    SImageData image;
    CRealtime realtime{&image, nullptr, nullptr};
    tyx::IFileSystem* local = tyx::fileSystem();
};

// Corrections -----------------------------------------------------------------------------------

TEST_F(RealtimeCorrectionsTest, FormsRoundTrip) {
    struct SCase {
        const char* saveAs;
        const char* loadFrom;
        std::uint32_t flags;
        std::vector<std::string> files; // what the user folder holds afterwards
        std::vector<std::string> members;
    };
    const SCase cases[] = {
        {"c", "c", 7, {"c.sbp", "c.scg", "c.sco"}, {}},
        {"c.sco", "c.sbp", 7, {"c.sbp", "c.scg", "c.sco"}, {}},
        {"c.SCG", "c", 3, {"c.scg", "c.sco"}, {}},
        {"c.nuc", "c.nuc.scg", 7, {"c.nuc.sbp", "c.nuc.scg", "c.nuc.sco"}, {}},
        {"c", "c.scg", 4, {"c.sbp"}, {}},
        {"c.xnuc", "c.xnuc", 7, {"c.xnuc"}, {"gain.scg", "offset.sco", "badPixel.sbp"}},
        {"c.XNuc", "c.XNuc", 4, {"c.XNuc"}, {"badPixel.sbp"}},
        {"c.xnuc", "c.xnuc", 1, {"c.xnuc"}, {"gain.scg"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.saveAs);
        fs::remove_all(user.path());
        fs::create_directories(user.path());
        const CorrectionPtr saved = Install(3, c.flags, 5);
        ASSERT_TRUE(realtime.SaveCorrection(local, UserPath(c.saveAs), 3));
        std::vector<std::string> files;
        for (const auto& [name, bytes] : Files(user.path()))
            files.push_back(name);
        EXPECT_EQ(files, c.files);
        if (!c.members.empty()) {
            EXPECT_EQ(Members(user.file(c.saveAs)), c.members);
        }
        Remove(3);
        ASSERT_TRUE(realtime.LoadCorrection(local, UserPath(c.loadFrom), 3, false));
        const CorrectionPtr loaded = Current(3);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->flags(), c.flags);
        EXPECT_EQ(Tables(loaded), Tables(saved));
    }
}

TEST_F(RealtimeCorrectionsTest, ASavedTripleHoldsExactlyTheTablesThatExist) {
    Install(1, 7, 1);
    ASSERT_TRUE(realtime.SaveCorrection(local, UserPath("t"), 1));
    Install(1, 2, 2);
    ASSERT_TRUE(realtime.SaveCorrection(local, UserPath("t"), 1));
    EXPECT_EQ(Files(user.path()).size(), 1u);
    EXPECT_TRUE(fs::exists(user.file("t.sco")));
    Remove(1);
    EXPECT_FALSE(realtime.SaveCorrection(local, UserPath("t"), 1));
    EXPECT_TRUE(Files(user.path()).empty());
}

TEST_F(RealtimeCorrectionsTest, DamagedInputLeavesThePreviousCorrection) {
    struct SCase {
        const char* name;
        const char* path;
        std::function<void(const fs::path&)> damage;
    };
    auto flipLast = [](const fs::path& p) {
        std::string b = ReadBytes(p);
        b.back() ^= 0x5A;
        WriteBytes(p, b);
    };
    auto cut = [](const fs::path& p) {
        std::string b = ReadBytes(p);
        WriteBytes(p, b.substr(0, b.size() - 9));
    };
    // A byte of the deflated gain member changed: the CRC (or the inflate) fails.
    auto flipMember = [](const fs::path& p) {
        std::string b = ReadBytes(p);
        b[30 + 8 + 20] ^= 0x01; // inside the first member's data, past its header and name
        WriteBytes(p, b);
    };
    const SCase cases[] = {
        {"gain file changed", "d", [&](const fs::path& dir) { flipLast(dir / "d.scg"); }},
        {"gain file cut short", "d", [&](const fs::path& dir) { cut(dir / "d.scg"); }},
        {"bad-pixel file cut short", "d", [&](const fs::path& dir) { cut(dir / "d.sbp"); }},
        {"archive member changed", "d.xnuc", [&](const fs::path& dir) { flipMember(dir / "d.xnuc"); }},
        {"archive cut short", "d.xnuc", [&](const fs::path& dir) { cut(dir / "d.xnuc"); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(user.path());
        fs::create_directories(user.path());
        Install(4, 7, 9);
        ASSERT_TRUE(realtime.SaveCorrection(local, UserPath(c.path), 4));
        c.damage(user.path());
        const CorrectionPtr previous = Install(4, 7, 3);
        realtime.SaveNUC(4);
        const auto stored = Files(CameraDir());
        EXPECT_FALSE(realtime.LoadCorrection(local, UserPath(c.path), 4, false));
        EXPECT_EQ(Current(4), previous);
        EXPECT_EQ(Tables(Current(4)), Tables(previous));
        EXPECT_TRUE(Files(CameraDir()) == stored);
    }
}

TEST_F(RealtimeCorrectionsTest, AFailingFileSystemKeepsTheOldFiles) {
    for (const char* path : {"f", "f.xnuc"}) {
        SCOPED_TRACE(path);
        Install(0, 7, 1);
        ASSERT_TRUE(realtime.SaveCorrection(local, UserPath(path), 0));
        const auto before = Files(user.path());
        Install(0, 7, 2);
        CFullDiskFileSystem failing;
        EXPECT_FALSE(realtime.SaveCorrection(&failing, UserPath(path), 0));
        EXPECT_TRUE(Files(user.path()) == before);
    }
}

TEST_F(RealtimeCorrectionsTest, AUserArchiveLoadIsStoredAtOnce) {
    const CorrectionPtr saved = Install(2, 7, 4);
    ASSERT_TRUE(realtime.SaveCorrection(local, UserPath("u.xnuc"), 2));
    Remove(2);
    realtime.SaveNUC(2);
    EXPECT_FALSE(fs::exists(CameraDir() / "ps2.scg"));
    ASSERT_TRUE(realtime.LoadCorrection(local, UserPath("u.xnuc"), 2, false));
    for (const char* name : {"ps2.scg", "ps2.sco", "ps2.sbp"})
        EXPECT_TRUE(fs::exists(CameraDir() / name)) << name;
    Remove(2);
    ASSERT_TRUE(realtime.LoadCorrection(local, (CameraDir() / "ps2").c_str(), 2, true));
    EXPECT_EQ(Tables(Current(2)), Tables(saved));
}

TEST_F(RealtimeCorrectionsTest, PacksCarryTheirPresetsAndNames) {
    const CorrectionPtr zero = Install(0, 7, 1);
    const CorrectionPtr two = Install(2, 7, 2);
    realtime.SetNUCName(1, "one");
    ASSERT_TRUE(realtime.SaveCorrectionPack(local, UserPath("pack.zip")));
    const std::vector<std::string> members = {"ps0.scg", "ps0.sco", "ps0.sbp",
                                              "ps2.scg", "ps2.sco", "ps2.sbp"};
    EXPECT_EQ(Members(user.file("pack.zip")), members);
    EXPECT_EQ(realtime.GetNUCName(0), UserPath("pack.zip"));
    EXPECT_EQ(realtime.GetNUCName(2), UserPath("pack.zip"));
    EXPECT_EQ(realtime.GetNUCName(1), tyx::CString("one"));

    Remove(0);
    Remove(2);
    realtime.SetNUCName(0, "");
    realtime.SetNUCName(2, "");
    const CorrectionPtr one = Install(1, 1, 7);
    ASSERT_TRUE(realtime.LoadCorrectionPack(local, UserPath("pack.zip")));
    EXPECT_EQ(Tables(Current(0)), Tables(zero));
    EXPECT_EQ(Tables(Current(2)), Tables(two));
    EXPECT_EQ(Current(1), one);
    EXPECT_EQ(realtime.GetNUCName(0), UserPath("pack.zip"));
    EXPECT_EQ(realtime.GetNUCName(1), tyx::CString("one"));
    EXPECT_FALSE(Current(3));
}

TEST_F(RealtimeCorrectionsTest, AnEmptyPackIsAValidArchive) {
    ASSERT_TRUE(realtime.SaveCorrectionPack(local, UserPath("empty.zip")));
    // An archive of no member is its end record alone.
    std::string endRecord("PK\x05\x06", 4);
    endRecord.append(18, '\0');
    EXPECT_EQ(ReadBytes(user.file("empty.zip")), endRecord);
    EXPECT_FALSE(realtime.LoadCorrectionPack(local, UserPath("missing.zip")));
}

TEST_F(RealtimeCorrectionsTest, LoadingNeedsAConnectionUnlessConnectLoads) {
    const CorrectionPtr saved = Install(5, 7, 6);
    ASSERT_TRUE(realtime.SaveCorrection(local, UserPath("n"), 5));
    realtime.Disconnect(); // stores preset 5 in the settings directory
    EXPECT_FALSE(realtime.LoadCorrection(local, UserPath("n"), 5, false));
    EXPECT_FALSE(realtime.SaveCorrection(local, UserPath("m"), 5));
    Remove(5);
    EXPECT_TRUE(realtime.LoadCorrection(local, UserPath("n"), 5, true));
    Remove(5);
    ASSERT_TRUE(realtime.Connect(test::FakeInfo()));
    EXPECT_EQ(Tables(Current(5)), Tables(saved));
}

TEST_F(RealtimeCorrectionsTest, BackupsAreIndependentCopies) {
    const CorrectionPtr live = Install(6, 7, 1);
    CorrectionPtr backup;
    realtime.BackupCorrection(6, backup);
    ASSERT_TRUE(backup);
    EXPECT_NE(backup, live);
    const std::string before = Tables(backup);
    live->gain()[0] = 42.0f;
    EXPECT_EQ(Tables(backup), before);
    realtime.RestoreCorrection(6, backup);
    EXPECT_EQ(Current(6), backup);

    CorrectionPtr none;
    realtime.BackupCorrection(7, none);
    EXPECT_FALSE(none);
    realtime.RestoreCorrection(6, none);
    EXPECT_FALSE(Current(6));

    CorrectionPtr all[CRealtime::kPresets];
    Install(1, 3, 2);
    realtime.BackupCorrection(all);
    EXPECT_TRUE(all[1]);
    EXPECT_FALSE(all[6]);
    Install(4, 7, 2);
    realtime.RestoreCorrection(all);
    EXPECT_TRUE(Current(1));
    EXPECT_FALSE(Current(4));
}

// Calibration -----------------------------------------------------------------------------------

const char* const kStoredFiles[] = {"cal.cal",       "cal.inc",       "cal.bgimg",     "cal-PS0.bgimg",
                                    "cal-PS1.bgimg", "cal-PS2.bgimg", "cal-PS3.bgimg", "cal-PS4.bgimg",
                                    "cal-PS5.bgimg", "cal-PS6.bgimg", "cal-PS7.bgimg"};

TEST_F(RealtimeCorrectionsTest, ALoadedCalibrationComesBackAndAClearedOneDoesNot) {
    ASSERT_TRUE(MakeCalibration(40.0).Save(local, UserPath("a.rcal")));
    ASSERT_TRUE(realtime.LoadCalibration(local, UserPath("a.rcal")));
    ASSERT_TRUE(Calibration());
    EXPECT_TRUE(Calibration()->user);
    EXPECT_TRUE(fs::exists(CameraDir() / "cal.inc"));
    realtime.Disconnect();
    realtime.ClearCal(); // not connected: the stored files stay
    ASSERT_TRUE(realtime.Connect(test::FakeInfo()));
    ASSERT_TRUE(Calibration());
    EXPECT_DOUBLE_EQ(Calibration()->cal.slantRange, 40.0);
    EXPECT_EQ(Calibration()->cal.pageCount(), 1u);

    realtime.ClearCal();
    EXPECT_FALSE(Calibration());
    for (const char* name : kStoredFiles)
        EXPECT_FALSE(fs::exists(CameraDir() / name)) << name;
    realtime.Disconnect();
    ASSERT_TRUE(realtime.Connect(test::FakeInfo()));
    EXPECT_FALSE(Calibration());
}

TEST_F(RealtimeCorrectionsTest, ASetCalibrationReachesTheDirectoryAtSaveCal) {
    ASSERT_TRUE(MakeCalibration(10.0).Save(local, UserPath("a.rcal")));
    ASSERT_TRUE(realtime.LoadCalibration(local, UserPath("a.rcal")));
    const auto stored = Files(CameraDir());
    ASSERT_TRUE(realtime.SetCalibration(MakeCalibration(20.0)));
    EXPECT_DOUBLE_EQ(Calibration()->cal.slantRange, 20.0);
    EXPECT_TRUE(Calibration()->user);
    const auto fov = image.reduceObjects.GetFOV(false);
    ASSERT_TRUE(fov);
    EXPECT_DOUBLE_EQ(fov->ihFov, 1200.0);
    EXPECT_TRUE(Files(CameraDir())["cal.cal"] == stored.at("cal.cal"));
    realtime.SaveCal();
    EXPECT_FALSE(Files(CameraDir())["cal.cal"] == stored.at("cal.cal"));
}

TEST_F(RealtimeCorrectionsTest, NativeFilesLoadWhateverTheirNameAndOthersImport) {
    struct SCase {
        const char* name;
        bool native;
    };
    const SCase cases[] = {{"native.txt", true}, {"native.cal", true}, {"exchange.rcal", false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const tyx::CRCalFile cal = MakeCalibration(c.native ? 11.0 : 12.0);
        ASSERT_TRUE(c.native ? cal.Save(local, UserPath(c.name))
                             : cal.Export(local, UserPath(c.name), false));
        realtime.ClearCal();
        ASSERT_TRUE(realtime.LoadCalibration(local, UserPath(c.name)));
        EXPECT_DOUBLE_EQ(Calibration()->cal.slantRange, c.native ? 11.0 : 12.0);
    }
    WriteBytes(user.file("garbage.cal"), "not a calibration");
    EXPECT_FALSE(realtime.LoadCalibration(local, UserPath("garbage.cal")));
    EXPECT_TRUE(Calibration()); // the previous one stays
}

TEST_F(RealtimeCorrectionsTest, AFailedExportKeepsTheStoredCalibration) {
    ASSERT_TRUE(MakeCalibration(10.0).Save(local, UserPath("a.rcal")));
    ASSERT_TRUE(realtime.LoadCalibration(local, UserPath("a.rcal")));
    const auto stored = Files(CameraDir());
    ASSERT_TRUE(stored.count("cal.inc"));
    realtime.SetCalibration(MakeCalibration(30.0));
    CFullDiskFileSystem failing;
    realtime.setFileSystem(&failing);
    realtime.SaveCal();
    realtime.setFileSystem(nullptr);
    const auto after = Files(CameraDir());
    for (const char* name : {"cal.cal", "cal.inc"})
        EXPECT_TRUE(after.at(name) == stored.at(name)) << name;
}

TEST_F(RealtimeCorrectionsTest, CalibrationPacks) {
    Install(0, 7, 1);
    Install(1, 4, 2);
    // Without a calibration the corrections are still written, and the answer is false.
    EXPECT_FALSE(realtime.SaveCalibrationPack(local, UserPath("nocal.zip")));
    const std::vector<std::string> corrections = {"ps0.scg", "ps0.sco", "ps0.sbp", "ps1.sbp"};
    EXPECT_EQ(Members(user.file("nocal.zip")), corrections);
    EXPECT_EQ(realtime.GetNUCName(1), UserPath("nocal.zip"));

    ASSERT_TRUE(realtime.SetCalibration(MakeCalibration(33.0)));
    ASSERT_TRUE(realtime.SaveCalibrationPack(local, UserPath("cal.zip")));
    std::vector<std::string> all = {"cal.cal"};
    all.insert(all.end(), corrections.begin(), corrections.end());
    EXPECT_EQ(Members(user.file("cal.zip")), all);

    realtime.ClearCal();
    Remove(0);
    Remove(1);
    const CorrectionPtr five = Install(5, 1, 3);
    realtime.SetNUCName(0, "");
    ASSERT_TRUE(realtime.LoadCalibrationPack(local, UserPath("cal.zip")));
    ASSERT_TRUE(Calibration());
    EXPECT_TRUE(Calibration()->user);
    EXPECT_DOUBLE_EQ(Calibration()->cal.slantRange, 33.0);
    EXPECT_TRUE(fs::exists(CameraDir() / "cal.inc")); // stored at once
    EXPECT_TRUE(Current(0));
    EXPECT_EQ(Current(1)->flags(), 4u);
    EXPECT_EQ(Current(5), five);
    EXPECT_EQ(realtime.GetNUCName(0), UserPath("cal.zip"));

    // A pack without the calibration answers false and replaces no correction.
    Remove(0);
    EXPECT_FALSE(realtime.LoadCalibrationPack(local, UserPath("nocal.zip")));
    EXPECT_FALSE(Current(0));
    EXPECT_EQ(Current(5), five);
}

// A pack loads whole or not at all: with one preset's member damaged, no preset, NUC name or
// calibration is replaced, though the other members are whole.
TEST_F(RealtimeCorrectionsTest, APackWithOneDamagedMemberReplacesNothing) {
    Install(0, 7, 1);
    Install(2, 7, 2);
    ASSERT_TRUE(realtime.SetCalibration(MakeCalibration(33.0)));
    for (const char* name : {"pack.zip", "cal.zip"}) {
        SCOPED_TRACE(name);
        if (std::string(name) == "pack.zip")
            ASSERT_TRUE(realtime.SaveCorrectionPack(local, UserPath(name)));
        else
            ASSERT_TRUE(realtime.SaveCalibrationPack(local, UserPath(name)));
        // A byte of the deflated data of preset 2's gain member (its local header has no extra
        // field): the member's CRC fails.
        std::string bytes = ReadBytes(user.file(name));
        const std::size_t at = bytes.find("ps2.scg");
        ASSERT_NE(at, std::string::npos);
        bytes[at + 7 + 20] ^= 0x01;
        WriteBytes(user.file(name), bytes);
    }
    realtime.SetNUCName(0, "zero");
    const CorrectionPtr zero = Install(0, 1, 5);
    const CorrectionPtr two = Install(2, 1, 6);
    ASSERT_TRUE(realtime.SetCalibration(MakeCalibration(5.0)));
    EXPECT_FALSE(realtime.LoadCorrectionPack(local, UserPath("pack.zip")));
    EXPECT_FALSE(realtime.LoadCalibrationPack(local, UserPath("cal.zip")));
    EXPECT_EQ(Current(0), zero);
    EXPECT_EQ(Current(2), two);
    EXPECT_EQ(realtime.GetNUCName(0), tyx::CString("zero"));
    ASSERT_TRUE(Calibration());
    EXPECT_DOUBLE_EQ(Calibration()->cal.slantRange, 5.0);
}

TEST_F(RealtimeCorrectionsTest, CalibrationBackups) {
    CalPtr backup;
    realtime.BackupCalibration(backup);
    EXPECT_FALSE(backup);
    ASSERT_TRUE(realtime.SetCalibration(MakeCalibration(5.0)));
    realtime.BackupCalibration(backup);
    ASSERT_TRUE(backup);
    EXPECT_NE(backup, Calibration());
    Calibration()->cal.slantRange = 6.0;
    EXPECT_DOUBLE_EQ(backup->cal.slantRange, 5.0);
    realtime.RestoreCalibration(backup);
    EXPECT_EQ(Calibration(), backup);
    CalPtr none;
    realtime.RestoreCalibration(none);
    EXPECT_FALSE(Calibration());
}

} // namespace
} // namespace tyx::ir
