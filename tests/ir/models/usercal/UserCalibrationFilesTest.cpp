// The calibration editor's files on disk: create, load by kind, save and saveAs by file type
// (packs checked by unzip and Python's zipfile), conversion to a pack, page extraction and
// import, replacement, range texts, the grouping of points into rows, and the calibration and
// NUCs written into an imagery file (checked by the movie format's own Python reader).
#include "UsercalFiles.h"
#include "UsercalTestApp.h"

#include "tyxir/usercal/UserCalibrationMeasurementModel.h"
#include "tyxir/usercal/UserCalibrationModel.h"
#include "tyxir/usercal/UserCalibrationNucModel.h"
#include "tyxir/usercal/UserCalibrationPageModel.h"
#include "tyxir/usercal/UserCalibrationRowModel.h"

#include "tyx/CalPack.h"
#include "tyx/FileSystem.h"
#include "tyx/Pixel.h"
#include "tyx/file/ImagerFile.h"
#include "tyx/reduce/CorrectionReduceObject.h"
#include "tyx/reduce/RCalReduceObject.h"
#include "tyx/test/Environment.h"
#include "tyx/test/Movie.h"
#include "tyx/test/MovieFixture.h"
#include "tyx/test/Process.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QUrl>

#include <array>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using usercaltest::FreshSettings;
using usercaltest::ReadBytes;
using usercaltest::Records;
using usercaltest::Url;

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A calibration of the given pages, page p holding points at 20 + 10·i °C (i < 2 + p) with
// counts that tell page and point apart.
tyx::CRCalFile MakeCal(int pages) {
    tyx::CRCalFile cal;
    cal.DefaultCal();
    for (int p = 0; p < pages; ++p) {
        auto page = cal.AddPage();
        for (int i = 0; i < 2 + p; ++i)
            page->AddPoint(293.15 + 10.0 * i, 0.98, 1000.0 * (p + 1) + i, tyx::CRCalFile::ReflNone, 1.0,
                           293.15, 0.0, true);
    }
    return cal;
}

tyx::CNucFile MakeNuc(int preset) {
    tyx::CNucFile nuc;
    nuc.Create(4, 3, preset, tyx::CNucFile::TableAll);
    nuc.gain[0] = 2.0f + float(preset);
    return nuc;
}

unsigned Mask(const UserCalibrationModel& model, bool (UserCalibrationModel::*flag)(int) const) {
    unsigned mask = 0;
    for (int p = 0; p < UserCalibrationModel::kSlots; ++p)
        mask |= (model.*flag)(p) ? 1u << p : 0u;
    return mask;
}

// A 7 × 5 movie of two preset-0 frames whose source marks presets 0 and 2 available, without a
// calibration record; with nucs, a correction for presets 0 and 2.
std::string WriteImagery(const tyx::test::CTempDir& dir, const std::string& name, bool nucs = false) {
    tyx::test::SMovieSpec spec;
    spec.calibration = false;
    spec.frames = 2;
    tyx::reduce::CReduceObjectArray header = tyx::test::MakeHeader(spec);
    header.GetSourceInfo(false)->presetInfo[2].available = true;
    if (nucs)
        for (unsigned char p : {0, 2}) {
            auto nuc = header.GetCorrection(p, true);
            nuc->Create(7, 5, p, tyx::reduce::CCorrectionReduceObject::TableAll);
            nuc->valid = true;
        }
    std::vector<tyx::test::SMovieFrame> frames(2);
    for (unsigned f = 0; f < 2; ++f)
        frames[f].bytes = tyx::test::FrameBytes(spec, f);
    return tyx::test::WriteMovie(dir.file(name + ".zdq"), header, frames);
}

// The samples of every frame of a movie, read through the library.
std::vector<std::vector<std::uint8_t>> Frames(const std::string& path) {
    std::vector<std::vector<std::uint8_t>> frames;
    auto file = tyx::file::imagerFileFactory().Open(tyx::fileSystem(), tyx::CString(path), 2);
    if (!file)
        return frames;
    for (unsigned f = 0; f < file->nFrames(); ++f) {
        std::vector<std::uint8_t> bytes(file->xPixels() * file->yPixels() *
                                        tyx::DataTypeSize(file->GetDaType()));
        if (file->GetFrame(bytes.data(), f))
            frames.push_back(bytes);
    }
    file->Close();
    return frames;
}

