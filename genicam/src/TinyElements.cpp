// The element table's look-up: one hash of the name per child element.
#include "TinyElements.h"

#include <string_view>
#include <unordered_map>

namespace tyx::cam::gic {

ETinyElement ElementKind(const std::string& name) {
    static const std::unordered_map<std::string_view, ETinyElement> kTable = {
#define TYX_TINY_ELEMENT_ENTRY(name) {#name, el##name},
        TYX_TINY_ELEMENTS(TYX_TINY_ELEMENT_ENTRY)
#undef TYX_TINY_ELEMENT_ENTRY
    };
    const auto it = kTable.find(std::string_view(name));
    return it == kTable.end() ? elUnknown : it->second;
}

} // namespace tyx::cam::gic
