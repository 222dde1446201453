// The element table's look-up, once per child element: an open-addressed table keyed by a cheap
// hash of the name's length and end characters, so that a look-up costs a few compares rather
// than a full string hash.
#include "TinyElements.h"

#include <array>
#include <cstring>
#include <string_view>

namespace tyx::cam::gic {

namespace {

constexpr std::string_view kNames[] = {"",
#define TYX_TINY_ELEMENT_NAME(name) #name,
                                       TYX_TINY_ELEMENTS(TYX_TINY_ELEMENT_NAME)
#undef TYX_TINY_ELEMENT_NAME
};
constexpr std::size_t kCount = sizeof kNames / sizeof kNames[0];

// A power of two well above the element count keeps the probe chains short.
constexpr std::size_t kSlots = 512;
static_assert(kCount < kSlots / 2, "the element table stays sparse");

std::size_t Slot(std::string_view name) noexcept {
    const std::size_t n = name.size();
    const auto first = static_cast<unsigned char>(name[0]);
    const auto last = static_cast<unsigned char>(name[n - 1]);
    const auto middle = static_cast<unsigned char>(name[n / 2]);
    return (n * 131 + first * 31 + middle * 7 + last) & (kSlots - 1);
}

struct STable {
    std::array<std::uint8_t, kSlots> slots{}; // 0 is an empty slot (elUnknown has no name)
    STable() {
        for (std::size_t i = 1; i < kCount; ++i) {
            std::size_t s = Slot(kNames[i]);
            while (slots[s] != 0)
                s = (s + 1) & (kSlots - 1);
            slots[s] = static_cast<std::uint8_t>(i);
        }
    }
};

} // namespace

ETinyElement ElementKind(const std::string& name) {
    static const STable kTable;
    if (name.empty())
        return elUnknown;
    const std::string_view text(name);
    for (std::size_t s = Slot(text);; s = (s + 1) & (kSlots - 1)) {
        const std::uint8_t i = kTable.slots[s];
        if (i == 0)
            return elUnknown;
        if (kNames[i] == text)
            return static_cast<ETinyElement>(i);
    }
}

} // namespace tyx::cam::gic
