#pragma once
// Test helpers around the emulated test camera (libtyxcamTestEmu):
// - CEmuPlugin::Get() points the plug-in loader at a folder that holds only the emulated camera
//   plug-in, before the first registry use of the process, and loads it;
// - FindEmuCamera enables the emulators and finds the emulated camera's description;
// - WithPresets gives a description that offers only some presets;
// - DecodeEmuFrame reads a delivered frame's preset tag and frame number back;
// - EmuBadPixels reaches the loaded plug-in's bad-pixel state (EmuBadPixels.h);
// - SetEmuVanished makes the emulated camera vanish and come back.
// A test binary that uses them defines TYX_EMU_PLUGIN as the path of the built plug-in.
#include "EmuBadPixels.h"
#include "EmuNames.h"

#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/InterfaceRegistry.h"
#include "tyx/cam/Parameters.h"
#include "tyx/cam/PatternGenerator.h"
#include "tyx/cam/PluginLoader.h"
#include "tyx/test/TempDir.h"

#include <dlfcn.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace tyx::cam::test::emu {

class CEmuPlugin {
public:
    static CEmuPlugin& Get() {
        static CEmuPlugin plugin;
        return plugin;
    }
    // The loader took the folder and the plug-in's interface is registered.
    bool ready() const { return m_ready; }

private:
    CEmuPlugin() : m_folder("tyxcam-emu") {
        if (!m_folder.valid())
            return;
        const std::filesystem::path plugin(TYX_EMU_PLUGIN);
        std::error_code error;
        std::filesystem::create_symlink(plugin, m_folder.file(plugin.filename().string()), error);
        m_ready = !error && priv::SetPluginDirectoryForTests(m_folder.path().c_str()) &&
                  interfaces()->getByName(kInterfaceName);
    }

    tyx::test::CTempDir m_folder;
    bool m_ready = false;
};

// The emulated camera among the cameras found once emulators are enabled; an empty description
// (no name) when it is not there.
inline SCameraInfo FindEmuCamera() {
    interfaces()->setEnableEmulators(true);
    TArray<SCameraInfo> found;
    cameras()->Find(found, kindComm | kindVideo | kindBoth);
    for (const SCameraInfo& info : found)
        if (info.name.Equals(kCameraName))
            return info;
    return SCameraInfo();
}

// The description with its device's "Presets" parameter set to mask (bit p: preset p).
inline SCameraInfo WithPresets(SCameraInfo info, unsigned mask) {
    CParameters::CEntry& entry = info.comm.params[kPresetsParameter];
    if (entry.exists)
        entry.setValue(CVariant(mask));
    else
        info.comm.params.Add(CParameters::CEntry(kPresetsParameter, "Presets",
                                                 "The presets the camera offers", CParameters::Never,
                                                 CVariant(mask)));
    return info;
}

// The description with frames of width × height whose last row carries the frame's number.
inline SCameraInfo WithSizeAndFrameNumbers(SCameraInfo info, std::uint16_t width, std::uint16_t height) {
    info.width = width;
    info.height = height;
    CParameters::CEntry& entry = info.comm.params[kFrameNumbersParameter];
    if (entry.exists)
        entry.setValue(CVariant(1u));
    else
        info.comm.params.Add(CParameters::CEntry(kFrameNumbersParameter, "Frame numbers",
                                                 "Frames carry their number in their last row",
                                                 CParameters::Never, CVariant(1u)));
    return info;
}

// The number that a frame of width × height from a description of WithSizeAndFrameNumbers carries.
inline std::uint32_t EmuFrameNumber(const std::uint16_t* frame, std::uint16_t width, std::uint16_t height) {
    const std::uint16_t* stamp = frame + (std::size_t(height) - 1) * width;
    std::uint32_t number = 0;
    for (int i = 0; i < kFrameNumberSamples; ++i)
        number |= std::uint32_t(stamp[i] & kSampleMask) << (i * kFrameNumberBits);
    return number;
}

// The bad-pixel state of the plug-in CEmuPlugin loaded; null before it is loaded.
inline CEmuBadPixels* EmuBadPixels() {
    void* library = ::dlopen(TYX_EMU_PLUGIN, RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return nullptr;
    auto state = reinterpret_cast<CEmuBadPixels* (*)()>(::dlsym(library, "tyxcamTestEmu_BadPixels"));
    CEmuBadPixels* answer = state ? state() : nullptr;
    ::dlclose(library); // the loader's own reference keeps it loaded
    return answer;
}

// Makes the emulated cameras of the plug-in CEmuPlugin loaded vanish or come back; false before it
// is loaded.
inline bool SetEmuVanished(bool vanished) {
    void* library = ::dlopen(TYX_EMU_PLUGIN, RTLD_LAZY | RTLD_NOLOAD);
    if (!library)
        return false;
    auto set = reinterpret_cast<void (*)(bool)>(::dlsym(library, "tyxcamTestEmu_SetVanished"));
    if (set)
        set(vanished);
    ::dlclose(library); // the loader's own reference keeps it loaded
    return set != nullptr;
}

struct SEmuFrame {
    bool valid = false;      // the size fits and every sample carries the same preset tag
    std::uint8_t preset = 0; // the two top bits of the samples
    int frameByte = -1;      // the low byte of the frame number, from the unit-test stamp
};

// Reads a frame of width × height samples as the emulated device delivers it.
inline SEmuFrame DecodeEmuFrame(const void* data, std::uint32_t bytes, std::uint16_t width = kWidth,
                                std::uint16_t height = kHeight) {
    SEmuFrame frame;
    const std::size_t count = std::size_t(width) * height;
    if (!data || bytes != count * sizeof(std::uint16_t) || count == 0)
        return frame;
    std::vector<std::uint16_t> samples(count);
    std::memcpy(samples.data(), data, bytes);
    frame.preset = static_cast<std::uint8_t>(samples[0] >> kPresetShift);
    frame.valid = true;
    for (std::uint16_t& sample : samples) {
        frame.valid = frame.valid && (sample >> kPresetShift) == frame.preset;
        sample &= kSampleMask;
    }
    tyx::cam::CPatternGenerator generator;
    generator.setWidth(width);
    generator.setHeight(height);
    generator.setDataType(tyx::UInt16);
    generator.setMinValue(0.0);
    generator.setMaxValue(kMaxValue);
    unsigned char byte = 0;
    if (generator.DecodeUnitTestData(samples.data(), byte, nullptr))
        frame.frameByte = byte;
    else
        frame.valid = false;
    return frame;
}

} // namespace tyx::cam::test::emu
