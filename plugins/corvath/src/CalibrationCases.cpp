// Loading the factory calibration cases of a Corvath camera.
#include "CalibrationCases.h"

#include "ResourceAccess.h"

#include "restree/ResTree.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>

namespace tyx::cam::corvath {

namespace {

// The characters of ".calib.ccase.", before the case number of an active-case path.
constexpr int kActiveCasePrefix = 13;

bool ParseInt(const tyx::CString& text, int& value) {
    const char* first = text.c_str();
    const char* last = first + text.length();
    int read = 0;
    const auto [end, error] = std::from_chars(first, last, read, 10);
    if (error != std::errc() || end == first)
        return false;
    value = read;
    return true;
}

// The number a text starts with, after blanks and an optional sign, as strtol reads it in base
// 10 (in the "C" locale, whatever the process's); 0 when no digit follows. Out-of-range values
// are clamped to int, as strtol clamps to long.
int LeadingNumber(const tyx::CString& text) {
    const char* c = text.c_str();
    while (*c == ' ' || (*c >= '\t' && *c <= '\r'))
        ++c;
    const bool negative = *c == '-';
    if (*c == '-' || *c == '+')
        ++c;
    long long value = 0;
    for (; *c >= '0' && *c <= '9'; ++c)
        value = std::min<long long>(value * 10 + (*c - '0'), 1LL << 32);
    value = negative ? -value : value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

// The node naming the mounted lens; false when the lens-connected flag exists but cannot be read.
bool LensNameNode(resSResTree* tree, const char*& node) {
    if (!VerifyResource(tree, ".image.flow.lensExt.lensConnected")) {
        node = ".image.flow.lens.name";
        return true;
    }
    bool external = false;
    if (!GetBoolResource(tree, ".image.flow.lensExt.lensConnected", external))
        return false;
    node = external ? ".image.flow.lensExt.name" : ".image.flow.lensInt.name";
    return true;
}

// The query text for the mounted lens ("le" and its name), or false.
bool LensQuery(resSResTree* tree, const SCaseLoaderVariant& variant, tyx::CString& query) {
    const char* node = nullptr;
    if (!LensNameNode(tree, node))
        return false;
    tyx::CString name;
    if (GetStringResource(tree, node, name)) {
        query = "le";
        query += name;
        return true;
    }
    tyx::CString path;
    if (!variant.lensPathFallback || !GetStringResource(tree, ".image.ccase.lens", path))
        return false;
    const char* last = resGetNodeName(path.c_str());
    query = last ? last : "";
    return true;
}

// One entry per child of branch (".calib.lens" or ".calib.filter").
tyx::TArray<SLensInfo> ReadLensList(resSResTree* tree, const char* branch,
                                    const SCaseLoaderVariant& variant) {
    tyx::TArray<SLensInfo> list;
    tyx::TArray<tyx::CString> keys;
    const EChildrenOfLeaf leaf =
        variant.listsAsTextLines ? EChildrenOfLeaf::textLines : EChildrenOfLeaf::refuse;
    if (!GetChildren(tree, branch, keys, leaf))
        return list;
    for (const tyx::CString& key : keys) {
        SLensInfo info;
        info.key = key;
        const int dollar = key.FindChar('$');
        info.base = dollar < 0 ? key : key.Left(dollar);
        tyx::CString node(branch);
        node += ".";
        node += key;
        const std::size_t stem = node.length();
        node += ".descr";
        if (!GetStringResource(tree, node.c_str(), info.descr))
            info.descr = info.base.Mid(2);
        node.resize(stem);
        node += ".PN";
        GetStringResource(tree, node.c_str(), info.partNumber);
        node.resize(stem);
        node += ".SN";
        GetStringResource(tree, node.c_str(), info.serialNumber);
        list.push_back(info);
    }
    return list;
}

// The key of an identifier that starts at its prefix ("le" or "fi") and ends before the next "_";
// false when the identifier does not hold the prefix.
bool KeyOf(const tyx::CString& id, const char* prefix, tyx::CString& key) {
    const int start = id.FindString(prefix, true);
    if (start < 0)
        return false;
    const int end = id.FindChar('_', start);
    key = end < 0 ? id.Mid(start) : id.Mid(start, end - start);
    return true;
}

tyx::CString CasePath(int number, const char* leaf) {
    return tyx::CString::FromFormat(".calib.ccase.%d.%s", number, leaf);
}

} // namespace

double DontBeStuipd(double x) {
    return std::fabs(x) < 0.001 ? 0.0 : x;
}

tyx::CString CaseName(const tyx::CString& lens, const tyx::CString& filter, double minKelvin,
                      double maxKelvin, bool avoidNegativeZero) {
    double low = minKelvin - 273.15;
    double high = maxKelvin - 273.15;
    if (avoidNegativeZero) {
        low = DontBeStuipd(low);
        high = DontBeStuipd(high);
    }
    return tyx::CString::FromFormat("%s, %s, %0.2f - %0.2f", lens.c_str(), filter.c_str(), low, high);
}

tyx::cam::IController::SFactoryCalibration FactoryCalibrationOf(const SCalibrationCase& c) {
    tyx::cam::IController::SFactoryCalibration f;
    f.name = c.name;
    f.minTemp = static_cast<float>(c.minTemp - 273.15);
    f.maxTemp = static_cast<float>(c.maxTemp - 273.15);
    f.lens = c.lens;
    f.filter = c.filter;
    return f;
}

SLensInfo LookupLens(const tyx::TArray<SLensInfo>& list, const tyx::CString& key) {
    for (const SLensInfo& info : list)
        if (info.key.EqualsNoCase(key))
            return info;
    for (const SLensInfo& info : list)
        if (info.base.EqualsNoCase(key))
            return info;
    SLensInfo made;
    made.key = key;
    made.base = key;
    made.descr = key.length() > 2 ? key.Mid(2) : tyx::CString();
    return made;
}

tyx::TArray<int> ParseCaseQuery(const tyx::CString& result, bool piecesAsStrtol) {
    tyx::TArray<int> numbers;
    const int colon = result.FindChar(':');
    if (colon < 0)
        return numbers;
    for (const tyx::CString& piece : result.Mid(colon + 1).Split(" ")) {
        if (piece.IsEmpty())
            continue;
        int number = 0;
        if (piecesAsStrtol)
            numbers.push_back(LeadingNumber(piece));
        else if (ParseInt(piece, number))
            numbers.push_back(number);
    }
    return numbers;
}

bool ParseActiveCase(const tyx::CString& path, int& number) {
    if (static_cast<int>(path.length()) <= kActiveCasePrefix)
        return false;
    return ParseInt(path.Mid(kActiveCasePrefix), number);
}

bool LoadCalibrationCases(resSResTree* tree, const SCaseLoaderVariant& variant,
                          tyx::TArray<SCalibrationCase>& cases, int& activeCase) {
    tyx::CString query;
    if (!LensQuery(tree, variant, query))
        return false;
    // The camera answers the query from all four values; their writes are not checked.
    SetStringResource(tree, ".image.ccase.query.le", query.c_str());
    SetStringResource(tree, ".image.ccase.query.ds", "ds");
    SetStringResource(tree, ".image.ccase.query.ap", "ap");
    SetStringResource(tree, ".image.ccase.query.fi", "fi");
    tyx::CString result;
    GetStringResource(tree, ".image.ccase.query.result", result);
    const tyx::TArray<int> numbers = ParseCaseQuery(result, variant.piecesAsStrtol);

    const tyx::TArray<SLensInfo> lenses = ReadLensList(tree, ".calib.lens", variant);
    const tyx::TArray<SLensInfo> filters = ReadLensList(tree, ".calib.filter", variant);

    cases.clear();
    for (const int number : numbers) {
        SCalibrationCase c;
        c.number = number;
        if (!GetDoubleResource(tree, CasePath(number, "TMin").c_str(), c.minTemp) ||
            !GetDoubleResource(tree, CasePath(number, "TMax").c_str(), c.maxTemp) ||
            !GetBoolResource(tree, CasePath(number, "enabled").c_str(), c.enabled) ||
            (variant.descriptionRequired &&
             !GetStringResource(tree, CasePath(number, "descr").c_str(), c.description)) ||
            !GetStringResource(tree, CasePath(number, "ID").c_str(), c.id)) {
            if (variant.caseReadFailed)
                variant.caseReadFailed(number);
            return false;
        }
        if (!c.enabled)
            continue;
        if (variant.readDescription && !variant.descriptionRequired)
            GetStringResource(tree, CasePath(number, "descr").c_str(), c.description);
        tyx::CString key;
        if (KeyOf(c.id, "fi", key)) {
            const SLensInfo filter = LookupLens(filters, key);
            c.filter = filter.descr;
            c.filterPartNumber = filter.partNumber;
            c.filterSerialNumber = filter.serialNumber;
        }
        if (KeyOf(c.id, "le", key)) {
            const SLensInfo lens = LookupLens(lenses, key);
            c.lens = lens.descr;
            c.lensPartNumber = lens.partNumber;
            c.lensSerialNumber = lens.serialNumber;
        }
        c.name = CaseName(c.lens, c.filter, c.minTemp, c.maxTemp, variant.avoidNegativeZero);
        cases.push_back(c);
    }

    if (!variant.readActiveCase)
        return true;
    tyx::CString active;
    int number = 0;
    // A path too short to hold a number, or without one, is as unreadable as a failed read.
    if (!GetStringResource(tree, ".image.ccase.ccase", active) || !ParseActiveCase(active, number))
        return false;
    activeCase = number;
    return true;
}

} // namespace tyx::cam::corvath
