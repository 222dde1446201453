#pragma once
// tyx::cam::ICorvathController, the controller interface of the Corvath camera family: what the
// Tessil, Quelm, HalvikSeries and Sirrak controllers offer beyond tyx::cam::IController (focus
// motor commands, noise reduction, on-screen graphics, digital inputs and outputs, macro focus
// mode, the distance of the visual/IR alignment and dual field-of-view lenses).
//
// The interface is a contract between separately built libraries: the family's camera UI plug-in
// links libtyxcamCorvath, recognises a connected controller by a dynamic_cast to this class (whose
// type information the plug-in shows) and calls it through its virtual table only. The operations
// therefore keep their order, argument types and results: slots 0 to 115 are IController's
// (destructor and its 114 operations), the extension fills slots 116 to 148 in the order of
// TYX_CAM_CORVATH_CONTROLLER_OPERATIONS.
//
// Answers: true when the operation did what was asked (a getter's out-argument then holds the
// answer), false when the camera refused, a value was unreadable or the operation is not offered;
// after false an out-argument is not to be used. A "supported" question answers true with its
// flag. An operation that fills a list empties it first. Inputs and outputs are numbered from 0.
#include "tyx/Array.h"
#include "tyx/cam/Controller.h"
#include "tyx/cam/Export.h"

#include <cstdint>

// The camera texts of the enumerations, which the resource-tree controllers write and read:
//     ROW(enumerator, value, camera text)
#define TYX_CORVATH_INPUT_ACTIONS(ROW)                                                                       \
    ROW(inputNothing, 0, "off")                                                                              \
    ROW(inputMarkRise, 1, "markRise")                                                                        \
    ROW(inputMarkFall, 2, "markFall")                                                                        \
    ROW(inputSyncFpaRise, 3, "syncFPArise")                                                                  \
    ROW(inputSyncFpaFall, 4, "syncFPAfall")
#define TYX_CORVATH_OUTPUT_SELECTIONS(ROW)                                                                   \
    ROW(outputNotUsed, 0, "notUsed")                                                                         \
    ROW(outputHigh, 1, "high")                                                                               \
    ROW(outputLow, 2, "low")                                                                                 \
    ROW(outputFrameStartRise, 3, "frameStartRise")                                                           \
    ROW(outputFrameStartFall, 4, "frameStartFall")                                                           \
    ROW(outputDigin, 5, "digin")
#define TYX_CORVATH_FOV_STATES(ROW)                                                                          \
    ROW(fovWide, 0, "WIDE")                                                                                  \
    ROW(fovTele, 1, "TELE")

// The operations of the extension, slot by slot from 116. Each row names how the interface
// answers:
//   PURE(name, params)    no body: every Corvath controller implements it
//   CAN(name)             capability question (bool& value): false; true
//   FAILS(name, params)   answers false and leaves every out-argument as it was
#define TYX_CAM_CORVATH_CONTROLLER_OPERATIONS(PURE, CAN, FAILS)                                              \
    PURE(GetFocusNearFarSupported, (bool& supported))                                                        \
    PURE(GetFocusPlusMinusSupported, (bool& supported))                                                      \
    PURE(FocusNear, ())                                                                                      \
    PURE(FocusFar, ())                                                                                       \
    PURE(FocusPlus, ())                                                                                      \
    PURE(FocusMinus, ())                                                                                     \
    PURE(FocusStop, ())                                                                                      \
    PURE(GetCanAutoFocus, (bool& can))                                                                       \
    PURE(GetNoiseReductionSupported, (bool& supported))                                                      \
    PURE(GetSupportedNoiseReductions, (tyx::TArray<ENoiseReduction> & values))                               \
    PURE(GetNoiseReduction, (ENoiseReduction & value))                                                       \
    PURE(SetNoiseReduction, (ENoiseReduction value))                                                         \
    PURE(GetShowGraphicsSupported, (bool& supported))                                                        \
    PURE(GetShowGraphics, (bool& shown))                                                                     \
    PURE(SetShowGraphics, (bool shown))                                                                      \
    PURE(GetNumInputs, (int& count))                                                                         \
    PURE(GetNumOutputs, (int& count))                                                                        \
    PURE(GetSupportedInputActions, (int input, tyx::TArray<EInputAction>& values))                           \
    PURE(GetSupportedOutputSelections, (int output, tyx::TArray<EOutputSelection>& values))                  \
    PURE(SetInputAction, (int input, EInputAction action))                                                   \
    PURE(SetOutputSelection, (int output, EOutputSelection selection))                                       \
    PURE(GetInputAction, (int input, EInputAction& action))                                                  \
    PURE(GetOutputSelection, (int output, EOutputSelection& selection))                                      \
    CAN(GetMacroModeSupported)                                                                               \
    FAILS(GetMacroModeEnabled, (bool& enabled))                                                              \
    FAILS(SetMacroModeEnabled, (bool enabled))                                                               \
    CAN(GetVbqAlignmentSupported)                                                                            \
    FAILS(GetVbqAlignment, (double& distance))                                                               \
    FAILS(SetVbqAlignment, (double distance))                                                                \
    CAN(GetDualFovLensSupported)                                                                             \
    FAILS(GetDualFovLensState, (EFovState & state))                                                          \
    FAILS(SetDualFovLensState, (EFovState state))                                                            \
    FAILS(CheckDualFovChanged, ())

