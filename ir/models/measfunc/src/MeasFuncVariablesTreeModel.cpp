/*
 * Builds the tree of symbols that an expression can refer to: per document its object parameters,
 * ROI statistics and frame info fields, then the other measurement functions. update() does the
 * whole work: it frees the old nodes, collects the new ones in m_building, appends them to m_nodes
 * at once and applies the filter. A new filter, registry or edited function and the registry's
 * availableVariableNamesChanged signal all end there, so nodes are replaced rather than patched.
 * Pointers to nodes do not survive it.
 */
#include "tyxir/measfunc/MeasFuncVariablesTreeModel.h"

#include "tyxir/document/DocumentHost.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/FrameInfoModel.h"
#include "tyxir/measfunc/MeasurementFunctionModel.h"
#include "tyxir/measfunc/MeasurementFunctionsModel.h"
#include "tyxir/mfl/MeasSymbol.h"
#include "tyxir/rois/RoiListModel.h"
#include "tyxir/rois/RoiModel.h"

#include <QCoreApplication>
#include <QJSEngine>

#include <iterator>
#include <span>
#include <utility>

namespace {

// The object-parameter leaves: display text, symbol after "doc[<module>].".
struct SLeaf {
    const char* text;
    const char* symbol;
};
// The row order is also the index into m_texts, whose first 8 entries are the translations of
// these rows. The macro only marks the text for translation; tr() looks it up in update().
constexpr SLeaf kObjectParameters[] = {
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Emissivity"), "objPar.emiss"},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Distance"), "objPar.dist"},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Reflected Temperature"), "objPar.reflTemp"},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Atmospheric Temperature"), "objPar.atmTemp"},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Atmospheric Transmission"), "objPar.atmtrans"},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Relative Humidity"), "objPar.relhum"},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Ext Optics Temperature"), "objPar.extopttemp"},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Ext Optics Transmission"), "objPar.extopttrans"},
};

// Which ROI kinds offer a statistic.
enum EOffer { eArea, ePoint, eIsotherm, eLine, eEvery };
bool Offers(EOffer offer, RoiModel::ETYPE type) {
    // A measurement cursor measures an area; only the plain cursor and the crosshair are points.
    const bool point = type == RoiModel::CURSOR || type == RoiModel::CROSSHAIR;
    // A LINE is no point, so it passes for eArea, eLine and eEvery and gets 18 of the 23
    // statistics; a CURSOR passes for ePoint and eEvery and gets 6.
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

// The ROI leaves: display text, symbol after "doc[<module>].roi[<ROI>].", the kinds offering it.
struct SRoiLeaf {
    const char* text;
    const char* symbol;
    EOffer offer;
};
// These rows follow the object parameters in m_texts, so "Mean", row 0 here, is text 8. The row
// order is also the order of the leaves below a ROI.
constexpr SRoiLeaf kRoiStatistics[] = {
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Mean"), "mean", eArea},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Minimum"), "min", eArea},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Minimum X Position"), "minx", eArea},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Minimum Y Position"), "miny", eArea},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Maximum"), "max", eArea},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Maximum X Position"), "maxx", eArea},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Maximum Y Position"), "maxy", eArea},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Sum"), "sum", eArea},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Center"), "center", eArea},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Center X Position"), "centerx", eArea},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Center Y Position"), "centery", eArea},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Standard Deviation"), "stddev", eArea},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Number of Pixels"), "numpixels", eArea},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Value"), "value", ePoint},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "X Position"), "x", ePoint},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Y Position"), "y", ePoint},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Isotherm Min"), "isomin", eIsotherm},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Isotherm Max"), "isomax", eIsotherm},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Length"), "length", eLine},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Area"), "area", eEvery},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Single Pixel Area"), "pixelarea", eArea},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Emissivity"), "emiss", eEvery},
    {QT_TRANSLATE_NOOP("MeasFuncVariablesTreeModel", "Distance"), "dist", eEvery},
};

} // namespace

