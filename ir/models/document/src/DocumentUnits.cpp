// The document's display unit and temperature scale: the mirror of the worker's unit offer with
// its four text lists, the index access of the selectors and the conversions between kelvin and
// the document's scale.
#include "tyxir/document/DocumentModel.h"

namespace {

using EUNIT = DocumentModel::EUNIT;

// One row of the unit-text table. `other` is the matching unit of the other calibration: when
// the offer holds both, the long text names the calibration.
struct SUnitRow {
    // This is the key RowOf compares. The table holds one row per unit, since the search stops at
    // the first match.
    EUNIT unit;
    const char* shortText;
    // Null for a unit that has no counterpart in another calibration; its long text is then the
    // short one.
    const char* qualifiedText;
    // UNIT_ERROR here goes with a null qualifiedText, and that null is tested first, so the offer
    // is never searched for UNIT_ERROR.
    EUNIT other;
    char16_t icon;
    const char* description;
};

// The four icons lie in Unicode's private use area, so they show as symbols only in an icon font
// that assigns these code points.
constexpr char16_t kNoCalibration = 0xF05E;
constexpr char16_t kUserCalibration = 0xF007;
constexpr char16_t kFactoryCalibration = 0xF275;
constexpr char16_t kWarning = 0xF071;

// QT_TRANSLATE_NOOP marks the texts for the document's translation context.
constexpr SUnitRow kUnitRows[] = {
    {DocumentModel::COUNTS, QT_TRANSLATE_NOOP("DocumentModel", "Counts"), nullptr, DocumentModel::UNIT_ERROR,
     kNoCalibration, QT_TRANSLATE_NOOP("DocumentModel", "No Calibration")},
    {DocumentModel::RADIANCE_USER, QT_TRANSLATE_NOOP("DocumentModel", "Radiance"),
     QT_TRANSLATE_NOOP("DocumentModel", "Radiance (User)"), DocumentModel::RADIANCE_FACTORY, kUserCalibration,
     QT_TRANSLATE_NOOP("DocumentModel", "User Calibration")},
    {DocumentModel::TEMPERATURE_USER, QT_TRANSLATE_NOOP("DocumentModel", "Temperature"),
     QT_TRANSLATE_NOOP("DocumentModel", "Temperature (User)"), DocumentModel::TEMPERATURE_FACTORY,
     kUserCalibration, QT_TRANSLATE_NOOP("DocumentModel", "User Calibration")},
    {DocumentModel::OBJECT_SIGNAL, QT_TRANSLATE_NOOP("DocumentModel", "Object Signal"), nullptr,
     DocumentModel::UNIT_ERROR, kNoCalibration, QT_TRANSLATE_NOOP("DocumentModel", "No Calibration")},
    {DocumentModel::RADIANCE_FACTORY, QT_TRANSLATE_NOOP("DocumentModel", "Radiance"),
     QT_TRANSLATE_NOOP("DocumentModel", "Radiance (Factory)"), DocumentModel::RADIANCE_USER,
     kFactoryCalibration, QT_TRANSLATE_NOOP("DocumentModel", "Factory Calibration")},
    {DocumentModel::TEMPERATURE_FACTORY, QT_TRANSLATE_NOOP("DocumentModel", "Temperature"),
     QT_TRANSLATE_NOOP("DocumentModel", "Temperature (Factory)"), DocumentModel::TEMPERATURE_USER,
     kFactoryCalibration, QT_TRANSLATE_NOOP("DocumentModel", "Factory Calibration")},
    {DocumentModel::RED_CHANNEL, QT_TRANSLATE_NOOP("DocumentModel", "Red Channel"), nullptr,
     DocumentModel::UNIT_ERROR, kNoCalibration, QT_TRANSLATE_NOOP("DocumentModel", "No Calibration")},
    {DocumentModel::GREEN_CHANNEL, QT_TRANSLATE_NOOP("DocumentModel", "Green Channel"), nullptr,
     DocumentModel::UNIT_ERROR, kNoCalibration, QT_TRANSLATE_NOOP("DocumentModel", "No Calibration")},
    {DocumentModel::BLUE_CHANNEL, QT_TRANSLATE_NOOP("DocumentModel", "Blue Channel"), nullptr,
     DocumentModel::UNIT_ERROR, kNoCalibration, QT_TRANSLATE_NOOP("DocumentModel", "No Calibration")},
    {DocumentModel::RGB_AVERAGE, QT_TRANSLATE_NOOP("DocumentModel", "RGB Average"), nullptr,
     DocumentModel::UNIT_ERROR, kNoCalibration, QT_TRANSLATE_NOOP("DocumentModel", "No Calibration")},
    {DocumentModel::UNIT_ERROR, QT_TRANSLATE_NOOP("DocumentModel", "Error"), nullptr,
     DocumentModel::UNIT_ERROR, kWarning, QT_TRANSLATE_NOOP("DocumentModel", "Error")},
};

// Linear search by value rather than by position, so the rows may stand in any order and the enum
// may have gaps. The pointer leads into the constant table and stays valid for the whole run.
const SUnitRow* RowOf(EUNIT unit) {
    for (const SUnitRow& row : kUnitRows)
        if (row.unit == unit)
            return &row;
    // Callers must handle null, because the worker's units are cast by number and may have no row.
    return nullptr;
}

// The preferred units when the offer lacks the current one, best first.
constexpr EUNIT kPreferredUnits[] = {DocumentModel::TEMPERATURE_FACTORY, DocumentModel::TEMPERATURE_USER,
                                     DocumentModel::RGB_AVERAGE, DocumentModel::COUNTS};

// The context must match the one in the table's QT_TRANSLATE_NOOP marks, or the lookup falls back
// to the English source. It runs at call time, so texts already stored in m_unitTexts keep their
// language until the next offer rebuilds them.
QString Translated(const char* text) {
    return QCoreApplication::translate("DocumentModel", text);
}

// Takes an int so that a raw index can be tested before it is cast. The test relies on CELSIUS and
// RANKINE being the lowest and highest scale.
bool IsScale(int value) {
    return value >= DocumentModel::CELSIUS && value <= DocumentModel::RANKINE;
}

} // namespace

