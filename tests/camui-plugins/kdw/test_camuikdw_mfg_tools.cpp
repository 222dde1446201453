// The manufacturing tab's tools (OrnavoModel over the mock camera of KdwUiMfgDoubles.h): the SDK
// call of each factory operation, and the bad-pixel list export: its targets by choice, the
// camera-side names by board type, the listings against goldens (data/mfg, CR LF), the pictures
// read back by Python's imaging library, and the export stopping at a failed step with what it
// wrote before kept, or writing nothing when "bpl.txt" cannot be made.
#include "KdwUiMfgDoubles.h"

#include "OrnavoModel.h"

#include "tyx/test/Environment.h"
#include "tyx/test/Process.h"
#include "tyx/test/Skip.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using tyx::cam::kdw::CBadPixelList;
using tyx::cam::test::SMfgFixture;
using Log = std::vector<std::string>;
using kdw::test::Describe;

namespace {

// Checks the factory tools through a camera double that logs calls and serves files. An SList
// describes one bad-pixel list, and both the bytes the camera serves and the picture expected from
// them derive from it, so the two cannot drift apart. SToolsFixture places five such lists at the
// camera paths of a board type, and exportLists picks a choice and exports into a scratch folder.
// The tests then compare the call log, the names in the folder and the file contents with goldens.
// The golden listings hold the same lists, so changing a list here means changing them too.
struct SList {
    std::uint16_t width, height;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> entries;
};

// The lists of the goldens in data/mfg: edges, an empty list, a large sensor.
const SList kPs0{8, 6, {{0, 0}, {7, 5}, {3, 2}, {7, 0}}};
// An empty list is still valid: it exports a listing and an all-black 8 x 6 picture, unlike the 0
// x 0 sensor of the failure test.
const SList kPs1{8, 6, {}};
// Coordinates count from 0, so (639, 511) is the last pixel of a 640 x 512 sensor.
const SList kPs2{640, 512, {{639, 511}, {100, 200}, {0, 511}}};
const SList kPs3{8, 6, {{5, 1}}};
// (15, 15) is the corner and marks itself alone, (0, 15) is cut to two pixels in the last row, and
// (10, 4) keeps its full block of four.
const SList kFactory{16, 16, {{15, 15}, {0, 15}, {10, 4}}};

// Create sets the sensor size before the entries are added, and they keep the order of the SList,
// which is not sorted.
CBadPixelList Make(const SList& list) {
    CBadPixelList made;
    made.Create(list.width, list.height);
    for (const auto& [x, y] : list.entries)
        made.Append(x, y);
    return made;
}

// A file that cannot be opened gives "<missing>" and an empty one gives no bytes, so a comparison
// with an empty array also proves that the file exists. It is opened without text mode, which
// keeps CR LF as written.
QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// TYX_KDW_UI_DATA has to be a string literal, since it is joined with "/mfg/" at compile time.
QByteArray Golden(const char* name) {
    return Contents(QStringLiteral(TYX_KDW_UI_DATA "/mfg/") + QString::fromLatin1(name));
}

// The picture as Python's imaging library reads it: "mode width height", then the white pixels
// as "x,y" in row order, then the count of pixels neither black nor white.
std::string ReadPicture(const QString& path) {
    // Converting to RGBA lets one comparison serve whatever format the picture has. The image is
    // opened again for its mode, because the converted one would report RGBA.
    const std::string script = "import sys\n"
                               "from PIL import Image\n"
                               "im = Image.open(sys.argv[1]).convert('RGBA'); im.load()\n"
                               "w, h = im.size\n"
                               "white = [f'{x},{y}' for y in range(h) for x in range(w) "
                               "if im.getpixel((x, y)) == (255, 255, 255, 255)]\n"
                               "other = sum(1 for y in range(h) for x in range(w) "
                               "if im.getpixel((x, y)) not in ((255, 255, 255, 255), (0, 0, 0, 255)))\n"
                               "print(Image.open(sys.argv[1]).mode, w, h)\n"
                               "print(' '.join(white))\n"
                               "print(other)\n";
    // Error output is merged into the result, so a failing script shows its message in the
    // comparison instead of an empty text.
    return tyx::test::RunCommand(tyx::test::Python() + " -c " + tyx::test::ShellQuote(script) + " " +
                                 tyx::test::ShellQuote(path.toStdString()) + " 2>&1");
}

// What ReadPicture should see: each entry marks the 2 x 2 block from it, clipped at the edges.
std::string ExpectedPicture(const SList& list) {
    // Storing y first makes the set sort by row and then by column, the order in which the script
    // scans, and overlapping blocks count once.
    std::set<std::pair<int, int>> white; // (y, x), row order
    // For the 8 x 6 list kPs0, (0, 0) and (3, 2) mark four pixels each, (7, 5) only itself and (7,
    // 0) the two pixels (7, 0) and (7, 1): 11 in all.
    for (const auto& [x, y] : list.entries)
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx)
                if (x + dx < list.width && y + dy < list.height)
                    white.insert({y + dy, x + dx});
    std::ostringstream out;
    // Qt writes an opaque RGB32 picture as RGB.
    out << "RGB " << list.width << ' ' << list.height << '\n';
    bool first = true;
    for (const auto& [y, x] : white) {
        out << (first ? "" : " ") << x << ',' << y;
        first = false;
    }
    // The 0 demands that no pixel is anything but black or white. With an empty list the line
    // before it is blank, just as the script prints it.
    out << "\n0\n";
    return out.str();
}

