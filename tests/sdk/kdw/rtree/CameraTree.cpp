#include "CameraTree.h"

#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

using tyx::res::test::STreeNode;

namespace kdw::test {

std::string PresetNode(unsigned preset, const std::string& name) {
    return ".system.settings.p" + std::to_string(preset) + "." + name;
}

std::vector<STreeNode> CameraTreeNodes(const std::vector<std::pair<std::string, std::string>>& replace,
                                       const std::vector<std::string>& drop) {
    constexpr auto I = resTypeInt32;
    constexpr auto B = resTypeBool;
    constexpr auto D = resTypeDouble;
    constexpr auto A = resTypeASCII;
    std::vector<STreeNode> nodes = {
        {".system.ready", B, "true"},
        {".system.info.fpa.readoutChannels", I, "4"},
        {".system.info.fpa.clockFrequency", I, std::to_string(kCameraClock)},
        {".system.info.fpa.lineDeadWidth", I, "10"},
        {".system.info.fpa.preIntegrationDeadWidth", I, "20"},
        {".system.info.fpa.postIntegrationDeadWidth", I, "30"},
        {".system.info.fpa.minimumIntegrationWidth", I, "100"},
        {".system.info.fpa.maximumIntegrationWidth", I, "1000000"},
        {".system.info.fpa.minimumFrameWidth", I, "1000"},
        {".system.info.fpa.maximumFrameWidth", I, "10000000"},
        {".system.info.fpa.pipelineDelay", I, "5"},
        {".system.info.fpa.maximumGainLevel", I, "2"},
        {".system.info.fpa.intDeadWidth", I, "7"},
        {".system.info.fpa.frameDeadWidth", I, "3"},
        {".system.info.fpa.windowLimits.minWidth", I, "64"},
        {".system.info.fpa.windowLimits.maxWidth", I, "640"},
        {".system.info.fpa.windowLimits.minHeight", I, "8"},
        {".system.info.fpa.windowLimits.maxHeight", I, "512"},
        {".system.info.fpa.windowLimits.xIncrement", I, "16"},
        {".system.info.fpa.windowLimits.yIncrement", I, "4"},
        {".system.settings.presetSequencingMode", A, "Single Preset"},
        {".system.settings.superframeWidth", I, "400000"},
        {".system.settings.activePreset", I, "1"},
        {".system.settings.fpa.invert", B, "false"},
        {".system.settings.fpa.revert", B, "true"},
        {".system.settings.fpa.gainLevel", I, "1"},
        {".system.settings.fpa.coldTemp", D, "77.5"},
        {".system.settings.saturatedFlag", B, "true"},
        {".version.product.serial", A, "SN-0042"},
        {".version.product.name", A, "Model 42"},
        {".version.product.cameraType", I, "3"},
        {".version.product.subType", I, "0"},
        {".version.product.detectorType", I, "2"},
        {".version.product.roicType", I, "5"},
        {".system.tempsens.FPA", D, "78.25"},
        {".system.tempsens.digitizer", D, "41.5"},
        {".system.tempsens.powerBoard", D, "43.5"},
        {".system.tempsens.frontPanel", D, "30.5"},
        {".system.tempsens.airGap", D, "31.5"},
        {".system.tempsens.internal", D, "35.5"},
        {".system.tempsens.chassis", D, "29.5"},
        {".system.lens.temperature", D, "25.5"},
        {".system.settings.flag.temperature", D, "22.5"},
        {".system.time.read", B, "false"},
        {".system.time.year", I, "2024"},
        {".system.time.month", I, "6"},
        {".system.time.day", I, "30"},
        {".system.time.hour", I, "23"},
        {".system.time.min", I, "59"},
        {".system.time.sec", I, "58"},
        {".system.time.commit", B, "false"},
        {".system.irig.read", B, "false"},
        {".system.irig.year", I, "2023"},
        {".system.irig.day", I, "365"},
        {".system.irig.hour", I, "12"},
        {".system.irig.min", I, "34"},
        {".system.irig.sec", I, "56"},
        {".system.irig.msec", I, "789"},
        {".system.irig.usec", I, "321"},
        {".system.irig.commit", B, "false"},
        {".system.irig.locked", B, "true"},
        {".system.settings.sync.start", A, "Readout"},
        {".system.settings.sync.source", A, "External"},
        {".system.settings.sync.extPolarity", A, "Active High"},
        {".system.settings.sync.extDelay", D, "1.5"},
        {".system.settings.trigger.source", A, "Software"},
        {".system.settings.trigger.extPolarity", A, "Active Low"},
        {".system.settings.trigger.extDelay", D, "2.5"},
        {".system.settings.trigger.sequenceCount", I, "12"},
        {".system.settings.trigger.intWidth", I, "200000"},
        {".system.settings.trigger.mode", A, "Triggered Sequence"},
        {".system.settings.trigger.rearm", B, "false"},
        {".system.settings.trigger.softwareTrigger", B, "false"},
        {".system.settings.trigger.time.read", B, "false"},
        {".system.settings.trigger.time.day", I, "100"},
        {".system.settings.trigger.time.hour", I, "1"},
        {".system.settings.trigger.time.minute", I, "2"},
        {".system.settings.trigger.time.second", I, "3"},
        {".system.settings.trigger.time.millisecond", I, "4"},
        {".system.settings.trigger.time.microsecond", I, "5"},
        {".system.settings.trigger.time.commit", B, "false"},
        {".system.settings.integrateOutPolarity", A, "Active High"},
        {".system.settings.irigLatchSource", A, "Integration End"},
        {".system.settings.syncOutSource", A, "Saturated Flag"},
        {".system.settings.syncOutPolarity", A, "Active Low"},
    };
    for (unsigned p = 0; p < 4; ++p) {
        const std::string n = std::to_string(p);
        const std::vector<STreeNode> preset = {
            {PresetNode(p, "window.xOffset"), I, std::to_string(16 * p)},
            {PresetNode(p, "window.yOffset"), I, std::to_string(8 * p)},
            {PresetNode(p, "window.width"), I, std::to_string(640 - 64 * p)},
            {PresetNode(p, "window.height"), I, std::to_string(512 - 32 * p)},
            {PresetNode(p, "window.read"), B, "false"},
            {PresetNode(p, "window.commit"), B, "false"},
            {PresetNode(p, "integrationWidth"), I, std::to_string(10000 + p)},
            {PresetNode(p, "frameWidth"), I, std::to_string(200000 + p)},
            {PresetNode(p, "dwellCount"), I, std::to_string(10 + p)},
            {PresetNode(p, "subframe"), B, p % 2 ? "true" : "false"},
            {PresetNode(p, "digitalGain"), D, "1." + n},
            {PresetNode(p, "digitalOffset"), D, "-" + n + ".5"},
            {PresetNode(p, "saturationCountThreshold"), I, std::to_string(16000 + p)},
            {PresetNode(p, "saturationPixelThreshold"), I, std::to_string(100 + p)},
            {PresetNode(p, "saturatedPixels"), I, std::to_string(7 + p)},
            {PresetNode(p, "syncOutDelay"), D, "0." + n + "5"},
        };
        nodes.insert(nodes.end(), preset.begin(), preset.end());
    }
    EditTreeNodes(nodes, replace, drop);
    return nodes;
}

void EditTreeNodes(std::vector<STreeNode>& nodes,
                   const std::vector<std::pair<std::string, std::string>>& replace,
                   const std::vector<std::string>& drop) {
    for (const auto& [path, value] : replace) {
        auto at =
            std::find_if(nodes.begin(), nodes.end(), [&](const STreeNode& n) { return n.path == path; });
        if (at != nodes.end())
            at->value = value;
    }
    std::erase_if(
        nodes, [&](const STreeNode& n) { return std::find(drop.begin(), drop.end(), n.path) != drop.end(); });
}

std::vector<std::string> Requests(const std::vector<SResCall>& calls) {
    std::vector<std::string> out;
    for (const SResCall& c : calls)
        out.push_back(c.function + " " + c.path + (c.value.empty() ? "" : " = " + c.value));
    return out;
}

std::vector<std::string> CallsOf(const std::vector<SResCall>& calls, const std::string& function) {
    std::vector<std::string> out;
    for (const SResCall& c : calls)
        if (c.function == function)
            out.push_back(c.path + (c.value.empty() ? "" : " = " + c.value));
    return out;
}

std::vector<std::string> Writes(const std::vector<SResCall>& calls) {
    const std::string latch = ".read";
    std::vector<std::string> out;
    for (const SResCall& c : calls) {
        const bool isLatch = c.path.size() > latch.size() &&
                             c.path.compare(c.path.size() - latch.size(), latch.size(), latch) == 0;
        if (c.function.rfind("resSet", 0) == 0 && c.function != "resSetTimeout" && !isLatch)
            out.push_back(c.path + " = " + c.value);
    }
    return out;
}

std::string FloatText(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}

std::string TransportParamName(const ::testing::TestParamInfo<tyx::res::test::ETransport>& info) {
    return tyx::res::test::TransportName(info.param);
}

void ExpectGetterRows(CKDWSDKRTree& sdk, CResTreeRecorder& recorder, const std::vector<SGetterRow>& rows) {
    for (const SGetterRow& r : rows) {
        SCOPED_TRACE(r.name);
        std::string value;
        recorder.Clear();
        ASSERT_EQ(0u, r.get(sdk, value));
        EXPECT_EQ(r.expected, value);
        const std::size_t first = recorder.Calls().size();
        EXPECT_LT(0u, first);
        ASSERT_EQ(0u, r.get(sdk, value));
        EXPECT_EQ(r.expected, value);
        EXPECT_EQ(r.cached ? first : 2 * first, recorder.Calls().size());
    }
}

} // namespace kdw::test
