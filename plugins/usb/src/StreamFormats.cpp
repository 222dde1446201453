// Listing and choosing the camera's formats from its descriptors.
#include "StreamFormats.h"

#include "UsbPixelTypes.h"

#include "tyx/Pixel.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace tyx::cam::priv {

namespace {

constexpr std::uint32_t kIntervalsPerSecond = 10000000; // frame intervals count 100 ns

bool Discrete(const uvc_frame_desc_t& frame) {
    return frame.intervals && frame.intervals[0] != 0;
}

void AppendLine(tyx::CString& text, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendLine(tyx::CString& text, const char* format, ...) {
    char line[160];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    text += line;
}

tyx::CString GuidText(const std::uint8_t bytes[16]) {
    tyx::SGuid guid;
    std::memcpy(&guid, bytes, sizeof(guid));
    return tyx::CGUID::ToString(guid);
}

} // namespace

bool IsVideoFormat(const uvc_format_desc_t& format) {
    return format.bDescriptorSubtype == UVC_VS_FORMAT_UNCOMPRESSED ||
           format.bDescriptorSubtype == UVC_VS_FORMAT_MJPEG ||
           format.bDescriptorSubtype == UVC_VS_FORMAT_FRAME_BASED;
}

tyx::CString ListFormats(const uvc_format_desc_t* formats, tyx::TArray<IDevice::SFormat>& found) {
    tyx::CString text("CVURKUSBDevice::uvcOpen(): Enumerating media types.\n");
    for (const uvc_format_desc_t* format = formats; format; format = format->next) {
        if (!IsVideoFormat(*format))
            continue;
        tyx::SGuid pixelType;
        const bool known = PixelTypeOfUvcGuid(format->guidFormat, pixelType);
        const tyx::CString guid = GuidText(format->guidFormat);
        for (const uvc_frame_desc_t* frame = format->frame_descs; frame; frame = frame->next) {
            AppendLine(text, "\tGuidFormat:     %s\n", guid.c_str());
            AppendLine(text, "\tWidth:          %hu\n", frame->wWidth);
            AppendLine(text, "\tHeight:         %hu\n", frame->wHeight);
            if (Discrete(*frame)) {
                for (const std::uint32_t* interval = frame->intervals; *interval; ++interval)
                    AppendLine(text, "\tFrame Rate:     %d\n",
                               static_cast<int>(kIntervalsPerSecond / *interval));
            } else {
                if (frame->dwMaxFrameInterval)
                    AppendLine(text, "\tMin Frame Rate: %d\n",
                               static_cast<int>(kIntervalsPerSecond / frame->dwMaxFrameInterval));
                if (frame->dwMinFrameInterval)
                    AppendLine(text, "\tMax Frame Rate: %d\n",
                               static_cast<int>(kIntervalsPerSecond / frame->dwMinFrameInterval));
            }
            if (known)
                found.Add(IDevice::SFormat(frame->wWidth, frame->wHeight, pixelType));
        }
    }
    return text;
}

SStreamChoice ChooseStream(const uvc_format_desc_t* formats, const std::uint8_t guid[16], std::uint16_t width,
                           std::uint16_t height, double wanted) {
    SStreamChoice choice;
    choice.rate = static_cast<int>(wanted);
    for (const uvc_format_desc_t* format = formats; format && !choice.frame; format = format->next) {
        if (!IsVideoFormat(*format) || std::memcmp(format->guidFormat, guid, 16) != 0)
            continue;
        for (const uvc_frame_desc_t* frame = format->frame_descs; frame; frame = frame->next) {
            if (frame->wWidth == width && frame->wHeight == height) {
                choice.format = format;
                choice.frame = frame;
                break;
            }
        }
    }
    const uvc_frame_desc_t* frame = choice.frame;
    if (!frame)
        return choice;
    if (Discrete(*frame)) {
        double best = 0;
        for (const std::uint32_t* interval = frame->intervals; *interval; ++interval) {
            const int rate = static_cast<int>(kIntervalsPerSecond / *interval);
            const double distance = std::fabs(rate - wanted);
            if (!choice.interval || distance < best) {
                best = distance;
                choice.rate = rate;
                choice.interval = *interval;
            }
        }
        return choice;
    }
    // A continuous range: the slowest and the fastest rate bound the wanted one.
    double rate = wanted;
    if (frame->dwMaxFrameInterval)
        rate = std::max(rate, static_cast<double>(kIntervalsPerSecond / frame->dwMaxFrameInterval));
    if (frame->dwMinFrameInterval)
        rate = std::min(rate, static_cast<double>(kIntervalsPerSecond / frame->dwMinFrameInterval));
    // A rate below one frame a second (an initial rate of 0) would have no interval.
    choice.rate = std::max(1, static_cast<int>(rate));
    std::uint32_t interval = kIntervalsPerSecond / static_cast<std::uint32_t>(choice.rate);
    const std::uint32_t low = frame->dwMinFrameInterval;
    const std::uint32_t high = std::max(frame->dwMaxFrameInterval, low);
    if (frame->dwFrameIntervalStep && interval > low) {
        const std::uint32_t step = frame->dwFrameIntervalStep;
        interval = low + (interval - low + step / 2) / step * step;
    }
    if (interval < low)
        interval = low;
    if (high && interval > high)
        interval = high;
    choice.interval = interval;
    return choice;
}

bool VideoInterface(uvc_device_handle_t* handle, std::uint8_t subclass, std::uint8_t& number) {
    const SUvcCalls& uvc = uvcCalls();
    libusb_device_handle* usb = uvc.uvc_get_libusb_handle(handle);
    libusb_device* device = usb ? uvc.libusb_get_device(usb) : nullptr;
    libusb_config_descriptor* config = nullptr;
    if (!device || uvc.libusb_get_active_config_descriptor(device, &config) != 0 || !config)
        return false;
    bool found = false;
    for (int i = 0; i < config->bNumInterfaces && !found; ++i) {
        const libusb_interface& interface = config->interface[i];
        for (int a = 0; a < interface.num_altsetting && !found; ++a) {
            const libusb_interface_descriptor& alt = interface.altsetting[a];
            if (alt.bInterfaceClass == LIBUSB_CLASS_VIDEO && alt.bInterfaceSubClass == subclass) {
                number = alt.bInterfaceNumber;
                found = true;
            }
        }
    }
    uvc.libusb_free_config_descriptor(config);
    return found;
}

bool FillStreamCtrl(uvc_device_handle_t* handle, const SStreamChoice& choice, uvc_stream_ctrl_t& ctrl) {
    if (!choice.frame)
        return false;
    ctrl = uvc_stream_ctrl_t{};
    if (!VideoInterface(handle, kVideoStreaming, ctrl.bInterfaceNumber))
        return false;
    ctrl.bmHint = 1; // keep the frame interval
    ctrl.bFormatIndex = choice.format->bFormatIndex;
    ctrl.bFrameIndex = choice.frame->bFrameIndex;
    ctrl.dwFrameInterval = choice.interval;
    return uvcCalls().uvc_probe_stream_ctrl(handle, &ctrl) == UVC_SUCCESS;
}

} // namespace tyx::cam::priv
