// resGetEnum and resSetEnum: the enumerated-value rule for C callers, over the tree library.
#include "kdw/kdwResEnum.h"

#include "Rules.h"

using kdw::rtree::SContext;

extern "C" {

int resGetEnum(void* tree, const char* path, uint8_t* out, int (*toValue)(const char*)) {
    if (!tree || !path || !out || !toValue)
        return -1;
    const SContext c{tyx::res::LibraryApi(), static_cast<resSResTree*>(tree), false};
    return static_cast<int>(kdw::rtree::EnumRead<std::uint8_t>(c, path, toValue, nullptr, out));
}

int resSetEnum(void* tree, const char* path, int value, const char* (*toText)(int)) {
    if (!tree || !path || !toText)
        return -1;
    const SContext c{tyx::res::LibraryApi(), static_cast<resSResTree*>(tree), false};
    return static_cast<int>(kdw::rtree::EnumWrite<int>(c, path, toText, nullptr, value));
}

} // extern "C"
