#pragma once
// The dialog models' fixture: a root model with a document over a fixture movie written at test
// time, a live document over the emulated test camera on demand, the settings store and the
// documents folder in a scratch folder of this process, and a log of the export model's signals
// in emission order.
#include "EmuFixture.h"
#include "PipelineFixture.h"

#include "tyx/test/TempDir.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/export/ExportModel.h"
#include "tyxir/root/PyrroxModel.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QSettings>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

inline const tyx::test::CTempDir& ModelsHome() {
    static tyx::test::CTempDir home("tyxir-export-models");
    return home;
}

// Set before Qt first reads the platform folders.
inline QCoreApplication& ModelsApplication() {
    if (QCoreApplication* existing = QCoreApplication::instance())
        return *existing;
    const QString home = QString::fromStdString(ModelsHome().path());
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home + "/data").toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", (home + "/documents").toUtf8());
    QCoreApplication::setOrganizationName("tyx-test");
    QCoreApplication::setApplicationName("export-models");
    static int argc = 1;
    static char name[] = "test_ir_export_models";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

// The names of the export model's signals in the order they were emitted.
class SignalLog {
public:
    explicit SignalLog(ExportModel& model) {
        using M = ExportModel;
        const std::pair<void (M::*)(), const char*> signalTable[] = {
            {&M::documentModelChanged, "documentModelChanged"},
            {&M::roiImageViewChanged, "roiImageViewChanged"},
            {&M::exportModeChanged, "exportModeChanged"},
            {&M::availableExportModesChanged, "availableExportModesChanged"},
            {&M::exportModeIndexChanged, "exportModeIndexChanged"},
            {&M::exportFormatChanged, "exportFormatChanged"},
            {&M::availableExportFormatsChanged, "availableExportFormatsChanged"},
            {&M::exportFormatIndexChanged, "exportFormatIndexChanged"},
            {&M::originalSizeChanged, "originalSizeChanged"},
            {&M::includeRoisChanged, "includeRoisChanged"},
            {&M::restrictToBoundsChanged, "restrictToBoundsChanged"},
            {&M::showRoiNamesChanged, "showRoiNamesChanged"},
            {&M::showRoiMinMaxMarkersChanged, "showRoiMinMaxMarkersChanged"},
            {&M::showRoiOnImageStatsChanged, "showRoiOnImageStatsChanged"},
            {&M::includeColorBarChanged, "includeColorBarChanged"},
            {&M::colorBarLocationChanged, "colorBarLocationChanged"},
            {&M::includeClassificationChanged, "includeClassificationChanged"},
            {&M::classificationChanged, "classificationChanged"},
            {&M::includeTimestampChanged, "includeTimestampChanged"},
            {&M::timestampLocationChanged, "timestampLocationChanged"},
            {&M::exportRoiBitmasksChanged, "exportRoiBitmasksChanged"},
            {&M::exportStatsChanged, "exportStatsChanged"},
            {&M::includeHeaderChanged, "includeHeaderChanged"},
            {&M::exportFrameRateChanged, "exportFrameRateChanged"},
            {&M::exportQualityChanged, "exportQualityChanged"},
            {&M::outputDirChanged, "outputDirChanged"},
            {&M::outputNameChanged, "outputNameChanged"},
            {&M::outputPathChanged, "outputPathChanged"},
            {&M::outputExtensionChanged, "outputExtensionChanged"},
            {&M::twoPassChanged, "twoPassChanged"},
            {&M::scaleFactorChanged, "scaleFactorChanged"},
        };
        for (const auto& [signal, name] : signalTable)
            QObject::connect(&model, signal, &model, [this, name = name] { names.push_back(name); });
    }
    long count(const std::string& name) const { return std::count(names.begin(), names.end(), name); }

    std::vector<std::string> names;
};

class ExportModelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ModelsApplication();
        QSettings().clear();
        ASSERT_FALSE(movie().path().empty());
        root = std::make_unique<PyrroxModel>();
        fileDoc = root->createDocument();
        fileDoc->worker()->Open(QString::fromStdString(movie().path()));
        ASSERT_TRUE(WaitFor([this] { return fileDoc->worker()->numFrames() == 3; }));
    }
    void TearDown() override {
        root.reset();
        if (m_live)
            tyx::cam::interfaces()->setEnableEmulators(false);
    }

    // A document connected to the emulated test camera, made on first use.
    DocumentModel* live() {
        if (m_live)
            return m_live;
        EXPECT_TRUE(tyx::cam::test::emu::CEmuPlugin::Get().ready());
        const tyx::cam::SCameraInfo camera = tyx::cam::test::emu::FindEmuCamera();
        EXPECT_TRUE(camera.name.Equals(tyx::cam::test::emu::kCameraName));
        m_live = root->createDocument();
        m_live->worker()
            ->run(
                [w = m_live->worker(), dir = scratch.path()] { w->realtime()->setSettingsDir(dir.c_str()); })
            .waitForFinished();
        m_live->worker()->Connect(camera);
        EXPECT_TRUE(m_live->isLive());
        return m_live;
    }

    static const pipelinefixture::CTempMovie& movie() {
        static pipelinefixture::CTempMovie fixture{pipelinefixture::SMovie{64, 48, 3}};
        return fixture;
    }

    // Processes events until `done` holds or ten seconds have passed.
    template <typename F> static bool WaitFor(F&& done) {
        QDeadlineTimer deadline(10000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }

    tyx::test::CTempDir scratch{"tyxir-export-models-run"};
    std::unique_ptr<PyrroxModel> root;
    DocumentModel* fileDoc = nullptr;

private:
    DocumentModel* m_live = nullptr;
};
