// The meta-type aliases of the fixed-width integers.
#include "tyx/cam/ui/IntegerAliases.h"

#include <QMetaType>

#include <cstdint>

namespace tyx::cam::ui {

void RegisterIntegerAliases() {
    qRegisterMetaType<std::uint64_t>("uint64_t");
    qRegisterMetaType<std::uint32_t>("uint32_t");
    qRegisterMetaType<std::uint16_t>("uint16_t");
    qRegisterMetaType<std::uint8_t>("uint8_t");
    qRegisterMetaType<std::int64_t>("int64_t");
    qRegisterMetaType<std::int32_t>("int32_t");
    qRegisterMetaType<std::int16_t>("int16_t");
    qRegisterMetaType<std::int8_t>("int8_t");
}

} // namespace tyx::cam::ui
