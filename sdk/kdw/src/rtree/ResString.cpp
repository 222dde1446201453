#include "ResString.h"

#include "tyx/Numbers.h"

#include <cstdio>

namespace kdw::rtree {

namespace {

bool HasText(std::uint8_t type) {
    return type == resTypeBool || type == resTypeInt32 || type == resTypeDouble || type == resTypeASCII ||
           type == resTypeUnicode;
}

} // namespace

tyx::CString ResString(const SContext& c, const char* path) {
    resSValue value{};
    if (c.api.getValue(c.tree, path, &value) != reserrOk) {
        c.api.finiValue(&value);
        // The tree gives no value for an entry: a node there of a type without a text form is
        // told apart from one that cannot be read.
        resSAttributes attributes{};
        if (c.api.getAttributes(c.tree, path, &attributes) == reserrOk && !HasText(attributes.type))
            return tyx::CString("Unsupported Type");
        return tyx::CString("Error");
    }
    tyx::CString text;
    switch (value.type) {
    case resTypeBool:
        text = tyx::to_string(value.value.boolValue);
        break;
    case resTypeInt32: {
        resSAttributes attributes{};
        if (c.api.getAttributes(c.tree, path, &attributes) == reserrOk && attributes.hintHex) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(value.value.int32Value));
            text = tyx::CString(hex);
        } else {
            text = tyx::to_string(static_cast<int>(value.value.int32Value));
        }
        break;
    }
    case resTypeDouble:
        text = tyx::to_string(value.value.doubleValue);
        break;
    case resTypeASCII:
        text = tyx::CString(value.value.asciiValue ? value.value.asciiValue : "");
        break;
    case resTypeUnicode: {
        // size counts the bytes with the terminating code unit.
        const long long units = value.size >= 2 ? static_cast<long long>(value.size / 2) - 1 : 0;
        text =
            value.value.unicodeValue
                ? tyx::CString::FromUTF16(reinterpret_cast<const char16_t*>(value.value.unicodeValue), units)
                : tyx::CString("");
        break;
    }
    default:
        text = tyx::CString("Unsupported Type");
        break;
    }
    c.api.finiValue(&value);
    return text;
}

} // namespace kdw::rtree

tyx::CString GetResString(resSResTree* tree, const char* path) {
    return kdw::rtree::ResString(kdw::rtree::SContext{tyx::res::LibraryApi(), tree, false}, path);
}