// The movie format's own reader: its block list ("failed: …" when it rejects the file).
std::string ZdqBlocks(const std::string& path) {
    int status = -1;
    std::string out = tyx::test::RunCommand(tyx::test::ShellQuote(tyx::test::Python()) + " " +
                                                tyx::test::ShellQuote(ZDQ_READER) + " blocks " +
                                                tyx::test::ShellQuote(path) + " 2>&1",
                                            &status);
    return status == 0 ? out : "failed: " + out;
}

// The reader's block lines of a record kind, as "preset" entries.
std::vector<int> BlockPresets(const std::string& blocks, const tyx::SGuid& type) {
    const std::string id = tyx::CGUID::ToString(type).str();
    std::vector<int> presets;
    std::istringstream lines(blocks);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string pos, typeId, size;
        int preset = 0;
        if (fields >> pos >> typeId >> size >> preset && typeId == id)
            presets.push_back(preset);
    }
    return presets;
}

class UserCalibrationFiles : public ::testing::Test {
protected:
    void SetUp() override {
        FreshSettings();
        ASSERT_TRUE(dir.valid());
    }
    std::string SaveCal(const std::string& name, const tyx::CRCalFile& cal) {
        const std::string path = dir.file(name);
        EXPECT_TRUE(cal.Save(tyx::fileSystem(), tyx::CString(path), 0));
        return path;
    }
    std::string SavePack(const std::string& name, const tyx::CRCalFile* cal, std::vector<int> nucs) {
        tyx::CCalPack pack;
        if (cal)
            *pack.cal(true) = *cal;
        for (int p : nucs)
            *pack.nuc(p, true) = MakeNuc(p);
        const std::string path = dir.file(name);
        EXPECT_TRUE(pack.Save(tyx::fileSystem(), tyx::CString(path)));
        return path;
    }

    tyx::test::CTempDir dir{"tyx_usercal_files"};
};

TEST_F(UserCalibrationFiles, CreateMakesPagesWithTheirSlotsAndStartsClean) {
    struct SCase {
        int asked;
        int pages;
    } cases[] = {{-1, 4}, {0, 0}, {2, 2}, {8, 8}};
    for (const SCase& c : cases) {
        UserCalibrationModel model;
        ASSERT_TRUE(model.load(Url(SaveCal("three.cal", MakeCal(3)))));
        model.setDirty(true);
        QSignalSpy url(&model, &UserCalibrationModel::urlChanged);
        model.create(c.asked);
        EXPECT_EQ(model.numPages(), c.pages) << c.asked;
        EXPECT_EQ(int(model.cal().pageCount()), c.pages) << c.asked;
        EXPECT_EQ(Mask(model, &UserCalibrationModel::nucAvailable), (1u << c.pages) - 1) << c.asked;
        EXPECT_EQ(Mask(model, &UserCalibrationModel::nucLoaded), 0u) << c.asked;
        EXPECT_EQ(model.fileType(), UserCalibrationModel::Cal);
        EXPECT_TRUE(model.url().isEmpty());
        EXPECT_EQ(url.count(), 1);
        EXPECT_FALSE(model.dirty());
        EXPECT_TRUE(model.hasCal());
        EXPECT_EQ(model.rows()->size(), 0);
    }
}

