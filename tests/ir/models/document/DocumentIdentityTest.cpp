// The document's name, identifier and module name (against Python's uuid5), the plot data it
// registers with its worker, the backup of the frame-information selection and the workspace
// flags.
#include "DocumentStateFixture.h"

#include "tyxir/document/FilePlayerModel.h"

#include "tyx/test/Environment.h"
#include "tyx/test/Process.h"

#include <QSignalSpy>
#include <QUrl>

namespace {

using D = DocumentModel;
using Probe = DocumentModelWorkerProbe;

// Python's name-based UUID of `path` in the documents' namespace.
QUuid PythonUuid5(const QString& path) {
    // The namespace and the path are passed as arguments rather than pasted into the script, so
    // quotes or backslashes in a path cannot alter the Python code.
    const std::string script = "import sys, uuid; print(uuid.uuid5(uuid.UUID(sys.argv[1]), sys.argv[2]))";
    int status = 0;
    // Each part is quoted for the shell on its own, which keeps the spaces of the first test path
    // in one argument. The path goes in as UTF-8, the form in which uuid5 hashes a name.
    const std::string out = tyx::test::RunCommand(
        tyx::test::ShellQuote(tyx::test::Python()) + " -c " + tyx::test::ShellQuote(script) + " " +
            tyx::test::ShellQuote(D::uuidNamespace.toString().toStdString()) + " " +
            tyx::test::ShellQuote(path.toUtf8().toStdString()),
        &status);
    EXPECT_EQ(status, 0) << out;
    // print() ends its output with a line break, which fromString() would not accept; text that is
    // no UUID gives a null one, and the comparison fails.
    return QUuid::fromString(QString::fromStdString(out).trimmed());
}

// Name, module name and identifier are checked directly after open(), so they must follow from the
// path alone, before the worker has reported anything.
TEST_F(DocumentStateTest, NameAndIdentityFollowTheOpenedFile) {
    EXPECT_TRUE(doc->name().isEmpty());
    struct SCase {
        QString path;
        QString name;
    };
    const SCase cases[] = {
        {"/tmp/no such folder/a movie.zdq", "a movie.zdq"},
        {QString::fromUtf8("/tmp/K\u00e4lte/\u00dcbersicht 5%.zdq"),
         QString::fromUtf8("\u00dcbersicht 5%.zdq")},
        {"/tmp/plain.zdq", "plain.zdq"},
    };
    QSignalSpy names(doc, &D::nameChanged);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // In the URL the percent sign of the second path is written as %25. The name must come
        // back decoded, and the identifier is that of the local path, not of the URL.
        doc->filePlayer()->open(QUrl::fromLocalFile(c.path).toString());
        EXPECT_EQ(doc->name(), c.name);
        EXPECT_EQ(doc->moduleName(), c.name);
        EXPECT_EQ(doc->uuid(), PythonUuid5(c.path));
    }
    EXPECT_EQ(names.count(), 3);
    // Starts after the three cases, so it counts only the reopening: the same path gives the same
    // identifier and no signal.
    QSignalSpy uuids(doc, &D::uuidChanged);
    const QUuid first = doc->uuid();
    doc->filePlayer()->open(QUrl::fromLocalFile("/tmp/plain.zdq").toString());
    EXPECT_EQ(doc->uuid(), first);
    EXPECT_EQ(uuids.count(), 0);
}

// From the empty name, Plant, plant and PLANT are three changes; only the exact repeat of plant is
// none.
TEST_F(DocumentStateTest, ModuleNamesCompareWithLetterCase) {
    QSignalSpy modules(doc, &D::moduleNameChanged);
    for (const char* name : {"Plant", "plant", "plant", "PLANT"})
        doc->setModuleName(name);
    EXPECT_EQ(modules.count(), 3);
    QSignalSpy uuids(doc, &D::uuidChanged);
    const QUuid id = QUuid::createUuid();
    doc->setUuid(id);
    doc->setUuid(id);
    EXPECT_EQ(uuids.count(), 1);
}