namespace tyx::cam {

class TYXCAM_PLUGIN_EXPORT ICorvathController : public IController {
public:
    // The first slot of the extension in the table of virtual functions.
    static constexpr int kFirstSlot = 116;

#define TYX_CORVATH_ENUMERATOR(name, value, text) name = value,
    // The camera's digital noise filter. The controllers offer off and on; callers show high as
    // "High" where a controller lists it.
    enum ENoiseReduction : std::int32_t {
        noiseReductionOff = 0,
        noiseReductionOn = 1,
        noiseReductionHigh = 2
    };
    // What a digital input does when it changes: mark the image, or synchronise the detector, on
    // a rising or falling edge.
    enum EInputAction : std::int32_t { TYX_CORVATH_INPUT_ACTIONS(TYX_CORVATH_ENUMERATOR) };
    // What drives a digital output: nothing, a level, a pulse on frame start, the digital input.
    enum EOutputSelection : std::int32_t { TYX_CORVATH_OUTPUT_SELECTIONS(TYX_CORVATH_ENUMERATOR) };
    // The position of a dual field-of-view lens.
    enum EFovState : std::int32_t { TYX_CORVATH_FOV_STATES(TYX_CORVATH_ENUMERATOR) };
#undef TYX_CORVATH_ENUMERATOR

    // The camera text of a value; null for a value outside its enumeration.
#define TYX_CORVATH_TEXT_CASE(name, value, text)                                                             \
    case name:                                                                                               \
        return text;
    static constexpr const char* CameraText(EInputAction value) {
        switch (value) { TYX_CORVATH_INPUT_ACTIONS(TYX_CORVATH_TEXT_CASE) }
        return nullptr;
    }
    static constexpr const char* CameraText(EOutputSelection value) {
        switch (value) { TYX_CORVATH_OUTPUT_SELECTIONS(TYX_CORVATH_TEXT_CASE) }
        return nullptr;
    }
    static constexpr const char* CameraText(EFovState value) {
        switch (value) { TYX_CORVATH_FOV_STATES(TYX_CORVATH_TEXT_CASE) }
        return nullptr;
    }
#undef TYX_CORVATH_TEXT_CASE

    // Runs only the base destructor; defined in the library, which thereby holds the class's
    // virtual table and type information.
    ~ICorvathController() override;

#define TYX_CORVATH_DECLARE_PURE(name, params) virtual bool name params = 0;
#define TYX_CORVATH_DECLARE_CAN(name)                                                                        \
    virtual bool name(bool& supported) {                                                                     \
        supported = false;                                                                                   \
        return true;                                                                                         \
    }
#define TYX_CORVATH_DECLARE_FAILS(name, params)                                                              \
    virtual bool name params {                                                                               \
        return false;                                                                                        \
    }
    TYX_CAM_CORVATH_CONTROLLER_OPERATIONS(TYX_CORVATH_DECLARE_PURE, TYX_CORVATH_DECLARE_CAN,
                                          TYX_CORVATH_DECLARE_FAILS)
#undef TYX_CORVATH_DECLARE_PURE
#undef TYX_CORVATH_DECLARE_CAN
#undef TYX_CORVATH_DECLARE_FAILS
};

} // namespace tyx::cam