TEST_F(UserCalibrationFiles, LoadTakesEachKindWithItsSlots) {
    const tyx::CRCalFile three = MakeCal(3);
    const tyx::CRCalFile two = MakeCal(2);
    // A SAF file of a one-page calibration.
    const std::string saf = dir.file("one.saf");
    ASSERT_TRUE(MakeCal(1).Export(tyx::fileSystem(), tyx::CString(saf)));
    struct SCase {
        const char* what;
        std::string path;
        UserCalibrationModel::FILE_TYPE type;
        bool hasCal;
        int pages;
        unsigned available, loaded;
    } cases[] = {
        {"calibration", SaveCal("three.cal", three), UserCalibrationModel::Cal, true, 3, 0x07, 0},
        {"SAF", saf, UserCalibrationModel::Cal, true, 1, 0x01, 0},
        {"pack", SavePack("two.cpk", &two, {1, 5}), UserCalibrationModel::CalPack, true, 2, 0xFF, 0x22},
        // Content, not the extension, tells the kind.
        {"pack named .cal", SavePack("pack.cal", &two, {0}), UserCalibrationModel::CalPack, true, 2, 0xFF,
         0x01},
        {"NUC pack", SavePack("nucs.cpk", nullptr, {3}), UserCalibrationModel::NucPack, false, 0, 0xFF, 0x08},
        {"imagery without calibration", WriteImagery(dir, "bare"), UserCalibrationModel::ImagerFile, false, 3,
         0x05, 0},
        {"imagery with NUCs", WriteImagery(dir, "nucs", true), UserCalibrationModel::ImagerFile, false, 3,
         0x05, 0x05},
    };
    for (const SCase& c : cases) {
        ASSERT_FALSE(c.path.empty()) << c.what;
        UserCalibrationModel model;
        // A NUC pack keeps the calibration the model held, so start from an empty one.
        model.create(0);
        model.setDirty(true);
        const QString url = Url(c.path);
        ASSERT_TRUE(model.load(url)) << c.what;
        EXPECT_EQ(model.fileType(), c.type) << c.what;
        EXPECT_EQ(model.hasCal(), c.hasCal) << c.what;
        EXPECT_EQ(model.numPages(), c.pages) << c.what;
        EXPECT_EQ(Mask(model, &UserCalibrationModel::nucAvailable), c.available) << c.what;
        EXPECT_EQ(Mask(model, &UserCalibrationModel::nucLoaded), c.loaded) << c.what;
        EXPECT_EQ(model.url(), url) << c.what;
        EXPECT_FALSE(model.dirty()) << c.what;
    }
}

TEST_F(UserCalibrationFiles, LoadedCalibrationAndNucsAreTheFilesOwn) {
    const tyx::CRCalFile two = MakeCal(2);
    UserCalibrationModel model;
    ASSERT_TRUE(model.load(Url(SavePack("two.cpk", &two, {1}))));
    EXPECT_EQ(model.cal().pageCount(), 2u);
    EXPECT_EQ(model.nucFile(1), MakeNuc(1));
    // Three rows: the two points of page 0 and the third point of page 1.
    EXPECT_EQ(model.rows()->size(), 3);
}

TEST_F(UserCalibrationFiles, FailedLoadKeepsUrlAndFileType) {
    const std::string good = SavePack("good.cpk", nullptr, {0});
    const std::string packBytes = ReadBytes(good);
    const std::string calBytes = ReadBytes(SaveCal("good.cal", MakeCal(2)));
    struct SCase {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"text", "not a calibration\n"},
        {"truncated calibration", calBytes.substr(0, calBytes.size() / 2)},
        {"truncated pack", packBytes.substr(0, packBytes.size() - 30)},
        {"damaged SAF line", "SAF 1\nno equals sign here\n"},
    };
    for (const SCase& c : cases) {
        UserCalibrationModel model;
        const QString url = Url(good);
        ASSERT_TRUE(model.load(url));
        const std::string damaged = dir.file("damaged.bin");
        WriteBytes(damaged, c.bytes);
        EXPECT_FALSE(model.load(Url(damaged))) << c.what;
        EXPECT_EQ(model.url(), url) << c.what;
        EXPECT_EQ(model.fileType(), UserCalibrationModel::NucPack) << c.what;
    }
    UserCalibrationModel model;
    EXPECT_FALSE(model.load(Url(dir.file("missing.cal"))));
    EXPECT_TRUE(model.url().isEmpty());
    EXPECT_EQ(model.fileType(), UserCalibrationModel::Cal);
}

