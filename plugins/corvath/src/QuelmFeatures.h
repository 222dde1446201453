#pragma once
// Guarded accesses to single GenICam features of the Quelm controller: each answers false when
// the map is null, the feature is missing or of another kind, or the access raises anything.
#include "tyx/cam/GenICam.h"

#include <cstdint>

namespace tyx::cam::corvath {

inline bool GetEnumFeature(gic::IGenICam* map, const char* name, std::int64_t& value) {
    if (!map)
        return false;
    try {
        const TSharedPtr<gic::IEnum> feature = map->TryGetEnum(name);
        if (!feature)
            return false;
        value = feature->value();
        return true;
    } catch (...) {
        return false;
    }
}

inline bool SetEnumFeature(gic::IGenICam* map, const char* name, std::int64_t value) {
    if (!map)
        return false;
    try {
        const TSharedPtr<gic::IEnum> feature = map->TryGetEnum(name);
        if (!feature)
            return false;
        feature->setValue(value);
        return true;
    } catch (...) {
        return false;
    }
}

// Executes a command feature without waiting for it to report done.
inline bool ExecuteFeature(gic::IGenICam* map, const char* name) {
    if (!map)
        return false;
    try {
        const TSharedPtr<gic::ICommand> feature = map->TryGetCommand(name);
        if (!feature)
            return false;
        feature->Execute();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace tyx::cam::corvath
