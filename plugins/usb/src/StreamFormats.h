#pragma once
// The camera's formats as its UVC descriptors give them: the media-type listing of a video open,
// and the choice of format, frame and rate for a stream start, negotiated by descriptor (the
// camera's own formats are not among libuvc's frame formats).
#include "UvcCalls.h"

#include "tyx/Array.h"
#include "tyx/String.h"
#include "tyx/cam/Device.h"

#include <cstdint>

namespace tyx::cam::priv {

// The three subtypes of format descriptor the plug-in reads; the others are skipped.
bool IsVideoFormat(const uvc_format_desc_t& format);

// Walks the formats: the text of the enumeration log entry (its first line included), and one
// format per frame descriptor of a recognised format appended to formats.
tyx::CString ListFormats(const uvc_format_desc_t* formats, tyx::TArray<IDevice::SFormat>& found);

// The frame and rate a stream start asks for.
struct SStreamChoice {
    const uvc_format_desc_t* format = nullptr; // null: no frame descriptor matched
    const uvc_frame_desc_t* frame = nullptr;
    int rate = 0;               // frames per second, whole
    std::uint32_t interval = 0; // the frame interval asked for, in 100 ns
};

// The first frame descriptor of the format guid with that size: a listed rate nearest the
// wanted one (the earlier on a tie), or the wanted rate within a continuous range, whose interval
// is brought onto the range's step.
SStreamChoice ChooseStream(const uvc_format_desc_t* formats, const std::uint8_t guid[16], std::uint16_t width,
                           std::uint16_t height, double wanted);

// The number of the camera's first video interface of a subclass (1 VideoControl, 2
// VideoStreaming; class 0x0E) in its active configuration; false when it has none.
constexpr std::uint8_t kVideoControl = 1;
constexpr std::uint8_t kVideoStreaming = 2;
bool VideoInterface(uvc_device_handle_t* handle, std::uint8_t subclass, std::uint8_t& number);

// A stream record for the choice: format and frame index, interval, interface; ready for
// uvc_probe_stream_ctrl.
bool FillStreamCtrl(uvc_device_handle_t* handle, const SStreamChoice& choice, uvc_stream_ctrl_t& ctrl);

} // namespace tyx::cam::priv
