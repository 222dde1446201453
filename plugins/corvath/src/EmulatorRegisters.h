#pragma once
// The registers of the emulated Quelm camera, one table: start address, label, access, kind and
// initial value of each, in the order the emulator adds them to its map. The addresses are those
// of the emulator's GenICam description ("/data/skarvo.xml").
#include "RegisterMap.h"

#include <cstdint>

namespace tyx::cam {

struct SEmulatorRegister {
    std::uint32_t address;
    const char* label;
    tyx::EAccess access;
    tyx::ERegisterType kind;
    // The initial value of its kind: integer (kinds 4 and 13), real (kind 8) or text (kind 10).
    long long integer;
    double real;
    const char* text;
    // Bytes the register covers; a text is zero-padded to it.
    std::uint32_t length;
};

extern const SEmulatorRegister kEmulatorRegisters[];
extern const unsigned kEmulatorRegisterCount;

// The three registers that the frame thread reads when streaming starts.
inline constexpr std::uint32_t kWidthAddress = 0x12500;
inline constexpr std::uint32_t kHeightAddress = 0x12510;
inline constexpr std::uint32_t kIRWindowingAddress = 0x4E058094;

// A generic register for every row of the table, added in table order.
void AddEmulatorRegisters(tyx::CRegisterHandler& map);

} // namespace tyx::cam
