#include "tyxir/mfl/MeasSymbol.h"

#include <utility>

using tyx::StandardUnit;

SSymbol& SSymbol::operator=(const SSymbol& other) {
    if (this == &other)
        return *this;
    moduleName = other.moduleName;
    uuid = other.uuid;
    document = other.document;
    kind = other.kind;
    roiModel = other.roiModel;
    roi = other.roi;
    functionModel = other.functionModel;
    roiStat = other.roiStat;
    objParam = other.objParam;
    slot = other.slot;
    name = other.name;
    functionIndex = other.functionIndex;
    return *this;
}

SSymbol& SSymbol::operator=(SSymbol&& other) noexcept {
    if (this == &other)
        return *this;
    moduleName.swap(other.moduleName);
    uuid = other.uuid;
    document = other.document;
    kind = other.kind;
    roiModel = other.roiModel;
    roi = other.roi;
    functionModel = other.functionModel;
    roiStat = other.roiStat;
    objParam = other.objParam;
    slot = other.slot;
    name.swap(other.name);
    functionIndex = other.functionIndex;
    return *this;
}

bool SSymbol::sameValueAs(const SSymbol& other) const {
    return kind == other.kind && document == other.document && roiModel == other.roiModel &&
           roiStat == other.roiStat && objParam == other.objParam && name == other.name;
}

IMeasSymbolResolver::~IMeasSymbolResolver() = default;