MeasFuncVariablesTreeModel::MeasFuncVariablesTreeModel(QObject* parent) : QObject(parent) {
    // The list is the nodes' owner by construction of this model, which frees them itself (see
    // FreeNodes): the list's own deferred disposal would keep a whole build alive until the
    // event loop runs.
    m_nodes = new ObjectListModel(false, this);
    QJSEngine::setObjectOwnership(m_nodes, QJSEngine::CppOwnership);
    // Each node takes itself out of the list when it is destroyed while listed (the tree frees
    // them only after emptying it), and the nodes reach QML only through this list and the nodes'
    // own children lists: the list's guards per member would cost more than the nodes.
    m_nodes->setWatchesMembers(false);
    m_nodes->setMarksOnHandOut(true);
}

MeasFuncVariablesTreeModel::~MeasFuncVariablesTreeModel() {
    // The top nodes have no QObject parent, so nothing else would free them. This has to run here,
    // while m_nodes, a child of this model, still exists; the QObject base deletes it afterwards.
    FreeNodes();
}

MeasurementFunctionsModel* MeasFuncVariablesTreeModel::measurementFunctions() const {
    return m_measurementFunctions;
}

MeasurementFunctionModel* MeasFuncVariablesTreeModel::editFunction() const {
    return m_editFunction;
}

QString MeasFuncVariablesTreeModel::translateFromContext(const QString& text) {
    // translate() takes the source text as UTF-8 and returns it unchanged when there is no
    // translation. The context must stay the one named in the tables above.
    return QCoreApplication::translate("MeasFuncVariablesTreeModel", text.toUtf8().constData());
}

void MeasFuncVariablesTreeModel::setFilter(const QString& filter) {
    if (filter == m_filter)
        return;
    m_filter = filter;
    emit filterChanged();
    // A full rebuild, because ApplyFilter only hides, shows and expands nodes in place and does
    // nothing for an empty filter: fresh nodes are what undoes the previous filter.
    update();
}

void MeasFuncVariablesTreeModel::setMeasurementFunctions(MeasurementFunctionsModel* functions) {
    if (functions == m_measurementFunctions)
        return;
    // Without this a replaced registry would go on triggering rebuilds of a tree that no longer
    // shows it.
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
    // A copy, since detachAll empties the list and the nodes are still needed for the deletion.
    const QList<QObject*> previous = m_nodes->objects();
    m_nodes->detachAll();
    // Every node below the top is a QObject child of its parent node: freeing the top nodes frees
    // each of the others once, through Qt's deletion of children, which spares each child the
    // search of its parent's child list and the child-removed event of a single deletion.
    QList<QObject*> tops;
    // All top nodes are gathered before the first is deleted: deleting one takes its descendants
    // along, and asking those for their parent afterwards would read freed memory.
    for (QObject* node : previous)
        if (static_cast<MeasFuncVariablesNodeModel*>(node)->parentNode() == nullptr)
            tops.push_back(node);
    qDeleteAll(tops);
}

// Nodes go to m_building in the order of the calls, each parent before its children and each
// subtree in one run. ApplyFilter relies on parents coming first.
MeasFuncVariablesNodeModel* MeasFuncVariablesTreeModel::Add(const QString& name, const QString& symbol,
                                                            int depth, bool expandable, bool visible,
                                                            MeasFuncVariablesNodeModel* parent,
                                                            const char* symbolKey) {
    auto* node = new MeasFuncVariablesNodeModel(MeasFuncVariablesNodeModel::SUnderNode(), name, symbol, depth,
                                                expandable, visible, parent);
    node->m_listedIn = m_nodes;
    node->m_symbolKey = symbolKey;
    m_building.push_back(node);
    if (parent != nullptr)
        parent->addChild(node);
    return node;
}

