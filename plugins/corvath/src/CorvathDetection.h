#pragma once
// The detection routine that the seven resource-tree camera families of the plug-in share. A
// family hands it a variant: which paths it may take, whether the reporting device's connect
// state and error texts are copied, whether automation cameras are tested for, its own tests of
// the product name and hardware type, how the serial completes the identity and what it does
// last. The routine runs the steps in one order for all of them:
//
//   1. the description starts as the family's template, both device descriptions copies of the
//      reported device;
//   2. the resource tree is reached over a connection of the routine's own to the "IP" entry
//      (direct path, closed on every exit) or through a device created from the reporting
//      interface and opened for control only (transport path, dropped on every exit; its handle
//      is the device's);
//   3. while automation cameras are disabled, a camera whose segment names the automation line
//      is refused;
//   4. the family's tests;
//   5. the serial;
//   6. the family's finishing step;
//   7. success.
//
// Families keep no state: everything a call needs lives in its SDetection record, so calls for
// different devices run at once on one family object.
#include "tyx/String.h"
#include "tyx/cam/Camera.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>

struct resSResTree;

namespace tyx::cam {

// Upper-cases a zero-terminated text in place (each byte through toupper as an unsigned char)
// and answers it; an empty text is returned as it is.
char* _strupr(char* text);

// The open flags of a transport-path device: the control channel only.
inline constexpr std::uint32_t kDetectionOpenFlags = 0x131;

// What one Find call works on.
struct SDetection {
    SCameraInfo& info;
    SDeviceInfo& dev;
    const char* className;
    resSResTree* tree = nullptr;
    bool direct = false;
    // The name the log lines show between the parentheses (all but the success line).
    tyx::CString logName;

    // Writes "<class>::Find(<logName>): <text>" while the log is verbose.
    void Log(const char* format, ...) const __attribute__((format(printf, 2, 3)));
    // The text of a node; false (and value untouched) when it cannot be read as text.
    bool ReadString(const char* path, tyx::CString& value) const;
    // Whether the node exists.
    bool Exists(const char* path) const;
    // Reads the product name; a failure logs "Failed to read name, skipping.".
    bool ReadName(tyx::CString& name) const;
};

// How a family runs the shared steps.
struct SDetectionVariant {
    const char* className;
    // The family reaches cameras whose device has an "IP" entry over a connection of its own.
    bool hasDirectPath;
    // The direct path's lines name the "IP" text instead of the device name.
    bool directLogsAddress;
    // Step 1 copies canConnect, errorSummary and errorMessage from the device.
    bool copiesConnectState;
    // Step 3 runs.
    bool automationTest;
    // Before the transport-path device is opened, "Control" becomes "ResTree" in the three
    // parameter lists; a refusal puts the earlier values back.
    bool controlBeforeOpen;
    // Step 4: sets info.model (and perhaps info.icon); false refuses (the test logs).
    bool (*familyTest)(SDetection& detection);
    // Step 5 after a successful read: fills serial and identity. Null: info.serial is the serial
    // and info.identity the model, a blank and the serial.
    void (*takeSerial)(SDetection& detection, const tyx::CString& serial);
    // Step 6, or null.
    void (*finish)(SDetection& detection);
};

// Runs the steps for one device.
bool RunDetection(const ICamera& camera, const SDetectionVariant& variant, SCameraInfo& info,
                  SDeviceInfo& dev);

// The members a family's constructor sets.
struct SCameraTypeData {
    const char* name;
    const char* displayName;
    const char* description;
    const char* icon;
    const char* controller;
    std::int32_t sortOrder;
    std::initializer_list<const char*> baseTypes;
    std::uint16_t width;
    std::uint16_t height;
    std::int32_t offsetLast;
};

// Sets the family's members and its template description.
void SetupCameraType(ICamera& camera, const SCameraTypeData& data);

// Sets a parameter list's "Control" entry, when it has one, to the text "ResTree".
void SetControlResTree(CParameters& params);

// The first model row whose pattern the name contains (letter case counts), or null.
template <class Row, std::size_t N>
const Row* MatchModel(const tyx::CString& name, const Row (&rows)[N], std::size_t count = N) {
    for (std::size_t i = 0; i < count && i < N; ++i)
        if (name.Contains(rows[i].pattern, true))
            return &rows[i];
    return nullptr;
}

// The index of the code that equals the whole text, or -1.
template <std::size_t N> int MatchHardwareType(const tyx::CString& text, const char* const (&codes)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (text.compare(codes[i]) == 0)
            return static_cast<int>(i);
    return -1;
}

} // namespace tyx::cam
