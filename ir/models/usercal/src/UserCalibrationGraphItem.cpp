/*
 * Turns a calibration and an item's settings into the points of one curve. Two tables, indexed by
 * item type and axis type, supply axes, names and formats. The setters store a value and signal
 * the change, but compute nothing. updateData passes the stored settings to Compute, copies the
 * resulting arrays into the item's lists and then signals both buffers, so a new type, index,
 * temperature or emissivity reaches the points only once updateData runs. Temperatures are held in
 * °C and become kelvin where the Planck calls need them.
 */
#include "tyxir/usercal/UserCalibrationGraphItem.h"

#include "tyxir/usercal/CalTemperature.h"
#include "tyxir/usercal/UserCalibrationModel.h"
#include "tyxir/usercal/UserCalibrationReflectedRadianceModel.h"

#include "tyx/Path.h"
#include "tyx/reduce/CalLookup.h"

#include <QCoreApplication>
#include <QJSEngine>

#include <cstring>
#include <iterator>

using Item = UserCalibrationGraphItem;

namespace {

// Rows are found by position, so an enum value inserted in the middle needs its row at the same
// place. The placeholders in name must match what defaultName fills in: two for the Planck types,
// one for the types that belong to a page, none for the others.
struct SItemKind {
    Item::EAXIS_TYPE x;
    Item::EAXIS_TYPE y;
    const char* name; // translated in the item's context
};

// Row t describes item type t.
constexpr SItemKind kItemKinds[] = {
    {Item::AXIS_MICRONS, Item::AXIS_RADIANCE,
     QT_TRANSLATE_NOOP("UserCalibrationGraphItem", "Planck (%1C %2)")},
    {Item::AXIS_MICRONS, Item::AXIS_RADIANCE,
     QT_TRANSLATE_NOOP("UserCalibrationGraphItem", "Planck (Final %1C %2)")},
    {Item::AXIS_COUNTS, Item::AXIS_RADIANCE,
     QT_TRANSLATE_NOOP("UserCalibrationGraphItem", "Counts vs. Radiance PS%1")},
    {Item::AXIS_COUNTS, Item::AXIS_RADIANCE,
     QT_TRANSLATE_NOOP("UserCalibrationGraphItem", "Counts vs. Radiance (Fit) PS%1")},
    {Item::AXIS_RADIANCE, Item::AXIS_TEMPERATURE,
     QT_TRANSLATE_NOOP("UserCalibrationGraphItem", "Radiance vs. Temperature PS%1")},
    {Item::AXIS_RADIANCE, Item::AXIS_TEMPERATURE,
     QT_TRANSLATE_NOOP("UserCalibrationGraphItem", "Radiance vs. Temperature (Fit) PS%1")},
    {Item::AXIS_COUNTS, Item::AXIS_TEMPERATURE,
     QT_TRANSLATE_NOOP("UserCalibrationGraphItem", "Counts vs. Temperature PS%1")},
    {Item::AXIS_COUNTS, Item::AXIS_TEMPERATURE,
     QT_TRANSLATE_NOOP("UserCalibrationGraphItem", "Counts vs. Temperature (Fit) PS%1")},
    {Item::AXIS_COUNTS, Item::AXIS_TEMPERATURE,
     QT_TRANSLATE_NOOP("UserCalibrationGraphItem", "Counts vs. Temperature (Lut) PS%1")},
    {Item::AXIS_MICRONS, Item::AXIS_NORMALIZED,
     QT_TRANSLATE_NOOP("UserCalibrationGraphItem", "Spectral Response")},
    {Item::AXIS_MICRONS, Item::AXIS_NORMALIZED,
     QT_TRANSLATE_NOOP("UserCalibrationGraphItem", "Spectral Response (Final)")},
    {Item::AXIS_MICRONS, Item::AXIS_RADIANCE, QT_TRANSLATE_NOOP("UserCalibrationGraphItem", "Path Thermal")},
    {Item::AXIS_MICRONS, Item::AXIS_NORMALIZED,
     QT_TRANSLATE_NOOP("UserCalibrationGraphItem", "Total Transmission")},
    {Item::AXIS_MICRONS, Item::AXIS_NORMALIZED, nullptr}, // the response's file name
};

// Null for a value without a row, which callers have to handle. With 14 rows, types 0 to 13 are
// found, while -1 and 14 give null.
const SItemKind* Kind(Item::EITEM_TYPE type) {
    const auto t = static_cast<std::size_t>(type);
    return type >= 0 && t < std::size(kItemKinds) ? &kItemKinds[t] : nullptr;
}

// Row 0 is the fallback and has no title, so a title must be tested for null before it is
// translated.
struct SAxisKind {
    const char* title; // translated in the context of QObject
    const char* format;
};

// Row a describes axis type a. Radiance is shown in the system's unit, W/(sr·cm²).
constexpr SAxisKind kAxisKinds[] = {
    {nullptr, "I am error"},
    {QT_TRANSLATE_NOOP("QObject", "Spectral Response"), "%0.1f"},
    {QT_TRANSLATE_NOOP("QObject", "Counts"), "%0.1f"},
    {QT_TRANSLATE_NOOP("QObject", "Radiance  (W/(sr·cm²))"), "%0.4:2e"},
    {QT_TRANSLATE_NOOP("QObject", "Temperature  (°C)"), "%0.2f"},
    {QT_TRANSLATE_NOOP("QObject", "Wavelength  (Microns)"), "%0.1f"},
};

// Falls back to row 0, so the reference is valid for any value: with six rows, axis types 1 to 5
// get their own row, and 0, 6 or a negative value get the fallback.
const SAxisKind& AxisKind(Item::EAXIS_TYPE axis) {
    const auto a = static_cast<std::size_t>(axis);
    return axis > 0 && a < std::size(kAxisKinds) ? kAxisKinds[a] : kAxisKinds[0];
}

// Converts in place, so it may run only once on an array; a second pass would shift the values
// again.
void ToCelsius(tyx::TArray<double>& kelvin) {
    for (double& value : kelvin)
        value = usercal::KelvinToCelsius(value);
}

void Fill(tyx::TArray<double>& values, double value) {
    for (double& v : values)
        v = value;
}

// X: kFitSamples values from the first to the last measurement of the page, in the order the page
// gives them; nothing without measurements.
bool FitAxis(const tyx::CRCalFile::SCalPage& page, tyx::TArray<double>& x) {
    tyx::TArray<double> measured;
    page.GetMeasurement(measured, false);
    if (measured.size() == 0)
        return false;
    // The ends are the first and last entries, not the smallest and largest: measurements 900,
    // 400, 100 give an axis that starts at 900 and ends at 100.
    tyx::XAxis(x, measured[0], measured[measured.size() - 1], Item::kFitSamples);
    return true;
}

// The values of one item type, temperatures in °C.
void Compute(const tyx::CRCalFile& cal, Item::EITEM_TYPE type, int index, double celsius, double emissivity,
             tyx::TArray<double>& x, tyx::TArray<double>& y) {
    // Leaves x and y empty for a page the calibration does not have: with two pages, indexes 0 and
    // 1 pass, -1 and 2 do not. The page calls below rely on this check.
    if (Item::isPageType(type) && (index < 0 || static_cast<unsigned>(index) >= cal.pageCount()))
        return;
    // Meaningful only for page types. For the others index may be negative and the converted
    // number must not be used.
    const auto page = static_cast<unsigned>(index);
    switch (type) {
    case Item::TYPE_PLANCK:
        cal.GetSpectralResponse(x, y);
        // Works on the arrays GetSpectralResponse has just filled, so that call has to come first.
        tyx::Planck(x, y, usercal::CelsiusToKelvin(celsius), emissivity);
        break;
    case Item::TYPE_PLANCK_FINAL:
        cal.GetFinalPlanck(x, y, usercal::CelsiusToKelvin(celsius), emissivity);
        break;
    case Item::TYPE_COUNTS_VS_RADIANCE:
        cal.page(page)->GetMeasurement(x, false);
        cal.page(page)->GetRadiance(y, false);
        break;
    case Item::TYPE_COUNTS_VS_RADIANCE_FIT: {
        tyx::TArray<double> c;
        cal.GetCoefficients(page, c);
        if (FitAxis(*cal.page(page), x))
            tyx::PolyCurve(x, y, c);
        break;
    }
    case Item::TYPE_RADIANCE_VS_TEMPERATURE:
        cal.GetLookup(page, x, y);
        ToCelsius(y);
        break;
    case Item::TYPE_RADIANCE_VS_TEMPERATURE_FIT: {
        // The lookup supplies the radiances for X. Its temperatures are discarded and Y comes from
        // the polynomial instead, so this curve and the lookup curve share the same X values.
        tyx::TArray<double> t, lookupTemperature;
        cal.GetTempCoefficients(page, t);
        cal.GetLookup(page, x, lookupTemperature);
        tyx::PolyCurve(x, y, t);
        ToCelsius(y);
        break;
    }
    case Item::TYPE_COUNTS_VS_TEMPERATURE:
        cal.page(page)->GetMeasurement(x, false);
        cal.page(page)->GetTemperature(y, false);
        ToCelsius(y);
        break;
    case Item::TYPE_COUNTS_VS_TEMPERATURE_FIT: {
        tyx::TArray<double> c, t, radiance;
        cal.GetCoefficients(page, c);
        cal.GetTempCoefficients(page, t);
        if (!FitAxis(*cal.page(page), x))
            break;
        // Two fits are chained: c turns counts into radiance, then t turns that radiance into
        // kelvin. The order cannot be swapped, as each polynomial expects the other's unit.
        tyx::PolyCurve(x, radiance, c);
        tyx::PolyCurve(radiance, y, t);
        ToCelsius(y);
        break;
    }
    case Item::TYPE_COUNTS_VS_TEMPERATURE_LOOKUP: {
        tyx::TArray<double> c, lookupRadiance, lookupTemperature;
        cal.GetCoefficients(page, c);
        cal.GetLookup(page, lookupRadiance, lookupTemperature);
        if (!FitAxis(*cal.page(page), x))
            break;
        tyx::PolyCurve(x, y, c);
        // The shorter array sets the count, so that with 100 radiances and 98 temperatures only 98
        // pairs are read.
        const auto lookupCount =
            static_cast<unsigned>(std::min(lookupRadiance.size(), lookupTemperature.size()));
        // y is both source and destination: the radiances from the polynomial are replaced by
        // temperatures. They are requested in °C, so ToCelsius must not follow here as it does in
        // the other temperature cases.
        tyx::reduce::ToTemperatureLookup(y.data(), y.data(), static_cast<unsigned>(y.size()),
                                         lookupRadiance.data(), lookupTemperature.data(), lookupCount, false,
                                         1.0, tyx::eTempCelsius);
        break;
    }
    case Item::TYPE_SPECTRAL_RESPONSE:
        cal.GetSpectralResponse(x, y);
        break;
    case Item::TYPE_SPECTRAL_RESPONSE_FINAL:
        cal.GetFinalSpectralResponse(x, y);
        break;
    case Item::TYPE_MODTRAN_PATH_TERMAL:
        // The calibration's own flags: without a MODTRAN file the curves show no atmosphere.
        cal.GetModtranPathTherml(x, y);
        if ((cal.modtranFlags() & tyx::CRCalFile::ModtranPathThermal) == 0)
            Fill(y, 0.0);
        break;
    case Item::TYPE_MODTRAN_TOTAL_TRANS:
        cal.GetModtranTotalTrans(x, y);
        // The neutral value is 1 for a transmission, which multiplies, where the path thermal uses
        // 0. X and the number of points stay as they were.
        if ((cal.modtranFlags() & tyx::CRCalFile::ModtranTotalTrans) == 0)
            Fill(y, 1.0);
        break;
    case Item::TYPE_ADDITIONAL_SPECTRAL_RESPONSE:
        // A negative index would become a huge unsigned number in the cast below.
        if (index >= 0)
            cal.GetAdditionalResponse(static_cast<unsigned>(index), x, y);
        break;
    }
}

// Resizing first also empties the list when there are no values, so an old curve does not linger.
// The copy is then skipped, because memcpy must not be given a null pointer even for zero bytes.
void CopyInto(QList<double>& list, const tyx::TArray<double>& values) {
    list.resize(static_cast<qsizetype>(values.size()));
    if (values.size() != 0)
        std::memcpy(list.data(), values.data(), values.size() * sizeof(double));
}

} // namespace

