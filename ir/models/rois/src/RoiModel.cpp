// RoiModel: the GUI-side copy of one ROI and the commands its setters post.
#include "tyxir/rois/RoiModel.h"

#include "tyxir/document/DocumentCommands.h"
#include "tyxir/rois/RoiListModel.h"

#include <QDebug>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <utility>

// The inverted flag counts only when both limits are in use. With neither limit the result is
// ISO_ABOVE, the same as with the minimum alone.
RoiModel::EISOTHERM_TYPE RoiModel::IsothermTypeOf(bool useMin, bool useMax, bool inverted) {
    if (useMin && useMax)
        return inverted ? ISO_INVERTED_INTERVAL : ISO_INTERVAL;
    if (useMax)
        return ISO_BELOW;
    return ISO_ABOVE;
}

namespace {

bool IsCoordinate(double value) {
    return std::isfinite(value) && std::abs(value) <= RoiModel::kMaxCoordinate;
}

// NaN has to be caught first, since std::clamp would pass it through. Infinities end at the limit,
// so BoundsOf converts finite numbers to int.
double HeldCoordinate(double value) {
    return std::isnan(value) ? 0.0 : std::clamp(value, -RoiModel::kMaxCoordinate, RoiModel::kMaxCoordinate);
}

void WarnRefusedPoints(const char* where) {
    qWarning().noquote() << QStringLiteral(
                                "ROI: %1 refused: a point's coordinate is not a number or lies more "
                                "than %2 pixels from 0.")
                                .arg(QLatin1String(where))
                                .arg(RoiModel::kMaxCoordinate, 0, 'f', 0);
}

} // namespace

bool RoiModel::AcceptsPoints(const QList<QPointF>& points) {
    // One bad point refuses the whole list. An empty list is accepted, which is how the points can
    // be cleared.
    return std::all_of(points.begin(), points.end(),
                       [](const QPointF& p) { return IsCoordinate(p.x()) && IsCoordinate(p.y()); });
}

