// The QML registration of the analysis library: one table, in registration order.
#include "tyxir/InitPlugin.h"

#include "tyx/cam/ui/InitPlugin.h"
#include "tyxir/collections/BatchExtractEntry.h"
#include "tyxir/collections/BatchExtractModel.h"
#include "tyxir/collections/QuickCollectionModel.h"
#include "tyxir/collections/XvorFileBrowserModel.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/FrameInfoModel.h"
#include "tyxir/document/FrameInfoModelFilter.h"
#include "tyxir/document/ImageEnhancementModel.h"
#include "tyxir/document/ImageView.h"
#include "tyxir/document/NameValuePairListModel.h"
#include "tyxir/document/NameValuePairListModelFilter.h"
#include "tyxir/document/PaletteImageProvider.h"
#include "tyxir/document/SegmentedPaletteView.h"
#include "tyxir/export/ExportModel.h"
#include "tyxir/export/ExtractModel.h"
#include "tyxir/filters/FilterModel.h"
#include "tyxir/graph/GraphView.h"
#include "tyxir/graph/GraphViewItem.h"
#include "tyxir/imageview/RoiImageView.h"
#include "tyxir/live/PluginManager.h"
#include "tyxir/live/RealtimeModel.h"
#include "tyxir/live/RecordModel.h"
#include "tyxir/live/RecordSettingsModel.h"
#include "tyxir/live/RecordStatusModel.h"
#include "tyxir/measfunc/MeasFuncVariablesNodeModel.h"
#include "tyxir/measfunc/MeasFuncVariablesTreeModel.h"
#include "tyxir/measfunc/MeasurementFunctionModel.h"
#include "tyxir/measfunc/MeasurementFunctionsModel.h"
#include "tyxir/mfl/StandardUnit.h"
#include "tyxir/mfl/Utils.h"
#include "tyxir/plots/HistogramItemModel.h"
#include "tyxir/plots/HistogramModel.h"
#include "tyxir/plots/LineProfileItemModel.h"
#include "tyxir/plots/LineProfileModel.h"
#include "tyxir/plots/TemporalPlotItemModel.h"
#include "tyxir/plots/TemporalPlotModel.h"
#include "tyxir/rois/RoiListModel.h"
#include "tyxir/rois/RoiModel.h"
#include "tyxir/root/PreviewImageProvider.h"
#include "tyxir/root/PyrroxModel.h"
#include "tyxir/usercal/CameraBadPixelPickerModel.h"
#include "tyxir/usercal/FovCalculatorModel.h"
#include "tyxir/usercal/UserBadPixelPickerModel.h"
#include "tyxir/usercal/UserCalibrationBackgroundCorrectionModel.h"
#include "tyxir/usercal/UserCalibrationBatchApplyEntry.h"
#include "tyxir/usercal/UserCalibrationBatchApplyModel.h"
#include "tyxir/usercal/UserCalibrationGraph.h"
#include "tyxir/usercal/UserCalibrationGraphItem.h"
#include "tyxir/usercal/UserCalibrationMeasurementModel.h"
#include "tyxir/usercal/UserCalibrationModel.h"
#include "tyxir/usercal/UserCalibrationNucModel.h"
#include "tyxir/usercal/UserCalibrationPageModel.h"
#include "tyxir/usercal/UserCalibrationReflectedRadianceModel.h"
#include "tyxir/usercal/UserCalibrationResponseModel.h"
#include "tyxir/usercal/UserCalibrationRowModel.h"
#include "tyxir/usercal/UserCalibrationTagListModel.h"
#include "tyxir/usercal/UserCorrectionBadPixelStatusModel.h"
#include "tyxir/usercal/UserCorrectionModel.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QtQml>

