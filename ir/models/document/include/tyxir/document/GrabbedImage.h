#pragma once
// A copy of the final frame handed out by the worker's image grab. The pixels come from the core
// library's allocator (tyx::Alloc) and belong to the receiver.
#include "tyx/DataType.h"
#include "tyxir/Export.h"

#include <cstdint>

struct TYXIR_EXPORT GrabbedImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    void* data = nullptr;
    tyx::EDataType dataType{};
};
