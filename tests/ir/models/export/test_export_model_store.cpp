// The export model's options in the settings store, one group per mode, and the start and stop
// of an export on the document's worker.
#include "ExportModelFixture.h"

#include "tyxir/export/ExportSettings.h"
#include "tyxir/imageview/RoiImageView.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QVariant>

#include <functional>
#include <limits>

namespace {

using M = ExportModel;

// Gives the store tests a suite name of their own over the shared fixture, from which scratch,
// root, fileDoc and WaitFor are inherited.
class ExportModelStore : public ExportModelFixture {};

// The groups of the export's options in the store (the root model keeps groups of its own).
QStringList ExportGroups() {
    // childGroups() lists only groups that hold keys, so an empty result means that no export
    // option was written. The pattern is anchored at the start of the name.
    return QSettings().childGroups().filter(QRegularExpression("^export"));
}

// One key of the store: the value the test writes through the model, and the model's reading.
struct SKey {
    // The key alone, without a group; the tests put the group of the mode in front.
    const char* key;
    std::function<void(M&)> set;
    // Returns a QVariant so that one loop can compare flags, numbers, texts and enumerations
    // alike.
    std::function<QVariant(const M&)> get;
    // Enumerations are stored by name, such as "WebM", not by number, so this can differ from what
    // get returns.
    QVariant stored; // what the store holds afterwards
};

// Each value differs from what a new model shows, as the test demands: the ROI drawing flags start
// as true and are therefore written as false. The directory is captured by value because the
// functions outlive this call.
std::vector<SKey> Keys(const QString& dir) {
    return {
        {"exportFormat", [](M& m) { m.setExportFormat(M::FORMAT_WEBM); },
         [](const M& m) { return QVariant(int(m.exportFormat())); }, "WebM"},
        {"originalSize", [](M& m) { m.setOriginalSize(true); },
         [](const M& m) { return QVariant(m.originalSize()); }, true},
        {"includeRois", [](M& m) { m.setIncludeRois(true); },
         [](const M& m) { return QVariant(m.includeRois()); }, true},
        {"includeColorBar", [](M& m) { m.setIncludeColorBar(true); },
         [](const M& m) { return QVariant(m.includeColorBar()); }, true},
        {"colorBarLocation", [](M& m) { m.setColorBarLocation(M::COLORBAR_APPEND); },
         [](const M& m) { return QVariant(int(m.colorBarLocation())); }, "Append"},
        {"includeClassification", [](M& m) { m.setIncludeClassification(true); },
         [](const M& m) { return QVariant(m.includeClassification()); }, true},
        {"classification", [](M& m) { m.setClassification("RESTRICTED"); },
         [](const M& m) { return QVariant(m.classification()); }, "RESTRICTED"},
        {"includeTimestamp", [](M& m) { m.setIncludeTimestamp(true); },
         [](const M& m) { return QVariant(m.includeTimestamp()); }, true},
        {"timestampLocation", [](M& m) { m.setTimestampLocation(M::TIMESTAMP_MERGE_WITH_CLASSIFICATION); },
         [](const M& m) { return QVariant(int(m.timestampLocation())); }, "MergeWithClassification"},
        {"exportRoiBitmasks", [](M& m) { m.setExportRoiBitmasks(true); },
         [](const M& m) { return QVariant(m.exportRoiBitmasks()); }, true},
        {"exportStats", [](M& m) { m.setExportStats(true); },
         [](const M& m) { return QVariant(m.exportStats()); }, true},
        {"includeHeader", [](M& m) { m.setIncludeHeader(true); },
         [](const M& m) { return QVariant(m.includeHeader()); }, true},
        {"exportFrameRate", [](M& m) { m.setExportFrameRate(12.5f); },
         [](const M& m) { return QVariant(m.exportFrameRate()); }, 12.5f},
        {"exportQuality", [](M& m) { m.setExportQuality(61.0f); },
         [](const M& m) { return QVariant(m.exportQuality()); }, 61.0f},
        {"twoPass", [](M& m) { m.setTwoPass(true); }, [](const M& m) { return QVariant(m.twoPass()); }, true},
        {"outputDir", [dir](M& m) { m.setOutputDir(dir); },
         [](const M& m) { return QVariant(m.outputDir()); }, QDir::toNativeSeparators(dir)},
        {"showRoiNames", [](M& m) { m.setShowRoiNames(false); },
         [](const M& m) { return QVariant(m.showRoiNames()); }, false},
        {"showRoiMinMaxMarkers", [](M& m) { m.setShowRoiMinMaxMarkers(false); },
         [](const M& m) { return QVariant(m.showRoiMinMaxMarkers()); }, false},
        {"showRoiOnImageStats", [](M& m) { m.setShowRoiOnImageStats(false); },
         [](const M& m) { return QVariant(m.showRoiOnImageStats()); }, false},
        {"restrictToBounds", [](M& m) { m.setRestrictToBounds(true); },
         [](const M& m) { return QVariant(m.restrictToBounds()); }, true},
        {"scaleFactor", [](M& m) { m.setScaleFactor(0.25f); },
         [](const M& m) { return QVariant(m.scaleFactor()); }, 0.25f},
    };
}

// One model writes and saves a single option, and a second one must find it through the store
// alone. The option has to lie in the movie's group and must not show before that mode is chosen.
TEST_F(ExportModelStore, EveryKeyRoundTripsInItsModesGroup) {
    const QString dir = QString::fromStdString(scratch.file("out"));
    for (const SKey& key : Keys(dir)) {
        SCOPED_TRACE(key.key);
        // Without this the options saved in the round before would be loaded again, and a value
        // could come from the wrong round.
        QSettings().clear();
        QVariant written;
        {
            // The writing model lives only in this block, so the second model cannot share any
            // state with it apart from the store.
            M model;
            model.setDocumentModel(fileDoc);
            // Comes before the option is set, since the current mode decides the group that is
            // saved. It also decides the format: a quality set here belongs to the movie's format,
            // not to the JPEG the model starts with.
            model.setExportMode(M::MODE_MOVIE);
            key.set(model);
            written = key.get(model);
            model.saveSettings();
        }
        QSettings store;
        // Compared as text because a store may give back a flag or number as a string; 12.5 and
        // "12.5" then agree.
        EXPECT_EQ(store.value(QString("exportMovie/") + key.key).toString(), key.stored.toString());
        EXPECT_FALSE(store.contains(QString("exportCurrentImage/") + key.key));
        M model;
        model.setDocumentModel(fileDoc);
        // The second model still shows the current image, whose group has no such key. The
        // difference proves that the equal value below was read from the movie's group.
        EXPECT_NE(key.get(model), written);
        model.setExportMode(M::MODE_MOVIE);
        EXPECT_EQ(key.get(model), written);
    }
}

// Comparing the complete list of groups also shows that leaving the current image for another mode
// writes nothing under the mode that was left.
TEST_F(ExportModelStore, TheGroupsOfTheModes) {
    const std::pair<M::EEXPORT_MODE, const char*> groups[] = {
        {M::MODE_CURRENT_IMAGE, "exportCurrentImage"},
        {M::MODE_MULTIPLE_IMAGES, "exportMultipleImages"},
        {M::MODE_MOVIE, "exportMovie"},
        {M::MODE_QMT_PLAYER, "exportQmtPlayer"},
    };
    for (const auto& [mode, group] : groups) {
        SCOPED_TRACE(group);
        QSettings().clear();
        M model;
        model.setDocumentModel(fileDoc);
        model.setExportMode(mode);
        model.saveSettings();
        EXPECT_EQ(ExportGroups(), QStringList{group});
    }
    // A mode outside the enumeration reads and writes nothing.
    QSettings().clear();
    M model;
    // The cast gives a value with no group of its own, so neither saving nor loading may create
    // one.
    model.setExportMode(M::EEXPORT_MODE(7));
    model.saveSettings();
    model.loadSettings();
    EXPECT_TRUE(ExportGroups().isEmpty());
}

// The store is empty for the new mode, and a missing key leaves the option as it is. The user's
// last choices therefore carry over and do not jump back to the defaults.
TEST_F(ExportModelStore, AModeOpenedForTheFirstTimeInheritsTheOptionsShownBefore) {
    M model;
    model.setDocumentModel(fileDoc);
    model.setClassification("shown before");
    model.setExportFrameRate(7.0f);
    model.setIncludeColorBar(true);
    // Index 1 is the series in a file document's list, so the mode changes as it would through the
    // dialog's selection.
    model.setExportModeIndex(1);
    EXPECT_EQ(model.exportMode(), M::MODE_MULTIPLE_IMAGES);
    EXPECT_EQ(model.classification(), "shown before");
    EXPECT_EQ(model.exportFrameRate(), 7.0f);
    EXPECT_TRUE(model.includeColorBar());
}

// The one exception to keeping the current value when a key is missing: the package mode then
// turns ROIs on. A stored value wins, so a user who switched them off finds them off again.
TEST_F(ExportModelStore, TheFirstPackageExportIncludesRois) {
    struct SCase {
        const char* what;
        // An invalid QVariant cannot be confused with a stored false, which is the difference this
        // test depends on.
        QVariant stored; // invalid: no value in the store
        bool expected;
    };
    const SCase cases[] = {
        {"no value", QVariant(), true},
        {"stored off", false, false},
        {"stored on", true, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        QSettings().clear();
        if (c.stored.isValid())
            QSettings().setValue("exportQmtPlayer/includeRois", c.stored);
        M model;
        model.setDocumentModel(fileDoc);
        // The option must start as off, or the signal count below would not tell a change from a
        // repetition.
        ASSERT_FALSE(model.includeRois());
        QSignalSpy rois(&model, &M::includeRoisChanged);
        model.setExportMode(M::MODE_QMT_PLAYER);
        EXPECT_EQ(model.includeRois(), c.expected);
        // From off to on is one signal; a stored off changes nothing and stays silent.
        EXPECT_EQ(rois.count(), c.expected ? 1 : 0);
    }
    // Other modes keep the current value.
    QSettings().clear();
    M model;
    model.setDocumentModel(fileDoc);
    model.setExportMode(M::MODE_MOVIE);
    EXPECT_FALSE(model.includeRois());
}

// The names are compared exactly, including case: "png" is as foreign as "Bogus", although "Png"
// is a valid format. A foreign text gives the fixed fallback of its option.
TEST_F(ExportModelStore, ForeignValuesFallBackThroughTheParseFunctions) {
    struct SCase {
        const char* key;
        const char* text;
        std::function<QVariant(const M&)> get;
        QVariant expected;
    };
    const SCase cases[] = {
        {"exportFormat", "png", [](const M& m) { return QVariant(int(m.exportFormat())); },
         int(M::FORMAT_RADIOMETRIC_JPEG)},
        {"exportFormat", "Bogus", [](const M& m) { return QVariant(int(m.exportFormat())); },
         int(M::FORMAT_RADIOMETRIC_JPEG)},
        {"colorBarLocation", "append", [](const M& m) { return QVariant(int(m.colorBarLocation())); },
         int(M::COLORBAR_OVERLAY)},
        {"colorBarLocation", "Unk", [](const M& m) { return QVariant(int(m.colorBarLocation())); },
         int(M::COLORBAR_OVERLAY)},
        {"timestampLocation", "Sideways", [](const M& m) { return QVariant(int(m.timestampLocation())); },
         int(M::TIMESTAMP_OVERLAY)},
    };
    for (const SCase& c : cases) {
        // Key and text together, because the same key occurs in more than one row.
        SCOPED_TRACE(std::string(c.key) + "=" + c.text);
        QSettings().clear();
        {
            // A stored value that differs, so the fallback shows as a change.
            M model;
            // Without a document the model is in the current image mode, so these values land in
            // the group that is altered below.
            model.setExportFormat(M::FORMAT_TIFF);
            model.setColorBarLocation(M::COLORBAR_APPEND);
            model.setTimestampLocation(M::TIMESTAMP_APPEND);
            model.saveSettings();
        }
        // Overwrites just the key under test; the group's other keys keep what was saved above.
        QSettings().setValue(QString("exportCurrentImage/") + c.key, c.text);
        M model;
        EXPECT_EQ(c.get(model), c.expected);
    }
}

// The warnings the model gives while it lives.
class CWarnings {
public:
    // The list is shared by all objects of the class, so it is emptied before the handler is
    // installed. Warnings of an earlier case cannot be counted again.
    CWarnings() {
        Lines().clear();
        m_previous = qInstallMessageHandler(&Collect);
    }
    // Puts the earlier handler back at the end of the scope, so messages of later tests take their
    // usual way.
    ~CWarnings() { qInstallMessageHandler(m_previous); }
    // Qt's handler is a plain function pointer and cannot carry an object, so the texts are kept
    // in static storage that Collect can reach.
    static QStringList& Lines() {
        static QStringList lines;
        return lines;
    }

private:
    // Messages of other types are dropped while the handler is installed, so they reach neither
    // the list nor the output.
    static void Collect(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtWarningMsg)
            Lines().append(text);
    }
    // What qInstallMessageHandler returned on installation, kept for the destructor.
    QtMessageHandler m_previous = nullptr;
};

// A rate can arrive through the setter or from the store, and both ways must refuse the same
// values with the same message. At 1000000 frames per second a frame lasts one microsecond; at
// 2000000 it would last half of one.
TEST_F(ExportModelStore, FrameRatesWithoutAWholeFramePeriodAreRefusedWithAMessage) {
    struct SCase {
        const char* what;
        // The type picks the way in: a float goes to the setter, a text goes to the store and is
        // loaded.
        QVariant value; // set through the setter (a float) or stored (text)
        // The rate as the message prints it, so 2000000 appears as "2e+06".
        const char* message;
    };
    const QString refused = "Export: the frame rate %1 is refused; a movie's rate lies above 0 and at most "
                            "1000000 frames per second.";
    const SCase cases[] = {
        {"zero", 0.0f, "0"},
        {"negative", -1.0f, "-1"},
        {"NaN", std::numeric_limits<float>::quiet_NaN(), "nan"},
        {"infinite", std::numeric_limits<float>::infinity(), "inf"},
        {"too fast", 2000000.0f, "2e+06"},
        {"stored zero", "0", "0"},
        {"stored NaN", "nan", "nan"},
        {"stored infinity", "inf", "inf"},
        {"stored negative", "-1", "-1"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        QSettings().clear();
        M model;
        model.setDocumentModel(fileDoc);
        model.setExportMode(M::MODE_MOVIE);
        // A valid rate other than the refused ones, so that a refusal can be seen to keep it.
        model.setExportFrameRate(12.5f);
        QSignalSpy changed(&model, &M::exportFrameRateChanged);
        // Starts collecting after the valid setup, so the list holds only what the refusal itself
        // reports.
        CWarnings warnings;
        if (c.value.typeId() == QMetaType::Float) {
            model.setExportFrameRate(c.value.toFloat());
        } else {
            // The key lies in the movie's group because loadSettings() reads the group of the
            // current mode.
            QSettings().setValue("exportMovie/exportFrameRate", c.value);
            model.loadSettings();
        }
        EXPECT_EQ(model.exportFrameRate(), 12.5f);
        // The refused rate must not reach the worker's copy either, even if the model still shows
        // the old one.
        EXPECT_EQ(model.settingsForExport().exportFrameRate, 12.5f);
        EXPECT_EQ(changed.count(), 0);
        // Comparing the whole list demands exactly one warning. The texts "nan" and "inf" do parse
        // as numbers, so they get the message about the range and not the one about a text that is
        // no number.
        EXPECT_EQ(CWarnings::Lines(), QStringList{refused.arg(c.message)});
    }
    // A stored rate that is not a number at all keeps the rate shown.
    QSettings().clear();
    M model;
    model.setDocumentModel(fileDoc);
    model.setExportMode(M::MODE_MOVIE);
    model.setExportFrameRate(12.5f);
    CWarnings warnings;
    // This text cannot be read as a number, so the message quotes it and names the rate that
    // stays.
    QSettings().setValue("exportMovie/exportFrameRate", "fast");
    model.loadSettings();
    EXPECT_EQ(model.exportFrameRate(), 12.5f);
    EXPECT_EQ(CWarnings::Lines(),
              QStringList{"Export: the stored frame rate \"fast\" is not a number; the rate stays 12.5."});
    // The fastest rate and a slow one are taken.
    for (float rate : {1000000.0f, 0.5f}) {
        // The upper limit itself belongs to the range, and rates below one frame per second are
        // valid too.
        model.setExportFrameRate(rate);
        EXPECT_EQ(model.exportFrameRate(), rate);
    }
}

// With no view there is no shown size to export at, so the copy asks for the original size
// whatever the model says. The ROI flags still come from the model.
TEST_F(ExportModelStore, TheCopyForTheWorkerWithoutAView) {
    M model;
    model.setExportFormat(M::FORMAT_MP4);
    // Follows the format, because the quality is written to the format that is current at that
    // moment.
    model.setExportQuality(42.0f);
    model.setOriginalSize(false);
    model.setIncludeRois(true);
    model.setShowRoiNames(false);
    model.setShowRoiMinMaxMarkers(true);
    model.setShowRoiOnImageStats(false);
    const ExportSettings copy = model.settingsForExport();
    EXPECT_TRUE(copy.originalSize);
    // The original size is forced in the copy only; the user's choice in the model stays as it
    // was.
    EXPECT_FALSE(model.originalSize());
    EXPECT_EQ(copy.exportQuality, 42.0f);
    EXPECT_EQ(copy.exportFormat, M::FORMAT_MP4);
    EXPECT_TRUE(copy.drawRoiSettings.showRois);
    EXPECT_FALSE(copy.drawRoiSettings.drawRoiNames);
    EXPECT_TRUE(copy.drawRoiSettings.drawMinMaxMarkers);
    EXPECT_FALSE(copy.drawRoiSettings.drawOnImageStat);
}

// The view supplies the layout, such as rectangle, aspect ratio and text size, while the model
// decides what is drawn of the ROIs.
TEST_F(ExportModelStore, TheCopyForTheWorkerTakesTheViewsDrawing) {
    RoiImageView view;
    view.setSize(QSizeF(320, 240));
    // Values set on purpose, so that their appearance in the copy shows that they came from this
    // view.
    view.setProperty("preserveAspectRatio", false);
    view.setProperty("textPixelSize", 23);
    // The view's own ROI flags give way to the model's.
    view.setProperty("showRois", true);
    view.setProperty("drawRoiNames", true);
    M model;
    // The model is given a pointer to a view on the stack. The view is declared first and so
    // outlives the model.
    model.setRoiImageView(&view);
    model.setOriginalSize(false);
    model.setIncludeRois(false);
    model.setShowRoiNames(false);
    const DrawRoiSettings shown = view.drawRoiSettings();
    // setProperty with an unknown name merely adds a dynamic property, so this makes sure that the
    // values really reached the view's drawing settings.
    ASSERT_FALSE(shown.preserveAspectRatio);
    ASSERT_EQ(shown.textPixelSize, 23u);
    const ExportSettings copy = model.settingsForExport();
    // With a view present the model's choice counts and is not forced to the original size.
    EXPECT_FALSE(copy.originalSize);
    EXPECT_EQ(copy.drawRoiSettings.rect, shown.rect);
    EXPECT_FALSE(copy.drawRoiSettings.preserveAspectRatio);
    EXPECT_EQ(copy.drawRoiSettings.textPixelSize, 23u);
    // The view has this flag on and the model has it off, so the result shows that the model's
    // flag wins.
    EXPECT_FALSE(copy.drawRoiSettings.showRois);
    EXPECT_FALSE(copy.drawRoiSettings.drawRoiNames);
    EXPECT_TRUE(copy.drawRoiSettings.drawMinMaxMarkers);
    // A view that goes away leaves the model without one.
    QSignalSpy gone(&model, &M::roiImageViewChanged);
    {
        // Destroyed at the end of the block while the model still refers to it; the model must
        // then hold null and not a dangling pointer.
        RoiImageView other;
        model.setRoiImageView(&other);
    }
    EXPECT_EQ(model.roiImageView(), nullptr);
    // The model's own option is still false, so without a view the copy falls back to the original
    // size again.
    EXPECT_TRUE(model.settingsForExport().originalSize);
}

TEST_F(ExportModelStore, ANewModelDrawsRoiNamesMarkersAndStatistics) {
    M model;
    EXPECT_TRUE(model.showRoiNames());
    EXPECT_TRUE(model.showRoiMinMaxMarkers());
    EXPECT_TRUE(model.showRoiOnImageStats());
    EXPECT_EQ(model.exportFormat(), M::FORMAT_RADIOMETRIC_JPEG);
    EXPECT_EQ(model.exportMode(), M::MODE_CURRENT_IMAGE);
    EXPECT_TRUE(model.availableExportModes().isEmpty());
    EXPECT_TRUE(model.availableExportFormats().isEmpty());
    // The mode is the current image, but without a document the list of modes is empty, so the
    // mode has no position in it.
    EXPECT_EQ(model.exportModeIndex(), -1);
}

TEST_F(ExportModelStore, StartWithoutADocumentDoesNothing) {
    M model;
    // Gives the model an option worth saving, so the empty store afterwards shows that start()
    // left before saving.
    model.setClassification("not saved");
    model.start();
    model.stop();
    EXPECT_TRUE(ExportGroups().isEmpty());
}

TEST_F(ExportModelStore, StartSavesTheOptionsAndExportsOnTheWorker) {
    M model;
    model.setDocumentModel(fileDoc);
    model.setExportFormat(M::FORMAT_PNG);
    model.setOutputDir(QString::fromStdString(scratch.path()));
    model.setOutputName("frame");
    // Created before the start, so the worker's signal cannot arrive unnoticed.
    QSignalSpy done(fileDoc->worker(), &DocumentModelWorker::exportDone);
    model.start();
    // Checked without waiting: start() has saved the options by the time it returns, however long
    // the export takes.
    EXPECT_EQ(QSettings().value("exportCurrentImage/exportFormat").toString(), "Png");
    ASSERT_TRUE(WaitFor([&] { return done.count() == 1; }));
    // The signal's first argument tells whether the export succeeded; its arrival alone would not.
    EXPECT_TRUE(done.at(0).at(0).toBool());
    // No extension was typed, so the file name takes the default of the PNG format.
    EXPECT_TRUE(QFile::exists(QString::fromStdString(scratch.file("frame.png"))));
}

TEST_F(ExportModelStore, StopRaisesTheWorkersAbortFlag) {
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop);
        // Each round needs its own document, as a flag raised on a shared worker would carry over
        // to the next round.
        DocumentModel* doc = root->createDocument();
        M model;
        model.setDocumentModel(doc);
        if (stop)
            model.stop();
        // StopExport answers whether the flag was raised already.
        EXPECT_EQ(doc->worker()->StopExport(), stop);
    }
}

} // namespace
