// One SAF tag definition for QML.
#include "tyxir/usercal/SafTagLookupModel.h"

#include <QRegularExpression>

#include <utility>

// Compared with the text captured between two "%" of a tag name, so it has to match the spelling
// in the definitions, including case and hyphen.
const QString SafTagLookupModel::kSubFrame = QStringLiteral("Sub-Frame");

namespace {

// Definitions the calibration itself fills in; the user never sets them by hand.
const char* const kReservedPrefixes[] = {"TPFACT", "SLTRNG", "IHFOV", "IVFOV", "SBPLO", "SBPUP"};

QString Utf8(const tyx::CString& text) {
    return QString::fromUtf8(text.c_str());
}

} // namespace

SafTagLookupModel::SafTagLookupModel(QObject* parent, tyx::CTagEntry entry) : QObject(parent) {
    // The position is the unit code that GetUnits() answers, from 0 for none, so an entry inserted
    // or reordered here would label existing tags with the wrong unit.
    m_unitStrings = {tr("None"),
                     tr("Years"),
                     tr("Days"),
                     tr("Hours"),
                     tr("Minutes"),
                     tr("Seconds"),
                     tr("Degrees"),
                     tr("Meters"),
                     tr("Meters Per Second"),
                     tr("Microns"),
                     tr("Microradians"),
                     tr("Kilopounds-force"),
                     tr("Percent"),
                     tr("Millimeters"),
                     tr("Hertz"),
                     tr("Kelvin"),
                     tr("Gram Per Cubic Meter"),
                     tr("Millibar"),
                     tr("Parts Per Million"),
                     tr("Kilometers")};
    // Indexed by the data type code: 1 and 2 are both integers, 3 and 4 both floats. Codes outside
    // 1 to 4 are shown as text.
    m_dataTypeStrings = {tr("Text"), tr("Integer"), tr("Integer"), tr("Float"), tr("Float")};

    m_name = Utf8(entry.GetName());
    // Upper case makes the prefix test independent of the name's case: "ihfov_x" is reserved as
    // well as "IHFOV".
    const QString upper = m_name.toUpper();
    for (const char* prefix : kReservedPrefixes)
        if (upper.startsWith(QLatin1String(prefix)))
            m_settable = false;
    m_description = Utf8(entry.GetDescription());
    m_units = entry.GetUnits();

    // A "%" that closes one placeholder never opens the next.
    static const QRegularExpression placeholder(QStringLiteral("%([^%]+)%"));
    // A name such as "GAIN_%Preset%_%Sub-Frame%" yields "Preset" and "Sub-Frame", in that order
    // and without the underscore between them.
    for (const QRegularExpressionMatch& match : placeholder.globalMatch(m_name))
        m_paramsStringList.push_back(match.captured(1));

    const std::int32_t type = entry.GetDataType();
    m_dataTypeString = type >= 1 && type < m_dataTypeStrings.size() ? m_dataTypeStrings.at(type) : tr("Text");

    // Mode 1 is a closed list and mode 2 a list of suggestions beside free text; in other modes no
    // list is offered. The values themselves are read below whatever the mode.
    m_textValuesExist = entry.GetTextValuesMode() == 1 || entry.GetTextValuesMode() == 2;
    m_textValueMustBeFromList = entry.GetTextValuesMode() == 1;
    for (unsigned i = 0; i < entry.nTextValues(); ++i)
        m_textValues.push_back(Utf8(entry.GetTextValue(i)));
}

QString SafTagLookupModel::unitsString() const {
    // The unsigned comparison covers both ends at once: a negative code such as -1 turns into
    // 4294967295 and fails like one that is too large. Unknown codes give an empty string.
    return std::uint32_t(m_units) < std::uint32_t(m_unitStrings.size()) ? m_unitStrings.at(int(m_units))
                                                                        : QString();
}

QStringList SafTagLookupModel::nonSubFrameParamsStringList() const {
    QStringList params = m_paramsStringList;
    params.removeOne(kSubFrame);
    return params;
}

bool SafTagLookupModel::hasNonSubFrameParams() const {
    for (const QString& param : m_paramsStringList)
        if (param != kSubFrame)
            return true;
    return false;
}
