#pragma once
// Groups of fields of different kinds (a gain as a float beside an A/D limit as an integer), read
// or written one by one in the order given. A read stores each field as soon as it is read; the
// first failing access ends the group with its status, so what came before stays read or written
// and nothing after it is reached.
#include "FeatureAccess.h"
#include "FeatureKinds.h"

#include <cstdint>

namespace kdw::genicam {

template <class K> struct SReadField {
    const char* name;
    typename K::Sdk* out;
};

template <class K> struct SWriteField {
    const char* name;
    typename K::Sdk value;
};

template <class K> SReadField<K> ReadField(const char* name, typename K::Sdk* out) {
    return {name, out};
}

template <class K> SWriteField<K> WriteField(const char* name, typename K::Sdk value) {
    return {name, value};
}

template <class... K> std::uint32_t ReadEach(GenICamPtr g, const SReadField<K>&... fields) {
    std::uint32_t code = 0;
    static_cast<void>((((code = K::Read(g, fields.name, fields.out)) == 0) && ...));
    return code;
}

template <class... K> std::uint32_t WriteEach(GenICamPtr g, const SWriteField<K>&... fields) {
    std::uint32_t code = 0;
    static_cast<void>((((code = K::Write(g, fields.name, fields.value)) == 0) && ...));
    return code;
}

} // namespace kdw::genicam
