// The emulated Quelm camera's 55 registers: one calibration case ("5C - 500C", 278 to 773 kelvin),
// one working environment, a 1024 x 768 frame, two digital inputs and two outputs, the lens
// "KRB21", the model "VURK Quelm", the serial "Emulator" and the segment "scientific". The access
// is the register's own; the description's features may be stricter.
#include "EmulatorRegisters.h"

namespace tyx::cam {

namespace {

constexpr tyx::EAccess RO = tyx::accessReadOnly;
constexpr tyx::EAccess WO = tyx::accessWriteOnly;
constexpr tyx::EAccess RW = tyx::accessReadWrite;

constexpr SEmulatorRegister Int(std::uint32_t address, const char* label, tyx::EAccess access,
                                long long value) {
    return {address, label, access, tyx::regInt32, value, 0.0, nullptr, 4};
}
constexpr SEmulatorRegister Bool(std::uint32_t address, const char* label, tyx::EAccess access, bool value) {
    return {address, label, access, tyx::regBool, value ? 1 : 0, 0.0, nullptr, 4};
}
constexpr SEmulatorRegister Real(std::uint32_t address, const char* label, tyx::EAccess access,
                                 double value) {
    return {address, label, access, tyx::regFlt32, 0, value, nullptr, 4};
}
constexpr SEmulatorRegister Text(std::uint32_t address, const char* label, tyx::EAccess access,
                                 const char* value, std::uint32_t length) {
    return {address, label, access, tyx::regString, 0, 0.0, value, length};
}

} // namespace

// clang-format off
const SEmulatorRegister kEmulatorRegisters[] = {
    Int(0x1C4, "DeviceCharacterSetReg", RW, 1),
    Int(0x1B000, "ChunkModeActive", RW, 0),
    Int(0x12520, "OffsetX", RW, 0),
    Int(0x12530, "OffsetY", RW, 0),
    Int(kWidthAddress, "Width", RW, 1024),
    Int(kHeightAddress, "Height", RW, 768),
    Text(0x184, "DeviceUserID", RW, "Emulator", 64),
    Text(0x4E058160, "CameraSerialNumber", RO, "Emulator", 20),
    Text(0x44, "DeviceModelName", RW, "VURK Quelm", 64),
    Text(0x4E058188, "CameraName", RO, "VURK Quelm", 20),
    Int(0x4E058118, "NumCases", RW, 1),
    Real(0x4E058124, "QueryCaseLowLimit", RW, 278.0),
    Real(0x4E058128, "QueryCaseHighLimit", RW, 773.0),
    Bool(0x4E05812C, "QueryCaseEnabled", RW, true),
    Int(0x4E058120, "QueryCase", RW, 0),
    Text(0x4E058130, "QueryCaseDescription", RW, "5C - 500C", 30),
    Int(kIRWindowingAddress, "IRWindowing", RW, 0),
    Int(0x4E058090, "IRFrameRate", RW, 0),
    Int(0x4E05811C, "CurrentCase", RW, 0),
    Int(0x4E058084, "NoiseReduction", RW, 0),
    Int(0x4E05805C, "FocusDirection", RW, 0),
    Int(0x4E058034, "NUCMode", RW, 0),
    Text(0x4E0581B4, "Segment", RO, "scientific", 20),
    Bool(0x20018008, "Plc0IsAvailable", RW, true),            // I/O block present (bit 0)
    Int(0x3D360, "Plc0NumOfGpio", RW, 34),                    // 2 inputs (bits 0-3), 2 outputs (bits 4-7)
    Bool(0x3D300, "UserOutputValue0", RW, false),
    Bool(0x3D304, "UserOutputValue1", RW, false),
    Bool(0x3D308, "UserOutputValue2", RW, false),
    Bool(0x14140, "LineInverterIn0", RW, false),
    Bool(0x14144, "LineInverterIn1", RW, false),
    Bool(0x14148, "LineInverterIn2", RW, false),
    Bool(0x1414C, "LineInverterIn3", RW, false),
    Int(0x4E0580E0, "Line0Trigger", RW, 0),
    Int(0x4E05826C, "Line1Trigger", RW, 0),
    Int(0x4E0580DC, "Line0Activation", RW, 0),
    Int(0x4E058270, "Line1Activation", RW, 0),
    Int(0x4E058264, "LineSource0", RW, 5),
    Int(0x4E058268, "LineSource1", RW, 5),
    Bool(0x4E0581CC, "Line0Inverter", RW, false),
    Bool(0x4E0581D0, "Line1Inverter", RW, false),
    Bool(0x4E0581D4, "Output0Inverter", RW, false),
    Bool(0x4E0581D8, "Output1Inverter", RW, false),
    Bool(0x4E0581DC, "Output0Value", RW, false),
    Bool(0x4E0581E0, "Output1Value", RW, false),
    Int(0x4E058030, "NUCAction", WO, 0),
    Int(0x4E058274, "FlipValue", RO, 0),
    Text(0x4E058154, "LensName", RO, "KRB21", 10),
    Int(0x4E0581E4, "NumWE", RO, 1),
    Int(0x4E0581E8, "CurrentWE", RW, 0),
    Int(0x4E0581EC, "QueryWE", RW, 0),
    Int(0x4E0581F0, "QueryWECase", RO, 0),
    Int(0x4E0581F4, "QueryWERate", RO, 1),
    Int(0x4E0581F8, "QueryWEWindowing", RO, 0),
    Text(0x4E0581FC, "QueryWEDescription", RO, "5C - 500C", 80),
    Text(0x4E058250, "QueryCaseLens", RO, "KRB21", 20),
};
// clang-format on

const unsigned kEmulatorRegisterCount = sizeof kEmulatorRegisters / sizeof kEmulatorRegisters[0];

namespace {

tyx::SValue InitialValue(const SEmulatorRegister& row) {
    switch (row.kind) {
    case tyx::regBool:
        return tyx::SValue(row.integer != 0);
    case tyx::regFlt32:
        return tyx::SValue(static_cast<float>(row.real));
    case tyx::regString:
        return tyx::SValue(row.text, static_cast<unsigned long>(row.length));
    default:
        return tyx::SValue(static_cast<int>(row.integer));
    }
}

} // namespace

void AddEmulatorRegisters(tyx::CRegisterHandler& map) {
    for (unsigned i = 0; i < kEmulatorRegisterCount; ++i) {
        const SEmulatorRegister& row = kEmulatorRegisters[i];
        map.AddRegister(new tyx::CGenericRegister(row.address, row.label, row.access, InitialValue(row)));
    }
}

} // namespace tyx::cam