// An unknown type gets counts here and radiance in GetYAxisType, so callers never have to deal
// with a missing axis.
Item::EAXIS_TYPE GetXAxisType(Item::EITEM_TYPE type) {
    const SItemKind* kind = Kind(type);
    return kind != nullptr ? kind->x : Item::AXIS_COUNTS;
}

Item::EAXIS_TYPE GetYAxisType(Item::EITEM_TYPE type) {
    const SItemKind* kind = Kind(type);
    return kind != nullptr ? kind->y : Item::AXIS_RADIANCE;
}

// Translates on each call, so the title follows the language in use. The context must stay the one
// named in the table's QT_TRANSLATE_NOOP entries, or no translation is found.
QString GetAxisTitle(Item::EAXIS_TYPE axis) {
    const char* title = AxisKind(axis).title;
    return title != nullptr ? QCoreApplication::translate("QObject", title) : QString();
}

QString GetAxisFormat(Item::EAXIS_TYPE axis) {
    return QString::fromLatin1(AxisKind(axis).format);
}

UserCalibrationGraphItem::UserCalibrationGraphItem(QObject* parent) : QObject(parent) {
    // The buffers belong to the item; QML only borrows them.
    QJSEngine::setObjectOwnership(&m_xBuffer, QJSEngine::CppOwnership);
    // Both buffers are members, so a deletion by the JavaScript garbage collector would free
    // memory inside the item.
    QJSEngine::setObjectOwnership(&m_yBuffer, QJSEngine::CppOwnership);
}

