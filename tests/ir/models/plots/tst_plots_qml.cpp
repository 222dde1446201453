// Qt Quick Test host of the plot models: a document with one line profile whose results the test
// hands in itself, shown to QML through the plot's typed buffers.
#include "tyxir/InitPlugin.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/graph/GraphViewItem.h"
#include "tyxir/plots/LineProfileItemModel.h"
#include "tyxir/plots/LineProfileModel.h"
#include "tyxir/rois/RoiListModel.h"
#include "tyxir/rois/RoiModel.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQuickTest>

#include <memory>

class CSetup : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* plot READ plot CONSTANT)

public:
    QObject* plot() const { return m_plot; }

    // A result of n points: values 10, 20, ... and valid lengths 2.5 cm apart, announced as the
    // document announces the worker's results.
    Q_INVOKABLE void deliver(int n) {
        const LineProfileDataPtr data = m_plot->ref();
        {
            QMutexLocker lock(&data->mutex);
            data->values.clear();
            data->length.clear();
            for (int i = 0; i < n; ++i) {
                data->values.append(10.0f * static_cast<float>(i + 1));
                data->length.append(2.5f * static_cast<float>(i + 1));
            }
            data->lengthValid = true;
        }
        emit m_doc->lineProfileUpdated(m_doc.get(), data);
    }

public slots:
    void applicationAvailable() {
        tyxirInitPlugin(nullptr);
        qmlRegisterType<GraphViewItem>("Vurkware.tyxir", 1, 0, "GraphViewItem");
        m_doc = std::make_unique<DocumentModel>();
        // The ROI lists the worker sends (as after loading a file) replace the ROI models: every
        // one is taken before the plot's ROI is made.
        m_doc->worker()->LoadRois(QStringLiteral("/nonexistent/none.roi"));
        m_doc->worker()->run([] {}).waitForFinished();
        QCoreApplication::processEvents();
        m_model = std::make_unique<LineProfileModel>();
        m_model->setLengthUnit(LineProfileItemModel::LENGTH_CENTIMETERS);
        m_plot = m_model->addPlot(m_doc.get(), m_doc->rois()->createRoi(RoiModel::RECT), 0, 2);
        // The worker's own first result (nothing shown yet) comes before the test's.
        m_doc->worker()->run([] {}).waitForFinished();
        QCoreApplication::processEvents();
    }
    void qmlEngineAvailable(QQmlEngine* engine) { engine->rootContext()->setContextProperty("setup", this); }
    void cleanupTestCase() {
        m_model.reset();
        m_doc.reset();
    }

private:
    std::unique_ptr<DocumentModel> m_doc;
    std::unique_ptr<LineProfileModel> m_model;
    LineProfileItemModel* m_plot = nullptr;
};

QUICK_TEST_MAIN_WITH_SETUP(test_ir_plots_qml, CSetup)
#include "tst_plots_qml.moc"
