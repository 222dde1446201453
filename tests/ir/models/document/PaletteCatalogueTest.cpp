// The palette catalogue over the project's compiled palettes (":/palettes") and a user folder
// written from one table of fixture files, the palette model's "roi" colours, the Qt file
// adapter's open modes and seeks, and look-ups from other threads during reloads.
#include "DocumentTestApp.h"

#include "tyxir/document/PaletteListModel.h"
#include "tyxir/document/PaletteModel.h"
#include "tyxir/document/QtFileAdapter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QThreadPool>

#include <atomic>

namespace {

// Tests that palette look-up and file access keep their contracts against real files on disk. The
// catalogue fixture rebuilds the user folder from one table before each test, and each test then
// constructs a catalogue, whose constructor does the loading, and compares it with the expected
// title lists below. Compiled palettes hold the first indices and user palettes follow, and that
// order decides which palette a repeated name finds. The adapter fixture rewrites a ten-byte file
// instead and checks open modes, positions and sizes on it.
struct SPaletteFile {
    const char* name;
    const char* text;
};

// Sorted without regard to case: a.rpal, B.pal, d.two.pal, Damaged.pal, e.rpal, Iron.pal,
// roi16.pal (a case-sensitive sort would put B first).
const SPaletteFile kUserFiles[] = {
    {"B.pal", "tyx-palette 1\nstop 0 0 0 0\nstop 255 9 9 9\n"},
    {"roi16.pal",
     "tyx-palette 1\nstop 0 1 2 3\nlist roi 1 0 0 2 0 0 3 0 0 4 0 0 5 0 0 6 0 0 7 0 0 8 0 0 9 0 0 10 0 0 "
     "11 0 0 12 0 0 13 0 0 14 0 0 15 0 0 16 0 0\n"},
    {"Damaged.pal", "not a palette\n"},
    {"a.rpal", "tyx-palette 1\ntag title=Alpha\nstop 0 5 5 5\n"},
    {"Iron.pal", "tyx-palette 1\ntag title=Iron\nstop 0 7 7 7\n"},
    {"d.two.pal", "tyx-palette 1\nstop 0 1 1 1\n"},
    {"e.rpal", "tyx-palette 1\ntag title=\nstop 0 2 2 2\n"},
    {"notes.txt", "tyx-palette 1\nstop 0 0 0 0\n"},
    {".hidden.pal", "tyx-palette 1\nstop 0 0 0 0\n"},
};

// The order matters as well as the names: later tests use Iron at index 2 and Rainbow at index 3
// as plain numbers, so another compiled palette sorted before them would shift those figures and
// the user indices too.
const QStringList kResourceNames = {"Grayscale", "HighContrast", "Iron", "Rainbow"};
// Titles in file order, which is why a.rpal comes first but appears as Alpha. Damaged.pal,
// notes.txt and .hidden.pal are in the table to show that a broken palette, another suffix and a
// hidden file stay out of the list.
const QStringList kUserNames = {"Alpha", "B", "d", "e", "Iron", "roi16"};

// ASSERT_TRUE returns from this helper alone, which is why it must return void. After a failed
// open the caller goes on, with the test already marked as failed. The QFile destructor closes the
// file, so its content is there for the next reader.
void WriteFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

class PaletteCatalogue : public ::testing::Test {
protected:
    // The folder is removed before it is filled, because a file left by an interrupted run would
    // add a name to the list and move the indices.
    void SetUp() override {
        DocumentTestApplication();
        QDir(PaletteListModel::userFolder()).removeRecursively();
        QDir().mkpath(PaletteListModel::userFolder());
        for (const SPaletteFile& file : kUserFiles)
            WriteFile(PaletteListModel::userFolder() + "/" + file.name, file.text);
    }
    void TearDown() override { QDir(PaletteListModel::userFolder()).removeRecursively(); }
};

TEST_F(PaletteCatalogue, ListsResourcesThenUserFilesInCaseBlindOrder) {
    PaletteListModel catalogue;
    EXPECT_EQ(catalogue.paletteNames(), kResourceNames + kUserNames);
    // This has to hold before the loop, which uses one index for both lists.
    ASSERT_EQ(catalogue.palettes()->size(), catalogue.paletteNames().size());
    for (int i = 0; i < catalogue.palettes()->size(); ++i) {
        auto* model = qobject_cast<PaletteModel*>(catalogue.palettes()->at(i));
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->title(), catalogue.paletteNames().at(i));
        // Compares the palette handles, so the model and the catalogue must share one palette
        // object at each index.
        EXPECT_EQ(model->CPalette(), catalogue.at(i));
    }
}

