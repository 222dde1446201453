#pragma once
// PyrroxModel, the root model a QML host creates once: the open documents and which one is
// active, the camera finder, the palette catalogue, the quick collection, the serial remote-start trigger,
// the record memory budget, the capability flags that the host sets and the recording counter that all live
// documents share. Documents are its QObject children and know it only as their DocumentHost. GUI thread
// only.
//
// Taking a document out of the list does not destroy it: deleteDocument detaches it, emits the
// document's `closed` and schedules its deletion itself.
#include "tyxir/Export.h"
#include "tyxir/document/DocumentHost.h"

#include "tyxui/ObjectListModel.h"

#include "tyxir/mfl/StandardUnit.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUuid>

class FunctionViewModel;
class HistogramModel;
class LineProfileModel;
class MeasurementFunctionModel;
class RoiModel;
class TemporalPlotModel;
namespace tyx::cam::ui {
class CameraFinderModel;
class CameraInfo;
} // namespace tyx::cam::ui
Q_MOC_INCLUDE("tyx/cam/ui/CameraFinderModel.h")
Q_MOC_INCLUDE("tyx/cam/ui/CameraInfo.h")
Q_MOC_INCLUDE("tyxir/document/DocumentModel.h")
Q_MOC_INCLUDE("tyxir/plots/HistogramModel.h")
Q_MOC_INCLUDE("tyxir/plots/LineProfileModel.h")
Q_MOC_INCLUDE("tyxir/plots/TemporalPlotModel.h")
Q_MOC_INCLUDE("tyxir/rois/RoiModel.h")
Q_MOC_INCLUDE("tyxir/document/PaletteListModel.h")
Q_MOC_INCLUDE("tyxir/collections/QuickCollectionModel.h")
Q_MOC_INCLUDE("tyxir/live/RecordMemoryLimitModel.h")
Q_MOC_INCLUDE("tyxir/live/SerialRemoteStartModel.h")
Q_MOC_INCLUDE("tyxir/measfunc/MeasurementFunctionsModel.h")
Q_MOC_INCLUDE("tyxir/measfunc/MeasurementFunctionModel.h")
Q_MOC_INCLUDE("tyxir/measfunc/FunctionViewModel.h")

class TYXIR_EXPORT PyrroxModel : public DocumentHost {
    Q_OBJECT
    Q_PROPERTY(ObjectListModel* documents READ documents CONSTANT)
    Q_PROPERTY(ObjectListModel* lineProfiles READ lineProfiles CONSTANT)
    Q_PROPERTY(ObjectListModel* histograms READ histograms CONSTANT)
    Q_PROPERTY(ObjectListModel* temporalPlots READ temporalPlots CONSTANT)
    Q_PROPERTY(tyx::cam::ui::CameraFinderModel* cameraFinder READ cameraFinder CONSTANT)
    Q_PROPERTY(SerialRemoteStartModel* remoteStart READ remoteStart CONSTANT)
    // activeDocument is DocumentHost's property.
    Q_PROPERTY(PaletteListModel* palettes READ palettes CONSTANT)
    Q_PROPERTY(RecordMemoryLimitModel* recordMemoryLimit READ recordMemoryLimit CONSTANT)
    Q_PROPERTY(QString configDir READ configDir CONSTANT)
    Q_PROPERTY(bool canSuperframe READ canSuperframe WRITE setCanSuperframe NOTIFY canSuperframeChanged)
    Q_PROPERTY(
        bool canUseAllFilters READ canUseAllFilters WRITE setCanUseAllFilters NOTIFY canUseAllFiltersChanged)
    Q_PROPERTY(bool canExportDataMovie READ canExportDataMovie WRITE setCanExportDataMovie NOTIFY
                   canExportDataMovieChanged)
    Q_PROPERTY(unsigned int globalRecordCount READ globalRecordCount NOTIFY globalRecordCountChanged)
    Q_PROPERTY(QuickCollectionModel* quickCollection READ quickCollection CONSTANT)
    Q_PROPERTY(MeasurementFunctionsModel* measurementFunctions READ measurementFunctions CONSTANT)
    Q_PROPERTY(
        ObjectListModel* functionViewListModel READ functionViewListModel NOTIFY functionViewListModelChanged)

public:
    // The environment variable whose non-empty value lets the camera finder list emulated
    // cameras (the finder's own variable does as well).
    static constexpr const char* kEnableEmulatorsVariable = "TYXIR_ENABLE_EMULATORS";

    explicit PyrroxModel(QObject* parent = nullptr);
    ~PyrroxModel() override;

    ObjectListModel* documents() override { return &m_documents; }
    ObjectListModel* lineProfiles() { return &m_lineProfiles; }
    ObjectListModel* histograms() { return &m_histograms; }
    ObjectListModel* temporalPlots() { return &m_temporalPlots; }
    // The one camera search of the host, a child of this model: comm-only off, so it finds
    // cameras with a video device.
    tyx::cam::ui::CameraFinderModel* cameraFinder() const { return m_cameraFinder; }
    SerialRemoteStartModel* remoteStart() const override { return m_remoteStart; }
    DocumentModel* activeDocument() const override { return m_activeDocument; }
    // Does not check that `doc` is one of the documents.
    void setActiveDocument(DocumentModel* doc) override;
    PaletteListModel* palettes() const override { return m_palettes; }
    RecordMemoryLimitModel* recordMemoryLimit() const override { return m_recordMemoryLimit; }
    // The application-local data folder as a "file:" URL; not created.
    QString configDir() const;
    bool canSuperframe() const override { return m_canSuperframe; }
    void setCanSuperframe(bool value);
    bool canUseAllFilters() const override { return m_canUseAllFilters; }
    void setCanUseAllFilters(bool value);
    bool canExportDataMovie() const override { return m_canExportDataMovie; }
    void setCanExportDataMovie(bool value);
    unsigned int globalRecordCount() const { return m_globalRecordCount; }
    // The one quick collection of the application, a child of this model.
    QuickCollectionModel* quickCollection() const override { return m_quickCollection; }
    // The one registry of measurement functions, a child of this model; every document this model
    // creates is announced to it.
    MeasurementFunctionsModel* measurementFunctions() const override { return m_measurementFunctions; }
    // One view per function made through the operations below (PyrroxFunctionViews.cpp); the
    // list owns the views, which have no QObject parent.
    ObjectListModel* functionViewListModel() { return &m_functionViewListModel; }

