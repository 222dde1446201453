// The Corvath controller interface over a test controller: the extension's slots follow
// IController's 116 in table order, and the defaulted operations answer "not supported" without
// touching their out-arguments.
#include "CorvathControllerDouble.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using tyx::cam::IController;
using tyx::cam::ICorvathController;
using tyx::cam::test::CCorvathControllerDouble;
using tyx::cam::test::CorvathSlots;
using tyx::cam::test::VirtualSlot;

TEST(CorvathControllerSlots, ExtensionFollowsTheBaseSlotBySlot) {
    // IController: two destructor entries, then Connect; its last operation fills slot 115.
    EXPECT_EQ(VirtualSlot(&IController::Connect), 2);
    EXPECT_EQ(VirtualSlot(&IController::CalculateIFOV), ICorvathController::kFirstSlot - 1);
    const std::vector<int> slots = CorvathSlots();
    ASSERT_EQ(slots.size(), 33u);
    for (std::size_t i = 0; i < slots.size(); ++i)
        EXPECT_EQ(slots[i], ICorvathController::kFirstSlot + static_cast<int>(i)) << "operation " << i;
    EXPECT_EQ(VirtualSlot(&ICorvathController::GetMacroModeSupported), 139);
    EXPECT_EQ(VirtualSlot(&ICorvathController::CheckDualFovChanged), 148);
}

// A defaulted operation, called with out-arguments holding a marker value.
struct SDefaultCase {
    const char* name;
    int slot;
    std::function<bool(ICorvathController&, std::string& out)> call;
    bool answer;
    std::string out; // the out-argument afterwards ("" where there is none)
};

std::vector<SDefaultCase> DefaultCases() {
    using C = ICorvathController;
    auto flag = [](bool (C::*op)(bool&)) {
        return [op](C& c, std::string& out) {
            bool value = true;
            const bool answer = (c.*op)(value);
            out = value ? "true" : "false";
            return answer;
        };
    };
    return {
        {"GetMacroModeSupported", 139, flag(&C::GetMacroModeSupported), true, "false"},
        {"GetMacroModeEnabled", 140, flag(&C::GetMacroModeEnabled), false, "true"},
        {"SetMacroModeEnabled", 141, [](C& c, std::string&) { return c.SetMacroModeEnabled(true); }, false,
         ""},
        {"GetVbqAlignmentSupported", 142, flag(&C::GetVbqAlignmentSupported), true, "false"},
        {"GetVbqAlignment", 143,
         [](C& c, std::string& out) {
             double distance = 12.5;
             const bool answer = c.GetVbqAlignment(distance);
             out = std::to_string(distance);
             return answer;
         },
         false, std::to_string(12.5)},
        {"SetVbqAlignment", 144, [](C& c, std::string&) { return c.SetVbqAlignment(3.0); }, false, ""},
        {"GetDualFovLensSupported", 145, flag(&C::GetDualFovLensSupported), true, "false"},
        {"GetDualFovLensState", 146,
         [](C& c, std::string& out) {
             C::EFovState state = C::fovTele;
             const bool answer = c.GetDualFovLensState(state);
             out = C::CameraText(state);
             return answer;
         },
         false, "TELE"},
        {"SetDualFovLensState", 147, [](C& c, std::string&) { return c.SetDualFovLensState(C::fovTele); },
         false, ""},
        {"CheckDualFovChanged", 148, [](C& c, std::string&) { return c.CheckDualFovChanged(); }, false, ""},
    };
}

TEST(CorvathControllerDefaults, MacroVbqAndDualFovAnswerNotSupported) {
    CCorvathControllerDouble controller;
    ICorvathController& c = controller;
    for (const SDefaultCase& d : DefaultCases()) {
        SCOPED_TRACE(d.name);
        std::string out;
        EXPECT_EQ(d.call(c, out), d.answer);
        EXPECT_EQ(out, d.out);
    }
    EXPECT_TRUE(controller.reached.empty()) << "a defaulted operation reached a pure one";
}

TEST(CorvathControllerTexts, EveryValueHasItsCameraText) {
    using C = ICorvathController;
    const std::vector<std::pair<const char*, const char*>> texts = {
        {C::CameraText(C::inputNothing), "off"},
        {C::CameraText(C::inputMarkRise), "markRise"},
        {C::CameraText(C::inputMarkFall), "markFall"},
        {C::CameraText(C::inputSyncFpaRise), "syncFPArise"},
        {C::CameraText(C::inputSyncFpaFall), "syncFPAfall"},
        {C::CameraText(C::outputNotUsed), "notUsed"},
        {C::CameraText(C::outputHigh), "high"},
        {C::CameraText(C::outputLow), "low"},
        {C::CameraText(C::outputFrameStartRise), "frameStartRise"},
        {C::CameraText(C::outputFrameStartFall), "frameStartFall"},
        {C::CameraText(C::outputDigin), "digin"},
        {C::CameraText(C::fovWide), "WIDE"},
        {C::CameraText(C::fovTele), "TELE"},
    };
    for (const auto& [text, expected] : texts)
        EXPECT_STREQ(text, expected);
    EXPECT_EQ(C::CameraText(static_cast<C::EInputAction>(5)), nullptr);
    EXPECT_EQ(C::CameraText(static_cast<C::EOutputSelection>(6)), nullptr);
    EXPECT_EQ(C::CameraText(static_cast<C::EFovState>(2)), nullptr);
    static_assert(sizeof(C::ENoiseReduction) == 4 && sizeof(C::EInputAction) == 4 &&
                  sizeof(C::EOutputSelection) == 4 && sizeof(C::EFovState) == 4);
    static_assert(C::noiseReductionOff == 0 && C::noiseReductionOn == 1 && C::noiseReductionHigh == 2);
}

} // namespace
