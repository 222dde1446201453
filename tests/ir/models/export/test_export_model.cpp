// The export dialog's model over a real root model and document: the modes and formats it
// offers, format and quality changes with their signals, the output location, the options kept
// per mode in the settings store, and the start and stop of an export.
#include "ExportModelFixture.h"

#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/export/ExportSettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QUrl>

#include <string>
#include <vector>

namespace {

using M = ExportModel;
using Formats = QList<M::EEXPORT_FORMAT>;
using Modes = QList<M::EEXPORT_MODE>;

// The empty subclass only gives the suite its name. The members the tests use without declaring
// them, root, fileDoc and live(), are inherited, and TEST_F builds a new object of the class for
// each test.
class ExportModelTest : public ExportModelFixture {};

TEST_F(ExportModelTest, OffersTheModesAndFormatsThatFitTheDocument) {
    // NONE leaves the model without a document, DETACHED attaches fileDoc and takes it away again,
    // LIVE attaches the document from live(), and FILE attaches fileDoc.
    enum EDoc { NONE, DETACHED, LIVE, FILE };
    struct SCase {
        const char* what;
        EDoc doc;
        DocumentModel::EUNIT unit;
        // Goes to the root model as setCanExportDataMovie before the model under test exists. It
        // decides the formats of a series and of a movie, not those of the current image.
        bool data;
        M::EEXPORT_MODE mode;
        Modes modes;
        Formats formats;
    };
    // The order counts as well as the content, since QList compares element by element and the
    // mode index is a position in this list.
    const Modes fileModes{M::MODE_CURRENT_IMAGE, M::MODE_MULTIPLE_IMAGES, M::MODE_MOVIE, M::MODE_QMT_PLAYER};
    // In counts the current image gets all ten image formats, even with the data capability off,
    // as the row "file in counts" shows.
    const Formats currentCounts{M::FORMAT_JPEG,
                                M::FORMAT_RADIOMETRIC_JPEG,
                                M::FORMAT_PNG,
                                M::FORMAT_PNG_DATA_COUNTS,
                                M::FORMAT_PNG_DATA_SCALED,
                                M::FORMAT_TIFF,
                                M::FORMAT_TIFF_DATA_COUNTS,
                                M::FORMAT_TIFF_DATA_SCALED,
                                M::FORMAT_TIFF_DATA,
                                M::FORMAT_CSV};
    // The same list without the two DATA_COUNTS entries, so eight formats. Radiance and
    // temperature documents get it, and so does a model whose document was taken away.
    const Formats currentValues{
        M::FORMAT_JPEG, M::FORMAT_RADIOMETRIC_JPEG, M::FORMAT_PNG,       M::FORMAT_PNG_DATA_SCALED,
        M::FORMAT_TIFF, M::FORMAT_TIFF_DATA_SCALED, M::FORMAT_TIFF_DATA, M::FORMAT_CSV};
    const Formats multipleCountsData = currentCounts;
    // Without the data capability a series loses the five DATA formats and CSV, which leaves four
    // of the ten.
    const Formats multipleNoData{M::FORMAT_JPEG, M::FORMAT_RADIOMETRIC_JPEG, M::FORMAT_PNG, M::FORMAT_TIFF};
    // AVI is missing here too: a movie gets it only together with the data formats.
    const Formats movieNoData{M::FORMAT_TIFF, M::FORMAT_MP4, M::FORMAT_WEBM};
    const Formats movieCountsData{M::FORMAT_TIFF,
                                  M::FORMAT_TIFF_DATA_COUNTS,
                                  M::FORMAT_TIFF_DATA_SCALED,
                                  M::FORMAT_TIFF_DATA,
                                  M::FORMAT_MP4,
                                  M::FORMAT_WEBM,
                                  M::FORMAT_AVI};
    // A unit other than counts removes just TIFF_DATA_COUNTS from the movie's seven formats.
    const Formats movieTemperatureData{M::FORMAT_TIFF,      M::FORMAT_TIFF_DATA_SCALED,
                                       M::FORMAT_TIFF_DATA, M::FORMAT_MP4,
                                       M::FORMAT_WEBM,      M::FORMAT_AVI};
    const auto C = DocumentModel::COUNTS, R = DocumentModel::RADIANCE_FACTORY,
               T = DocumentModel::TEMPERATURE_USER;
    // Taking the document away is not the same as never having had one. The detached row keeps the
    // current image mode and its formats, while the first row has both lists empty. The detached
    // row also sets counts on the document and still expects the list without count formats,
    // because the unit belongs to a document the model no longer has.
    const SCase cases[] = {
        {"no document", NONE, C, false, M::MODE_CURRENT_IMAGE, {}, {}},
        {"detached", DETACHED, C, false, M::MODE_CURRENT_IMAGE, {M::MODE_CURRENT_IMAGE}, currentValues},
        {"live in counts", LIVE, C, true, M::MODE_CURRENT_IMAGE, {M::MODE_CURRENT_IMAGE}, currentCounts},
        {"file in counts", FILE, C, false, M::MODE_CURRENT_IMAGE, fileModes, currentCounts},
        {"file in radiance", FILE, R, false, M::MODE_CURRENT_IMAGE, fileModes, currentValues},
        {"file in temperature", FILE, T, true, M::MODE_CURRENT_IMAGE, fileModes, currentValues},
        {"series without data", FILE, C, false, M::MODE_MULTIPLE_IMAGES, fileModes, multipleNoData},
        {"series with data", FILE, C, true, M::MODE_MULTIPLE_IMAGES, fileModes, multipleCountsData},
        {"movie without data", FILE, C, false, M::MODE_MOVIE, fileModes, movieNoData},
        {"movie with data", FILE, C, true, M::MODE_MOVIE, fileModes, movieCountsData},
        {"movie in temperature", FILE, T, true, M::MODE_MOVIE, fileModes, movieTemperatureData},
        {"package", FILE, C, true, M::MODE_QMT_PLAYER, fileModes, {M::FORMAT_QMT}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Set in each row because the rows share root and fileDoc; otherwise the capability or
        // unit of the row before would decide the lists.
        root->setCanExportDataMovie(c.data);
        DocumentModel* doc = c.doc == LIVE ? live() : fileDoc;
        doc->setUnit(c.unit);
        ExportModel model;
        if (c.doc != NONE)
            model.setDocumentModel(doc);
        // Follows a real attachment, so the row checks what the model drops and keeps when its
        // document goes.
        if (c.doc == DETACHED)
            model.setDocumentModel(nullptr);
        model.setExportMode(c.mode);
        EXPECT_EQ(model.exportMode(), c.mode);
        EXPECT_EQ(model.availableExportModes(), c.modes);
        EXPECT_EQ(model.availableExportFormats(), c.formats);
        // The strings shown to the user run parallel to the formats, so a format without a string
        // would show here as a difference in size.
        EXPECT_EQ(model.availableExportFormatStrings().size(), c.formats.size());
        // The chosen format must be one of those offered. A new model starts with radiometric
        // JPEG, which no movie offers, so the movie rows pass only if the mode change picks
        // another. An empty list has nothing to choose from and is exempt.
        EXPECT_TRUE(c.formats.isEmpty() || c.formats.contains(model.exportFormat()));
    }
}

TEST_F(ExportModelTest, TheDataCapabilityAddsTheDataFormatsAtOnce) {
    fileDoc->setUnit(DocumentModel::COUNTS);
    ExportModel model;
    model.setDocumentModel(fileDoc);
    model.setExportMode(M::MODE_MOVIE);
    // Fixes the starting point, without which the signal count below would prove little. The
    // parentheses around the braced list keep the macro from splitting it at its commas.
    ASSERT_EQ(model.availableExportFormats(), (Formats{M::FORMAT_TIFF, M::FORMAT_MP4, M::FORMAT_WEBM}));
    QSignalSpy formats(&model, &M::availableExportFormatsChanged);
    root->setCanExportDataMovie(true);
    // One signal for the whole list, although it grows from three formats to seven.
    EXPECT_EQ(formats.count(), 1);
    EXPECT_EQ(model.availableExportFormats(),
              (Formats{M::FORMAT_TIFF, M::FORMAT_TIFF_DATA_COUNTS, M::FORMAT_TIFF_DATA_SCALED,
                       M::FORMAT_TIFF_DATA, M::FORMAT_MP4, M::FORMAT_WEBM, M::FORMAT_AVI}));
    // The unit of the document recomputes them as well.
    fileDoc->setUnit(DocumentModel::TEMPERATURE_FACTORY);
    EXPECT_FALSE(model.availableExportFormats().contains(M::FORMAT_TIFF_DATA_COUNTS));
    // Once detached, the document's changes reach the model no more.
    model.setDocumentModel(nullptr);
    // Cleared after the detachment, so signals from the detachment itself are not counted.
    formats.clear();
    // Both calls reverse the current state, from true to false and from temperature to counts.
    // They are real changes that an attached model would have answered.
    root->setCanExportDataMovie(false);
    fileDoc->setUnit(DocumentModel::COUNTS);
    EXPECT_EQ(formats.count(), 0);
}

// The two groups hold different classifications, so the text read back tells which group was
// loaded last.
TEST_F(ExportModelTest, ALiveDocumentFallsBackToTheCurrentImageAndReloadsItsOptions) {
    {
        // The block ends the life of this store object before the model is created. The group in
        // front of the slash belongs to the mode, the rest is the option's key.
        QSettings store;
        store.setValue("exportCurrentImage/exportFormat", "Png");
        store.setValue("exportCurrentImage/classification", "current");
        store.setValue("exportMovie/classification", "movie");
    }
    ExportModel model;
    model.setDocumentModel(fileDoc);
    model.setExportMode(M::MODE_MOVIE);
    // Shows that the movie's options were really loaded, so that "current" further down can only
    // come from a second load.
    ASSERT_EQ(model.classification(), "movie");
    QSignalSpy mode(&model, &M::exportModeChanged);
    // A live document offers the current image alone, so the movie mode cannot stay. The fallback
    // has to load the new mode's group as a change by hand would, or the movie's options would be
    // shown under the current image.
    model.setDocumentModel(live());
    EXPECT_EQ(mode.count(), 1);
    EXPECT_EQ(model.exportMode(), M::MODE_CURRENT_IMAGE);
    EXPECT_EQ(model.availableExportModes(), Modes{M::MODE_CURRENT_IMAGE});
    EXPECT_EQ(model.classification(), "current");
    EXPECT_EQ(model.exportFormat(), M::FORMAT_PNG);
}

TEST_F(ExportModelTest, AFormatMissingFromTheListFallsBackToTheModesFavourite) {
    struct SCase {
        const char* what;
        M::EEXPORT_MODE mode;
        bool data;
        M::EEXPORT_FORMAT start;
        M::EEXPORT_FORMAT expected;
    };
    // CSV, JPEG and TIFF_DATA are all offered for a current image, so attaching the document keeps
    // them and the fallback comes from the mode change. In the first row CSV meets the list TIFF,
    // MP4, WebM and gives way to MP4, although TIFF stands first.
    const SCase cases[] = {
        {"movie: MP4", M::MODE_MOVIE, false, M::FORMAT_CSV, M::FORMAT_MP4},
        {"series: radiometric JPEG", M::MODE_MULTIPLE_IMAGES, false, M::FORMAT_CSV,
         M::FORMAT_RADIOMETRIC_JPEG},
        {"package: the first", M::MODE_QMT_PLAYER, false, M::FORMAT_JPEG, M::FORMAT_QMT},
        {"offered formats stay", M::MODE_MOVIE, true, M::FORMAT_TIFF_DATA, M::FORMAT_TIFF_DATA},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        root->setCanExportDataMovie(c.data);
        ExportModel model;
        // The setter takes a format without asking the list, which is still empty here. The check
        // against the list happens when the list or the mode changes.
        model.setExportFormat(c.start);
        model.setDocumentModel(fileDoc);
        // The mode's options are read from an empty group: the current ones stay.
        model.setExportMode(c.mode);
        EXPECT_EQ(model.exportFormat(), c.expected);
    }
    // Without MP4 a movie takes WebM: only reachable through the list itself.
    ExportModel model;
    model.setExportFormat(M::FORMAT_CSV);
    // The model has no document, so the list can be set by hand. CSV is not in it, and the current
    // image has no favourite among these two.
    model.setAvailableExportFormats({M::FORMAT_TIFF, M::FORMAT_WEBM});
    EXPECT_EQ(model.exportFormat(), M::FORMAT_TIFF); // current image mode: the first
    // Puts the format outside the list again, so that the next list has something to replace.
    model.setExportFormat(M::FORMAT_CSV);
    model.setExportMode(M::MODE_MOVIE);
    model.setAvailableExportFormats({M::FORMAT_TIFF, M::FORMAT_WEBM, M::FORMAT_AVI});
    EXPECT_EQ(model.exportFormat(), M::FORMAT_WEBM);
}

// A typed extension stays as long as it matches the new format's default when case is ignored:
// ".PNG" fits both PNG formats. Otherwise it is dropped and the new format's default shows.
TEST_F(ExportModelTest, AFormatChangeKeepsOrClearsTheTypedExtension) {
    struct SCase {
        M::EEXPORT_FORMAT to;
        QString extension;
        // Compared as a sequence, so the order of the signals is checked too: the extension and
        // path come before the format and its index.
        std::vector<std::string> emitted;
    };
    // The step to JPEG also reports the quality, because PNG reads 1 and JPEG 75. TIFF reads 1
    // like PNG and so brings no quality signal. Setting the format already chosen emits nothing.
    const SCase cases[] = {
        {M::FORMAT_PNG_DATA_SCALED, ".PNG", {"exportFormatChanged", "exportFormatIndexChanged"}},
        {M::FORMAT_TIFF,
         ".tif",
         {"outputExtensionChanged", "outputPathChanged", "exportFormatChanged", "exportFormatIndexChanged"}},
        {M::FORMAT_JPEG,
         ".jpg",
         {"outputExtensionChanged", "outputPathChanged", "exportQualityChanged", "exportFormatChanged",
          "exportFormatIndexChanged"}},
        {M::FORMAT_PNG, ".PNG", {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.extension.toStdString());
        ExportModel model;
        // The format goes first, since a format change could clear an extension typed before it.
        // The log starts after both calls and holds only the signals of the change under test.
        model.setExportFormat(M::FORMAT_PNG);
        model.setOutputExtension(".PNG");
        SignalLog log(model);
        model.setExportFormat(c.to);
        EXPECT_EQ(model.outputExtension(), c.extension);
        EXPECT_EQ(log.names, c.emitted);
    }
}

// The model keeps a value per kind of format, and exportQuality() reads and writes the one of the
// current format. Formats without a quality read 1 and ignore a write.
TEST_F(ExportModelTest, EachFormatHasItsQuality) {
    struct SCase {
        M::EEXPORT_FORMAT format;
        float initial;
        // Equal to the initial value where the format has no quality to set; the signal count
        // below is derived from that.
        float afterWrite;
    };
    const SCase cases[] = {
        {M::FORMAT_JPEG, 75.0f, 33.0f},      {M::FORMAT_RADIOMETRIC_JPEG, 75.0f, 33.0f},
        {M::FORMAT_MP4, 50.0f, 33.0f},       {M::FORMAT_WEBM, 84.0f, 33.0f},
        {M::FORMAT_TIFF, 1.0f, 1.0f},        {M::FORMAT_PNG_DATA_COUNTS, 1.0f, 1.0f},
        {M::FORMAT_QMT, 1.0f, 1.0f},         {M::FORMAT_AVI, 1.0f, 1.0f},
        {M::EEXPORT_FORMAT(99), 1.0f, 1.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(int(c.format));
        ExportModel model;
        model.setExportFormat(c.format);
        EXPECT_EQ(model.exportQuality(), c.initial);
        // Created after the format is set, because a format change can emit this signal as well.
        QSignalSpy quality(&model, &M::exportQualityChanged);
        model.setExportQuality(33.0f);
        EXPECT_EQ(model.exportQuality(), c.afterWrite);
        // From 75 to 33 is one change; a refused write leaves 1 at 1 and must stay silent.
        EXPECT_EQ(quality.count(), c.initial == c.afterWrite ? 0 : 1);
        EXPECT_EQ(model.settingsForExport().exportQuality, c.afterWrite);
    }
    // Both JPEG formats share one quality; a movie keeps its own.
    ExportModel model;
    model.setExportFormat(M::FORMAT_JPEG);
    model.setExportQuality(20.0f);
    QSignalSpy quality(&model, &M::exportQualityChanged);
    // The value read stays 20 because both formats use the same one, so no signal is due.
    model.setExportFormat(M::FORMAT_RADIOMETRIC_JPEG);
    EXPECT_EQ(quality.count(), 0);
    // MP4 reads its untouched 50 rather than the 20 written for JPEG, so the value shown changes
    // and is reported once.
    model.setExportFormat(M::FORMAT_MP4);
    EXPECT_EQ(quality.count(), 1);
    EXPECT_EQ(model.exportQuality(), 50.0f);
}

TEST_F(ExportModelTest, IndexesOutsideTheListsAreIgnored) {
    ExportModel model;
    model.setDocumentModel(fileDoc);
    SignalLog log(model);
    // A file document offers four modes with the indexes 0 to 3, so 4 is the first position past
    // the end.
    for (int index : {-1, 4, 100})
        model.setExportModeIndex(index);
    for (int index : {-1, int(model.availableExportFormats().size()), 1000})
        model.setExportFormatIndex(index);
    // Writing back the current index is no change either and must leave the log empty.
    model.setExportModeIndex(model.exportModeIndex());
    model.setExportFormatIndex(model.exportFormatIndex());
    EXPECT_EQ(log.names, std::vector<std::string>{});
    model.setExportModeIndex(2);
    EXPECT_EQ(model.exportMode(), M::MODE_MOVIE);
    // One change of the mode gives the index signal twice, and the count holds the model to
    // exactly that.
    EXPECT_EQ(log.count("exportModeIndexChanged"), 2);
    log.names.clear();
    // Position 0 is TIFF in the movie's list, while the mode change has put the format on MP4, so
    // this is a real change.
    model.setExportFormatIndex(0);
    EXPECT_EQ(model.exportFormat(), model.availableExportFormats()[0]);
    EXPECT_EQ(log.count("exportFormatIndexChanged"), 2);
}

TEST_F(ExportModelTest, SetOutputPathSplitsDirectoryNameAndExtension) {
    struct SCase {
        QString path;
        QString dir;
        QString name;
        QString extension; // as stored: empty gives the format's default
    };
    // The last dot divides name and extension, so "run.v2.png" keeps "run.v2" as its name. A path
    // without a separator goes wholly to the directory. Double separators and ".." are resolved
    // before the split. A single trailing dot counts as an extension of its own, and a name that
    // begins with its only dot is all extension.
    const SCase cases[] = {
        {"/data/run.v2.png", "/data", "run.v2", ".png"}, {"archive", "archive", "", ""},
        {"/data/sub/../run", "/data", "run", ""},        {"/data//run.", "/data", "run", "."},
        {"/data/.hidden", "/data", "", ".hidden"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ExportModel model;
        // TIFF is chosen because its default ".tif" occurs in none of the paths, so a default
        // cannot be mistaken for an extension taken from the path.
        model.setExportFormat(M::FORMAT_TIFF);
        model.setOutputPath(c.path);
        EXPECT_EQ(model.outputDir(), QDir::toNativeSeparators(c.dir));
        EXPECT_EQ(model.outputName(), c.name);
        EXPECT_EQ(model.outputExtension(), c.extension.isEmpty() ? QString(".tif") : c.extension);
    }
}

TEST_F(ExportModelTest, OutputSignalsNameWhatChanged) {
    ExportModel model;
    model.setOutputPath("/data/run.png");
    SignalLog log(model);
    model.setOutputPath("/data/run.png");
    EXPECT_EQ(log.names, std::vector<std::string>{});
    // Only the directory differs, so name and extension stay silent while the whole path, built
    // from all three, reports its change.
    model.setOutputPath("/other/run.png");
    EXPECT_EQ(log.names, (std::vector<std::string>{"outputDirChanged", "outputPathChanged"}));
    log.names.clear();
    // Two parts change in one call, yet the path is reported once, after both.
    model.setOutputPath("/other/walk.csv");
    EXPECT_EQ(log.names,
              (std::vector<std::string>{"outputNameChanged", "outputExtensionChanged", "outputPathChanged"}));
    log.names.clear();
    // The same directory, given as a path and as a URI, is recognised as unchanged in both forms.
    model.setOutputDir("/other");
    model.setOutputDirUri(QUrl::fromLocalFile("/other").toString());
    EXPECT_EQ(log.names, std::vector<std::string>{});
}

TEST_F(ExportModelTest, PathAndUriFormsMeet) {
    ExportModel model;
    model.setExportFormat(M::FORMAT_JPEG);
    // The space shows that the URI forms below keep it as it is and do not write it as %20.
    model.setOutputDir(QDir::toNativeSeparators("/data/a b"));
    model.setOutputName("run");
    EXPECT_EQ(model.outputPath(), QDir::toNativeSeparators("/data/a b/run.jpg"));
    EXPECT_EQ(model.outputUri(), "file:///data/a b/run.jpg");
    EXPECT_EQ(model.outputDirUri(), "file:///data/a b");
    // Replaces directory, name and extension together; the ".tif" of the URI wins over the ".jpg"
    // that the format would give.
    model.setOutputUri("file:///srv/out/frame.tif");
    EXPECT_EQ(model.outputDir(), QDir::toNativeSeparators("/srv/out"));
    EXPECT_EQ(model.outputName(), "frame");
    EXPECT_EQ(model.outputExtension(), ".tif");
    // Replaces the directory alone, so "frame" and ".tif" from the call before remain.
    model.setOutputDirUri("file:///srv/other");
    EXPECT_EQ(model.outputPath(), QDir::toNativeSeparators("/srv/other/frame.tif"));
}

// A series writes numbered files, so the check looks for the name followed by an underscore and a
// number, such as run_0.png. The other modes' plain name says nothing about a series, and the
// reverse holds for the current image.
TEST_F(ExportModelTest, TheOverwriteCheckLooksForTheFilesOfTheMode) {
    struct SCase {
        const char* what;
        M::EEXPORT_MODE mode;
        std::vector<const char*> files;
        bool exists;
    };
    const SCase cases[] = {
        {"series, a numbered file", M::MODE_MULTIPLE_IMAGES, {"run_0.png"}, true},
        {"series, the plain name only", M::MODE_MULTIPLE_IMAGES, {"run.png"}, false},
        {"series, another extension", M::MODE_MULTIPLE_IMAGES, {"run_0.jpg"}, false},
        {"series, a hidden file", M::MODE_MULTIPLE_IMAGES, {".run_0.png"}, false},
        {"image, the plain name", M::MODE_CURRENT_IMAGE, {"run.png"}, true},
        {"image, a numbered file only", M::MODE_CURRENT_IMAGE, {"run_0.png"}, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case, so files made for one row cannot answer for the next.
        tyx::test::CTempDir dir("tyxir-export-overwrite");
        for (const char* name : c.files)
            QFile(QString::fromStdString(dir.file(name))).open(QIODevice::WriteOnly);
        ExportModel model;
        model.setDocumentModel(fileDoc);
        // The mode comes before the format and the output, because a mode change loads that mode's
        // options and may replace the format.
        model.setExportMode(c.mode);
        model.setExportFormat(M::FORMAT_PNG);
        model.setOutputDir(QString::fromStdString(dir.path()));
        model.setOutputName("run");
        EXPECT_EQ(model.checkIfOutputExists(), c.exists);
    }
    // A directory of the series' name is no file.
    tyx::test::CTempDir dir("tyxir-export-overwrite");
    // The name fits the series exactly, so only the check that the entry is a file can reject it.
    QDir(QString::fromStdString(dir.path())).mkdir("run_0.png");
    ExportModel model;
    model.setDocumentModel(fileDoc);
    model.setExportMode(M::MODE_MULTIPLE_IMAGES);
    model.setExportFormat(M::FORMAT_PNG);
    model.setOutputDir(QString::fromStdString(dir.path()));
    model.setOutputName("run");
    EXPECT_FALSE(model.checkIfOutputExists());
}

} // namespace
