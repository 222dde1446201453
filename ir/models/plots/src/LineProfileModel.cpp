#include "tyxir/plots/LineProfileModel.h"

#include "tyxir/document/DocumentModel.h"
#include "tyxir/rois/RoiModel.h"

#include "PlotResults.h"

#include <QJSEngine>
#include <QMutexLocker>

#include <algorithm>

namespace {

constexpr int kUnitError = DocumentModel::UNIT_ERROR;

// The unit, temperature type and conflict of one vertical axis.
struct SAxisUnit {
    int unit = kUnitError;
    int tempType = 0;
    bool conflict = false;

    void Add(const DocumentModel& doc) {
        const int docUnit = doc.unit();
        if (unit == kUnitError) {
            unit = docUnit;
            tempType = doc.tempType();
        } else if (docUnit != unit) {
            conflict = true;
        }
    }
};

} // namespace

LineProfileModel::LineProfileModel(QObject* parent) : QObject(parent) {
    QJSEngine::setObjectOwnership(&m_items, QJSEngine::CppOwnership);
}

LineProfileModel::~LineProfileModel() {
    // The plots are children and go with the QObject base; the list only lets them go.
    m_items.detachAll();
}

void LineProfileModel::GetUnits(DocumentModel* doc, tyx::CString& text) {
    text.clear();
    if (doc == nullptr)
        return;
    switch (doc->unit()) {
    case DocumentModel::COUNTS:
        text = "counts";
        break;
    case DocumentModel::RADIANCE_USER:
    case DocumentModel::RADIANCE_FACTORY:
        text = "radiance";
        break;
    case DocumentModel::TEMPERATURE_USER:
    case DocumentModel::TEMPERATURE_FACTORY:
        switch (doc->tempType()) {
        case DocumentModel::FAHRENHEIT:
            text = "F";
            break;
        case DocumentModel::KELVIN:
            text = "K";
            break;
        case DocumentModel::RANKINE:
            text = "R";
            break;
        default:
            text = "C";
            break;
        }
        break;
    case DocumentModel::OBJECT_SIGNAL:
        text = "objsignal";
        break;
    default:
        break;
    }
}

QStringList LineProfileModel::lengthUnitStrings() const {
    return {tr("Pixel"), tr("Length (m)"), tr("Length (cm)"), tr("Length (ft)"), tr("Length (in)")};
}

bool LineProfileModel::lengthValid() const {
    const QList<LineProfileItemModel*> list = plots();
    return std::any_of(list.begin(), list.end(), [](const LineProfileItemModel* plot) {
        return plot->nullableLengthValid().value_or(false);
    });
}

void LineProfileModel::setAutoScale(bool value) {
    if (value == m_autoScale)
        return;
    m_autoScale = value;
    emit autoScaleChanged();
}

void LineProfileModel::setLengthUnit(LineProfileItemModel::ELENGTH_UNIT unit) {
    if (unit == m_lengthUnit)
        return;
    m_lengthUnit = unit;
    for (LineProfileItemModel* plot : plots())
        plot->setLengthUnit(unit);
    emit lengthUnitChanged();
    recalculateLengthUnitConflict();
}

LineProfileItemModel* LineProfileModel::addPlot(DocumentModel* doc, RoiModel* roi, int profileType,
                                                int profileStat) {
    // The plot creates its record from both; without them there is nothing to plot.
    if (doc == nullptr || roi == nullptr)
        return nullptr;
    const auto type = profileType != 0 ? LineProfileItemModel::TYPE_VERT : LineProfileItemModel::TYPE_HORZ;
    const auto stat = static_cast<unsigned>(profileStat) < 5u
                          ? static_cast<LineProfileItemModel::ETHICK_PROFILE_STAT>(profileStat)
                          : LineProfileItemModel::STAT_MEAN;
    auto* plot = new LineProfileItemModel(this, doc, roi, m_lengthUnit, type, stat);
    m_items.append(plot);
    // One connection per signal, however many plots share the document or ROI: each result is
    // handled once.
    connect(doc, &DocumentModel::lineProfileUpdated, this, &LineProfileModel::lineProfileUpdated,
            Qt::UniqueConnection);
    connect(doc, &DocumentModel::closed, this, &LineProfileModel::documentClosed, Qt::UniqueConnection);
    connect(roi, &RoiModel::removed, this, &LineProfileModel::roiRemoved, Qt::UniqueConnection);
    connect(doc, &DocumentModel::unitChanged, this, &LineProfileModel::unitChangedDocument,
            Qt::UniqueConnection);
    emit itemsChanged();
    unitChangedDocument();
    return plot;
}

