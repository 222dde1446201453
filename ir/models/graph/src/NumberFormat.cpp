#include "tyxir/graph/NumberFormat.h"

#include <QLocale>

#include <climits>
#include <cmath>
#include <cstring>

namespace {

constexpr int kDefaultPrecision = 4;
// Beyond this QLocale would print pages of digits for one label.
constexpr int kMaxPrecision = 100;
constexpr int kExampleSize = 128;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads a run of digits at p (possibly empty); false when it does not fit an int.
bool readDigits(const char*& p, bool& present, int& value) {
    present = false;
    long long n = 0;
    while (isDigit(*p)) {
        n = n * 10 + (*p - '0');
        if (n > INT_MAX)
            return false;
        present = true;
        ++p;
    }
    value = static_cast<int>(n);
    return true;
}

QLocale withoutGroups(const QLocale& locale) {
    QLocale copy(locale);
    copy.setNumberOptions(QLocale::OmitGroupSeparator);
    return copy;
}

// Rounds halves away from zero and saturates, so that NaN never reaches here and no value beyond
// the 64-bit range is converted.
qlonglong saturatedRound(double value) {
    const double r = std::round(value);
    // 2^63 is exact as a double; every double below it converts.
    constexpr double kLimit = 9223372036854775808.0;
    if (r >= kLimit)
        return LLONG_MAX;
    if (r < -kLimit)
        return LLONG_MIN;
    return static_cast<qlonglong>(r);
}

} // namespace

bool ParseFormat(const char* format, int& kind, int& precision) {
    if (format == nullptr || *format != '%')
        return false;
    const char* p = format + 1;
    int prec = kDefaultPrecision;
    bool present = false;
    int n = 0;
    if (!readDigits(p, present, n))
        return false;
    if (present)
        prec = n;
    if (*p == '.') {
        ++p;
        prec = kDefaultPrecision;
        if (!readDigits(p, present, n))
            return false;
        if (present)
            prec = n;
    }
    if (*p == ':') {
        ++p;
        if (!readDigits(p, present, n))
            return false;
    }
    int k = 0;
    switch (*p) {
    case 'd':
        k = 0;
        break;
    case 'f':
        k = 1;
        break;
    case 'e':
        k = 2;
        break;
    case 'g':
        k = 3;
        break;
    default:
        return false;
    }
    if (p[1] != '\0' || prec > kMaxPrecision)
        return false;
    kind = k;
    precision = prec;
    return true;
}

void formatNumberForLocale(const QLocale& locale, char* out, int outSize, int kind, double value,
                           int precision) {
    if (out == nullptr || outSize <= 0)
        return;
    const QLocale loc = withoutGroups(locale);
    QString text;
    switch (kind) {
    case 1:
        text = loc.toString(value, 'f', precision);
        break;
    case 2:
    case 3:
        text = loc.toString(value, 'e', precision);
        break;
    default:
        // The locale's own texts for NaN and the infinities.
        text = std::isfinite(value) ? loc.toString(saturatedRound(value)) : loc.toString(value, 'f', 0);
        break;
    }
    const QByteArray bytes = text.toUtf8();
    const int n = qMin(static_cast<int>(bytes.size()), outSize - 1);
    std::memcpy(out, bytes.constData(), static_cast<size_t>(n));
    out[n] = '\0';
}

void formatNumberForLocale(char* out, int outSize, int kind, double value, int precision) {
    formatNumberForLocale(QLocale::system(), out, outSize, kind, value, precision);
}

void CreateExampleNumber(const QLocale& locale, char* out, double min, double max, int kind, int precision) {
    char widest[kExampleSize] = {};
    size_t widestLength = 0;
    for (int k = 0; k < 20; ++k) {
        double value = min + k * (max - min) / 19;
        if (value > 0)
            value = -value;
        char text[kExampleSize];
        formatNumberForLocale(locale, text, kExampleSize, kind, value, precision);
        const size_t length = std::strlen(text);
        if (k == 0 || length > widestLength) {
            std::memcpy(widest, text, length + 1);
            widestLength = length;
        }
    }
    for (size_t i = 0; i < widestLength; ++i)
        if (isDigit(widest[i]))
            widest[i] = '9';
    std::memcpy(out, widest, widestLength + 1);
}

void CreateExampleNumber(char* out, double min, double max, int kind, int precision) {
    CreateExampleNumber(QLocale::system(), out, min, max, kind, precision);
}
