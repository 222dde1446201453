#pragma once
// A recorder fed by a packet pump on a thread of its own, for the acquisitions from the live
// stream. Frame seq carries preset presetOf(seq) and pixel k the value ValueOf(seq, k); the
// 16-bit pixel type with the preset in the two top bits stands for a 14-bit camera, the plain
// 8-bit and float types for cameras the correction acquisition does not serve.
//
// In lock-step the pump sends a frame only while an acquisition feeds the queue and has taken
// every frame before it, so no frame is ever overwritten and `sent` counts what the acquisition
// saw (plus at most the one that arrives as it ends). Free-running, it sends as fast as it can.
#include "RecorderProbe.h"

#include "tyx/DataType.h"
#include "tyx/Pixel.h"
#include "tyx/Thread.h"
#include "tyx/ir/Recorder.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace tyx::ir::test {

// 14-bit values, distinct between frames and pixels.
inline std::uint16_t ValueOf(std::uint32_t seq, std::uint32_t k) {
    return static_cast<std::uint16_t>((seq * 97u + k * 13u) % 16384u);
}

class CAcquirePump {
public:
    enum class EMode { LockStep, FreeRunning };

    CAcquirePump(
        tyx::SGuid pixelType, std::uint16_t width, std::uint16_t height,
        std::function<std::uint8_t(std::uint32_t)> presetOf = [](std::uint32_t) { return 0; })
        : m_pixelType(pixelType), m_width(width), m_height(height), m_presetOf(std::move(presetOf)) {
        m_type = tyx::PixelTypeToDataType(pixelType);
        recorder.Connect(width, height, 1, pixelType, frameSize());
    }
    ~CAcquirePump() {
        Stop();
        recorder.Disconnect();
    }

    std::uint32_t frameSize() const {
        return static_cast<std::uint32_t>(std::size_t{m_width} * m_height * tyx::DataTypeSize(m_type));
    }
    // Sends frames until Stop, or until limit frames were sent.
    void Start(EMode mode, std::uint32_t limit = ~0u) {
        m_stop = false;
        m_thread = std::thread([this, mode, limit] { Run(mode, limit); });
    }
    void Stop() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    std::vector<std::uint8_t> Frame(std::uint32_t seq) const {
        const std::uint32_t n = std::uint32_t{m_width} * m_height;
        std::vector<std::uint8_t> frame(frameSize());
        const std::uint8_t preset = m_presetOf(seq);
        for (std::uint32_t k = 0; k < n; ++k) {
            const std::uint16_t v = ValueOf(seq, k);
            switch (m_type) {
            case tyx::UInt16: {
                const std::uint16_t word = static_cast<std::uint16_t>(v | (preset & 3u) << 14);
                std::memcpy(frame.data() + 2 * k, &word, 2);
                break;
            }
            case tyx::Flt32: {
                const float f = v + 0.25f;
                std::memcpy(frame.data() + 4 * k, &f, 4);
                break;
            }
            default:
                frame[k] = static_cast<std::uint8_t>(v);
            }
        }
        return frame;
    }

    // `sent` once the pump is between frames. A frame whose send began while the last acquisition
    // still fed the queue counts only after it reached the recorder; read straight after an
    // acquisition, `sent` could still miss it.
    std::uint32_t SettledSent() const {
        while (m_sending.load())
            std::this_thread::yield();
        return sent.load();
    }

    CRecorder recorder{nullptr, nullptr};
    std::atomic<std::uint32_t> sent{0};
    // CThread::GetTick when the last frame was handed to the recorder.
    std::atomic<std::uint32_t> lastSendTick{0};

private:
    void Run(EMode mode, std::uint32_t limit) {
        using P = SRecorderProbe;
        while (!m_stop.load()) {
            // Set before the readiness check, so that SettledSent waits for a frame the pump
            // decided to send while an acquisition still fed the queue.
            m_sending = true;
            const bool ready =
                mode == EMode::FreeRunning ||
                (P::feedQueue(recorder).load() == 1 && P::acquireQueue(recorder).numReadBuffers() == 0);
            if (!ready || sent.load() >= limit) {
                m_sending = false;
                std::this_thread::sleep_for(std::chrono::microseconds(50));
                continue;
            }
            std::vector<std::uint8_t> frame = Frame(sent.load());
            recorder.GotFrame(frame.data(), static_cast<unsigned int>(frame.size()));
            lastSendTick = tyx::CThread::GetTick();
            ++sent;
            m_sending = false;
        }
        m_sending = false;
    }

    tyx::SGuid m_pixelType;
    tyx::EDataType m_type;
    std::uint16_t m_width, m_height;
    std::function<std::uint8_t(std::uint32_t)> m_presetOf;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_sending{false};
    std::thread m_thread;
};

} // namespace tyx::ir::test
