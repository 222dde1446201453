// The x axis of a temporal plot: the data range of all series, the visible window with its follow
// mode and spans, and the current x of the active document.
#include "tyxir/plots/TemporalPlotModel.h"

#include "tyxir/document/DocumentModel.h"
#include "tyxir/document/FrameInfoModel.h"
#include "tyxir/measfunc/MeasurementFunctionModel.h"
#include "tyxir/mfl/MeasFuncWorkerData.h"

#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using S = TemporalPlotItemModel;

// The start values of the data range when no series has a point.
constexpr double kNoMin = std::numeric_limits<double>::max();
constexpr double kNoMax = std::numeric_limits<double>::min();
constexpr quint64 kNoBase = std::numeric_limits<quint64>::max();
// Up to this many points a following plot shows all its data; beyond, it keeps its width.
constexpr qsizetype kWholeRangePoints = 50;

bool HasPoints(S& s) {
    return s.xData()->size() > 0;
}

} // namespace

double TemporalPlotModel::Scaled(double bound) const {
    const double q = (bound - m_xDataMin) / (m_xDataMax - m_xDataMin);
    // A NaN quotient passes as it is; the comparisons below leave it untouched.
    if (q < 0.0)
        return 0.0;
    if (q > 1.0)
        return 1.0;
    return q;
}

double TemporalPlotModel::Unscaled(double scaled) const {
    return (m_xDataMax - m_xDataMin) * scaled + m_xDataMin;
}

TemporalPlotModel::SWindow TemporalPlotModel::Place(double centre, double width) const {
    SWindow w{centre - width / 2, 0.0};
    if (m_xDataMin > w.min) {
        w.min = m_xDataMin;
        w.max = m_xDataMin + width < m_xDataMax ? m_xDataMin + width : m_xDataMax;
    } else {
        w.max = centre + width / 2;
    }
    if (w.max > m_xDataMax) {
        w.max = m_xDataMax;
        w.min = m_xDataMax - width > m_xDataMin ? m_xDataMax - width : m_xDataMin;
    }
    return w;
}

bool TemporalPlotModel::SetBounds(SWindow window) {
    const bool minChanged = window.min != m_xViewMin, maxChanged = window.max != m_xViewMax;
    m_xViewMin = window.min;
    m_xViewMax = window.max;
    if (minChanged) {
        emit xViewMinChanged();
        emit xViewMinScaledChanged();
    }
    if (maxChanged) {
        emit xViewMaxChanged();
        emit xViewMaxScaledChanged();
    }
    return minChanged || maxChanged;
}

void TemporalPlotModel::SetTarget(double target) {
    if (target == m_xTarget)
        return;
    m_xTarget = target;
    emit xTargetChanged();
}

quint64 TemporalPlotModel::EarliestBase() const {
    quint64 base = kNoBase;
    for (S* s : plots())
        if (HasPoints(*s))
            base = std::min<quint64>(base, s->baseTime());
    return base;
}

double TemporalPlotModel::CurrentX(const DocumentModel* doc) const {
    const FrameInfoModel* info = doc->frameInfo();
    if (m_axisUnit == TemporalPlotItemModel::AXIS_FRAME)
        return double(info->frameNumber());
    // Without points the earliest base is the largest value and the difference wraps.
    return double(quint64(info->timestamp() - EarliestBase()));
}

DocumentModel* TemporalPlotModel::firstActiveDocument() const {
    DocumentModel* found = nullptr;
    const auto offer = [&found](DocumentModel* doc) {
        if (doc != nullptr && (found == nullptr || doc->isActive()))
            found = doc;
    };
    for (const S* s : plots()) {
        if (s->func() == nullptr) {
            offer(s->document());
            continue;
        }
        if (!s->func()->valid())
            continue;
        QList<DocumentModel*> docs;
        {
            const TemporalPlotDataPtr data = s->ref();
            QMutexLocker lock(&data->mutex);
            if (data->funcData)
                for (const SMeasFuncDocumentContextInfo& entry : data->funcData->documents)
                    docs.append(entry.document.data());
        }
        for (DocumentModel* doc : docs)
            offer(doc);
    }
    return found;
}

void TemporalPlotModel::updateTarget() {
    if (const DocumentModel* doc = firstActiveDocument())
        SetTarget(CurrentX(doc));
}