UserCalibrationGraphItem::~UserCalibrationGraphItem() = default;

UserCalibrationModel* UserCalibrationGraphItem::cal() const {
    return m_cal.data();
}

void UserCalibrationGraphItem::setCal(UserCalibrationModel* cal) {
    if (cal == m_cal)
        return;
    m_cal = cal;
    emit calChanged();
}

void UserCalibrationGraphItem::setName(const QString& name) {
    if (name == m_name)
        return;
    m_name = name;
    emit nameChanged();
}

void UserCalibrationGraphItem::setType(EITEM_TYPE type) {
    if (type != m_type) {
        m_type = type;
        emit typeChanged();
    }
    // Runs even when the type is unchanged, which puts back the type's own axes if they had been
    // set separately.
    setXAxisType(GetXAxisType(type));
    setYAxisType(GetYAxisType(type));
}

void UserCalibrationGraphItem::setTemperature(double celsius) {
    // Differ decides what counts as a change; a value it treats as equal is dropped and the stored
    // one stays.
    if (!UserCalibrationReflectedRadianceModel::Differ(celsius, m_temperature))
        return;
    m_temperature = celsius;
    emit temperatureChanged();
}

void UserCalibrationGraphItem::setEmissivity(double emissivity) {
    if (!UserCalibrationReflectedRadianceModel::Differ(emissivity, m_emissivity))
        return;
    m_emissivity = emissivity;
    emit emissivityChanged();
}

