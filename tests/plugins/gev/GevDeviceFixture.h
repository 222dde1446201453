// The device under test against a scripted GVCP device: discovery and FORCEIP answered by the test
// (so that nothing is broadcast on the host's adapters), events and frames collected.
#pragma once

#include "GevDevice.h"
#include "GevInterface.h"
#include "ScriptedDevice.h"

#include "tyx/Log.h"
#include "tyx/test/Environment.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace gevtest {

class CTestDevice : public tyx::cam::CGevDevice {
public:
    struct SForced {
        std::string mac, ip, mask, gateway;
        std::size_t commandsBefore; // what the scripted device had received when FORCEIP left
    };

    std::vector<gev_camera_t> cameras;
    std::vector<SForced> forced;
    const CScriptedDevice* scripted = nullptr;

    void OnEvent(std::uint16_t id) override {
        {
            std::lock_guard lock(m_lock);
            m_events.push_back(id);
            m_changed.notify_all();
        }
        CGevDevice::OnEvent(id);
    }
    // The events that came within 5 s, once count have come.
    std::vector<std::uint16_t> WaitForEvents(std::size_t count) {
        std::unique_lock lock(m_lock);
        m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_events.size() >= count; });
        return m_events;
    }
    void OnReconnectFailed() override {
        std::lock_guard lock(m_lock);
        ++m_failedReconnects;
        m_changed.notify_all();
    }
    // Whether count reconnection attempts have failed within limit.
    bool WaitForFailedReconnects(std::size_t count, std::chrono::milliseconds limit) {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, limit, [&] { return m_failedReconnects >= count; });
    }

protected:
    void DiscoverCameras(std::vector<gev_camera_t>& out) override { out = cameras; }
    bool ForceIP(const std::string& mac, const std::string& ip, const std::string& mask,
                 const std::string& gateway) override {
        forced.push_back({mac, ip, mask, gateway, scripted != nullptr ? scripted->Log().size() : 0});
        return true;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<std::uint16_t> m_events;
    std::size_t m_failedReconnects = 0;
};

// Frames as the device delivered them, from the stream's thread.
struct SFrames {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::vector<std::uint8_t>> frames;

    static void Callback(void* context, void* data, std::uint32_t bytes) {
        auto* self = static_cast<SFrames*>(context);
        const auto* p = static_cast<const std::uint8_t*>(data);
        std::lock_guard guard(self->lock);
        self->frames.emplace_back(p, p + bytes);
        self->changed.notify_all();
    }
    std::size_t WaitFor(std::size_t count, std::chrono::milliseconds limit) {
        std::unique_lock guard(lock);
        changed.wait_for(guard, limit, [&] { return frames.size() >= count; });
        return frames.size();
    }
};

// Lines of the process log while it lives.
class CLogLines {
public:
    CLogLines() {
        m_id = tyx::logger().AddListener([this](const tyx::CString& line) {
            std::lock_guard lock(m_lock);
            m_lines.emplace_back(line.c_str());
        });
    }
    ~CLogLines() { tyx::logger().RemoveListener(m_id); }
    std::vector<std::string> lines() {
        std::lock_guard lock(m_lock);
        return m_lines;
    }
    bool Contains(const std::string& text) {
        for (const std::string& line : lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

private:
    int m_id = 0;
    std::mutex m_lock;
    std::vector<std::string> m_lines;
};

// A scripted camera of version 1.2 with a 3 s heartbeat serving a description of
// tests/plugins/gev/descriptions, as text or zipped; registers (",\"0x934\": 8" ...) and event ids
// added.
inline std::string CameraConfig(const std::string& xml, bool zip, const std::string& registers = "",
                                const std::string& events = "") {
    std::string config =
        R"({"registers": {"0x0": 65538, "0x938": 3000)" + registers + R"(}, "xml": {"path": ")" +
        tyx::test::SourcePath("tests/plugins/gev/descriptions/" + xml) + R"(", "name": ")" +
        (zip ? "camera.zip" : "camera.xml") + R"(", "zip": )" + (zip ? "true" : "false") + "}";
    if (!events.empty())
        config += R"(, "events": [)" + events + "]";
    return config + "}";
}

// The description the interface gives a camera at ip, with the control method asked for.
inline tyx::cam::SDeviceInfo DeviceInfo(const std::string& ip, int control) {
    tyx::cam::CGevInterface gev;
    tyx::cam::SDeviceInfo info = gev.defaultDevice;
    info.params["IP"].setValue(tyx::CVariant(ip.c_str()));
    info.params["MACAddress"].setValue(tyx::CVariant("00:aa:bb:00:00:01"));
    info.params["AdapterMAC"].setValue(tyx::CVariant("02:00:00:00:00:01"));
    info.params["Control"].setValue(tyx::CVariant(std::int32_t(control)));
    return info;
}

} // namespace gevtest
