/*
 * Judges typed integers against a range and a step counted from its bottom. validate() parses the
 * text as 64 bits and grades it; fixup() parses it the same way and rewrites it to an allowed
 * value. Setters store before they emit, so slots read the new value.
 */
#include "tyxui/IntValidatorEx.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Reads a whole decimal integer (optional sign) as 64 bits; false for anything else.
bool ParseInteger(const QString& text, int64_t& value) {
    const std::string bytes = text.toStdString();
    const char* first = bytes.data();
    const char* last = first + bytes.size();
    // std::from_chars takes a minus sign but no plus.
    if (first != last && *first == '+')
        ++first;
    const auto result = std::from_chars(first, last, value);
    return result.ec == std::errc() && result.ptr == last && first != last;
}

int DigitCount(int64_t value) {
    // Adding one before negating keeps the smallest int64_t from overflowing; -45 gives 44 + 1 =
    // 45.
    uint64_t magnitude = value < 0 ? static_cast<uint64_t>(-(value + 1)) + 1 : static_cast<uint64_t>(value);
    int digits = 1;
    while (magnitude >= 10) {
        magnitude /= 10;
        ++digits;
    }
    return digits;
}

} // namespace

IntValidatorEx::IntValidatorEx(QObject* parent) : QValidator(parent) {}

IntValidatorEx::~IntValidatorEx() = default;

int IntValidatorEx::bottom() const {
    return m_bottom;
}

void IntValidatorEx::setBottom(int value) {
    if (value == m_bottom)
        return;
    m_bottom = value;
    emit bottomChanged();
    emit changed();
}

int IntValidatorEx::top() const {
    return m_top;
}

void IntValidatorEx::setTop(int value) {
    if (value == m_top)
        return;
    m_top = value;
    emit topChanged();
    emit changed();
}

int IntValidatorEx::increment() const {
    return m_increment;
}

void IntValidatorEx::setIncrement(int value) {
    // A step of at least 1 keeps validate() and fixup() from dividing by zero.
    value = std::max(value, 1);
    if (value == m_increment)
        return;
    m_increment = value;
    emit incrementChanged();
    emit changed();
}

QValidator::State IntValidatorEx::validate(QString& input, int& pos) const {
    const QString text = input.trimmed();
    if (text.isEmpty())
        return Intermediate;
    if (text == QLatin1String("-"))
        return m_bottom < 0 ? Intermediate : Invalid;
    if (text == QLatin1String("+"))
        return m_top >= 0 ? Intermediate : Invalid;
    int64_t value = 0;
    if (!ParseInteger(text, value))
        return Invalid;
    // A value between steps counts as unfinished: with bottom 0 and step 5, 12 is Intermediate and
    // 15 Acceptable.
    if (value >= m_bottom && value <= m_top)
        return (value - m_bottom) % m_increment == 0 ? Acceptable : Intermediate;
    // Out of range: still being typed while more digits could bring it into the range, i.e.
    // while it is shorter than the longest number of the range on its side of zero.
    const int64_t limit = value < 0 ? m_bottom : m_top;
    // For 100 to 200, 50 is Intermediate (two digits against three) and 250 Invalid.
    if ((value < 0) == (limit < 0) && DigitCount(value) < DigitCount(limit))
        return Intermediate;
    return Invalid;
}

void IntValidatorEx::fixup(QString& input) const {
    int64_t value = 0;
    if (!ParseInteger(input.trimmed(), value))
        return;
    value = std::clamp<int64_t>(value, m_bottom, m_top);
    // From 0 to 10 by 4, 7 gives (7 + 2) / 4 = 2 steps, so 8; 99 is clamped to 10, rounds to 12,
    // and the loop takes it back to 8.
    const int64_t steps = (value - m_bottom + m_increment / 2) / m_increment;
    int64_t snapped = m_bottom + steps * m_increment;
    while (snapped > m_top)
        snapped -= m_increment;
    input = QString::number(snapped);
}
