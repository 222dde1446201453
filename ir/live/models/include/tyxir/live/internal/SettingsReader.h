#pragma once
// The reading side shared by the analysis library's own XML settings files (the record settings,
// the user NUC wizard's options): the file token by token up to its end or its first error, each
// start element at any depth handed over by name with its attributes, so that what came before an
// error stays applied. Numbers are read in the C locale whatever the user's locale is
// (QStringView's conversions never follow it).
#include "tyxir/live/SettingsWords.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <QXmlStreamAttributes>

#include <cstdint>
#include <functional>
#include <limits>
#include <utility>

// The attributes of one element; a missing attribute reads as an empty text, and a text that is
// not a number of the asked kind (or out of its range) as 0.
class CSettingsAttributes {
public:
    explicit CSettingsAttributes(QXmlStreamAttributes attributes) : m_attributes(std::move(attributes)) {}
    QStringView text(const char* name) const { return m_attributes.value(QLatin1StringView(name)); }
    bool has(const char* name) const { return m_attributes.hasAttribute(QLatin1StringView(name)); }
    // Only the exact word "true" is true.
    bool flag(const char* name) const { return ParseBool(text(name)); }
    std::uint64_t u64(const char* name) const {
        bool ok = false;
        const qulonglong value = text(name).toULongLong(&ok, 10);
        return ok ? value : 0;
    }
    std::uint32_t u32(const char* name) const {
        const std::uint64_t value = u64(name);
        return value > std::numeric_limits<std::uint32_t>::max() ? 0 : static_cast<std::uint32_t>(value);
    }
    std::int32_t i32(const char* name) const {
        bool ok = false;
        const int value = text(name).toInt(&ok, 10);
        return ok ? value : 0;
    }
    double f64(const char* name) const {
        bool ok = false;
        const double value = text(name).toDouble(&ok);
        return ok ? value : 0.0;
    }

private:
    QXmlStreamAttributes m_attributes;
};

// Hands every start element of the file at path to element, in file order, until the end or the
// first error. False, with element never called, when the file cannot be opened.
bool ReadSettingsElements(
    const QString& path,
    const std::function<void(QStringView name, const CSettingsAttributes& attributes)>& element);
