// The extraction dialog's model: its defaults, the target folder in path and URL form, the
// target text, and what it does without a document.
#include "ExportModelFixture.h"

#include "tyxir/export/ExtractModel.h"

#include <QDir>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QUrl>

namespace {

using E = ExtractModel;

// Gives these tests a suite name of their own; fileDoc, root and scratch come from the shared
// fixture.
class ExtractModelTest : public ExportModelFixture {};

TEST_F(ExtractModelTest, Defaults) {
    E model;
    EXPECT_EQ(model.documentModel(), nullptr);
    EXPECT_EQ(model.preset(), E::PRESET_ACTIVE);
    EXPECT_EQ(model.range(), E::RANGE_PLAY_LIMITS);
    EXPECT_EQ(model.decimation(), 1);
    EXPECT_EQ(model.outputName(), QString());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The same folder is shown in two forms, as a path with the platform's separators and as a
    // file URL.
    EXPECT_EQ(model.outputDir(), QDir::toNativeSeparators(documents));
    EXPECT_EQ(model.outputDirUri(), QUrl::fromLocalFile(documents).toString());
}

TEST_F(ExtractModelTest, TheFolderReadsBackAsItWasSet) {
    // The second path has a space and a "#", which in a URL would begin the fragment, so it reads
    // back whole only if the conversion escapes it. The third checks that a trailing slash is
    // kept.
    const QString paths[] = {QDir::toNativeSeparators("/data/runs"),
                             QDir::toNativeSeparators("/data/a b/c#d"), QDir::toNativeSeparators("/tmp/")};
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        E model;
        model.setOutputDir(path);
        EXPECT_EQ(model.outputDir(), path);
        EXPECT_EQ(model.outputDirUri(), QUrl::fromLocalFile(QDir::fromNativeSeparators(path)).toString());
        EXPECT_TRUE(model.outputDirUri().startsWith("file:"));
    }
}

// Both setters change one stored place. The first call moves it away from the default folder; the
// next two name the same folder in the other form and then again as a URL, and must stay silent.
TEST_F(ExtractModelTest, OneSignalForOnePlaceSetBothWays) {
    E model;
    QSignalSpy dir(&model, &E::outputDirChanged);
    model.setOutputDirUri("file:///data/runs");
    model.setOutputDir("/data/runs");
    model.setOutputDirUri("file:///data/runs");
    EXPECT_EQ(dir.count(), 1);
    // Letter case counts.
    model.setOutputDir("/data/Runs");
    EXPECT_EQ(dir.count(), 2);
}

TEST_F(ExtractModelTest, SettersEmitOnlyOnChange) {
    E model;
    QSignalSpy preset(&model, &E::presetChanged), range(&model, &E::rangeChanged),
        decimation(&model, &E::decimationChanged), name(&model, &E::outputNameChanged),
        doc(&model, &E::documentModelChanged);
    // The first round changes every property and the second repeats the same values. The values
    // must differ from the defaults, or the first round would emit nothing and the counts would be
    // 0.
    for (int round = 0; round < 2; ++round) {
        model.setPreset(E::PRESET_ALL);
        model.setRange(E::RANGE_ENTIRE_FILE);
        model.setDecimation(4);
        model.setOutputName("cut");
        model.setDocumentModel(fileDoc);
    }
    for (QSignalSpy* spy : {&preset, &range, &decimation, &name, &doc})
        EXPECT_EQ(spy->count(), 1);
}

// The target is the folder URL, one slash and the name, with nothing tidied: a folder that ends in
// a slash gives two, an empty name leaves the slash at the end, and a scheme other than file
// passes through unchanged.
TEST_F(ExtractModelTest, TheTargetJoinsFolderAndNameAsTheyAre) {
    struct SCase {
        QString uri;
        QString name;
        QString target;
    };
    const SCase cases[] = {
        {"file:///data/runs", "cut", "file:///data/runs/cut"},
        {"file:///data/runs/", "cut", "file:///data/runs//cut"},
        {"file:///data/runs", "", "file:///data/runs/"},
        {"mat://recorder/movies", "cut.v2", "mat://recorder/movies/cut.v2"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        E model;
        model.setOutputDirUri(c.uri);
        model.setOutputName(c.name);
        EXPECT_EQ(model.target(), c.target);
    }
}

TEST_F(ExtractModelTest, WithoutADocumentNothingHappens) {
    E model;
    // Points the model at the fixture's scratch path instead of the user's documents folder, which
    // is the default.
    model.setOutputDir(QString::fromStdString(scratch.path()));
    model.start();
    model.stop();
    EXPECT_FALSE(model.checkIfOutputExists());
    EXPECT_EQ(model.documentModel(), nullptr);
}

TEST_F(ExtractModelTest, StopRaisesTheWorkersAbortFlag) {
    E model;
    model.setDocumentModel(fileDoc);
    // No export has been started, so the flag must be raised by stop() itself and not depend on a
    // running extraction.
    model.stop();
    EXPECT_TRUE(fileDoc->worker()->StopExport());
}

TEST_F(ExtractModelTest, ADocumentThatGoesAwayLeavesNoDanglingModel) {
    E model;
    DocumentModel* doc = root->createDocument();
    model.setDocumentModel(doc);
    root->deleteDocument(doc);
    // Deletions put off with deleteLater wait for an event loop, which this test does not run, so
    // they are delivered here for all objects. From here on doc must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(model.documentModel(), nullptr);
    // With its document gone, the model must act like one that was not given a document.
    model.start();
    EXPECT_FALSE(model.checkIfOutputExists());
}

} // namespace
