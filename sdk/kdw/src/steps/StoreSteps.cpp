// Saving and reloading under the current name: the name is read into a buffer of our own, then the
// named operation is called with it, so each back-end's own rules for names apply to it.
#include "kdw/internal/StoreSteps.h"

namespace kdw::backend {

namespace {

constexpr unsigned int kNUCHeaderBytes = 1024;
constexpr unsigned int kBytesPerPixel = 4;

template <class Read, class Use> std::uint32_t UnderCurrentName(Read read, Use use) {
    char name[kStoreNameBytes] = {};
    if (const std::uint32_t result = read(name))
        return result;
    return use(name);
}

} // namespace

std::uint32_t ReloadLensState(IKDWSDK& sdk) {
    return UnderCurrentName([&](char* name) { return sdk.GetLensStateName(name, kStoreNameBytes); },
                            [&](const char* name) { return sdk.LoadLensState(name); });
}

std::uint32_t SaveLensState(IKDWSDK& sdk) {
    return UnderCurrentName([&](char* name) { return sdk.GetLensStateName(name, kStoreNameBytes); },
                            [&](const char* name) { return sdk.SaveLensStateAs(name); });
}

std::uint32_t SaveState(IKDWSDK& sdk) {
    return UnderCurrentName([&](char* name) { return sdk.GetStateName(name, kStoreNameBytes); },
                            [&](const char* name) { return sdk.SaveStateAs(name); });
}

std::uint32_t SaveNUC(IKDWSDK& sdk, unsigned char preset) {
    return UnderCurrentName([&](char* name) { return sdk.GetNUCName(preset, name, kStoreNameBytes); },
                            [&](const char* name) { return sdk.SaveNUCAs(preset, name); });
}

std::uint32_t GuessNUCSize(unsigned short width, unsigned short height, unsigned int* size) {
    *size = static_cast<unsigned int>(width) * height * kBytesPerPixel + kNUCHeaderBytes;
    return 0;
}

} // namespace kdw::backend
