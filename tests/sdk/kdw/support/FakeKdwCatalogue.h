#pragma once
// The camera catalogue (tests/sdk/kdw/genicam/kdw_camera_features.tsv): every feature a Kdw camera
// offers to the GenICam back-end, with its kind, its per-preset naming, its entries or range and
// its default. A fake node map populated from it knows each feature's kind, so an operation that
// names a wrong feature or kind fails against it.
#include "FakeKdwNodeMap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kdw::test {

struct SCatalogueFeature {
    std::string name;   // the base name
    std::string kind;   // bool, int, float, string, enum, command
    std::string preset; // plain, prefix, suffix
    std::vector<SFakeEntry> entries;
    bool ranged = false;
    long long minimum = 0, maximum = 0;
    std::string defaultText;
    std::vector<std::string> flags;

    bool Has(const std::string& flag) const;
    // The camera's feature names of this base name on that board: one per preset text ("PS0" to
    // "PS3", "PSX") for per-preset features, the base name on board 6 and for plain features.
    std::vector<std::string> Names(std::uint8_t board) const;
    // The feature name an operation reaches for that preset.
    std::string Name(std::uint8_t board, std::uint8_t preset) const;
};

// The catalogue, read once; the first malformed line ends the test program with its text.
const std::vector<SCatalogueFeature>& KdwCatalogue();
// The entry of that base name, or null.
const SCatalogueFeature* FindCatalogueFeature(const std::string& name);
// Every feature name of the catalogue on that board.
std::vector<std::string> CatalogueNames(std::uint8_t board);

// A camera Init accepts (FakeKdwNodeMap::KdwCamera) with every catalogue feature added at its
// default.
tyx::TSharedPtr<FakeKdwNodeMap> CatalogueCamera(std::uint8_t boardType = 1);

} // namespace kdw::test
