#pragma once
// tyx::ir::CRealtime, the live source of a pipeline: connects one camera, takes its newest frames
// into the pipeline's frame buffers and feeds the recorder. This build connects no camera yet:
// Connect answers false, and without a connection no frame can be grabbed.
//
// Used on the pipeline's thread only.
#include "tyx/cam/CameraInfo.h"
#include "tyx/ir/RealtimeListener.h"
#include "tyx/ir/Recorder.h"
#include "tyxir/Export.h"

#include <cstdint>

namespace tyx {
struct SImageData;
}

namespace tyx::ir {

class TYXIR_EXPORT CRealtime {
public:
    // The listeners may be null when no camera is ever connected (a preview pipeline).
    CRealtime(tyx::SImageData* imageData, IRecordListener* recordListener,
              IRealtimeListener* realtimeListener)
        : m_imageData(imageData), m_recordListener(recordListener), m_realtimeListener(realtimeListener) {}
    ~CRealtime() { Disconnect(); }
    CRealtime(const CRealtime&) = delete;
    CRealtime& operator=(const CRealtime&) = delete;

    // Connects the camera that the description names and starts its stream; success.
    bool Connect(const tyx::cam::SCameraInfo& camera);
    // Stops the stream and releases the camera; nothing without a connection.
    void Disconnect();
    bool isConnected() const { return m_connected; }

    // The connected camera's frame size; 0 without a connection.
    std::uint16_t width() const { return m_width; }
    std::uint16_t height() const { return m_height; }

    // The recorder of the live source; null while there is none.
    CRecorder* recorder() const { return m_recorder; }

    // Takes the newest camera frame of the preset (0 to 7; -1 any; -2 one frame of every available
    // preset) into the frame buffers; false without a connection or frame.
    bool GrabFrame(signed char preset);

    IRecordListener* recordListener() const { return m_recordListener; }
    IRealtimeListener* realtimeListener() const { return m_realtimeListener; }

private:
    tyx::SImageData* m_imageData;
    IRecordListener* m_recordListener;
    IRealtimeListener* m_realtimeListener;
    CRecorder* m_recorder = nullptr;
    bool m_connected = false;
    std::uint16_t m_width = 0;
    std::uint16_t m_height = 0;
};

} // namespace tyx::ir