void TemporalPlotModel::updatedFrameInfo() {
    const DocumentModel* doc = firstActiveDocument();
    if (doc == nullptr)
        return;
    const double t = CurrentX(doc);
    if (!m_follow) {
        SetTarget(t);
        return;
    }
    const double w = std::min(m_xDataMax - m_xDataMin, m_xViewMax - m_xViewMin);
    SetBounds(Place(t, w));
    SetTarget(t);
}

void TemporalPlotModel::calcMinMaxX(bool quiet) {
    double xmin = kNoMin, xmax = kNoMax;
    quint64 base = kNoBase;
    const QList<S*> list = plots();
    for (S* s : list) {
        QtTypedBuffer* x = s->xData();
        if (x->size() == 0)
            continue;
        base = std::min<quint64>(base, s->baseTime());
        xmin = std::min(xmin, x->getAt(0));
        xmax = std::max(xmax, x->getAt(x->size() - 1));
    }
    if (m_axisUnit != TemporalPlotItemModel::AXIS_FRAME) {
        // Each series sits at its base time's distance from the earliest one.
        xmin = kNoMin;
        xmax = kNoMax;
        for (S* s : list) {
            QtTypedBuffer* x = s->xData();
            if (x->size() == 0)
                continue;
            const double offset = double(s->baseTime() - base);
            xmin = std::min(xmin, x->getAt(0) + offset);
            xmax = std::max(xmax, x->getAt(x->size() - 1) + offset);
        }
    }
    const bool minChanged = xmin != m_xDataMin, maxChanged = xmax != m_xDataMax;
    m_xDataMin = xmin;
    m_xDataMax = xmax;
    if (quiet)
        return;
    if (minChanged)
        emit xDataMinChanged();
    if (maxChanged)
        emit xDataMaxChanged();
    if (minChanged || maxChanged) {
        emit xViewMinScaledChanged();
        emit xViewMaxScaledChanged();
    }
}

void TemporalPlotModel::temporalPlotUpdatedFunc(TemporalPlotDataPtr data) {
    bool any = false;
    qsizetype longest = 0;
    for (S* s : plots()) {
        if (s->ref() == data) {
            s->Update();
            any = true;
        }
        longest = std::max<qsizetype>(longest, s->xData()->size());
    }
    if (!any)
        return;
    calcMinMaxX(false);
    if (m_follow && longest <= kWholeRangePoints && !m_viewTouched) {
        SetBounds({m_xDataMin, m_xDataMax});
        emit xViewSpanChanged();
    }
    if (m_follow)
        updatedFrameInfo();
    emit updated();
}

void TemporalPlotModel::setFollow(bool follow) {
    if (follow == m_follow)
        return;
    m_follow = follow;
    emit followChanged();
    if (follow)
        updatedFrameInfo();
}

void TemporalPlotModel::setXViewMin(double value) {
    if (!std::isfinite(value) || value == m_xViewMin)
        return;
    m_xViewMin = value;
    setFollow(false);
    m_viewTouched = true;
    emit xViewMinChanged();
    emit xViewMinScaledChanged();
    emit xViewSpanChanged();
}

void TemporalPlotModel::setXViewMax(double value) {
    if (!std::isfinite(value) || value == m_xViewMax)
        return;
    m_xViewMax = value;
    setFollow(false);
    m_viewTouched = true;
    emit xViewMaxChanged();
    emit xViewMaxScaledChanged();
    emit xViewSpanChanged();
}

void TemporalPlotModel::panViewXScaled(double minValue, double maxValue) {
    const double min = Unscaled(minValue), max = Unscaled(maxValue);
    if (!std::isfinite(min) || !std::isfinite(max))
        return;
    if (min == m_xViewMin && max == m_xViewMax)
        return;
    m_xViewMin = min;
    m_xViewMax = max;
    setFollow(false);
    m_viewTouched = true;
    emit xViewMinChanged();
    emit xViewMinScaledChanged();
    emit xViewMaxChanged();
    emit xViewMaxScaledChanged();
    emit xViewSpanChanged();
}

uint TemporalPlotModel::frameCountViewSpan() const {
    return uint(static_cast<qint64>(std::floor(xViewSpan())));
}

void TemporalPlotModel::setXViewSpan(double width) {
    if (!std::isfinite(width) || width == xViewSpan())
        return;
    const double centre = m_follow ? m_xTarget : (m_xViewMax + m_xViewMin) / 2;
    SetBounds(Place(centre, width));
    emit xViewSpanChanged();
    m_viewTouched = true;
}