// Unit and scale travel together, so a change of one repeats the other. Both are cast by number,
// so the document's enums must keep the same values as the tyx ones.
void DocumentModel::SendUnit() {
    m_worker->SetUnit(static_cast<tyx::EUnit>(m_unit), static_cast<tyx::ETempType>(m_tempType));
}

void DocumentModel::setUnit(EUNIT unit) {
    if (unit == m_unit)
        return;
    // Must be stored before SendUnit, which reads the member and takes no argument.
    m_unit = unit;
    SendUnit();
    emit unitChanged();
}

// Goes through the index setter so that an enum value coming from outside gets the same range
// check.
void DocumentModel::setTempType(ETEMPTYPE tempType) {
    setTempTypeIndex(tempType);
}

void DocumentModel::setTempTypeIndex(int index) {
    if (!IsScale(index) || index == m_tempType)
        return;
    m_tempType = static_cast<ETEMPTYPE>(index);
    SendUnit();
    // The unit itself has not changed here, but a new scale changes how temperatures in that unit
    // read, so users of the unit are notified too.
    emit unitChanged();
    emit tempUnitsUpdated();
}

// Gives the position in the current offer, or -1 when the offer lacks the unit, as with an empty
// offer.
int DocumentModel::unitIndex() const {
    return static_cast<int>(m_availableUnits.indexOf(m_unit));
}

// The index counts within the offer and is not the enum value: with the offer COUNTS,
// TEMPERATURE_FACTORY, index 1 selects TEMPERATURE_FACTORY. The check also turns away the -1 that
// unitIndex can give.
void DocumentModel::setUnitIndex(int index) {
    if (index < 0 || index >= m_availableUnits.size())
        return;
    setUnit(m_availableUnits.at(index));
}

// Kelvin is written without a degree sign; the other three scales get U+00B0 in front of the
// letter.
QString DocumentModel::tempUnits() const {
    const QString letter = m_tempTypeStrings.value(m_tempType);
    return m_tempType == KELVIN ? letter : QChar(0x00B0) + letter;
}