TEST_F(PaletteCatalogue, UntitledPalettesTakeTheirBaseNameAsTitleTag) {
    PaletteListModel catalogue;
    // "e.rpal" has an empty title tag, "d.two.pal" two dots: both go by the part before the first.
    for (const char* name : {"d", "e", "B"}) {
        auto palette = catalogue.paletteByName(name);
        ASSERT_FALSE(palette.isNull()) << name;
        tyx::CString title;
        // The title must be in the palette's own tags: B.pal and d.two.pal have no tag line, yet
        // GetTag finds one after loading.
        EXPECT_TRUE(palette->GetTag("title", title));
        EXPECT_STREQ(title.c_str(), name);
    }
}

TEST_F(PaletteCatalogue, LooksUpByExactNameFirstMatchWinning) {
    PaletteListModel catalogue;
    struct SCase {
        QString name;
        // Position in the joined list, or -1 when the name is not found: four compiled names take
        // 0 to 3, so Alpha is 4.
        int index;
    };
    const SCase cases[] = {
        {"Grayscale", 0}, {"Iron", 2}, {"iron", -1}, {"Alpha", 4}, {"alpha", -1}, {"Damaged", -1}, {"", -1},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(catalogue.indexOf(c.name), c.index) << c.name.toStdString();
        EXPECT_EQ(catalogue.paletteIndex(c.name), c.index) << c.name.toStdString();
        EXPECT_EQ(catalogue.paletteByName(c.name), c.index < 0 ? nullptr : catalogue.at(c.index));
    }
    // The user's "Iron" is listed too, behind the compiled one that shadows it.
    EXPECT_EQ(catalogue.paletteNames().lastIndexOf("Iron"), 8);
    // Index 8 is the four compiled names plus Alpha, B, d and e. The shadowed palette stays
    // reachable by index although its name leads to index 2.
    EXPECT_NE(catalogue.at(2), catalogue.at(8));
}

TEST_F(PaletteCatalogue, AtOutsideTheListIsNull) {
    PaletteListModel catalogue;
    // Ten names here, so the loop tries -1, 10 and 15, and 9 is the last index that must give a
    // palette.
    const int count = static_cast<int>(catalogue.paletteNames().size());
    for (int index : {-1, count, count + 5})
        EXPECT_TRUE(catalogue.at(index).isNull()) << index;
    EXPECT_FALSE(catalogue.at(count - 1).isNull());
}

TEST_F(PaletteCatalogue, RoiListGivesSixteenOpaqueColoursInFileOrder) {
    PaletteListModel catalogue;
    auto* roi = qobject_cast<PaletteModel*>(catalogue.palettes()->at(catalogue.indexOf("roi16")));
    ASSERT_NE(roi, nullptr);
    EXPECT_TRUE(roi->hasRoiPalette());
    ASSERT_EQ(roi->roiPalette().size(), 16);
    for (int i = 0; i < 16; ++i) {
        // The file's triples have red 1 to 16, so entry 0 is (1, 0, 0) and entry 15 is (16, 0, 0).
        // A reversed or shifted list fails on the first index.
        EXPECT_EQ(roi->roiPalette().at(i), QColor(i + 1, 0, 0)) << i;
        EXPECT_EQ(roi->roiPalette().at(i).alpha(), 255);
    }
    auto* plain = qobject_cast<PaletteModel*>(catalogue.palettes()->at(catalogue.indexOf("B")));
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->hasRoiPalette());
    EXPECT_TRUE(plain->roiPalette().isEmpty());
    // A model without a palette must still answer its getters, with a null handle and an empty
    // title.
    const PaletteModel empty;
    EXPECT_TRUE(empty.CPalette().isNull());
    EXPECT_TRUE(empty.title().isEmpty());
}

