// DeviceParameter: text value, allowed values and writability of one parameter entry.
#include "tyx/cam/ui/DeviceParameter.h"

#include "Text.h"
#include "tyx/Variant.h"

using tyx::cam::ui::ToCString;
using tyx::cam::ui::ToQString;

DeviceParameter::DeviceParameter(tyx::cam::CParameters& params, unsigned index,
                                 tyx::cam::CParameters::EEditLevel level)
    : m_params(params), m_index(index), m_editLevel(static_cast<EEDIT_LEVEL>(level)) {
    const tyx::CVariant current = entry().value();
    if (current.getType() == tyx::CVariant::typeEnum) {
        for (int i = 0; i < current.GetEnumCount(); ++i)
            m_allowedValues.append(ToQString(current.GetEnumName(i)));
    }
}

DeviceParameter::~DeviceParameter() = default;

const tyx::cam::CParameters::CEntry& DeviceParameter::entry() const {
    return static_cast<const tyx::cam::CParameters&>(m_params)[m_index];
}

unsigned DeviceParameter::index() const {
    return m_index;
}

QString DeviceParameter::name() const {
    return ToQString(entry().name);
}

QString DeviceParameter::displayName() const {
    return ToQString(entry().displayName);
}

QString DeviceParameter::description() const {
    return ToQString(entry().description);
}

QString DeviceParameter::value() const {
    return ToQString(entry().value().ToString());
}

void DeviceParameter::setValue(const QString& text) {
    if (text == value())
        return;
    m_params[m_index].setValue(tyx::CVariant(ToCString(text)));
    emit valueChanged();
}

bool DeviceParameter::hasAllowedValues() const {
    return !m_allowedValues.isEmpty();
}

int DeviceParameter::valueIndex() const {
    return static_cast<int>(m_allowedValues.indexOf(value()));
}

void DeviceParameter::setValueIndex(int index) {
    if (index < 0 || index >= m_allowedValues.size() || index == valueIndex())
        return;
    setValue(m_allowedValues.at(index));
    emit valueIndexChanged();
}

QStringList DeviceParameter::allowedValues() const {
    return m_allowedValues;
}

bool DeviceParameter::isWritable() const {
    return static_cast<int>(entry().editLevel) <= static_cast<int>(m_editLevel);
}

DeviceParameter::EEDIT_LEVEL DeviceParameter::editLevel() const {
    return m_editLevel;
}

void DeviceParameter::setEditLevel(EEDIT_LEVEL level) {
    if (level == m_editLevel)
        return;
    m_editLevel = level;
    emit editLevelChanged();
}
