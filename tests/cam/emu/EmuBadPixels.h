#pragma once
// The bad-pixel side of the emulated test camera: one list per preset and a factory list, the
// answer to HasBadPixelPicker, the presets GetAvailablePresets reports, switches that make a
// download, an upload or a pick fail, a gate that holds downloads, and a record of every
// bad-pixel call. One state serves every controller of the plug-in; tests reach it through the
// plug-in's C function tyxcamTestEmu_BadPixels (EmuFixture.h: EmuBadPixels()).
//
// Threads: the controller's calls come from the GUI thread and from pool tasks; every member
// function takes the state's lock.
#include "EmuNames.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace tyx::cam::test::emu {

class CEmuBadPixels {
public:
    using Pixel = std::pair<std::uint16_t, std::uint16_t>; // x, y
    using List = std::vector<Pixel>;
    static constexpr int kFactory = -100;

    // One bad-pixel call as the controller received it; list holds what an upload sent.
    struct SCall {
        std::string op; // "Download", "Upload", "Pick"
        int preset = 0;
        int x = 0, y = 0;
        bool bad = false;
        List list;
        bool operator==(const SCall&) const = default;
    };

    // Everything back to a camera with a picker, no factory list, empty lists, every preset
    // available, nothing refused or held, no calls.
    void Reset() {
        std::lock_guard lock(m_mutex);
        m_hasPicker = true;
        m_hasFactory = false;
        for (List& list : m_presets)
            list.clear();
        m_factory.clear();
        m_available = 0xFF;
        m_refuseAvailable = false;
        m_refuseDownload = m_refuseUpload = m_refusePick = 0;
        m_hold = false;
        m_held = 0;
        m_calls.clear();
    }

    void SetHasPicker(bool on) {
        Locked([&] { m_hasPicker = on; });
    }
    void SetHasFactory(bool on) {
        Locked([&] { m_hasFactory = on; });
    }
    // The list of a preset (0 to kPresets - 1) or of kFactory.
    void SetList(int preset, List list) {
        Locked([&] {
            if (List* target = Find(preset))
                *target = std::move(list);
        });
    }
    List GetList(int preset) {
        std::lock_guard lock(m_mutex);
        const List* list = Find(preset);
        return list ? *list : List();
    }
    // Bit n: preset n is available.
    void SetAvailable(std::uint8_t mask, bool refuse = false) {
        Locked([&] {
            m_available = mask;
            m_refuseAvailable = refuse;
        });
    }
    // Bit n refuses preset n, bit 8 the factory list.
    void RefuseDownload(std::uint32_t presets) {
        Locked([&] { m_refuseDownload = presets; });
    }
    void RefuseUpload(std::uint32_t presets) {
        Locked([&] { m_refuseUpload = presets; });
    }
    void RefusePick(std::uint32_t presets) {
        Locked([&] { m_refusePick = presets; });
    }
    // While held, downloads wait (10 s at most) until released.
    void HoldDownloads(bool on) {
        {
            std::lock_guard lock(m_mutex);
            m_hold = on;
        }
        m_changed.notify_all();
    }
    // Downloads waiting at the gate now.
    int Held() {
        std::lock_guard lock(m_mutex);
        return m_held;
    }
    std::vector<SCall> Calls() {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    void ClearCalls() {
        Locked([&] { m_calls.clear(); });
    }

    // The controller's side.
    bool HasPicker() {
        std::lock_guard lock(m_mutex);
        return m_hasPicker;
    }
    bool HasList(int preset) {
        std::lock_guard lock(m_mutex);
        return preset == kFactory ? m_hasFactory : Find(preset) != nullptr;
    }
    bool Available(bool* available, int count) {
        std::lock_guard lock(m_mutex);
        if (m_refuseAvailable || !available || count <= 0)
            return false;
        for (int i = 0; i < count; ++i)
            available[i] = i < kPresets && (m_available >> i & 1) != 0;
        return true;
    }
    bool Download(int preset, List& out) {
        std::unique_lock lock(m_mutex);
        m_calls.push_back({"Download", preset, 0, 0, false, {}});
        ++m_held;
        m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return !m_hold; });
        --m_held;
        const List* list = Find(preset);
        if (!list || Refused(m_refuseDownload, preset))
            return false;
        out = *list;
        return true;
    }
    bool Upload(int preset, const List& in) {
        std::lock_guard lock(m_mutex);
        m_calls.push_back({"Upload", preset, 0, 0, false, in});
        List* list = Find(preset);
        if (!list || Refused(m_refuseUpload, preset))
            return false;
        *list = in;
        return true;
    }
    bool Pick(int x, int y, bool bad, int preset) {
        std::lock_guard lock(m_mutex);
        m_calls.push_back({"Pick", preset, x, y, bad, {}});
        List* list = Find(preset);
        if (!list || Refused(m_refusePick, preset) || x < 0 || y < 0 || x >= kWidth || y >= kHeight)
            return false;
        const Pixel pixel{std::uint16_t(x), std::uint16_t(y)};
        std::erase(*list, pixel);
        if (bad)
            list->push_back(pixel);
        return true;
    }

private:
    template <typename F> void Locked(F&& change) {
        std::lock_guard lock(m_mutex);
        change();
    }
    // The list of a preset the camera has, or of the factory list while it exists.
    List* Find(int preset) {
        if (preset == kFactory)
            return m_hasFactory ? &m_factory : nullptr;
        return preset >= 0 && preset < kPresets ? &m_presets[preset] : nullptr;
    }
    static bool Refused(std::uint32_t mask, int preset) {
        return (mask >> (preset == kFactory ? 8 : preset) & 1) != 0;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_hasPicker = true;
    bool m_hasFactory = false;
    List m_presets[kPresets];
    List m_factory;
    std::uint8_t m_available = 0xFF;
    bool m_refuseAvailable = false;
    std::uint32_t m_refuseDownload = 0, m_refuseUpload = 0, m_refusePick = 0;
    bool m_hold = false;
    int m_held = 0;
    std::vector<SCall> m_calls;
};

// The plug-in's one state (inside the plug-in only; tests use tyxcamTestEmu_BadPixels).
CEmuBadPixels& EmuBadPixelState();

} // namespace tyx::cam::test::emu