// Only the exit status counts, so a missing Python interpreter gives the same answer as a missing
// library.
bool HavePil() {
    int status = 0;
    tyx::test::RunCommand(tyx::test::Python() + " -c 'import PIL' 2>/dev/null", &status);
    return status == 0;
}

// The model and a scratch folder, with the camera serving the five lists at the paths of
// the given board type.
struct SToolsFixture {
    // Boards from 3 up use the Linux paths and lower ones the flashfs paths. The lists are served
    // at one set of paths only, so an export that chose the wrong set would find no file.
    explicit SToolsFixture(int board = 2) {
        f.camera->boardType = static_cast<unsigned char>(board);
        const bool linuxBoard = board >= 3;
        // The position in this array is the preset number: kPs2 is served as ps2.bpl.
        const SList* lists[] = {&kPs0, &kPs1, &kPs2, &kPs3};
        for (int p = 0; p < 4; ++p)
            f.camera->ServeList((linuxBoard ? "/tmp/ps" : "/Temp/ps") + std::to_string(p) + ".bpl",
                                Make(*lists[p]));
        f.camera->ServeList(linuxBoard ? "/VURK/var/factoryConfig/factory.bpl"
                                       : "/flashfs/system/factoryConfig/factory.bpl",
                            Make(kFactory));
        model = f.Make().ornavoModel();
        // Leaves the log empty, so the tests compare it with the calls of their own step and
        // nothing earlier.
        f.camera->Clear();
    }
    QString file(const char* name) const { return folder.absoluteFilePath(QString::fromLatin1(name)); }
    bool exists(const char* name) const { return QFile::exists(file(name)); }
    // Folders are listed as well, because some tests put a folder where a file should go. The
    // order by name is what ListFiles sorts to.
    QStringList files() const {
        return folder.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Selects and exports in one step. Of the choices used here, 1 is preset 1 alone, 4 the four
    // presets, 5 the factory list and 6 all five lists. The result is that of the export, false
    // when it ended early.
    bool exportLists(int index) {
        model->setSelectedSaveBplIndex(index);
        return model->saveBplForSelectedIndexAction(QUrl::fromLocalFile(folder.absolutePath()));
    }

    SMfgFixture f;
    OrnavoModel* model = nullptr;
    tyx::test::CTempDir scratch{"camuikdw-mfg-tools"};
    // Initialized from scratch.path(), so it must stay declared after scratch: members are built
    // in the order of their declaration.
    QDir folder{QString::fromStdString(scratch.path())};
};

// The names an export should leave: "bpl.txt" plus three per list, so "ps0.bpl" gives ps0.bpl,
// ps0.bpl.png and ps0.bpl.txt, and five lists give 16 names. They are sorted for comparison with
// SToolsFixture::files().
QStringList ListFiles(std::initializer_list<const char*> lists) {
    QStringList names{QStringLiteral("bpl.txt")};
    for (const char* list : lists)
        names << QString::fromLatin1(list) << QString::fromLatin1(list) + QStringLiteral(".png")
              << QString::fromLatin1(list) + QStringLiteral(".txt");
    names.sort();
    return names;
}

} // namespace

