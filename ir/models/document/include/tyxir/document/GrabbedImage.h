#pragma once
// A copy of the final frame handed out by the worker's image grab. The pixels come from the core
// library's allocator (tyx::Alloc) and are held by a shared buffer: every copy of the value
// shares them and the last copy to go frees them, so a grab that reaches no receiver, or several,
// neither leaks nor frees twice.
#include "tyx/DataType.h"
#include "tyxir/Export.h"

#include <cstddef>
#include <cstdint>
#include <memory>

struct TYXIR_EXPORT GrabbedImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::shared_ptr<void> data;
    tyx::EDataType dataType{};
    // The bytes of the copy: width x height x the data type's element size (tyx::DataTypeSize).
    std::size_t size = 0;
};
