#include "tyxir/measfunc/MeasFuncVariablesTreeModel.h"

#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/FrameInfoModel.h"
#include "tyxir/document/PyrroxModel.h"
#include "tyxir/measfunc/MeasurementFunctionModel.h"
#include "tyxir/measfunc/MeasurementFunctionsModel.h"
#include "tyxir/mfl/MeasSymbol.h"
#include "tyxir/rois/RoiListModel.h"
#include "tyxir/rois/RoiModel.h"

#include <QCoreApplication>
#include <QJSEngine>

namespace {

// The object-parameter leaves: display text, symbol template.
struct SLeaf {
    const char* text;
    const char* symbol;
};
constexpr SLeaf kObjectParameters[] = {
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Emissivity"), "doc[%1].objPar.emiss"},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Distance"), "doc[%1].objPar.dist"},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Reflected Temperature"), "doc[%1].objPar.reflTemp"},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Atmospheric Temperature"), "doc[%1].objPar.atmTemp"},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Atmospheric Transmission"), "doc[%1].objPar.atmtrans"},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Relative Humidity"), "doc[%1].objPar.relhum"},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Ext Optics Temperature"), "doc[%1].objPar.extopttemp"},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Ext Optics Transmission"),
     "doc[%1].objPar.extopttrans"},
};

// Which ROI kinds offer a statistic.
enum EOffer { eArea, ePoint, eIsotherm, eLine, eEvery };
bool Offers(EOffer offer, RoiModel::ETYPE type) {
    // A measurement cursor measures an area; only the plain cursor and the crosshair are points.
    const bool point = type == RoiModel::CURSOR || type == RoiModel::CROSSHAIR;
    switch (offer) {
    case eArea:
        return !point;
    case ePoint:
        return point;
    case eIsotherm:
        return type == RoiModel::ISOTHERM;
    case eLine:
        return type == RoiModel::LINE || type == RoiModel::MULTI_LINE;
    case eEvery:
        return true;
    }
    return false;
}

struct SRoiLeaf {
    const char* text;
    const char* symbol;
    EOffer offer;
};
constexpr SRoiLeaf kRoiStatistics[] = {
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Mean"), "doc[%1].roi[%2].mean", eArea},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Minimum"), "doc[%1].roi[%2].min", eArea},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Minimum X Position"), "doc[%1].roi[%2].minx", eArea},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Minimum Y Position"), "doc[%1].roi[%2].miny", eArea},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Maximum"), "doc[%1].roi[%2].max", eArea},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Maximum X Position"), "doc[%1].roi[%2].maxx", eArea},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Maximum Y Position"), "doc[%1].roi[%2].maxy", eArea},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Sum"), "doc[%1].roi[%2].sum", eArea},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Center"), "doc[%1].roi[%2].center", eArea},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Center X Position"), "doc[%1].roi[%2].centerx", eArea},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Center Y Position"), "doc[%1].roi[%2].centery", eArea},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Standard Deviation"), "doc[%1].roi[%2].stddev", eArea},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Number of Pixels"), "doc[%1].roi[%2].numpixels", eArea},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Value"), "doc[%1].roi[%2].value", ePoint},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "X Position"), "doc[%1].roi[%2].x", ePoint},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Y Position"), "doc[%1].roi[%2].y", ePoint},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Isotherm Min"), "doc[%1].roi[%2].isomin", eIsotherm},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Isotherm Max"), "doc[%1].roi[%2].isomax", eIsotherm},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Length"), "doc[%1].roi[%2].length", eLine},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Area"), "doc[%1].roi[%2].area", eEvery},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Single Pixel Area"), "doc[%1].roi[%2].pixelarea",
     eArea},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Emissivity"), "doc[%1].roi[%2].emiss", eEvery},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Distance"), "doc[%1].roi[%2].dist", eEvery},
};

// A template's placeholders replaced by quoted names, "%1" and "%2" in one pass, so that a name
// holding "%2" is never taken for a placeholder.
QString Fill(const char* symbol, const QString& first) {
    return QString::fromLatin1(symbol).arg(first);
}
QString Fill(const char* symbol, const QString& first, const QString& second) {
    return QString::fromLatin1(symbol).arg(first, second);
}

} // namespace

MeasFuncVariablesTreeModel::MeasFuncVariablesTreeModel(QObject* parent) : QObject(parent) {
    // The list is the nodes' owner by construction of this model, which frees them itself (see
    // FreeNodes): the list's own deferred disposal would keep a whole build alive until the
    // event loop runs.
    m_nodes = new ObjectListModel(false, this);
    QJSEngine::setObjectOwnership(m_nodes, QJSEngine::CppOwnership);
}

MeasFuncVariablesTreeModel::~MeasFuncVariablesTreeModel() {
    FreeNodes();
}

