#pragma once
// The rows of the back-end's feature table as the tests and the benchmark walk them: each row's
// operations as callables over values of one common form, the features it names and what its
// shape promises. Built by expanding the back-end's own table, so that rows later issues add join
// every sweep.
#include "FakeKdwCatalogue.h"

#include "genicam/FeatureShapes.h"
#include "genicam/KDWSDKGenICam.h"

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace kdw::test {

// A value of any kind, as the tests compare it.
struct SValue {
    long long integer = 0;
    double real = 0;
    std::string text;
    bool operator==(const SValue& o) const {
        return integer == o.integer && real == o.real && text == o.text;
    }
};

enum class EShape {
    Value,
    Get,
    Set,
    Guarded,
    Text,
    Command,
    Query,
    Fields,
    SetFields,
    Selected,
    FallBack,
    CodeText
};

struct STableRow {
    std::string get, set; // the operations; empty where the row has none
    EShape shape = EShape::Value;
    // The features whose values the row reads or writes (a selected row: the value feature; a
    // fall-back row: its own feature; a code and text row: both).
    std::vector<std::string> features;
    std::string selector;           // a selected row's selector
    std::vector<long long> entries; // the entries it selects, one per output
    std::string common;             // a fall-back row's common feature
    const char* command = nullptr;  // a command row's command, a field row's commit
    const char* latch = nullptr;    // a field row's latch
    bool wait = false;
    bool locked = true;
    // One value per feature; the preset is passed to per-preset operations only.
    std::function<std::uint32_t(CKDWSDKGenICam&, std::uint8_t, const std::vector<SValue>&)> write;
    // Fills values on success; untouched tells whether every output kept its former contents.
    std::function<std::uint32_t(CKDWSDKGenICam&, std::uint8_t, std::vector<SValue>& values, bool& untouched)>
        read;
    // A value of the row's kind that differs from current, within the catalogue's range or entries.
    std::function<SValue(const SCatalogueFeature&, const SFakeValue& current, int index)> distinct;
    // What the fake holds after value was written.
    std::function<SFakeValue(const SValue&)> stored;
    // The call of command and query rows (a query's answer in answer).
    std::function<std::uint32_t(CKDWSDKGenICam&, std::uint8_t preset, bool& answer)> call;
};

const std::vector<STableRow>& TableRows();

} // namespace kdw::test