TEST_F(UserCalibrationFiles, DamagedNucFilesAnswerFalse) {
    const std::string good = dir.file("good.nuc");
    ASSERT_TRUE(MakeNuc(1).Save(tyx::fileSystem(), tyx::CString(good)));
    const std::string bytes = ReadBytes(good);
    const std::string cases[] = {"", "not a NUC file", bytes.substr(0, bytes.size() / 2),
                                 bytes.substr(0, bytes.size() - 1)};
    for (const std::string& damaged : cases) {
        const std::string path = dir.file("damaged.nuc");
        WriteBytes(path, damaged);
        tyx::CNucFile nuc;
        EXPECT_FALSE(nuc.Load(tyx::fileSystem(), tyx::CString(path))) << damaged.size();
    }
    tyx::CNucFile nuc;
    EXPECT_TRUE(nuc.Load(tyx::fileSystem(), tyx::CString(good)));
    EXPECT_EQ(nuc, MakeNuc(1));
}

TEST_F(UserCalibrationFiles, SaveAsThenLoadGivesTheSameFileTypeBack) {
    const tyx::CRCalFile two = MakeCal(2);
    struct SCase {
        const char* what;
        std::string source;
        UserCalibrationModel::FILE_TYPE type;
        bool zip;
    } cases[] = {
        {"calibration", SaveCal("source.cal", two), UserCalibrationModel::Cal, false},
        {"pack", SavePack("source.cpk", &two, {0, 7}), UserCalibrationModel::CalPack, true},
        {"NUC pack", SavePack("nucs.cpk", nullptr, {2}), UserCalibrationModel::NucPack, true},
    };
    for (const SCase& c : cases) {
        UserCalibrationModel model;
        ASSERT_TRUE(model.load(Url(c.source))) << c.what;
        model.setDirty(true);
        const std::string target = dir.file(std::string("saved-") + std::to_string(int(c.type)));
        QSignalSpy url(&model, &UserCalibrationModel::urlChanged);
        ASSERT_TRUE(model.saveAs(Url(target))) << c.what;
        EXPECT_EQ(model.url(), Url(target)) << c.what;
        EXPECT_EQ(url.count(), 1) << c.what;
        EXPECT_FALSE(model.dirty()) << c.what;
        if (c.zip) {
            EXPECT_EQ(tyx::test::Run({"unzip", "-tq", target}), 0) << c.what;
            EXPECT_EQ(tyx::test::RunPython(ZIP_PEER, {target}), 0) << c.what;
        }
        UserCalibrationModel back;
        ASSERT_TRUE(back.load(Url(target))) << c.what;
        EXPECT_EQ(back.fileType(), c.type) << c.what;
        EXPECT_EQ(back.hasCal(), model.hasCal()) << c.what;
        if (model.hasCal()) {
            EXPECT_TRUE(back.cal() == model.cal()) << c.what;
        }
        EXPECT_EQ(Mask(back, &UserCalibrationModel::nucLoaded), Mask(model, &UserCalibrationModel::nucLoaded))
            << c.what;
        for (int p = 0; p < UserCalibrationModel::kSlots; ++p) {
            if (model.nucLoaded(p)) {
                EXPECT_EQ(back.nucFile(p), model.nucFile(p)) << c.what << " " << p;
            }
        }
        // save writes to the url it now has.
        EXPECT_TRUE(model.save()) << c.what;
    }
}

TEST_F(UserCalibrationFiles, ImageryModelSavedElsewhereWritesAPackAndStaysBound) {
    const std::string movie = WriteImagery(dir, "movie", true);
    UserCalibrationModel model;
    ASSERT_TRUE(model.load(Url(movie)));
    model.setDirty(true);
    const std::string before = ReadBytes(movie);
    const std::string pack = dir.file("elsewhere.cpk");
    ASSERT_TRUE(model.saveAs(Url(pack)));
    EXPECT_EQ(model.url(), Url(movie));
    EXPECT_TRUE(model.dirty());
    EXPECT_EQ(model.fileType(), UserCalibrationModel::ImagerFile);
    EXPECT_EQ(ReadBytes(movie), before);
    EXPECT_EQ(tyx::test::Run({"unzip", "-tq", pack}), 0);
    UserCalibrationModel back;
    ASSERT_TRUE(back.load(Url(pack)));
    // No calibration was in the movie: a pack of its NUCs.
    EXPECT_EQ(back.fileType(), UserCalibrationModel::NucPack);
    EXPECT_EQ(Mask(back, &UserCalibrationModel::nucLoaded), 0x05u);
}