// Each test, and each row of a test with data, makes its own SToolsFixture and so starts with an
// empty folder and an intact set of lists.
class TestKdwMfgTools : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_sandbox.valid()); }

    void refreshReadsNothingAndEnablesTheSection() {
        SToolsFixture t;
        // A fresh model has the choice that exports everything selected.
        QCOMPARE(t.model->selectedSaveBplIndex(), 6);
        t.model->refresh();
        // refreshing is already true when refresh() returns, and the end comes only through the
        // event loop, hence the wait. The section passes through the usual states although no
        // camera call is made.
        QVERIFY(t.model->refreshing());
        QVERIFY(QTest::qWaitFor([&t] { return t.model->hasRefreshed() && !t.model->refreshing(); }, 10000));
        QCOMPARE(t.f.camera->Operations(), Log());
        QSignalSpy changed(t.model, &OrnavoModel::selectedSaveBplIndexChanged);
        t.model->setSelectedSaveBplIndex(2);
        // The same choice again is no change, so the count stays at 1.
        t.model->setSelectedSaveBplIndex(2);
        QCOMPARE(changed.count(), 1);
    }

    void eachOperationCallsItsSdkFunction_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<Log>("calls");
        QTest::addColumn<Log>("arguments"); // of the first call
        // The three factory list operations pass -1 as a signed char, where saving the NUCs goes
        // through the presets one by one.
        QTest::newRow("create") << "createFactoryBplForAllLoadedNucs" << Log{"MfgFactoryBPLCreate"}
                                << Log{Describe(static_cast<signed char>(-1))};
        QTest::newRow("append") << "appendToFactoryBplForAllLoadedNucs" << Log{"MfgFactoryBPLAppend"}
                                << Log{Describe(static_cast<signed char>(-1))};
        QTest::newRow("apply") << "applyFactoryBplForAllLoadedNucs" << Log{"MfgFactoryBPLApply"}
                               << Log{Describe(static_cast<signed char>(-1))};
        QTest::newRow("auto focus") << "falmorAutoFocusFull" << Log{"AutoFocusFull"} << Log{Describe(false)};
        QTest::newRow("save NUCs") << "saveAllLoadedNucs" << Log{"SaveNUC", "SaveNUC", "SaveNUC", "SaveNUC"}
                                   << Log{Describe(static_cast<unsigned char>(0))};
    }
    void eachOperationCallsItsSdkFunction() {
        QFETCH(QString, operation);
        QFETCH(Log, calls);
        QFETCH(Log, arguments);
        SToolsFixture t;
        // With its function failing, each operation must still make the same calls. For the NUCs
        // this means that a failed SaveNUC does not keep the following presets from being saved.
        t.f.camera->failures = {calls.front()}; // answers are dropped
        // Calling by name works only for slots and invokable methods, so this also checks that the
        // operation can be reached through Qt's meta-object system.
        QVERIFY(QMetaObject::invokeMethod(t.model, operation.toLatin1().constData()));
        QCOMPARE(t.f.camera->Operations(), calls);
        const Log all = t.f.camera->Arguments(calls.front());
        QCOMPARE(all.front(), arguments.front());
        // The row lists only the first argument, so the four presets 0 to 3 are checked here in
        // their order.
        if (operation == "saveAllLoadedNucs") {
            Log presets;
            for (unsigned char p = 0; p < 4; ++p)
                presets.push_back(Describe(p));
            QCOMPARE(all, presets);
        }
    }

    void factoryStateGoesThroughTheStdTransfers() {
        SToolsFixture t;
        // The accented letter checks that a path beyond ASCII arrives intact; toStdString gives
        // the expected text in UTF-8.
        const QString path = t.file("state é.rsc");
        t.model->downloadFactoryState(QUrl::fromLocalFile(path));
        t.model->uploadFactoryState(QUrl::fromLocalFile(path));
        QCOMPARE(t.f.camera->Operations(),
                 (Log{"DownloadFactoryDefaultStateStd", "UploadFactoryDefaultStateStd"}));
        QCOMPARE(t.f.camera->Texts("DownloadFactoryDefaultStateStd"), Log{path.toStdString()});
        QCOMPARE(t.f.camera->Texts("UploadFactoryDefaultStateStd"), Log{path.toStdString()});
    }

    void everythingExportsFiveListsWithTheFactoryListLast() {
        SToolsFixture t;
        QVERIFY(t.exportLists(6));
        // Each preset list is first saved to a file on the camera and then downloaded. The factory
        // list already lies there and is only downloaded, which makes 1 + 4 x 2 + 1 = 10 calls.
        QCOMPARE(t.f.camera->Operations(),
                 (Log{"GetBoardType", "SaveBadPixelList", "DownloadFileStd", "SaveBadPixelList",
                      "DownloadFileStd", "SaveBadPixelList", "DownloadFileStd", "SaveBadPixelList",
                      "DownloadFileStd", "DownloadFileStd"}));
        QCOMPARE(t.f.camera->Texts("SaveBadPixelList"),
                 (Log{"/Temp/ps0.bpl", "/Temp/ps1.bpl", "/Temp/ps2.bpl", "/Temp/ps3.bpl"}));
        // The argument text of the last save begins with its preset, and only that first character
        // is compared.
        QCOMPARE(t.f.camera->Arguments("SaveBadPixelList").back().substr(0, 1),
                 Describe(static_cast<unsigned char>(3)));
        QCOMPARE(t.files(), ListFiles({"factory.bpl", "ps0.bpl", "ps1.bpl", "ps2.bpl", "ps3.bpl"}));
        QCOMPARE(Contents(t.file("bpl.txt")), Golden("bpl.txt"));
        QCOMPARE(Contents(t.file("ps0.bpl.txt")), Golden("ps0.bpl.txt"));
        QCOMPARE(Contents(t.file("ps1.bpl.txt")), Golden("ps1.bpl.txt"));
        QCOMPARE(Contents(t.file("factory.bpl.txt")), Golden("factory.bpl.txt"));
        // The list files as the camera served them.
        QCOMPARE(Contents(t.file("ps2.bpl")), t.f.camera->files["/Temp/ps2.bpl"]);
        QCOMPARE(Contents(t.file("factory.bpl")),
                 t.f.camera->files["/flashfs/system/factoryConfig/factory.bpl"]);
    }

    // Board 3 is the first with the Linux names and board 6 shows that they hold above it.
    void camerasFilesAreNamedByBoardType_data() {
        QTest::addColumn<int>("board");
        QTest::addColumn<bool>("boardReadable");
        QTest::addColumn<Log>("saved");
        QTest::addColumn<Log>("downloaded");
        QTest::newRow("board 2") << 2 << true << Log{"/Temp/ps1.bpl"}
                                 << Log{"/Temp/ps1.bpl", "/flashfs/system/factoryConfig/factory.bpl"};
        QTest::newRow("board 3") << 3 << true << Log{"/tmp/ps1.bpl"}
                                 << Log{"/tmp/ps1.bpl", "/VURK/var/factoryConfig/factory.bpl"};
        QTest::newRow("board 6") << 6 << true << Log{"/tmp/ps1.bpl"}
                                 << Log{"/tmp/ps1.bpl", "/VURK/var/factoryConfig/factory.bpl"};
        // When the board type cannot be read, the export goes on with the flashfs names instead of
        // failing.
        QTest::newRow("board unreadable")
            << 2 << false << Log{"/Temp/ps1.bpl"}
            << Log{"/Temp/ps1.bpl", "/flashfs/system/factoryConfig/factory.bpl"};
    }
    void camerasFilesAreNamedByBoardType() {
        QFETCH(int, board);
        QFETCH(bool, boardReadable);
        QFETCH(Log, saved);
        QFETCH(Log, downloaded);
        SToolsFixture t(board);
        if (!boardReadable)
            t.f.camera->failures = {"GetBoardType"};
        // Two exports into one folder with one log: the preset gives a save and a download, the
        // factory list a download only, so the rows expect one saved path and two downloaded ones.
        QVERIFY(t.exportLists(1));
        QVERIFY(t.exportLists(5));
        QCOMPARE(t.f.camera->Texts("SaveBadPixelList"), saved);
        QCOMPARE(t.f.camera->Texts("DownloadFileStd"), downloaded);
    }

    void factoryChoiceExportsTheFactoryListAlone() {
        SToolsFixture t;
        QVERIFY(t.exportLists(5));
        QCOMPARE(t.f.camera->Operations(), (Log{"GetBoardType", "DownloadFileStd"}));
        QCOMPARE(t.files(), ListFiles({"factory.bpl"}));
        const QByteArray combined = Golden("bpl.txt");
        // The factory section comes last in the golden, so the text from its heading to the end is
        // what an export of that list alone should write.
        QCOMPARE(Contents(t.file("bpl.txt")), combined.mid(combined.indexOf("**** Factory ****")));
    }

    void choicesOutsideTheTableExportNothing_data() {
        // 7 lies just past the last choice, 6, and -1 just below the first.
        QTest::addColumn<int>("index");
        QTest::newRow("7") << 7;
        QTest::newRow("-1") << -1;
    }
    void choicesOutsideTheTableExportNothing() {
        QFETCH(int, index);
        SToolsFixture t;
        QVERIFY(!t.exportLists(index));
        // The choice is checked before anything else happens: the board type is not asked for and
        // "bpl.txt" is not made.
        QCOMPARE(t.f.camera->Operations(), Log());
        QCOMPARE(t.files(), QStringList());
    }

    void picturesMarkTwoByTwoBlocksClippedAtTheEdges() {
        if (!HavePil())
            TYX_QSKIP_MISSING("python3-pil is not installed");
        SToolsFixture t;
        QVERIFY(t.exportLists(6));
        QCOMPARE(ReadPicture(t.file("ps0.bpl.png")), ExpectedPicture(kPs0));
        QCOMPARE(ReadPicture(t.file("ps1.bpl.png")), ExpectedPicture(kPs1));
        QCOMPARE(ReadPicture(t.file("ps3.bpl.png")), ExpectedPicture(kPs3));
        QCOMPARE(ReadPicture(t.file("factory.bpl.png")), ExpectedPicture(kFactory));
    }

    void failedSaveEndsTheExportWithEarlierListsComplete() {
        SToolsFixture t;
        // Presets 0 and 1 are exported, the save of preset 2 is refused, and neither its download
        // nor preset 3 nor the factory list follows.
        t.f.camera->failingSavePreset = 2;
        QVERIFY(!t.exportLists(6));
        QCOMPARE(t.f.camera->Texts("SaveBadPixelList"),
                 (Log{"/Temp/ps0.bpl", "/Temp/ps1.bpl", "/Temp/ps2.bpl"}));
        QCOMPARE(t.f.camera->Count("DownloadFileStd"), 2);
        QCOMPARE(t.files(), ListFiles({"ps0.bpl", "ps1.bpl"}));
        const QByteArray combined = Golden("bpl.txt");
        // The combined listing ends right before the heading of preset 2, so a heading is not
        // written until its list has been saved.
        QCOMPARE(Contents(t.file("bpl.txt")), combined.left(combined.indexOf("**** Preset 2")));
        QCOMPARE(Contents(t.file("ps0.bpl.txt")), Golden("ps0.bpl.txt"));
    }

    // A failed step ends the export; a damaged list writes no listing or picture of it.
    void failedStepsEndTheExport_data() {
        // What remains tells how far the export came: with a failed or missing download only
        // "bpl.txt" is there, while a list that arrives but cannot be used leaves its "ps0.bpl" as
        // well.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("files");
        QTest::newRow("download fails") << "download" << QStringList{"bpl.txt"};
        QTest::newRow("file missing on the camera") << "missing" << QStringList{"bpl.txt"};
        QTest::newRow("damaged list") << "damaged" << QStringList{"bpl.txt", "ps0.bpl"};
        QTest::newRow("truncated list") << "truncated" << QStringList{"bpl.txt", "ps0.bpl"};
        QTest::newRow("empty file") << "empty" << QStringList{"bpl.txt", "ps0.bpl"};
        QTest::newRow("sensor without pixels") << "no pixels" << QStringList{"bpl.txt", "ps0.bpl"};
    }
    void failedStepsEndTheExport() {
        QFETCH(QString, fault);
        QFETCH(QStringList, files);
        SToolsFixture t;
        // Refers to the entry inside the camera's file map, so changing it changes what is served.
        // The "missing" case erases that entry, after which the reference must not be used.
        QByteArray& served = t.f.camera->files["/Temp/ps0.bpl"];
        if (fault == "download")
            t.f.camera->failures = {"DownloadFileStd"};
        else if (fault == "missing")
            t.f.camera->files.erase("/Temp/ps0.bpl");
        else if (fault == "damaged")
            served.replace(0, 8, "NOTALIST");
        else if (fault == "truncated")
            served.chop(3);
        else if (fault == "empty")
            served.clear();
        else if (fault == "no pixels")
            t.f.camera->ServeList("/Temp/ps0.bpl", Make(SList{0, 0, {}}));
        // Choice 4 starts with preset 0, the only list that is spoiled. The single save counted
        // below shows that the intact lists after it are not tried.
        QVERIFY(!t.exportLists(4));
        QCOMPARE(t.files(), files);
        QCOMPARE(t.f.camera->Count("SaveBadPixelList"), 1);
        // Nothing of the failed list reaches the combined listing but, for a sensor without
        // pixels, its header.
        if (fault != "no pixels")
            QCOMPARE(Contents(t.file("bpl.txt")), QByteArray());
    }

    void uncreatableCombinedListingWritesNothing() {
        SToolsFixture t;
        const QString missing = t.folder.absoluteFilePath(QStringLiteral("absent"));
        t.model->setSelectedSaveBplIndex(6);
        QVERIFY(!t.model->saveBplForSelectedIndexAction(QUrl::fromLocalFile(missing)));
        // "bpl.txt" is opened before the first camera call, so a bad target folder costs the
        // camera nothing.
        QCOMPARE(t.f.camera->Operations(), Log());
        // The export does not create the folder it is given.
        QVERIFY(!QFile::exists(missing));
        // A folder in the way of "bpl.txt" the same.
        QVERIFY(t.folder.mkdir(QStringLiteral("bpl.txt")));
        QVERIFY(!t.exportLists(6));
        QCOMPARE(t.f.camera->Operations(), Log());
        QCOMPARE(t.files(), QStringList{QStringLiteral("bpl.txt")});
    }

    void uncreatableListingLeavesTheExportGoingOn() {
        SToolsFixture t;
        // A folder in the place of the listing makes it impossible to create, but unlike "bpl.txt"
        // it is not essential: the export still returns true and goes on.
        QVERIFY(t.folder.mkdir(QStringLiteral("ps0.bpl.txt")));
        QVERIFY(t.exportLists(4));
        QCOMPARE(Contents(t.file("ps1.bpl.txt")), Golden("ps1.bpl.txt"));
        // The picture of the very list whose listing failed is still drawn.
        QVERIFY(t.exists("ps0.bpl.png"));
        QVERIFY(t.exists("ps3.bpl.png"));
        const QByteArray combined = Golden("bpl.txt");
        // Choice 4 leaves out the factory list, so the golden is cut at its heading. The section
        // of preset 0 is still expected, since the combined listing does not depend on the
        // separate one.
        QCOMPARE(Contents(t.file("bpl.txt")), combined.left(combined.indexOf("**** Factory")));
    }

private:
    tyx::cam::test::CUiSandbox m_sandbox{"camuikdw-mfg-tools"};
};

QTEST_MAIN(TestKdwMfgTools)
#include "test_camuikdw_mfg_tools.moc"