void TemporalPlotModel::stashSpan() {
    m_stashedAxisUnit = m_axisUnit;
    m_stashedSpan = xViewSpan();
    const double fraction = m_stashedSpan / (m_xDataMax - m_xDataMin);
    // Over a range without width there is no fraction to keep.
    m_stashedFractionValid = std::isfinite(fraction);
    if (m_stashedFractionValid)
        m_stashedSpanFraction = fraction;
    m_spanStashed = true;
}

void TemporalPlotModel::restoreSpan() {
    if (!m_spanStashed)
        return;
    if (m_stashedAxisUnit == m_axisUnit || !m_stashedFractionValid)
        setXViewSpan(m_stashedSpan);
    else
        setXViewSpan((m_xDataMax - m_xDataMin) * m_stashedSpanFraction);
}

void TemporalPlotModel::resetView() {
    double first = kNoMin, end = 0.0;
    bool anyPoints = false;
    for (S* s : plots()) {
        QtTypedBuffer* x = s->xData();
        const uint n = x->size();
        if (n == 0)
            continue;
        anyPoints = true;
        first = std::min(first, x->getAt(0));
        // The 50th point, or the last of a shorter series.
        end = std::max(end, x->getAt(n > 49 ? 49 : n - 1));
    }
    if (!anyPoints) {
        setFollow(true);
        return;
    }
    const DocumentModel* doc = firstActiveDocument();
    const double t = doc != nullptr ? CurrentX(doc) : m_xDataMin;
    // The raw values as unsigned 64-bit numbers, their difference taken as such.
    const double w = double(quint64(end) - quint64(first));
    const bool followChanges = !m_follow;
    const bool boundsChanged = SetBounds(Place(t, w));
    SetTarget(t);
    m_follow = true;
    if (followChanges)
        emit followChanged();
    if (boundsChanged)
        emit xViewSpanChanged();
    m_viewTouched = false;
}

void TemporalPlotModel::setAxisUnit(EAXIS_UNIT unit) {
    if (unit == m_axisUnit)
        return;
    m_axisUnit = unit;
    const QList<S*> list = plots();
    for (S* s : list)
        s->setAxisUnit(unit);
    emit axisUnitChanged();
    const double oldMin = m_xDataMin, oldMax = m_xDataMax;
    const double oldViewMin = m_xViewMin, oldViewMax = m_xViewMax;
    const double oldTarget = m_xTarget;
    calcMinMaxX(true);
    const auto map = [&](double bound, double fallback) {
        const double mapped = (bound - oldMin) / (oldMax - oldMin) * (m_xDataMax - m_xDataMin) + m_xDataMin;
        // An old range without width has no fractions: that side goes to the new range's end.
        return std::isfinite(mapped) ? mapped : fallback;
    };
    const double newMin = map(oldViewMin, m_xDataMin), newMax = map(oldViewMax, m_xDataMax);
    const double m = (newMin + newMax) / 2, w = newMax - newMin;
    double t = oldTarget;
    if (!list.isEmpty()) {
        const DocumentModel* doc = firstActiveDocument();
        t = doc != nullptr ? CurrentX(doc) : m;
    }
    const SWindow window = Place(m_follow ? t : m, w);
    const bool dataMinChanged = m_xDataMin != oldMin, dataMaxChanged = m_xDataMax != oldMax;
    const bool viewMinChanged = window.min != oldViewMin, viewMaxChanged = window.max != oldViewMax;
    m_xViewMin = window.min;
    m_xViewMax = window.max;
    const bool targetChanged = t != oldTarget;
    m_xTarget = t;
    if (dataMinChanged)
        emit xDataMinChanged();
    if (dataMaxChanged)
        emit xDataMaxChanged();
    if (viewMinChanged)
        emit xViewMinChanged();
    if (viewMaxChanged)
        emit xViewMaxChanged();
    if (targetChanged)
        emit xTargetChanged();
    const bool rangeChanged = dataMinChanged || dataMaxChanged;
    if (rangeChanged || viewMinChanged)
        emit xViewMinScaledChanged();
    if (rangeChanged || viewMaxChanged)
        emit xViewMaxScaledChanged();
    if (viewMinChanged || viewMaxChanged)
        emit xViewSpanChanged();
}