// Depth 0 is the document, 1 its three groups, 2 the parameters, ROIs and frame info fields, 3 the
// statistics of a ROI. Only depth 0 starts visible; the rest appears when its parent is expanded
// or the filter shows it.
void MeasFuncVariablesTreeModel::AddDocument(DocumentModel* doc) {
    const QString docPrefix =
        QStringLiteral("doc[") + mfl::QuoteString(doc->moduleName()) + QStringLiteral("].");
    MeasFuncVariablesNodeModel* document = Add(doc->moduleName(), QString(), 0, true, true, nullptr);

    document->m_childNodes.reserve(3);
    MeasFuncVariablesNodeModel* objPar = Add(tr("Object Parameters"), QString(), 1, true, false, document);
    objPar->m_childNodes.reserve(qsizetype(std::size(kObjectParameters)));
    // The leaves hold docPrefix as one implicitly shared string and the rest as a pointer to the
    // table's literal, so no full symbol is built until symbol() is called.
    for (size_t i = 0; i < std::size(kObjectParameters); ++i)
        Add(m_texts[i], docPrefix, 2, false, false, objPar, kObjectParameters[i].symbol);

    MeasFuncVariablesNodeModel* rois = Add(tr("Region of Interest"), QString(), 1, true, false, document);
    if (RoiListModel* list = doc->rois()) {
        rois->m_childNodes.reserve(list->rois()->size());
        for (RoiModel* roi : list->rois()->toList<RoiModel>()) {
            const QString name = roi->name();
            const QString roiPrefix =
                docPrefix + QStringLiteral("roi[") + mfl::QuoteString(name) + QStringLiteral("].");
            const RoiModel::ETYPE type = roi->type();
            MeasFuncVariablesNodeModel* node = Add(name, QString(), 2, true, false, rois);
            // Picking the rows first gives the exact number of children to reserve. The array has
            // room for the whole table, so a kind that is offered every row would still fit.
            size_t offered[std::size(kRoiStatistics)];
            size_t count = 0;
            for (size_t i = 0; i < std::size(kRoiStatistics); ++i)
                if (Offers(kRoiStatistics[i].offer, type))
                    offered[count++] = i;
            node->m_childNodes.reserve(qsizetype(count));
            for (size_t i : std::span(offered, count))
                Add(m_texts[std::size(kObjectParameters) + i], roiPrefix, 3, false, false, node,
                    kRoiStatistics[i].symbol);
        }
    }

    MeasFuncVariablesNodeModel* info = Add(tr("Frame Info"), QString(), 1, true, false, document);
    if (FrameInfoModel* fields = doc->frameInfo()) {
        const int count = fields->rowCount(QModelIndex());
        for (int i = 0; i < count; ++i) {
            // The field name is part of the symbol and a bracket ends it, so there is no fixed key
            // to keep apart and the full text is stored.
            const QString name = fields->nameAt(i);
            Add(name, docPrefix + QStringLiteral("frameInfo[") + mfl::QuoteString(name) + QLatin1Char(']'), 2,
                false, false, info);
        }
    }
}

void MeasFuncVariablesTreeModel::AddFunctions() {
    // Created at the first function to list, so no empty group appears when there is none or only
    // the edited one.
    MeasFuncVariablesNodeModel* group = nullptr;
    for (MeasurementFunctionModel* f : m_measurementFunctions->funcs()->toList<MeasurementFunctionModel>()) {
        if (f == m_editFunction)
            continue;
        if (group == nullptr)
            group = Add(tr("Measurement Functions"), QString(), 0, true, true, nullptr);
        Add(f->name(), QStringLiteral("meas[") + mfl::QuoteString(f->name()) + QLatin1Char(']'), 1, false,
            false, group);
    }
}

void MeasFuncVariablesTreeModel::update() {
    // A rebuild mostly makes as many nodes as the previous one.
    m_building.reserve(m_nodes->size());
    // Before the null check, so that losing the registry also clears the tree.
    FreeNodes();
    if (m_measurementFunctions == nullptr)
        return;
    // The leaves' texts, translated once per build rather than once per leaf.
    m_texts.clear();
    // Object parameters first, ROI statistics second: AddDocument computes its indices from this
    // order.
    for (const SLeaf& leaf : kObjectParameters)
        m_texts.push_back(tr(leaf.text));
    for (const SRoiLeaf& leaf : kRoiStatistics)
        m_texts.push_back(tr(leaf.text));
    if (DocumentHost* root = m_measurementFunctions->root()) {
        for (QObject* object : root->documents()->objects())
            if (auto* doc = qobject_cast<DocumentModel*>(object))
                AddDocument(doc);
    }
    AddFunctions();
    // One insertion of rows for the whole build.
    m_nodes->append(std::exchange(m_building, {}));
    // Must follow the append, as it walks m_nodes and not m_building.
    ApplyFilter();
}