void UserCalibrationGraphItem::setIndex(int index) {
    if (index == m_index)
        return;
    m_index = index;
    emit indexChanged();
}

void UserCalibrationGraphItem::setXAxisType(EAXIS_TYPE type) {
    if (type == m_xAxisType)
        return;
    m_xAxisType = type;
    emit xAxisTypeChanged();
}

void UserCalibrationGraphItem::setYAxisType(EAXIS_TYPE type) {
    if (type == m_yAxisType)
        return;
    m_yAxisType = type;
    emit yAxisTypeChanged();
}

void UserCalibrationGraphItem::setCanMoveUp(bool value) {
    if (value == m_canMoveUp)
        return;
    m_canMoveUp = value;
    emit canMoveUpChanged();
}

void UserCalibrationGraphItem::setCanMoveDown(bool value) {
    if (value == m_canMoveDown)
        return;
    m_canMoveDown = value;
    emit canMoveDownChanged();
}

// The copy has no parent, so the caller takes charge of its lifetime. Its axis types follow from
// setType, and the two move flags keep their defaults.
UserCalibrationGraphItem* UserCalibrationGraphItem::clone() const {
    auto* copy = new UserCalibrationGraphItem;
    copy->setCal(cal());
    copy->setName(m_name);
    copy->setType(m_type);
    copy->setIndex(m_index);
    copy->setTemperature(m_temperature);
    copy->setEmissivity(m_emissivity);
    // The points are taken over as they stand, without a new computation, so the copy shows the
    // same curve even if the calibration has changed since the last updateData.
    copy->m_x = m_x;
    copy->m_y = m_y;
    return copy;
}

// Without a calibration, or when Compute finds nothing to show, both lists end up empty.
void UserCalibrationGraphItem::updateData() {
    tyx::TArray<double> x, y;
    if (m_cal)
        Compute(m_cal->cal(), m_type, m_index, m_temperature, m_emissivity, x, y);
    CopyInto(m_x, x);
    CopyInto(m_y, y);
    // Signalled only after both lists are replaced, so a receiver of the first signal does not see
    // new X values beside old Y values.
    emit m_xBuffer.updated();
    emit m_yBuffer.updated();
}

// Builds a name from the current settings and returns it; m_name is not touched.
QString UserCalibrationGraphItem::defaultName() const {
    const SItemKind* kind = Kind(m_type);
    if (kind == nullptr)
        return QStringLiteral("Unknown axis name");
    if (m_type == TYPE_ADDITIONAL_SPECTRAL_RESPONSE) {
        // The name comes from the response's path, so there is none without a calibration or with
        // an index outside its responses.
        if (!m_cal || m_index < 0 || static_cast<unsigned>(m_index) >= m_cal->cal().additionalResponseCount())
            return QString();
        const auto response = m_cal->cal().additionalResponse(static_cast<unsigned>(m_index));
        // A path ending in filter.csv gives the name "filter".
        return QString::fromUtf8(tyx::path::RemoveExtension(tyx::path::GetFilename(response->path)).c_str());
    }
    const QString text = QCoreApplication::translate("UserCalibrationGraphItem", kind->name);
    // At 25 °C and emissivity 0.95 the first Planck type reads "Planck (25.0C 0.95)".
    if (m_type == TYPE_PLANCK || m_type == TYPE_PLANCK_FINAL)
        return text.arg(QString::number(m_temperature, 'f', 1), QString::number(m_emissivity, 'f', 2));
    // The index goes in as it is, so the first page reads PS0. The remaining texts have no
    // placeholder, and arg would log a warning for them.
    return isPageType(m_type) ? text.arg(m_index) : text;
}
