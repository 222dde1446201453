/*
 * Reads a tab-separated feature table and fills a fake node map from it. Each usable line passes
 * through Load and Parse into one record, and the records stay in a list that is built on the
 * first request and then shared. A record expands its base name into the feature names of a board,
 * and CatalogueCamera adds one node for each of those names. A malformed table aborts the program,
 * so callers get either a complete catalogue or none.
 */
#include "FakeKdwCatalogue.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>

namespace kdw::test {

namespace {

// Aborts, so the callers need no return after it and no half-parsed feature gets out.
[[noreturn]] void Malformed(const std::string& line, const char* why) {
    std::fprintf(stderr, "kdw_camera_features.tsv: %s: %s\n", why, line.c_str());
    std::abort();
}

// Empty parts are dropped, so a doubled separator does no harm: "a,,b" gives "a" and "b".
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, separator))
        if (!part.empty())
            parts.push_back(part);
    return parts;
}

SCatalogueFeature Parse(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    // getline yields no field after a trailing tab, so an empty last column makes the line one
    // field short; a column with nothing to say holds "-" instead.
    while (std::getline(in, field, '\t'))
        fields.push_back(field);
    if (fields.size() != 6)
        Malformed(line, "six fields expected");
    SCatalogueFeature f;
    f.name = fields[0];
    f.kind = fields[1];
    f.preset = fields[2];
    f.defaultText = fields[4];
    if (fields[5] != "-")
        f.flags = Split(fields[5], ',');
    if (f.preset != "plain" && f.preset != "prefix" && f.preset != "suffix")
        Malformed(line, "unknown preset naming");
    const std::string& entries = fields[3];
    if (entries == "-") {
        if (f.kind == "enum")
            Malformed(line, "an enumeration needs entries");
    } else if (f.kind == "enum") {
        for (const std::string& pair : Split(entries, ' ')) {
            const auto colon = pair.find(':');
            if (colon == std::string::npos)
                Malformed(line, "entries are value:name");
            // The first colon splits the pair: "3:Fast" becomes value 3 with the name "Fast". As
            // pairs are separated by spaces, a name cannot contain one.
            f.entries.push_back({pair.substr(colon + 1), std::stoll(pair.substr(0, colon))});
        }
    } else if (f.kind == "int") {
        const auto dots = entries.find("..");
        if (dots == std::string::npos)
            Malformed(line, "a range is minimum..maximum");
        f.ranged = true;
        // For "-5..20" the dots are at position 2, so the minimum is -5 and the maximum, read from
        // position 4, is 20.
        f.minimum = std::stoll(entries.substr(0, dots));
        f.maximum = std::stoll(entries.substr(dots + 2));
    } else {
        Malformed(line, "only enumerations and integers have entries");
    }
    return f;
}

std::vector<SCatalogueFeature> Load() {
    std::ifstream in(KDW_CAMERA_FEATURES);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", KDW_CAMERA_FEATURES);
        std::abort();
    }
    std::vector<SCatalogueFeature> features;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#')
            features.push_back(Parse(line));
    return features;
}

// Adds one node under the given name, which may be an expanded per-preset name. Parse does not
// check the kind of a feature without entries, so an unknown kind is caught here, when a map is
// filled.
void Add(FakeKdwNodeMap& map, const SCatalogueFeature& f, const std::string& name) {
    constexpr long long kLowest = std::numeric_limits<long long>::min();
    constexpr long long kHighest = std::numeric_limits<long long>::max();
    if (f.kind == "bool")
        map.AddBoolean(name, f.defaultText == "1");
    else if (f.kind == "int")
        map.AddInteger(name, std::stoll(f.defaultText), f.ranged ? f.minimum : kLowest,
                       f.ranged ? f.maximum : kHighest);
    else if (f.kind == "float")
        map.AddFloat(name, std::stod(f.defaultText));
    else if (f.kind == "string")
        map.AddString(name, f.defaultText == "-" ? std::string() : f.defaultText);
    else if (f.kind == "enum")
        map.AddEnum(name, std::stoll(f.defaultText), f.entries);
    else if (f.kind == "command")
        map.AddCommand(name, std::stoi(f.defaultText));
    else
        Malformed(f.name, "unknown kind");
}

} // namespace

bool SCatalogueFeature::Has(const std::string& flag) const {
    for (const std::string& f : flags)
        if (f == flag)
            return true;
    return false;
}

std::vector<std::string> SCatalogueFeature::Names(std::uint8_t board) const {
    // These two cases have one name; the others give five, for presets 0 to 4, in the order the
    // loop asks Name for them. Both methods must test the same condition to agree.
    if (preset == "plain" || board == 6)
        return {name};
    std::vector<std::string> names;
    for (std::uint8_t p = 0; p <= 4; ++p)
        names.push_back(Name(board, p));
    return names;
}

std::string SCatalogueFeature::Name(std::uint8_t board, std::uint8_t p) const {
    if (preset == "plain" || board == 6)
        return name;
    // With the base name "Gain", preset 2 gives "PS2Gain" as a prefix and "GainPS2" as a suffix; 4
    // and above give the "PSX" text.
    const std::string text = p > 3 ? "PSX" : "PS" + std::to_string(p);
    return preset == "prefix" ? text + name : name + text;
}

const std::vector<SCatalogueFeature>& KdwCatalogue() {
    // Loaded on the first call and const from then on, so the pointers that FindCatalogueFeature
    // returns stay valid until the program's static objects are destroyed.
    static const std::vector<SCatalogueFeature> catalogue = Load();
    return catalogue;
}

const SCatalogueFeature* FindCatalogueFeature(const std::string& name) {
    for (const SCatalogueFeature& f : KdwCatalogue())
        if (f.name == name)
            return &f;
    return nullptr;
}

std::vector<std::string> CatalogueNames(std::uint8_t board) {
    std::vector<std::string> names;
    for (const SCatalogueFeature& f : KdwCatalogue())
        for (std::string& name : f.Names(board))
            names.push_back(std::move(name));
    return names;
}

tyx::TSharedPtr<FakeKdwNodeMap> CatalogueCamera(std::uint8_t boardType) {
    // The catalogue is added on top of the nodes KdwCamera made, and adding a name that exists
    // replaces its node, so the catalogue's kind, range and default win.
    auto map = FakeKdwNodeMap::KdwCamera(boardType);
    for (const SCatalogueFeature& f : KdwCatalogue())
        for (const std::string& name : f.Names(boardType))
            Add(*map, f, name);
    return map;
}

} // namespace kdw::test