TEST_F(UserCalibrationFiles, SaveWithoutUrlAndConversionRefusals) {
    UserCalibrationModel model;
    model.create(2);
    EXPECT_FALSE(model.save());
    ASSERT_TRUE(model.load(Url(SaveCal("two.cal", MakeCal(2)))));
    QSignalSpy type(&model, &UserCalibrationModel::fileTypeChanged);
    ASSERT_TRUE(model.convertToPack());
    EXPECT_EQ(model.fileType(), UserCalibrationModel::CalPack);
    EXPECT_EQ(type.count(), 1);
    EXPECT_TRUE(model.url().isEmpty());
    EXPECT_TRUE(model.dirty());
    EXPECT_FALSE(model.save());

    const tyx::CRCalFile two = MakeCal(2);
    for (const std::string& path : {SavePack("p.cpk", &two, {}), WriteImagery(dir, "refused")}) {
        UserCalibrationModel other;
        ASSERT_TRUE(other.load(Url(path)));
        const auto fileType = other.fileType();
        EXPECT_FALSE(other.convertToPack()) << path;
        EXPECT_EQ(other.fileType(), fileType) << path;
        EXPECT_EQ(other.url(), Url(path)) << path;
        EXPECT_FALSE(other.dirty()) << path;
    }
}

TEST_F(UserCalibrationFiles, ExtractAllPagesWritesOneCalibrationPerPage) {
    UserCalibrationModel model;
    ASSERT_TRUE(model.load(Url(SaveCal("three.cal", MakeCal(3)))));
    const std::string out = dir.file("pages");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(out)));
    ASSERT_TRUE(model.extractAllPages(Url(out), QStringLiteral("cal")));
    EXPECT_EQ(QDir(QString::fromStdString(out)).entryList(QDir::Files),
              (QStringList{"cal_PS0.cal", "cal_PS1.cal", "cal_PS2.cal"}));
    for (int p = 0; p < 3; ++p) {
        tyx::CRCalFile page;
        ASSERT_TRUE(
            page.Load(tyx::fileSystem(), tyx::CString(out + "/cal_PS" + std::to_string(p) + ".cal"), 0));
        ASSERT_EQ(page.pageCount(), 1u);
        EXPECT_EQ(page.page(0)->pointCount(), unsigned(2 + p));
    }
    EXPECT_FALSE(model.extractPage(3, Url(out + "/past.cal")));
    EXPECT_FALSE(model.extractAllPages(Url(dir.file("no-such-folder")), QStringLiteral("cal")));
    model.create(0);
    EXPECT_TRUE(model.extractAllPages(Url(out), QStringLiteral("none")));
}

TEST_F(UserCalibrationFiles, ImportPageAsksForTheGraphsAndMarksTheModel) {
    UserCalibrationModel model;
    model.create(2);
    const std::string source = SaveCal("source.cal", MakeCal(3));
    QSignalSpy graphs(&model, &UserCalibrationModel::updateGraph);
    ASSERT_TRUE(model.importPage(1, Url(source), 2));
    ASSERT_EQ(graphs.count(), 2);
    EXPECT_EQ(graphs.at(0).at(0).toUInt(), 1u);
    EXPECT_EQ(graphs.at(0).at(1).toInt(), -1);
    EXPECT_EQ(graphs.at(1).at(0).toUInt(), 0x7F0u);
    EXPECT_EQ(graphs.at(1).at(1).toInt(), 1);
    EXPECT_EQ(model.cal().page(1)->pointCount(), 4u);
    EXPECT_EQ(model.rows()->size(), 4);
    // The page model shows the imported page, not the one it replaced.
    EXPECT_EQ(model.pageModel(1)->page(), model.cal().page(1));
    // A page past the last one: the pages up to it come with their models and NUC slots.
    ASSERT_TRUE(model.importPage(4, Url(source), 0));
    EXPECT_EQ(model.numPages(), 5);
    EXPECT_EQ(int(model.cal().page(4)->pointCount()), 2);
    EXPECT_EQ(model.pageModel(4)->page(), model.cal().page(4));
    EXPECT_EQ(Mask(model, &UserCalibrationModel::nucAvailable), 0x1Fu);
    EXPECT_TRUE(model.dirty());
    EXPECT_TRUE(model.hasCal());
    model.setDirty(false);
    EXPECT_FALSE(model.importPage(0, Url(source), 3));
    EXPECT_FALSE(model.importPage(0, Url(dir.file("missing.cal")), 0));
    EXPECT_FALSE(model.dirty());
}

