// Look-ups in the model table and the capabilities derived from the identity codes. Rows are
// scanned from the first to the terminating row; the first match wins, so where the rows of one
// camera type and subtype differ, the earliest row speaks for the pair.
#include "kdw/internal/Status.h"
#include "kdw/kdwIdentity.h"
#include "kdw/kdwRegistry.hpp"
#include "kdw/kdwSDK.h"

namespace {

using kdw::internal::kFailed;

const kdwSModelInfo* FirstRow(std::uint8_t cameraType, std::uint8_t subtype) {
    for (const kdwSModelInfo* row = gModels; row->modelName; ++row)
        if (row->cameraType == cameraType && row->subtype == subtype)
            return row;
    return nullptr;
}

// The row of the camera behind handle, through the type and then the subtype; a failing read's code
// in result.
const kdwSModelInfo* CameraRow(void* handle, std::uint32_t& result) {
    std::uint8_t cameraType = 0;
    std::uint8_t subtype = 0;
    result = kdwGetCameraType(handle, &cameraType);
    if (result == 0)
        result = kdwGetCameraSubtype(handle, &subtype);
    if (result != 0)
        return nullptr;
    const kdwSModelInfo* row = FirstRow(cameraType, subtype);
    result = row ? 0 : kFailed;
    return row;
}

} // namespace

extern "C" {

const kdwSModelInfo* kdwGetModelInfoTable(void) {
    return gModels;
}

uint32_t kdwGetIsLowCostEx(uint8_t cameraType, uint8_t subtype, bool* lowCost) {
    const kdwSModelInfo* row = FirstRow(cameraType, subtype);
    if (!row)
        return kFailed;
    *lowCost = row->lowCost != 0;
    return 0;
}

uint32_t kdwGetIsLowCost(void* handle, bool* lowCost) {
    std::uint32_t result = 0;
    if (const kdwSModelInfo* row = CameraRow(handle, result))
        *lowCost = row->lowCost != 0;
    return result;
}

uint32_t kdwGetIsAutomation(void* handle, bool* automation) {
    std::uint32_t result = 0;
    if (const kdwSModelInfo* row = CameraRow(handle, result))
        *automation = row->automation != 0;
    return result;
}

uint32_t kdwGetBandpass(void* handle, double* low, double* high) {
    std::uint32_t result = 0;
    if (const kdwSModelInfo* row = CameraRow(handle, result)) {
        *low = row->bandLow;
        *high = row->bandHigh;
    }
    return result;
}

uint32_t kdwGetCameraPartNumber(void* handle, char* buffer, int32_t size) {
    std::uint8_t cameraType = 0;
    std::uint8_t subtype = 0;
    std::uint8_t pleoraBoardType = 0;
    std::uint32_t result = kdwGetCameraType(handle, &cameraType);
    if (result == 0)
        result = kdwGetCameraSubtype(handle, &subtype);
    if (result == 0)
        result = kdwGetPleoraBoardType(handle, &pleoraBoardType);
    if (result != 0)
        return result;
    for (const kdwSModelInfo* row = gModels; row->modelName; ++row)
        if (row->cameraType == cameraType && row->subtype == subtype &&
            row->pleoraBoardType == pleoraBoardType)
            return _kdwCopyString(buffer, size, row->partNumber);
    // The copy rule gives the size the text asks: "unknown" fits from 9 bytes on.
    return _kdwCopyString(buffer, size, "unknown");
}

uint32_t kdwGetGenlockAvailable(void* handle, bool* available) {
    std::uint8_t boardType = 0;
    const std::uint32_t result = kdwGetBoardType(handle, &boardType);
    if (result == 0)
        *available = boardType < 3;
    return result;
}

uint32_t kdwIsJZV(void* handle, bool* jzv) {
    std::uint8_t boardType = 0;
    const std::uint32_t result = kdwGetBoardType(handle, &boardType);
    if (result == 0)
        *jzv = boardType == 3;
    return result;
}

uint32_t kdwGetNumPresets(void* handle, uint8_t* count) {
    std::uint8_t boardType = 0;
    const std::uint32_t result = kdwGetBoardType(handle, &boardType);
    if (result == 0)
        *count = boardType == 6 ? 1 : 4;
    return result;
}

} // extern "C"
