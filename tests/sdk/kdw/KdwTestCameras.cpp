#include "KdwTestCameras.h"

#include "KdwAdapterCamera.h"

#include "restree/ResTree.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

namespace kdw::test {

namespace {

int Add(resSResTree* tree, const char* path, std::uint8_t type, const resSValue* value) {
    resSAttributes a{};
    a.type = type;
    a.readable = true;
    a.writable = type != resTypeEntry;
    return resAddResource(tree, path, &a, nullptr, value);
}

int AddInt(resSResTree* tree, const char* path, std::int32_t v) {
    resSValue value{};
    value.type = resTypeInt32;
    value.value.int32Value = v;
    value.size = 4;
    return Add(tree, path, resTypeInt32, &value);
}

int Build(resSResTree* tree, EReady ready, bool constants) {
    int code = Add(tree, ".system", resTypeEntry, nullptr);
    if (code == reserrOk && ready != EReady::Missing) {
        resSValue value{};
        value.type = resTypeBool;
        value.value.boolValue = ready == EReady::True;
        value.size = 1;
        code = Add(tree, ".system.ready", resTypeBool, &value);
    }
    if (code != reserrOk || !constants)
        return code;
    if ((code = Add(tree, ".system.info", resTypeEntry, nullptr)) != reserrOk ||
        (code = Add(tree, ".system.info.fpa", resTypeEntry, nullptr)) != reserrOk)
        return code;
    const std::pair<const char*, std::int32_t> values[] = {
        {".system.info.fpa.readoutChannels", kReadoutChannels},
        {".system.info.fpa.clockFrequency", kClockFrequency},
        {".system.info.fpa.lineDeadWidth", 10},
        {".system.info.fpa.preIntegrationDeadWidth", 20},
        {".system.info.fpa.postIntegrationDeadWidth", 30},
        {".system.info.fpa.minimumIntegrationWidth", 100},
        {".system.info.fpa.maximumIntegrationWidth", 1000000},
        {".system.info.fpa.minimumFrameWidth", 1000},
        {".system.info.fpa.maximumFrameWidth", 10000000},
        {".system.info.fpa.pipelineDelay", 5},
        {".system.info.fpa.maximumGainLevel", 2},
    };
    for (const auto& [path, v] : values)
        if ((code = AddInt(tree, path, v)) != reserrOk)
            return code;
    return reserrOk;
}

} // namespace

int WriteCameraTree(const std::string& file, EReady ready, bool constants) {
    resSResTree* tree = nullptr;
    int code = resOpenDB(&tree, file.c_str());
    if (code != reserrOk)
        return code;
    code = Build(tree, ready, constants);
    resDestroy(tree);
    return code;
}

tyx::TSharedPtr<tyx::cam::gic::IGenICam> MakeGenICamCamera(EReady ready) {
    SAdapterCameraOptions options;
    options.ready = ready == EReady::True    ? SAdapterCameraOptions::EReady::True
                    : ready == EReady::False ? SAdapterCameraOptions::EReady::False
                                             : SAdapterCameraOptions::EReady::Integer;
    return MakeKdwAdapterCamera(options);
}

} // namespace kdw::test