TEST_F(UserCalibrationFiles, LoadAnnouncesTheTagsOfTheNewCalibrationToViews) {
    tyx::CRCalFile tagged = MakeCal(1);
    tagged.tags.push_back({"Lens", "25 mm"});
    tagged.tags.push_back({"Operator", "bench"});
    UserCalibrationModel model;
    QSignalSpy reset(model.tags(), &QAbstractItemModel::modelReset);
    ASSERT_TRUE(model.load(Url(SaveCal("tagged.cal", tagged))));
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.tags()->rowCount(), 2);
    EXPECT_EQ(model.tags()->valueByName("Lens"), QStringLiteral("25 mm"));
}

TEST_F(UserCalibrationFiles, ReplaceCalKeepsUrlTypeAndSlots) {
    const tyx::CRCalFile two = MakeCal(2);
    UserCalibrationModel model;
    const QString url = Url(SavePack("pack.cpk", &two, {4}));
    ASSERT_TRUE(model.load(url));
    ASSERT_TRUE(model.replaceCal(Url(SaveCal("three.cal", MakeCal(3)))));
    EXPECT_EQ(model.numPages(), 3);
    EXPECT_EQ(model.url(), url);
    EXPECT_EQ(model.fileType(), UserCalibrationModel::CalPack);
    EXPECT_EQ(Mask(model, &UserCalibrationModel::nucLoaded), 0x10u);
    EXPECT_EQ(Mask(model, &UserCalibrationModel::nucAvailable), 0xFFu);
    EXPECT_TRUE(model.dirty());
    EXPECT_FALSE(model.replaceCal(Url(dir.file("missing.cal"))));
    EXPECT_EQ(model.numPages(), 3);
}

TEST_F(UserCalibrationFiles, RangeTextsTellEmptyPagesFromRanges) {
    tyx::CRCalFile cal;
    cal.DefaultCal();
    cal.AddPage();
    cal.AddPage()->AddPoint(300.0, 1.0, 100.0, tyx::CRCalFile::ReflNone, 1.0, 293.15, 0.0, true);
    auto page = cal.AddPage();
    page->AddPoint(300.0, 1.0, 100.0, tyx::CRCalFile::ReflNone, 1.0, 293.15, 0.0, true);
    page->AddPoint(310.0, 1.0, 200.0, tyx::CRCalFile::ReflNone, 1.0, 293.15, 0.0, false);
    page->SetManualRange(273.15 + 10.25, 273.15 + 42.0, 0, 1, 0, 1);
    auto full = cal.AddPage();
    full->AddPoint(300.0, 1.0, 100.0, tyx::CRCalFile::ReflNone, 1.0, 293.15, 0.0, true);
    full->AddPoint(310.0, 1.0, 200.0, tyx::CRCalFile::ReflNone, 1.0, 293.15, 0.0, true);
    full->SetManualRange(273.15 - 5.0, 273.15 + 120.04, 0, 1, 0, 1);
    const QStringList expected = {"Preset 0: Empty", "Preset 1: Almost Empty", "Preset 2: Almost Empty",
                                  "Preset 3: -5.0 - 120.0"};
    EXPECT_EQ(UserCalibrationModel::readRangesFromCal(&cal), expected);
    UserCalibrationModel model;
    const std::string path = SaveCal("ranges.cal", cal);
    EXPECT_EQ(model.readRangesFromCalFile(Url(path)), expected);
    ASSERT_TRUE(model.load(Url(path)));
    EXPECT_EQ(model.readRangesFromCurrentCal(), expected);
    EXPECT_TRUE(model.readRangesFromCalFile(Url(dir.file("missing.cal"))).isEmpty());
}

