#pragma once
// The state of tyx::ir::CRealtime, kept out of its public header: the listeners, the recorder, the
// camera's handles with their lock, the published stream, the frame queue and the camera's
// settings. Only the live source's own sources include it. The comments of tyx/ir/Realtime.h on
// threads hold for these members.
#include "tyx/ir/Realtime.h"

#include "tyx/cam/BufferQueue.h"
#include "tyx/reduce/Filter.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace tyx::ir {

// The stream's geometry and frame filter, replaced whole.
struct CRealtime::SStream {
    tyx::reduce::IFilterPtr unpacker;
    tyx::SGuid pixelType{};
    std::uint16_t width = 0, height = 0;             // the image
    std::uint16_t frameWidth = 0, frameHeight = 0;   // one frame, embedded rows included
    std::uint16_t packetWidth = 0, packetHeight = 0; // what the device delivers
    std::uint16_t framesPerPacket = 0;
    tyx::cam::ETapGeometry tap = tyx::cam::tap1X_1Y;
    tyx::EDataType dataType = tyx::UInt16;
    std::uint32_t frameSize = 0;
    std::uint64_t generation = 0;
};

// Writes the name of the stream's frame filter into the source information of objects (the
// caller holds their write lock), so that what is recorded from the stream says whose frames it
// holds; nothing without a filter or a source information.
void NameFrameFilter(tyx::reduce::CReduceObjectArray& objects, const tyx::reduce::IFilterPtr& unpacker);

struct CRealtime::SPrivate {
    SPrivate(tyx::SImageData* imageData, IRecordListener* recordListener,
             IRealtimeListener* realtimeListener);

    tyx::SImageData* m_imageData;
    IRecordListener* m_recordListener;
    IRealtimeListener* m_realtimeListener;
    // Logically part of the live source's state, handed out from const members too.
    mutable CRecorder m_recorder;

    // The handles, read by other threads under m_handlesLock; written on the worker only.
    mutable std::mutex m_handlesLock;
    tyx::TSharedPtr<tyx::cam::IController> m_controller;
    tyx::TSharedPtr<tyx::cam::IDevice> m_commDevice;
    tyx::TSharedPtr<tyx::cam::IDevice> m_videoDevice;

    // The current stream, copied and replaced under a spin flag held for a pointer copy (the
    // acquisition thread waits for no mutex).
    StreamPtr m_stream;
    mutable std::atomic<bool> m_streamLock{false};
    std::atomic<std::uint64_t> m_generation{0};

    tyx::CBufferQueue m_queue;
    std::atomic<std::uint8_t> m_availablePresets{0}; // bit i: preset i delivers frames
    tyx::CString m_nucNames[kPresets];
    tyx::CString m_settingsDir;
    tyx::IFileSystem* m_fileSystem;
    tyx::cam::SCameraInfo m_cameraInfo;
    std::atomic<bool> m_connected{false};
    bool m_commOnly = false;
};

} // namespace tyx::ir
