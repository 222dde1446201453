#pragma once
// The value-changed names the controller's setters raise, as lists: each name with the condition
// under which an operation raises it. An operation raises its lists only after its last step
// succeeded, so a user interface refreshes exactly what moved.
#include "tyx/cam/Controller.h"

#include <cstdint>
#include <span>

namespace tyx::cam::kdw {

// When a name of a list is raised.
enum class EWhen : std::uint8_t {
    always,
    raised,          // a width was raised to its minimum
    changed,         // the setting itself changed
    changedOrRaised, // either
};

struct SChange {
    const char* name;
    EWhen when;
};

// What a frame-width change of one preset moves: its rate limit, offered rates and their index,
// and the rate itself only when the width was raised.
inline constexpr SChange kFrameTimingNames[] = {{"MaxFrameRate", EWhen::always},
                                                {"FrameRates", EWhen::always},
                                                {"FrameRateIndex", EWhen::always},
                                                {"FrameRate", EWhen::raised}};
// The same for the superframe.
inline constexpr SChange kSuperframeTimingNames[] = {{"MaxSuperframeRate", EWhen::always},
                                                     {"SuperframeRates", EWhen::always},
                                                     {"SuperframeRateIndex", EWhen::always},
                                                     {"SuperframeRate", EWhen::raised}};

inline bool Due(EWhen when, bool raised, bool changed) {
    switch (when) {
    case EWhen::always:
        return true;
    case EWhen::raised:
        return raised;
    case EWhen::changed:
        return changed;
    case EWhen::changedOrRaised:
        return changed || raised;
    }
    return false;
}

// Raises the names of one list that are due: with the preset's prefix when preset is 0 or more.
inline void Raise(IController& controller, std::span<const SChange> names, int preset, bool raised,
                  bool changed) {
    for (const SChange& change : names) {
        if (!Due(change.when, raised, changed))
            continue;
        if (preset < 0)
            controller.FireValueChanged(change.name);
        else
            controller.FirePerPresetValueChanged(static_cast<std::uint8_t>(preset), change.name);
    }
}

} // namespace tyx::cam::kdw