TEST_F(UserCalibrationFiles, CreateRowsGroupsMatchingPointsUnderTheEarliestSeed) {
    tyx::CRCalFile cal;
    cal.DefaultCal();
    auto first = cal.AddPage();
    // Two points of the first page under the same conditions start two rows ...
    first->AddPoint(320.0, 0.98, 10.0, tyx::CRCalFile::ReflNone, 1.0, 293.15, 0.0, true);
    first->AddPoint(320.0, 0.98, 11.0, tyx::CRCalFile::ReflNone, 1.0, 293.15, 0.0, true);
    first->AddPoint(300.0, 0.98, 12.0, tyx::CRCalFile::ReflNone, 1.0, 293.15, 0.0, true);
    auto second = cal.AddPage();
    // ... and two matching points of a later page both join the first of them.
    second->AddPoint(320.0, 0.98, 20.0, tyx::CRCalFile::ReflNone, 1.0, 293.15, 0.0, true);
    second->AddPoint(320.0, 0.98, 21.0, tyx::CRCalFile::ReflNone, 1.0, 293.15, 0.0, true);
    // A point of other conditions seeds its own row, sorted by emissivity after temperature.
    second->AddPoint(300.0, 0.90, 22.0, tyx::CRCalFile::ReflNone, 1.0, 293.15, 0.0, true);
    UserCalibrationModel model;
    ASSERT_TRUE(model.load(Url(SaveCal("rows.cal", cal))));
    std::vector<std::vector<double>> rows;
    for (UserCalibrationRowModel* row : model.rows()->toList<UserCalibrationRowModel>()) {
        std::vector<double> counts;
        for (const auto& point : row->points())
            counts.push_back(point->counts);
        rows.push_back(counts);
    }
    const std::vector<std::vector<double>> expected = {{22.0}, {12.0}, {10.0, 20.0, 21.0}, {11.0}};
    ASSERT_EQ(rows.size(), expected.size());
    // The two equal rows (10 … and 11) may come in either order.
    EXPECT_EQ(rows[0], expected[0]);
    EXPECT_EQ(rows[1], expected[1]);
    EXPECT_TRUE((rows[2] == expected[2] && rows[3] == expected[3]) ||
                (rows[3] == expected[2] && rows[2] == expected[3]));
    EXPECT_TRUE(model.atLeastOneRowExistsAndAllHavePoints());
    model.create(1);
    EXPECT_FALSE(model.atLeastOneRowExistsAndAllHavePoints());
}