TEST_F(PaletteCatalogue, LoadCreatesTheUserFolderAndAnnouncesOnce) {
    PaletteListModel catalogue;
    QDir(PaletteListModel::userFolder()).removeRecursively();
    // Attached after construction, so the constructor's own load is not counted.
    QSignalSpy names(&catalogue, &PaletteListModel::paletteNamesChanged);
    catalogue.load();
    EXPECT_TRUE(QDir(PaletteListModel::userFolder()).exists());
    EXPECT_EQ(catalogue.paletteNames(), kResourceNames);
    // One signal for the whole reload, not one for each of the four palettes.
    EXPECT_EQ(names.count(), 1);
}

TEST_F(PaletteCatalogue, InstanceIsTheNewestCatalogueUntilItGoes) {
    EXPECT_EQ(PaletteListModel::instance(), nullptr);
    {
        PaletteListModel first;
        EXPECT_EQ(PaletteListModel::instance(), &first);
    }
    EXPECT_EQ(PaletteListModel::instance(), nullptr);
}

TEST_F(PaletteCatalogue, LookUpsFromAPoolStaySoundDuringReloads) {
    PaletteListModel catalogue;
    std::atomic<bool> stop{false};
    std::atomic<int> wrong{0};
    // Declared after the catalogue and the two atomics, which the tasks capture by reference, so
    // the pool is destroyed before them.
    QThreadPool pool;
    pool.setMaxThreadCount(4);
    for (int t = 0; t < 4; ++t)
        pool.start([&] {
            while (!stop.load()) {
                PaletteListModel* model = PaletteListModel::instance();
                // A reload may fall between this call and at(), so the index may be used on a
                // newer list. That works because Rainbow is at 3 after every load here.
                const int index = model->paletteIndex("Rainbow");
                auto palette = model->at(index);
                // The compiled palettes come first in every snapshot.
                if (index != 3 || palette.isNull() || model->paletteByName("Grayscale").isNull())
                    wrong.fetch_add(1);
            }
        });
    for (int i = 0; i < 50; ++i)
        catalogue.load();
    // The tasks loop until they see this flag, so it must be set before waitForDone, which would
    // otherwise not return.
    stop.store(true);
    pool.waitForDone();
    EXPECT_EQ(wrong.load(), 0);
}

class FileAdapter : public ::testing::Test {
protected:
    void SetUp() override {
        DocumentTestApplication();
        QDir().mkpath(folder);
        WriteFile(path, "0123456789");
    }
    // Set when the fixture is constructed, before SetUp runs. The path is built from the folder,
    // so the folder must stay declared first.
    QString folder = QString::fromStdString(TestHome().file("adapter"));
    QString path = folder + "/ten.bin";
};