MeasurementFunctionsModel* MeasFuncVariablesTreeModel::measurementFunctions() const {
    return m_measurementFunctions;
}

MeasurementFunctionModel* MeasFuncVariablesTreeModel::editFunction() const {
    return m_editFunction;
}

QString MeasFuncVariablesTreeModel::translateFromContext(const QString& text) {
    return QCoreApplication::translate("MeasFuncVariablesTreeModel", text.toUtf8().constData());
}

void MeasFuncVariablesTreeModel::setFilter(const QString& filter) {
    if (filter == m_filter)
        return;
    m_filter = filter;
    emit filterChanged();
    update();
}

void MeasFuncVariablesTreeModel::setMeasurementFunctions(MeasurementFunctionsModel* functions) {
    if (functions == m_measurementFunctions)
        return;
    disconnect(m_registryConnection);
    m_measurementFunctions = functions;
    if (functions != nullptr)
        m_registryConnection = connect(functions, &MeasurementFunctionsModel::availableVariableNamesChanged,
                                       this, &MeasFuncVariablesTreeModel::update);
    emit measurementFunctionsChanged();
    update();
}

void MeasFuncVariablesTreeModel::setEditFunction(MeasurementFunctionModel* function) {
    if (function == m_editFunction)
        return;
    m_editFunction = function;
    emit editFunctionChanged();
    update();
}

void MeasFuncVariablesTreeModel::FreeNodes() {
    const QList<QObject*> previous = m_nodes->objects();
    m_nodes->detachAll();
    // Children stand after their parent in the list: freeing from the back frees every node
    // before its parent, so no QObject parent frees a child a second time.
    for (auto it = previous.crbegin(); it != previous.crend(); ++it)
        delete *it;
}

MeasFuncVariablesNodeModel* MeasFuncVariablesTreeModel::Add(const QString& name, const QString& symbol,
                                                            int depth, bool expandable, bool visible,
                                                            MeasFuncVariablesNodeModel* parent) {
    auto* node = new MeasFuncVariablesNodeModel(name, symbol, depth, expandable, false, visible, parent);
    m_nodes->push_back(node);
    if (parent != nullptr)
        parent->addChild(node);
    return node;
}

void MeasFuncVariablesTreeModel::AddDocument(DocumentModel* doc) {
    const QString module = mfl::QuoteString(doc->moduleName());
    MeasFuncVariablesNodeModel* document = Add(doc->moduleName(), QString(), 0, true, true, nullptr);

    MeasFuncVariablesNodeModel* objPar = Add(tr("Object Parameters"), QString(), 1, true, false, document);
    for (const SLeaf& leaf : kObjectParameters)
        Add(tr(leaf.text), Fill(leaf.symbol, module), 2, false, false, objPar);

    MeasFuncVariablesNodeModel* rois = Add(tr("Region of Interest"), QString(), 1, true, false, document);
    if (RoiListModel* list = doc->rois()) {
        for (RoiModel* roi : list->rois()->toList<RoiModel>()) {
            const QString name = roi->name();
            const QString quoted = mfl::QuoteString(name);
            const RoiModel::ETYPE type = roi->type();
            MeasFuncVariablesNodeModel* node = Add(name, QString(), 2, true, false, rois);
            for (const SRoiLeaf& leaf : kRoiStatistics)
                if (Offers(leaf.offer, type))
                    Add(tr(leaf.text), Fill(leaf.symbol, module, quoted), 3, false, false, node);
        }
    }

    MeasFuncVariablesNodeModel* info = Add(tr("Frame Info"), QString(), 1, true, false, document);
    if (FrameInfoModel* fields = doc->frameInfo()) {
        const int count = fields->rowCount(QModelIndex());
        for (int i = 0; i < count; ++i) {
            const QString name = fields->nameAt(i);
            Add(name, Fill("doc[%1].frameInfo[%2]", module, mfl::QuoteString(name)), 2, false, false, info);
        }
    }
}

void MeasFuncVariablesTreeModel::AddFunctions() {
    MeasFuncVariablesNodeModel* group = nullptr;
    for (MeasurementFunctionModel* f : m_measurementFunctions->funcs()->toList<MeasurementFunctionModel>()) {
        if (f == m_editFunction)
            continue;
        if (group == nullptr)
            group = Add(tr("Measurement Functions"), QString(), 0, true, true, nullptr);
        Add(f->name(), Fill("meas[%1]", mfl::QuoteString(f->name())), 1, false, false, group);
    }
}

void MeasFuncVariablesTreeModel::update() {
    FreeNodes();
    if (m_measurementFunctions == nullptr)
        return;
    if (PyrroxModel* root = m_measurementFunctions->root()) {
        for (QObject* object : root->documents()->objects())
            if (auto* doc = qobject_cast<DocumentModel*>(object))
                AddDocument(doc);
    }
    AddFunctions();
    ApplyFilter();
}