    // A new function with its view; null, and no view, when the registry refuses the function.
    Q_INVOKABLE FunctionViewModel* createFunctionViewModel(QString name, QColor color, QString expression,
                                                           tyx::StandardUnit overrideUnit);
    // A view of an existing function; null for a null function.
    Q_INVOKABLE FunctionViewModel* createFunctionViewModelFromFunc(MeasurementFunctionModel* func);
    // Recomputes every view over the live documents.
    Q_INVOKABLE void updateFuncConditionsForAllCameras();
    // Removes the view and its function.
    Q_INVOKABLE void removeFunctionViewModel(FunctionViewModel* view);
    // Removes every view and every function of the registry.
    Q_INVOKABLE void removeAllFunctionViewModels();

    // A new document without a source, appended and made active.
    Q_INVOKABLE DocumentModel* createDocument();
    // A new document, as above, whose file player starts opening the file at `url` (a file URL
    // or a path); a failure arrives as the player's openFailed(). The camera plug-ins are loaded
    // first (once per process), since a movie of a camera family names that family's frame
    // filter and pixel type, which only its plug-in registers.
    Q_INVOKABLE DocumentModel* createDocument(QString url);
    // A new document, as above, whose live camera model starts connecting the described camera
    // at once; the outcome arrives through that model. Declared after the file overload: QML
    // weighs a CameraInfo against both parameters alike and takes the later declaration on a tie,
    // while a text still matches the file overload alone.
    Q_INVOKABLE DocumentModel* createDocument(tyx::cam::ui::CameraInfo* info);
    // Takes `doc` out of the documents; a null or unlisted document is ignored.
    Q_INVOKABLE void deleteDocument(DocumentModel* doc);
    // The first document in list order that matches, or null.
    Q_INVOKABLE DocumentModel* documentFromUuid(QUuid uuid) const;
    Q_INVOKABLE DocumentModel* documentFromModuleName(QString name) const override;

    // Plot models are children of the root model and stay so when deleted: the delete operations
    // clear their plots and take them out of their list.
    // A new line-profile model, with a first plot when both doc and roi are given (a non-zero
    // type is vertical, a statistic outside 0 to 4 the mean).
    Q_INVOKABLE LineProfileModel* createLineProfile(DocumentModel* doc, RoiModel* roi, int profileType,
                                                    int profileStat);
    // Whether the model was listed; its plots are removed in any case.
    Q_INVOKABLE bool deleteLineProfile(LineProfileModel* plot);
    // A new histogram model, with a first histogram when both doc and roi are given.
    Q_INVOKABLE HistogramModel* createHistogram(DocumentModel* doc, RoiModel* roi);
    Q_INVOKABLE void deleteHistogram(HistogramModel* plot);
    // A new temporal plot, with a first series of the ROI when both doc and roi are given (a
    // statistic outside 0 to 3 the mean).
    Q_INVOKABLE TemporalPlotModel* createTemporalPlot(DocumentModel* doc, RoiModel* roi, int stat);
    // A new temporal plot, with a series of the function when it is given; align is an
    // alignment of TemporalPlotItemModel (EALIGN).
    Q_INVOKABLE TemporalPlotModel* createTemporalPlotForFunction(MeasurementFunctionModel* func, int align);
    Q_INVOKABLE void deleteTemporalPlot(TemporalPlotModel* plot);

    // The first frame of the file at url (a "file:" URL, a "mat://" movie or a plain path; a
    // package shows its default file) rendered by a pipeline of its own on the calling thread, in
    // the 24-bit RGB format at the file's frame size; a null image when anything fails.
    Q_INVOKABLE static QImage generateFilePreview(const QString& url);

public slots:
    // Every report counts, also an unchanged value: each is a new recording.
    void someDocumentModelWorkerUpdatedTheGlobalRecordCount(uint value) override;

signals:
    // activeDocumentChanged and the capability signals are those of DocumentHost.
    void globalRecordCountChanged();
    void functionViewListModelChanged();

private:
    ObjectListModel m_documents{true, nullptr};
    ObjectListModel m_lineProfiles{true, nullptr};
    ObjectListModel m_histograms{true, nullptr};
    ObjectListModel m_temporalPlots{true, nullptr};
    ObjectListModel m_functionViewListModel{true, nullptr};
    tyx::cam::ui::CameraFinderModel* m_cameraFinder = nullptr;
    SerialRemoteStartModel* m_remoteStart = nullptr;
    DocumentModel* m_activeDocument = nullptr;
    PaletteListModel* m_palettes = nullptr;
    RecordMemoryLimitModel* m_recordMemoryLimit = nullptr;
    bool m_canSuperframe = false;
    bool m_canUseAllFilters = false;
    unsigned int m_globalRecordCount = 1;
    bool m_canExportDataMovie = false;
    QuickCollectionModel* m_quickCollection = nullptr;
    MeasurementFunctionsModel* m_measurementFunctions = nullptr;
};