bool LineProfileModel::ShowsDocument(DocumentModel* doc) const {
    const QList<LineProfileItemModel*> list = plots();
    return std::any_of(list.begin(), list.end(),
                       [doc](const LineProfileItemModel* plot) { return plot->document() == doc; });
}

bool LineProfileModel::ShowsRoi(RoiModel* roi) const {
    const QList<LineProfileItemModel*> list = plots();
    return std::any_of(list.begin(), list.end(),
                       [roi](const LineProfileItemModel* plot) { return plot->roi() == roi; });
}

void LineProfileModel::DisconnectDocument(DocumentModel* doc) {
    if (doc == nullptr)
        return;
    disconnect(doc, &DocumentModel::lineProfileUpdated, this, &LineProfileModel::lineProfileUpdated);
    disconnect(doc, &DocumentModel::closed, this, &LineProfileModel::documentClosed);
    disconnect(doc, &DocumentModel::unitChanged, this, &LineProfileModel::unitChangedDocument);
}

void LineProfileModel::DisconnectRoi(RoiModel* roi) {
    if (roi != nullptr)
        disconnect(roi, &RoiModel::removed, this, &LineProfileModel::roiRemoved);
}

void LineProfileModel::removePlot(LineProfileItemModel* plot) {
    if (plot == nullptr || !m_items.remove(plot))
        return;
    plot->Unregister();
    if (!ShowsDocument(plot->document()))
        DisconnectDocument(plot->document());
    if (!ShowsRoi(plot->roi()))
        DisconnectRoi(plot->roi());
    plot->deleteLater();
    emit itemsChanged();
    unitChangedDocument();
    recalculateLengthUnitConflict();
}

void LineProfileModel::removeAllPlots() {
    const QList<LineProfileItemModel*> list = plots();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        removePlot(*it);
}

void LineProfileModel::lineProfileUpdated(DocumentModel* doc, LineProfileDataPtr data) {
    if (tyx::ir::plots::UpdateHolders(plots(), doc, data))
        emit updated();
}

void LineProfileModel::documentClosed(DocumentModel* doc) {
    const QList<LineProfileItemModel*> gone = tyx::ir::plots::PlotsWhere(
        plots(), [doc](const LineProfileItemModel& plot) { return plot.document() == doc; });
    if (gone.isEmpty())
        return;
    // The worker ends with its document: the records need no unregistering.
    for (LineProfileItemModel* plot : gone) {
        m_items.remove(plot);
        DisconnectRoi(plot->roi());
        plot->deleteLater();
    }
    DisconnectDocument(doc);
    emit itemsChanged();
    if (m_items.isEmpty())
        emit allPlotsRemoved();
    unitChangedDocument();
    recalculateLengthUnitConflict();
}

void LineProfileModel::roiRemoved(RoiModel* roi) {
    const QList<LineProfileItemModel*> gone = tyx::ir::plots::PlotsWhere(
        plots(), [roi](const LineProfileItemModel& plot) { return plot.roi() == roi; });
    if (gone.isEmpty())
        return;
    for (LineProfileItemModel* plot : gone) {
        m_items.remove(plot);
        plot->Unregister();
        plot->deleteLater();
    }
    for (LineProfileItemModel* plot : gone)
        if (!ShowsDocument(plot->document()))
            DisconnectDocument(plot->document());
    emit itemsChanged();
    if (m_items.isEmpty())
        emit allPlotsRemoved();
    unitChangedDocument();
    recalculateLengthUnitConflict();
}