TEST_F(FileAdapter, OpensByTheReadAndWriteBitsAlone) {
    struct SCase {
        unsigned int mode;
        bool open;
        bool canRead;
        bool canWrite;
        qint64 sizeAfter;
    };
    const SCase cases[] = {
        {tyx::FILE_READ, true, true, false, 10},
        {tyx::FILE_READ | tyx::FILE_OPEN_EXISTING, true, true, false, 10},
        {tyx::FILE_READ | tyx::FILE_WRITE, true, true, true, 10},
        {tyx::FILE_WRITE, true, false, true, 0},
        // Neither bit: refused, and the file keeps its content.
        {0, false, false, false, 10},
        {tyx::FILE_OPEN_EXISTING | tyx::FILE_CREATE, false, false, false, 10},
    };
    for (const SCase& c : cases) {
        // Restores ten bytes for each row: the write-only row truncates the file to 0, and the
        // rows after it expect 10.
        WriteFile(path, "0123456789");
        {
            QtFileAdapter adapter(path, c.mode);
            EXPECT_EQ(adapter.isOpen(), c.open) << c.mode;
            EXPECT_EQ(adapter.IsOpen(), c.open) << c.mode;
            EXPECT_EQ(adapter.canRead(), c.canRead) << c.mode;
            EXPECT_EQ(adapter.canWrite(), c.canWrite) << c.mode;
        }
        EXPECT_EQ(QFileInfo(path).size(), c.sizeAfter) << c.mode;
    }
    // Reading without an open file gives a count of 0, here with a null buffer and no bytes asked
    // for.
    QtFileAdapter missing(folder + "/missing.pal", tyx::FILE_READ);
    EXPECT_FALSE(missing.isOpen());
    EXPECT_EQ(missing.Read(nullptr, 0), 0u);
}

TEST_F(FileAdapter, SeeksFromEachOriginAndRefusesTheRest) {
    struct SCase {
        std::int64_t from;
        std::int64_t offset;
        std::uint32_t origin;
        // Seek returns the resulting position, and a refused seek leaves it at 4. From the current
        // position, 4 + 2 gives 6, while 4 - 5 would be negative and is refused. From the end, 10
        // - 2 gives 8. Origin 0 must not pass for the beginning, which would give 0.
        std::int64_t expected;
    };
    const SCase cases[] = {
        {4, 0, tyx::SEEK_FROM_END, 10},     {4, 7, 7, 4},
        {4, 3, tyx::SEEK_FROM_BEGIN, 3},    {4, 2, tyx::SEEK_FROM_CURRENT, 6},
        {4, -2, tyx::SEEK_FROM_END, 8},     {4, -1, tyx::SEEK_FROM_BEGIN, 4},
        {4, -5, tyx::SEEK_FROM_CURRENT, 4}, {4, 0, 0, 4},
    };
    QtFileAdapter adapter(path, tyx::FILE_READ);
    ASSERT_TRUE(adapter.isOpen());
    EXPECT_EQ(adapter.GetSize(), 10);
    for (const SCase& c : cases) {
        adapter.Seek(c.from, tyx::SEEK_FROM_BEGIN);
        EXPECT_EQ(adapter.Seek(c.offset, c.origin), c.expected) << c.offset << " from " << c.origin;
        EXPECT_EQ(adapter.GetPosition(), c.expected);
    }
    // Two of the ten bytes remain after position 8, so a request for four returns the short count
    // 2.
    adapter.Seek(8, tyx::SEEK_FROM_BEGIN);
    char tail[4] = {};
    EXPECT_EQ(adapter.Read(tail, 4), 2u);
    EXPECT_EQ(std::string(tail, 2), "89");
    EXPECT_STREQ(adapter.filename().c_str(), path.toUtf8().constData());
    adapter.Close();
    EXPECT_FALSE(adapter.isOpen());
}

TEST_F(FileAdapter, WritesResizesAndFlushes) {
    {
        QtFileAdapter adapter(path, tyx::FILE_READ | tyx::FILE_WRITE);
        ASSERT_TRUE(adapter.isOpen());
        // Moves to the end so that the write appends: the file grows to 12 bytes, then SetSize(4)
        // cuts it to "0123".
        adapter.Seek(0, tyx::SEEK_FROM_END);
        EXPECT_EQ(adapter.Write("ab", 2), 2u);
        EXPECT_TRUE(adapter.Flush());
        EXPECT_TRUE(adapter.SetSize(4));
        EXPECT_EQ(adapter.GetSize(), 4);
    }
    // Read back after the adapter's block has ended, so the check sees the closed file and not the
    // adapter's view of it.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("0123"));
    QtFileAdapter readOnly(path, tyx::FILE_READ);
    EXPECT_EQ(readOnly.Write("x", 1), 0u);
}

} // namespace
