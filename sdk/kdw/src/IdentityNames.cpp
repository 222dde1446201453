// The display names of the identity codes: fixed texts, the family names of the model data, and
// "Unk(<code>)" for a code without a name, each copied by the rule of _kdwCopyString.
#include "Models.h"
#include "kdw/kdwIdentity.h"
#include "kdw/kdwRegistry.hpp"

#include <cstdio>
#include <span>

using kdw::internal::SCodeName;

namespace {

constexpr SCodeName kDetectorTypes[] = {{0, "InSb"}, {1, "InGaAs"},    {2, "VisGaAs"}, {3, "QWIP"},
                                        {4, "MCT"},  {5, "Bolometer"}, {6, "T2SLS"},   {7, "EpiAlloy"}};

constexpr SCodeName kReadouts[] = {{3, "7150 4CH"},  {4, "7150 8CH"},   {5, "7150 16CH"},  {7, "7182 4CH"},
                                   {9, "7294 4CH"},  {10, "7536 4CH"},  {11, "7627 16CH"}, {12, "7641 4CH"},
                                   {13, "7641 8CH"}, {14, "7641 16CH"}, {15, "7294 2CH"},  {16, "7745 4CH"},
                                   {17, "7745 8CH"}, {18, "7745 16CH"}, {19, "7938 4CH"},  {20, "7938 8CH"}};

constexpr SCodeName kVariants[] = {{0, "CameraLink"}, {1, "CoaXpress"}};

constexpr SCodeName kPleoraBoardTypes[] = {{0, "PT1000"}, {1, "NTx-UV3"}, {2, "NTx-GigE"}};

const char* NameOf(std::span<const SCodeName> names, std::uint8_t code) {
    for (const SCodeName& name : names)
        if (name.code == code)
            return name.name;
    return nullptr;
}

// Copies the name, or "Unk(<value>)" when there is none.
std::uint32_t CopyName(const char* name, unsigned value, char* buffer, std::int32_t size) {
    char unknown[256];
    std::snprintf(unknown, sizeof unknown, "Unk(%u)", value);
    return _kdwCopyString(buffer, size, name ? name : unknown);
}

std::uint32_t CopyCodeName(std::span<const SCodeName> names, std::uint8_t code, char* buffer,
                           std::int32_t size) {
    return CopyName(NameOf(names, code), code, buffer, size);
}

} // namespace

extern "C" {

uint32_t kdwGetCameraTypeName(uint8_t cameraType, char* buffer, int32_t size) {
    return CopyCodeName({kdw::internal::kFamilyNames, kdw::internal::kFamilyNameCount}, cameraType, buffer,
                        size);
}

uint32_t kdwGetCameraSubtypeName(uint8_t cameraType, uint8_t subtype, char* buffer, int32_t size) {
    for (const kdwSModelInfo* row = gModels; row->modelName; ++row)
        if (row->cameraType == cameraType && row->subtype == subtype)
            return CopyName(row->subtypeName, subtype, buffer, size);
    return CopyName(nullptr, subtype, buffer, size);
}

uint32_t kdwGetDetectorTypeName(uint8_t detectorType, char* buffer, int32_t size) {
    return CopyCodeName(kDetectorTypes, detectorType, buffer, size);
}

uint32_t kdwGetReadoutName(uint8_t readoutType, char* buffer, int32_t size) {
    return CopyCodeName(kReadouts, readoutType, buffer, size);
}

uint32_t kdwGetVariantName(uint8_t variant, char* buffer, int32_t size) {
    return CopyCodeName(kVariants, variant, buffer, size);
}

uint32_t kdwGetPleoraBoardTypeName(uint8_t pleoraBoardType, char* buffer, int32_t size) {
    return CopyCodeName(kPleoraBoardTypes, pleoraBoardType, buffer, size);
}

} // extern "C"
