#pragma once
// The family names of the camera types: product data, generated beside gModels (Models.gen.cpp).
#include <cstddef>
#include <cstdint>

namespace kdw::internal {

struct SCodeName {
    std::uint8_t code;
    const char* name;
};

extern const SCodeName kFamilyNames[];
extern const std::size_t kFamilyNameCount;

} // namespace kdw::internal