TEST_F(UserCalibrationFiles, RowOrderComparesTemperatureEmissivityThenConstant) {
    auto Row = [](double t, double e, double c) {
        auto point = tyx::TSharedPtr<tyx::CRCalFile::SCalPoint>(new tyx::CRCalFile::SCalPoint);
        point->temperature = t;
        point->emissivity = e;
        point->reflConstant = c;
        return QList<tyx::TSharedPtr<tyx::CRCalFile::SCalPoint>>{point};
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct SCase {
        double a[3], b[3];
        bool before, after;
    } cases[] = {
        {{300, 0.9, 0}, {310, 0.5, 0}, true, false},  {{300, 0.9, 0}, {300, 0.95, 0}, true, false},
        {{300, 0.9, 1}, {300, 0.9, 2}, true, false},  {{300, 0.9, 1}, {300, 0.9, 1}, false, false},
        {{nan, 0.9, 0}, {300, 0.5, 0}, false, false}, {{300, nan, 0}, {300, 0.5, 0}, false, false},
    };
    for (const SCase& c : cases) {
        const auto a = Row(c.a[0], c.a[1], c.a[2]);
        const auto b = Row(c.b[0], c.b[1], c.b[2]);
        EXPECT_EQ(UserCalibrationModel::RowSortsBefore(a, b), c.before) << c.a[0] << " " << c.a[1];
        EXPECT_EQ(UserCalibrationModel::RowSortsBefore(b, a), c.after) << c.a[0] << " " << c.a[1];
    }
}

TEST_F(UserCalibrationFiles, ApplyToImagerFileWritesRecordsAndRemovesEmptySlots) {
    const std::string movie = WriteImagery(dir, "apply", true);
    const auto framesBefore = Frames(movie);
    ASSERT_EQ(framesBefore.size(), 2u);
    UserCalibrationModel model;
    ASSERT_TRUE(model.load(Url(movie)));
    // The calibration of three pages, a new NUC for preset 2, none for preset 0 any more.
    ASSERT_TRUE(model.replaceCal(Url(SaveCal("three.cal", MakeCal(3)))));
    model.nucModel(0)->setLoaded(false);
    tyx::CNucFile nuc;
    nuc.Create(7, 5, 2, tyx::CNucFile::TableGain);
    nuc.gain[3] = 4.5f;
    model.nucFile(2) = nuc;
    ASSERT_TRUE(model.saveAs(Url(movie)));
    EXPECT_FALSE(model.dirty());

    const std::string blocks = ZdqBlocks(movie);
    ASSERT_EQ(blocks.rfind("failed: ", 0), std::string::npos) << blocks;
    EXPECT_EQ(BlockPresets(blocks, tyx::reduce::CRCalReduceObject::classTypeID()).size(), 1u);
    EXPECT_EQ(BlockPresets(blocks, tyx::reduce::CCorrectionReduceObject::classTypeID()), std::vector<int>{2});
    EXPECT_EQ(Frames(movie), framesBefore);
    tyx::reduce::CReduceObjectArray records = Records(movie);
    auto calObject = records.GetObjectByType<tyx::reduce::CRCalReduceObject>(-1, false);
    ASSERT_TRUE(calObject);
    EXPECT_TRUE(calObject->valid);
    EXPECT_TRUE(calObject->cal == model.cal());
    auto correction = records.GetCorrection(2, false);
    ASSERT_TRUE(correction);
    EXPECT_TRUE(correction->valid);
    EXPECT_EQ(correction->gain()[3], 4.5f);
    EXPECT_FALSE(records.GetCorrection(0, false));

    // Without a calibration the file's calibration goes too.
    std::array<bool, UserCalibrationModel::kSlots> none{};
    ASSERT_TRUE(
        UserCalibrationModel::applyToImagerFile(Url(movie), model.cal(), false, none, model.nucFileSlots()));
    records = Records(movie);
    EXPECT_FALSE(records.GetObjectByType<tyx::reduce::CRCalReduceObject>(-1, false));
    EXPECT_FALSE(records.GetCorrection(2, false));
    EXPECT_EQ(Frames(movie), framesBefore);
}

TEST_F(UserCalibrationFiles, ARefusedRecordLeavesTheImageryFileUntouched) {
    const std::string movie = WriteImagery(dir, "refuse", true);
    const std::string before = ReadBytes(movie);
    const tyx::CRCalFile cal = MakeCal(2);
    std::array<bool, UserCalibrationModel::kSlots> loaded{};
    std::array<tyx::CNucFile, UserCalibrationModel::kSlots> nucs;
    loaded[0] = loaded[5] = true;
    nucs[0] = MakeNuc(0);
    // Slot 5's tables do not fit its geometry: no correction can be made of it.
    nucs[5] = MakeNuc(5);
    nucs[5].gain.resize(3);
    EXPECT_FALSE(UserCalibrationModel::applyToImagerFile(Url(movie), cal, true, loaded, nucs));
    EXPECT_EQ(ReadBytes(movie), before);
    EXPECT_FALSE(
        UserCalibrationModel::applyToImagerFile(Url(dir.file("missing.zdq")), cal, true, loaded, nucs));
}

} // namespace