// Zeta matches no row and is dropped, and the names come back in the order of the rows, Alpha
// before Gamma, not in the order they were set.
TEST_F(DocumentStateTest, ABackupKeepsOnlyRowsInRowOrder) {
    Report([w = worker] {
        emit w->updateFrameInfo({{"Alpha", "1", "", ""}, {"Beta", "2", "", ""}, {"Gamma", "3", "", ""}}, 1, 0,
                                0);
    });
    FrameInfoModelFilter* shown = doc->frameInfoFilter();
    shown->setFilter({"Gamma", "Zeta", "Alpha"});
    doc->backupFrameInfoFilterBeforeEditing();
    shown->setFilter({"Beta"});
    doc->revertToBackupFrameInfoFilter();
    EXPECT_EQ(shown->filter(), QStringList({"Alpha", "Gamma"}));
    doc->clearBackupFrameInfoFilter();
    // With the backup cleared, reverting does not leave Alpha and Gamma in place but empties the
    // selection.
    doc->revertToBackupFrameInfoFilter();
    EXPECT_TRUE(shown->filter().isEmpty());
}

TEST_F(DocumentStateTest, PlotDataIsRegisteredWithTheWorker) {
    tyx::reduce::SRoiPtr roi(new tyx::reduce::SRoi);
    HistogramDataPtr histogram = doc->CreateHistogramData(roi, 1024);
    EXPECT_EQ(histogram->numClasses, 1024);
    EXPECT_EQ(histogram->roi, roi);
    LineProfileDataPtr line = doc->CreateLineProfileData(roi);
    EXPECT_EQ(line->thickProfileType, eThickProfileHorizontal);
    EXPECT_EQ(line->thickProfileStat, eThickProfileMean);
    TemporalPlotDataPtr temporal = doc->CreateTemporalPlotData(roi);
    EXPECT_EQ(temporal->stat, eTemporalPlotMean);
    EXPECT_TRUE(temporal->funcData.isNull());
    // One command for each of the three objects. Count() also waits until the worker has run them,
    // so the lookups below cannot come too early.
    EXPECT_EQ(trace->Count(), 3u);
    EXPECT_TRUE(OnWorker([w = worker] { return Probe::histograms(*w); }).contains(histogram));
    EXPECT_TRUE(OnWorker([w = worker] { return Probe::lineProfiles(*w); }).contains(line));
    EXPECT_TRUE(OnWorker([w = worker] { return Probe::temporalPlots(*w); }).contains(temporal));
}

// A null region is dropped without a command, while a token makes the round trip through the
// worker and returns unchanged.
TEST_F(DocumentStateTest, PassThroughRequests) {
    QSignalSpy tokens(doc, &D::syncTokenOut);
    doc->stashRoi(nullptr);
    EXPECT_EQ(trace->Count(), 0u);
    doc->syncTokenIn(99);
    EXPECT_EQ(trace->Count(), 1u);
    // The worker has already answered, as Count() waited for it, but its signal crosses threads
    // and is delivered only by this event loop.
    QCoreApplication::processEvents();
    ASSERT_EQ(tokens.count(), 1);
    EXPECT_EQ(tokens.at(0).at(0).toULongLong(), 99u);
}

TEST_F(DocumentStateTest, WorkspaceFlags) {
    EXPECT_TRUE(doc->workspaceDirty());
    EXPECT_FALSE(doc->autoSaveWorkspace());
    QSignalSpy autoSave(doc, &D::autoSaveWorkspaceChanged);
    QSignalSpy dirty(doc, &D::workspaceDirtyChanged);
    // The flag is false already, so this must neither signal nor post a command; the counts below
    // would be one too high otherwise.
    doc->setAutoSaveWorkspace(false);
    Report([w = worker] {
        emit w->workspaceDirtyChanged(true);
        emit w->workspaceDirtyChanged(false);
        emit w->autoSaveWorkspaceChanged(true);
    });
    // Of the two reports only false differs from the initial true, hence one signal.
    EXPECT_EQ(dirty.count(), 1);
    EXPECT_FALSE(doc->workspaceDirty());
    EXPECT_EQ(autoSave.count(), 1);
    EXPECT_TRUE(doc->autoSaveWorkspace());
    // Values taken over from the worker are not sent back to it. The change made on the document
    // below does go out, as exactly one command.
    EXPECT_EQ(trace->Count(), 0u);
    doc->setAutoSaveWorkspace(false);
    EXPECT_EQ(autoSave.count(), 2);
    EXPECT_EQ(trace->Count(), 1u);
}

} // namespace