void LineProfileModel::unitChangedDocument() {
    SAxisUnit left, right;
    for (const LineProfileItemModel* plot : plots()) {
        const DocumentModel* doc = plot->document();
        if (doc != nullptr)
            (plot->axis() == LineProfileItemModel::AXIS_LEFT ? left : right).Add(*doc);
    }
    const bool leftUnit = left.unit != m_leftUnit || left.tempType != m_leftTempType;
    const bool leftTemp = left.tempType != m_leftTempType;
    const bool rightUnit = right.unit != m_rightUnit || right.tempType != m_rightTempType;
    const bool rightTemp = right.tempType != m_rightTempType;
    const bool leftConflict = left.conflict != m_leftUnitConflict;
    const bool rightConflict = right.conflict != m_rightUnitConflict;
    m_leftUnit = left.unit;
    m_leftTempType = left.tempType;
    m_leftUnitConflict = left.conflict;
    m_rightUnit = right.unit;
    m_rightTempType = right.tempType;
    m_rightUnitConflict = right.conflict;
    // A changed temperature type is reported through the unit signal and, after it, its own.
    if (leftUnit)
        emit leftUnitChanged();
    if (leftTemp)
        emit leftTempTypeChanged();
    if (rightUnit)
        emit rightUnitChanged();
    if (rightTemp)
        emit rightTempTypeChanged();
    if (leftConflict)
        emit leftUnitConflictChanged();
    if (rightConflict)
        emit rightUnitConflictChanged();
    setAutoScale(true);
}

void LineProfileModel::recalculateLengthUnitConflict() {
    bool conflict = false;
    if (m_lengthUnit != LineProfileItemModel::LENGTH_PIXEL) {
        bool anyValid = false, anyInvalid = false;
        for (const LineProfileItemModel* plot : plots()) {
            const tyx::nullable<bool> valid = plot->nullableLengthValid();
            if (!valid.isSet())
                continue;
            (valid.value() ? anyValid : anyInvalid) = true;
        }
        conflict = anyValid && anyInvalid;
    }
    if (conflict == m_lengthUnitConflict)
        return;
    m_lengthUnitConflict = conflict;
    emit lengthUnitConflictChanged();
}

QPointF LineProfileModel::rescaleView(int oldUnit, QPointF oldScale, int newUnit) const {
    if (newUnit == oldUnit)
        return oldScale;
    std::int32_t count = 0;
    float longest = 0.0f;
    for (const LineProfileItemModel* plot : plots()) {
        const LineProfileDataPtr data = plot->ref();
        if (!data)
            continue;
        QMutexLocker lock(&data->mutex);
        count = std::max(count, static_cast<std::int32_t>(data->length.size()));
        if (!data->length.isEmpty() && data->lengthValid)
            longest = std::max(longest, data->length.last());
    }
    // The range of a unit: lengths from 0 to the longest profile, or the ordinals 1 to N.
    const auto range = [count, longest](int unit) {
        const double per = LineProfileItemModel::CentimetresPer(unit);
        return per != 0.0 ? QPointF(0.0, static_cast<double>(longest) / per) : QPointF(1.0, count);
    };
    const QPointF from = range(oldUnit);
    const QPointF to = range(newUnit);
    const double width = from.y() - from.x();
    // Without a width the old range maps onto nothing: keep the view as it is.
    if (!(width > 0.0))
        return oldScale;
    const auto map = [&](double v) { return to.x() + (to.y() - to.x()) * (v - from.x()) / width; };
    return QPointF(map(oldScale.x()), map(oldScale.y()));
}