// Converts absolute temperatures, not differences, because the offsets are included. 300 K gives
// 26.85 in Celsius, 80.33 in Fahrenheit and 540 in Rankine.
float DocumentModel::tempKtoDoc(float kTemp) const {
    // The arithmetic runs in double and is rounded to float once, at the end.
    const double k = kTemp;
    switch (m_tempType) {
    case CELSIUS:
        return static_cast<float>(k - 273.15);
    case FAHRENHEIT:
        return static_cast<float>(k * 1.8 - 459.67);
    case RANKINE:
        return static_cast<float>(k * 1.8);
    case KELVIN:
        break;
    }
    return kTemp;
}

// Inverse of tempKtoDoc for the same scale, so the offset is undone before the factor: 212
// Fahrenheit gives 671.67 / 1.8 = 373.15 K.
float DocumentModel::tempDocToK(float temp) const {
    const double t = temp;
    switch (m_tempType) {
    case CELSIUS:
        return static_cast<float>(t + 273.15);
    case FAHRENHEIT:
        return static_cast<float>((t + 459.67) / 1.8);
    case RANKINE:
        return static_cast<float>(t / 1.8);
    case KELVIN:
        break;
    }
    return temp;
}

void DocumentModel::availableUnitsChangedWorker(QList<tyx::EUnit> units) {
    m_availableUnits.clear();
    for (tyx::EUnit unit : units)
        m_availableUnits.append(static_cast<EUNIT>(unit));

    bool replaced = false;
    // An empty offer keeps the current unit, which also means first() is never called on an empty
    // list.
    if (!m_availableUnits.isEmpty() && !m_availableUnits.contains(m_unit)) {
        // The first offered unit is only the fallback. If the current unit is gone, the offer
        // RADIANCE_USER, COUNTS selects COUNTS, while RED_CHANNEL, GREEN_CHANNEL holds no
        // preferred unit and selects RED_CHANNEL.
        m_unit = m_availableUnits.first();
        for (EUNIT preferred : kPreferredUnits)
            if (m_availableUnits.contains(preferred)) {
                m_unit = preferred;
                break;
            }
        replaced = true;
    }

    // The four text lists run parallel to m_availableUnits. Each pass of the loop must append
    // exactly one entry to every list, empty or not, or later indexes would point at the wrong
    // unit.
    m_unitTexts = SUnitTexts();
    for (EUNIT unit : m_availableUnits) {
        const SUnitRow* row = RowOf(unit);
        if (row == nullptr) {
            // 6, 7 and values above the last unit have no texts.
            m_unitTexts.shortTexts.append(QString());
            m_unitTexts.longTexts.append(QString());
            m_unitTexts.icons.append(QString());
            m_unitTexts.descriptions.append(QString());
            continue;
        }
        const QString shortText = Translated(row->shortText);
        // Looks at the whole offer, so the order of the units does not matter. TEMPERATURE_USER
        // reads "Temperature (User)" when TEMPERATURE_FACTORY is offered as well, and plain
        // "Temperature" when it is not.
        const bool qualified = row->qualifiedText != nullptr && m_availableUnits.contains(row->other);
        m_unitTexts.shortTexts.append(shortText);
        m_unitTexts.longTexts.append(qualified ? Translated(row->qualifiedText) : shortText);
        m_unitTexts.icons.append(QString(QChar(row->icon)));
        m_unitTexts.descriptions.append(Translated(row->description));
    }

    // Both signals wait until the unit and the texts are complete, so handlers never see a
    // half-built offer. unitChanged goes out even for an unchanged unit, because its index may
    // have moved.
    emit availableUnitsChanged();
    emit unitChanged();
    if (replaced)
        SendUnit();
}

// Takes over the worker's own setting and therefore does not call SendUnit, which would only send
// the same values back.
void DocumentModel::initUnitWorker(tyx::EUnit unit, tyx::ETempType tempType) {
    if (static_cast<EUNIT>(unit) != m_unit) {
        m_unit = static_cast<EUNIT>(unit);
        emit unitChanged();
    }
    // A scale outside the four would index past tempTypeStrings.
    if (IsScale(tempType) && static_cast<ETEMPTYPE>(tempType) != m_tempType) {
        m_tempType = static_cast<ETEMPTYPE>(tempType);
        emit unitChanged();
        emit tempUnitsUpdated();
    }
}