QRect RoiModel::BoundsOf(const QList<QPointF>& points) {
    if (points.isEmpty())
        return QRect(0, 0, 0, 0);
    double minX = HeldCoordinate(points[0].x()), maxX = minX, minY = HeldCoordinate(points[0].y()),
           maxY = minY;
    for (const QPointF& p : points) {
        const double x = HeldCoordinate(p.x()), y = HeldCoordinate(p.y());
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // The corner is cut toward zero and the size is the extent rounded up: points (1.5, 2) and
    // (4.25, 6) give the corner (1, 2), width 3 from 2.75 and height 4. A single point gives size
    // 0.
    return QRect(int(std::trunc(minX)), int(std::trunc(minY)), int(std::ceil(maxX - minX)),
                 int(std::ceil(maxY - minY)));
}

// A model without a worker record: m_ref stays empty, so setters change the model and emit signals
// but post nothing.
RoiModel::RoiModel(RoiListModel* parent) : QObject(parent), m_bounds(0, 0, 0, 0) {}

// Members are filled directly, not through the setters, so reading a record emits no signal and
// posts no command. The colour keeps red in its lowest byte: 0xFF8000 becomes red 0, green 128,
// blue 255.
RoiModel::RoiModel(RoiListModel* parent, tyx::reduce::SRoiPtr ref, const tyx::reduce::SRoi& record)
    : QObject(parent), m_ref(std::move(ref)) {
    m_name = QString::fromUtf8(record.name.c_str());
    m_paletteIndex = record.paletteIndex;
    // The record's alpha byte is not shown.
    m_color = QColor(int(record.color & 0xFF), int(record.color >> 8 & 0xFF), int(record.color >> 16 & 0xFF));
    m_emissivity = record.emissivity;
    m_useEmissivity = record.useEmissivity;
    m_distance = record.distance;
    m_useDistance = record.useDistance;
    m_type = ETYPE(record.type);
    m_drawName = record.drawName;
    m_drawMinMaxMarkers = record.drawMinMaxMarkers;
    m_onImageStat = EON_IMAGE_STAT(record.onImageStat);
    m_namePos = ENAME_POS(record.namePos);
    m_isothermType = IsothermTypeOf(record.isoUseMin, record.isoUseMax, record.isoInverted);
    const std::uint32_t unit = parent ? parent->isothermUnit() : 0;
    // The record holds one pair of limits per unit. A unit outside the arrays leaves the members
    // at their defaults instead of reading past the end.
    if (unit < tyx::reduce::kIsothermUnitCount) {
        m_isothermMin = record.isoMin[unit];
        m_isothermMax = record.isoMax[unit];
    }
    for (const tyx::reduce::SRoiPoint& p : record.points)
        m_points.append(QPointF(p.x, p.y));
    // A record read from a file may hold any numbers: the model shows no points rather than
    // bounds and masks made from coordinates no pixel has.
    if (!AcceptsPoints(m_points)) {
        WarnRefusedPoints("the points of a record");
        m_points.clear();
    }
    m_bounds = BoundsOf(m_points);
}

RoiListModel* RoiModel::list() const {
    return qobject_cast<RoiListModel*>(parent());
}

// Goes through the list to the document, and is null as soon as either is absent; each Post method
// tests for it.
IDocumentCommands* RoiModel::commands() const {
    const RoiListModel* owner = list();
    return owner ? owner->commands() : nullptr;
}

void RoiModel::Redraw() {
    if (RoiListModel* owner = list())
        emit owner->redrawRois();
}

// Colour and index travel together, so the setters call this after both have their final values.
void RoiModel::PostInfo() {
    if (IDocumentCommands* w = commands(); w && m_ref)
        w->UpdateRoiInfo(m_ref, m_color, m_paletteIndex);
}

void RoiModel::PostObjPar() {
    if (IDocumentCommands* w = commands(); w && m_ref)
        w->UpdateRoiObjPar(m_ref, m_useEmissivity, m_emissivity, m_useDistance, m_distance);
}

// The type is split into two use flags and an inverted flag, the form IsothermTypeOf puts together
// again when a record is read.
void RoiModel::PostIsotherm() {
    if (IDocumentCommands* w = commands(); w && m_ref)
        w->UpdateIsotherm(m_ref, IsoUseMin(m_isothermType), m_isothermMin, IsoUseMax(m_isothermType),
                          m_isothermMax, m_isothermType == ISO_INVERTED_INTERVAL);
}

void RoiModel::PostOptions() {
    if (IDocumentCommands* w = commands(); w && m_ref)
        w->UpdateRoiOptions(m_ref, m_drawName, m_drawMinMaxMarkers);
}

void RoiModel::setName(QString name) {
    if (name == m_name)
        return;
    // A refused name changes nothing and emits nothing. A model without a list takes any name.
    if (const RoiListModel* owner = list(); owner && !owner->CanRenameRoi(this, name))
        return;
    m_name = name;
    emit nameChanged();
    if (IDocumentCommands* w = commands(); w && m_ref)
        w->RenameRoi(m_ref, m_name);
    Redraw();
}

void RoiModel::setColor(QColor color) {
    bool changed = false;
    // An index of -1 marks a custom colour, which later palettes leave alone. Setting the colour
    // already shown therefore still counts as a change when it came from the palette.
    if (m_paletteIndex != -1) {
        m_paletteIndex = -1;
        emit paletteIndexChanged();
        changed = true;
    }
    if (color != m_color) {
        m_color = color;
        emit colorChanged();
        changed = true;
    }
    if (!changed)
        return;
    PostInfo();
    Redraw();
}

void RoiModel::setPaletteIndex(int index) {
    if (index == m_paletteIndex)
        return;
    m_paletteIndex = index;
    emit paletteIndexChanged();
    // A negative index leaves the colour as it is. The image ROI takes palette entry 0 whatever
    // its index, the others go through getRoiColor.
    if (index >= 0) {
        if (const RoiListModel* owner = list()) {
            const QColor color = m_type == IMAGE ? owner->imageRoiColor() : owner->getRoiColor(index);
            if (color != m_color) {
                m_color = color;
                emit colorChanged();
            }
        }
    }
    // Posted even when the colour stayed the same, because the index itself has changed.
    PostInfo();
    Redraw();
}

// Unlike setColor this keeps the palette index, so the model goes on following the palette.
void RoiModel::updateColorFromPalette(QColor color) {
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    PostInfo();
    Redraw();
}

void RoiModel::setPoints(QList<QPointF> points) {
    // A refused list leaves the old points and bounds in place and sends no signal or command.
    if (!AcceptsPoints(points)) {
        WarnRefusedPoints("setPoints");
        return;
    }
    // Sent even when unchanged: a gesture's first move re-sends the points of the press.
    m_points = std::move(points);
    // The bounds are renewed before the signal, so handlers read bounds that belong to the new
    // points.
    m_bounds = BoundsOf(m_points);
    emit pointsChanged();
    if (IDocumentCommands* w = commands(); w && m_ref)
        w->UpdateRoi(m_ref, m_points);
}

namespace {

// Stores value into member when it differs; answers whether it did.
template <typename T> bool Store(T& member, const T& value) {
    // An equal value ends the setter here, which stops bindings that write a value back from
    // looping. NaN differs from itself and so counts as a change each time.
    if (member == value)
        return false;
    member = value;
    return true;
}

} // namespace

// The four object-parameter setters share this pattern: store, own signal, the common
// objParChanged, redraw, then one command carrying all four values.
void RoiModel::setEmissivity(double value) {
    if (!Store(m_emissivity, value))
        return;
    emit emissivityChanged();
    emit objParChanged();
    Redraw();
    PostObjPar();
}

void RoiModel::setDistance(double value) {
    if (!Store(m_distance, value))
        return;
    emit distanceChanged();
    emit objParChanged();
    Redraw();
    PostObjPar();
}

void RoiModel::setUseEmissivity(bool value) {
    if (!Store(m_useEmissivity, value))
        return;
    emit useEmissivityChanged();
    emit objParChanged();
    Redraw();
    PostObjPar();
}

void RoiModel::setUseDistance(bool value) {
    if (!Store(m_useDistance, value))
        return;
    emit useDistanceChanged();
    emit objParChanged();
    Redraw();
    PostObjPar();
}

// The three isotherm setters each post the type and both limits together, so setting several in a
// row sends intermediate states. They do not compare the minimum with the maximum.
void RoiModel::setIsothermType(EISOTHERM_TYPE value) {
    if (!Store(m_isothermType, value))
        return;
    emit isothermTypeChanged();
    emit isothermChanged();
    PostIsotherm();
}

void RoiModel::setIsothermMin(double value) {
    if (!Store(m_isothermMin, value))
        return;
    emit isothermMinChanged();
    emit isothermChanged();
    PostIsotherm();
}

void RoiModel::setIsothermMax(double value) {
    if (!Store(m_isothermMax, value))
        return;
    emit isothermMaxChanged();
    emit isothermChanged();
    PostIsotherm();
}

void RoiModel::setDrawName(bool value) {
    if (!Store(m_drawName, value))
        return;
    emit drawNameChanged();
    PostOptions();
    Redraw();
}

void RoiModel::setDrawMinMaxMarkers(bool value) {
    if (!Store(m_drawMinMaxMarkers, value))
        return;
    emit drawMinMaxMarkersChanged();
    PostOptions();
    Redraw();
}

// This setting and the name position are not posted: after the record is read, a change here stays
// in the model and needs just a redraw.
void RoiModel::setOnImageStat(EON_IMAGE_STAT value) {
    if (!Store(m_onImageStat, value))
        return;
    emit onImageStatChanged();
    Redraw();
}

void RoiModel::setNamePos(ENAME_POS value) {
    if (!Store(m_namePos, value))
        return;
    emit namePosChanged();
    Redraw();
}

void RoiModel::setIsActive(bool value) {
    // Only the list decides which ROI is active; false is no request.
    if (!value)
        return;
    // Going through the list takes the flag from the previous ROI and informs the worker. A model
    // without a list has no rivals and sets its own flag.
    if (RoiListModel* owner = list())
        owner->setActiveRoi(this);
    else
        setIsActiveImpl(true);
}

// Called by the list, which has already settled which model is active; it must not call back into
// setActiveRoi.
void RoiModel::setIsActiveImpl(bool value) {
    if (Store(m_isActive, value))
        emit isActiveChanged();
}

// Selection is independent of the active role, and several ROIs can be selected at once. It is not
// posted to the worker.
void RoiModel::setIsSelected(bool value) {
    if (Store(m_isSelected, value))
        emit isSelectedChanged();
}

void RoiModel::UpdateStats(const tyx::reduce::CStats& stats) {
    // The old flag is kept before the copy overwrites it. statsChanged goes out for each result,
    // fovValidChanged only when the flag flips.
    const bool fovValid = m_stats.fovValid;
    m_stats = stats;
    emit statsChanged();
    if (m_stats.fovValid != fovValid)
        emit fovValidChanged();
}

void RoiModel::UpdateMask(RoiMaskPtr mask) {
    m_mask = std::move(mask);
    emit maskChanged();
}

void RoiModel::UpdateIsotherm(double min, double max) {
    // Both limits are stored before either signal. Going from 20–30 to 40–50, a handler would
    // otherwise see 40 with 30.
    const bool minChanged = Store(m_isothermMin, min);
    const bool maxChanged = Store(m_isothermMax, max);
    // These values come from the worker, so nothing is posted back. isothermChanged is left to the
    // setters, which mark a change made on the GUI side.
    if (minChanged)
        emit isothermMinChanged();
    if (maxChanged)
        emit isothermMaxChanged();
}

void RoiModel::save(QString url) {
    // Writes this one ROI through the worker and does nothing without a ref. As in the list's
    // save, url must be a "file:" URL.
    if (IDocumentCommands* w = commands(); w && m_ref)
        w->SaveRoi(m_ref, QUrl(url).toLocalFile());
}