namespace {

constexpr const char* kUri = "Vurkware.tyxir";

template <class T> void Creatable() {
    qmlRegisterType<T>(kUri, 1, 0, T::staticMetaObject.className());
}

void FilterModelType() {
    qmlRegisterUncreatableType<FilterModel>(kUri, 1, 0, "FilterModel",
                                            QStringLiteral("Must create with filter chain."));
}

// The calibration editor's sub-models exist only inside their editor.
// A series belongs to the plot that made it.
void TemporalPlotSeriesType() {
    qmlRegisterUncreatableType<TemporalPlotItemModel>(kUri, 1, 0, "TemporalPlotItemModel",
                                                      QStringLiteral("Must create with TemporalPlotModel."));
}

template <class T> void MadeByParent() {
    qmlRegisterUncreatableType<T>(kUri, 1, 0, T::staticMetaObject.className(),
                                  QStringLiteral("Must create through parent model."));
}

// The editor's objects that QML only ever gets from it; the reason text has no full stop.
template <class T> void GotThroughParent() {
    qmlRegisterUncreatableType<T>(kUri, 1, 0, T::staticMetaObject.className(),
                                  QStringLiteral("Must get through parent model"));
}

// Its reason text is the one the editor's QML has always been given.
void BackgroundCorrectionType() {
    qmlRegisterUncreatableType<UserCalibrationBackgroundCorrectionModel>(
        kUri, 1, 0, "UserCalibrationBackgroundCorrectionModel",
        QStringLiteral("Muset get through parent model."));
}

// The function registry comes from the root model, and every function from the registry.
void MeasurementFunctionTypes() {
    qmlRegisterUncreatableType<MeasurementFunctionModel>(
        kUri, 1, 0, "MeasurementFunctionModel",
        QStringLiteral("Must create through MeasurementFunctionsModel."));
    qmlRegisterUncreatableType<MeasurementFunctionsModel>(kUri, 1, 0, "MeasurementFunctionsModel",
                                                          QStringLiteral("Must get from parent model."));
}

// The function editor makes its variables tree; the nodes come from the tree.
void VariablesTreeTypes() {
    qmlRegisterType<MeasFuncVariablesTreeModel>(kUri, 1, 0, "MeasFuncVariablesTreeModel");
    qmlRegisterUncreatableType<MeasFuncVariablesNodeModel>(
        kUri, 1, 0, "MeasFuncVariablesNodeModel",
        QStringLiteral("Must get from MeasFuncVariablesTreeModel."));
}

void Enums() {
    qmlRegisterUncreatableMetaObject(tyx::staticMetaObject, kUri, 1, 0, "Enums",
                                     QStringLiteral("Namespace cannot be created."));
}

// A callable of this file's own (not a function pointer), so that the type information the
// callback's wrapper needs stays inside the library.
struct SUtilsProvider {
    QObject* operator()(QQmlEngine*, QJSEngine*) const {
        // One object for every engine; no engine may delete it.
        Utils* utils = Utils::instance();
        QJSEngine::setObjectOwnership(utils, QJSEngine::CppOwnership);
        return utils;
    }
};

void UtilsSingleton() {
    qmlRegisterSingletonType<Utils>(kUri, 1, 0, "Utils", SUtilsProvider());
}

// The models a document makes for itself.
template <class T> void GotFromParent() {
    qmlRegisterUncreatableType<T>(kUri, 1, 0, T::staticMetaObject.className(),
                                  QStringLiteral("Must get from parent model."));
}

// Registration order is the order of this table.
constexpr void (*kRegistrations[])() = {
    &Creatable<PyrroxModel>,
    &Creatable<DocumentModel>,
    &Creatable<ImageView>,
    &Creatable<RoiImageView>,
    &Creatable<GraphView>,
    &Creatable<GraphViewItem>,
    &Creatable<RoiListModel>,
    &Creatable<RoiModel>,
    &Creatable<LineProfileModel>,
    &Creatable<LineProfileItemModel>,
    &Creatable<HistogramModel>,
    &Creatable<HistogramItemModel>,
    &Creatable<ImageEnhancementModel>,
    &Creatable<SegmentedPaletteView>,
    &GotFromParent<RealtimeModel>,
    &GotFromParent<UserCorrectionModel>,
    &GotFromParent<UserCorrectionBadPixelStatusModel>,
    &Creatable<RecordModel>,
    &Creatable<RecordStatusModel>,
    &Creatable<RecordSettingsModel>,
    &Creatable<XvorFileBrowserModel>,
    &Creatable<NameValuePairListModel>,
    &Creatable<NameValuePairListModelFilter>,
    &Creatable<QuickCollectionModel>,
    &FilterModelType,
    &MeasurementFunctionTypes,
    &VariablesTreeTypes,
    &Creatable<FrameInfoModel>,
    &Creatable<FrameInfoModelFilter>,
    &Creatable<UserCalibrationModel>,
    &Creatable<FovCalculatorModel>,
    &Creatable<CameraBadPixelPickerModel>,
    &Creatable<UserBadPixelPickerModel>,
    &MadeByParent<UserCalibrationPageModel>,
    &MadeByParent<UserCalibrationTagListModel>,
    &MadeByParent<UserCalibrationReflectedRadianceModel>,
    &BackgroundCorrectionType,
    &Creatable<UserCalibrationGraph>,
    &MadeByParent<UserCalibrationGraphItem>,
    &MadeByParent<UserCalibrationRowModel>,
    &MadeByParent<UserCalibrationMeasurementModel>,
    &MadeByParent<UserCalibrationResponseModel>,
    &GotThroughParent<UserCalibrationNucModel>,
    &GotThroughParent<UserCalibrationBatchApplyModel>,
    &GotThroughParent<UserCalibrationBatchApplyEntry>,
    &Enums,
    &Creatable<PluginManager>,
    &UtilsSingleton,
    &Creatable<ExportModel>,
    &Creatable<ExtractModel>,
    &Creatable<BatchExtractModel>,
    &GotFromParent<BatchExtractEntry>,
    &Creatable<TemporalPlotModel>,
    &TemporalPlotSeriesType,
};

} // namespace

void tyxirInitPlugin(QQmlEngine* engine) {
    // The compiled resource bundle joins here with its first pages. The engine owns the
    // providers it is given.
    if (engine) {
        engine->addImageProvider(QStringLiteral("palettes"), new PaletteImageProvider);
        engine->addImageProvider(QStringLiteral("preview"), new PreviewImageProvider);
    }
    for (void (*registration)() : kRegistrations)
        registration();
    qRegisterMetaType<tyx::StandardUnit>("tyx::StandardUnit");
    // Last: the camera UI library's module, which QML of this library imports as well.
    tyxcamuiInitPlugin();
}