namespace mfl {
namespace {

struct SKeyword {
    const char* word;
    int number;
};

// Keywords of the ROI statistics; the unit of each is in RoiStatUnit.
constexpr SKeyword kRoiStatKeywords[] = {
    {"mean", 0},  {"value", 0},   {"min", 1},        {"minx", 2},     {"miny", 3},      {"max", 4},
    {"maxx", 5},  {"maxy", 6},    {"sum", 7},        {"stddev", 8},   {"numpixels", 9}, {"emiss", 10},
    {"dist", 11}, {"area", 12},   {"pixelarea", 13}, {"isomin", 14},  {"isomax", 15},   {"x", 16},
    {"y", 17},    {"length", 18}, {"center", 19},    {"centerx", 20}, {"centery", 21},
};

constexpr SKeyword kObjParamKeywords[] = {
    {"emiss", 0},      {"dist", 1},        {"reflTemp", 2}, {"atmTemp", 3},
    {"extopttemp", 4}, {"extopttrans", 5}, {"atmtrans", 6}, {"relhum", 7},
};

constexpr StandardUnit kObjParamUnits[kObjParamCount] = {
    StandardUnit::None,   StandardUnit::Meters, StandardUnit::Kelvin, StandardUnit::Kelvin,
    StandardUnit::Kelvin, StandardUnit::None,   StandardUnit::None,   StandardUnit::Percent,
};

template <std::size_t N> int lookUp(const SKeyword (&table)[N], const QString& word) {
    for (const SKeyword& k : table) {
        if (word.compare(QLatin1String(k.word), Qt::CaseInsensitive) == 0)
            return k.number;
    }
    return -1;
}

bool isWordUnit(QChar c) {
    const char16_t u = c.unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'))
        return true;
    return u >= 128 && c.isLetter();
}

QString readWord(const QChar*& p, const QChar* end) {
    const QChar* start = p;
    while (p != end && isWordUnit(*p))
        ++p;
    return QString(start, p - start);
}

bool take(const QChar*& p, const QChar* end, char16_t c) {
    if (p == end || p->unicode() != c)
        return false;
    ++p;
    return true;
}

// "[", a key and "]".
bool bracketedKey(QString& key, const QChar*& p, const QChar* end) {
    return take(p, end, '[') && parse_key(key, p, end) && take(p, end, ']');
}

} // namespace

int RoiStatFromKeyword(const QString& word) {
    return lookUp(kRoiStatKeywords, word);
}

int ObjParamFromKeyword(const QString& word) {
    return lookUp(kObjParamKeywords, word);
}

StandardUnit ObjParamUnit(int objParam) {
    return objParam >= 0 && objParam < kObjParamCount ? kObjParamUnits[objParam] : StandardUnit::None;
}

StandardUnit RoiStatUnit(int roiStat, StandardUnit documentUnit) {
    switch (roiStat) {
    case 9:
        return StandardUnit::ImagePixels;
    case 11:
        return StandardUnit::Meters;
    case 12:
    case 13:
        return StandardUnit::SquareCentimeters;
    case 18:
        return StandardUnit::Centimeters;
    case 0:
    case 1:
    case 4:
    case 7:
    case 8:
    case 14:
    case 15:
    case 19:
        return documentUnit;
    default:
        return StandardUnit::None;
    }
}

bool parse_key(QString& key, const QChar*& p, const QChar* end) {
    key.clear();
    if (p != end && p->unicode() == '"') {
        ++p;
        for (;;) {
            if (p == end)
                return false;
            const char16_t c = (p++)->unicode();
            if (c == '"')
                break;
            if (c != '\\') {
                key.append(QChar(c));
                continue;
            }
            if (p == end)
                return false;
            const char16_t e = (p++)->unicode();
            switch (e) {
            case 't':
                key.append(QChar('\t'));
                break;
            case 'n':
                key.append(QChar('\n'));
                break;
            case 'r':
                key.append(QChar('\r'));
                break;
            case '"':
            case '\'':
            case '\\':
            case '\t':
            case '\n':
            case '\r':
                key.append(QChar(e));
                break;
            default:
                break; // an unknown escape stands for nothing
            }
        }
    } else {
        const QChar* start = p;
        while (p != end && p->unicode() != ']')
            ++p;
        key = QString(start, p - start);
    }
    return !key.isEmpty();
}

QString QuoteString(const QString& name) {
    QString out;
    out.reserve(name.size() + 2);
    out.append(QChar('"'));
    for (QChar c : name) {
        switch (c.unicode()) {
        case '\\':
            out.append(QStringLiteral("\\\\"));
            break;
        case '"':
            out.append(QStringLiteral("\\\""));
            break;
        case '\'':
            out.append(QStringLiteral("\\'"));
            break;
        case '\r':
            out.append(QStringLiteral("\\r"));
            break;
        case '\n':
            out.append(QStringLiteral("\\n"));
            break;
        case '\t':
            out.append(QStringLiteral("\\t"));
            break;
        default:
            out.append(c);
        }
    }
    out.append(QChar('"'));
    return out;
}

bool ParseSymbol(IMeasSymbolResolver& resolver, SSymbol& symbol, const QString& text, bool& isBoolean,
                 StandardUnit& unit) {
    symbol.moduleName.clear();
    symbol.name.clear();
    symbol.uuid = QUuid();
    symbol.document = nullptr;
    symbol.roiModel = nullptr;
    symbol.functionModel = nullptr;
    symbol.kind = 0;
    symbol.roiStat = 0;
    symbol.objParam = 0;
    symbol.slot = 0;

    const QChar* p = text.constData();
    const QChar* end = p + text.size();
    const QString first = readWord(p, end);

    if (first == QLatin1String("meas")) {
        QString key;
        if (!bracketedKey(key, p, end))
            return false;
        symbol.kind = SSymbol::FunctionValue;
        symbol.name = key;
        symbol.functionModel = resolver.getByName(key);
        if (!symbol.functionModel)
            return false;
        isBoolean = resolver.functionIsBoolean(symbol.functionModel);
        unit = resolver.functionUnit(symbol.functionModel);
        return true;
    }
    if (first != QLatin1String("doc"))
        return false;

    QString moduleName;
    if (!bracketedKey(moduleName, p, end) || !take(p, end, '.'))
        return false;
    enum { ObjPar, FrameInfo, Roi } form;
    QString key;
    QString field;
    const QString second = readWord(p, end);
    if (second == QLatin1String("objPar")) {
        if (!take(p, end, '.'))
            return false;
        field = readWord(p, end);
        if (field.isEmpty())
            return false;
        form = ObjPar;
    } else if (second == QLatin1String("frameInfo")) {
        if (!bracketedKey(key, p, end))
            return false;
        form = FrameInfo;
    } else if (second == QLatin1String("roi")) {
        if (!bracketedKey(key, p, end) || !take(p, end, '.'))
            return false;
        field = readWord(p, end);
        if (field.isEmpty())
            return false;
        form = Roi;
    } else {
        return false;
    }

    symbol.moduleName = moduleName;
    symbol.document = resolver.documentFromModuleName(moduleName);
    if (!symbol.document)
        return false;
    symbol.uuid = resolver.documentUuid(symbol.document);

    switch (form) {
    case Roi: {
        symbol.kind = SSymbol::RoiStatistic;
        symbol.roiModel = resolver.roiByName(symbol.document, key);
        symbol.name = key;
        if (symbol.roiModel)
            symbol.roi = resolver.roiRef(symbol.roiModel);
        isBoolean = false;
        const int stat = RoiStatFromKeyword(field);
        if (stat < 0)
            return false;
        symbol.roiStat = static_cast<std::uint32_t>(stat);
        const StandardUnit docUnit = DocUnitToStandardUnit(resolver.documentUnit(symbol.document),
                                                           resolver.documentTempType(symbol.document));
        unit = RoiStatUnit(stat, docUnit);
        return symbol.roiModel != nullptr;
    }
    case ObjPar: {
        symbol.kind = SSymbol::ObjectParameter;
        isBoolean = false;
        const int param = ObjParamFromKeyword(field);
        if (param < 0)
            return false;
        symbol.objParam = static_cast<std::uint32_t>(param);
        unit = ObjParamUnit(param);
        return true;
    }
    case FrameInfo: {
        symbol.kind = SSymbol::FrameInfoField;
        symbol.name = key;
        const int i = resolver.frameInfoIndexOf(symbol.document, key);
        if (i < 0)
            return false;
        isBoolean = resolver.frameInfoTypeAt(symbol.document, i)
                        .compare(QLatin1String("bool"), Qt::CaseInsensitive) == 0;
        unit = ParseStandardUnit(resolver.frameInfoUnitAt(symbol.document, i));
        return true;
    }
    }
    return false;
}

} // namespace mfl
