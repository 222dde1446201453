// What the Quelm controller tells about the video it delivers: packets of 1024 x 770 pixels, the
// window's frames two header rows higher in the infrared data mode, the colour picture of the
// visible and screen modes; the data modes of a resource-tree camera and the video format chosen
// for them; the single preset.
#include "ControllerAnswers.h"
#include "CorvathPixelTypes.h"
#include "QuelmController.h"
#include "ResourceAccess.h"

#include <cstdlib>

namespace tyx::cam {

namespace {

constexpr std::uint16_t kPacketWidth = 1024;
constexpr std::uint16_t kPacketHeight = 770;
// Rows of the camera's header data below every window of the infrared mode.
constexpr std::uint16_t kHeaderRows = 2;
// A device format within this many pixels of the packet size each way is taken.
constexpr int kFormatTolerance = 12;

constexpr int kModeCounts = 0;
constexpr int kModeVisible = 2;
constexpr int kModeScreen = 3;

// Whether a format's side is near enough the wanted one.
bool QuelmNear(std::uint16_t side, std::uint16_t wanted) {
    return std::abs(int(side) - int(wanted)) < kFormatTolerance;
}

} // namespace

bool CQuelmController::GetPacketSize(std::uint16_t& width, std::uint16_t& height) {
    width = kPacketWidth;
    height = kPacketHeight;
    return true;
}

bool CQuelmController::GetImageSize(std::uint16_t& width, std::uint16_t& height) {
    std::lock_guard<std::mutex> lock(stateLock);
    if (windowSizeIndex < 0 || static_cast<std::size_t>(windowSizeIndex) >= windowSizes.size())
        return false;
    const SWindowSize& size = windowSizes[static_cast<std::size_t>(windowSizeIndex)];
    width = size.width;
    height = size.height;
    return true;
}

bool CQuelmController::GetFrameSize(std::uint16_t& width, std::uint16_t& height) {
    if (!GetImageSize(width, height))
        return false;
    if (dataMode == kModeCounts)
        height = static_cast<std::uint16_t>(height + kHeaderRows);
    return true;
}

bool CQuelmController::GetNumFramesPerPacket(std::uint16_t& count) {
    if (dataMode != kModeCounts) {
        count = 0;
        return true;
    }
    std::lock_guard<std::mutex> lock(stateLock);
    if (windowSizeIndex < 0 || static_cast<std::size_t>(windowSizeIndex) >= windowPacking.size())
        return false;
    count = windowPacking[static_cast<std::size_t>(windowSizeIndex)];
    return true;
}

bool CQuelmController::GetPixelType(tyx::SGuid& pixelType) {
    std::lock_guard<std::mutex> lock(stateLock);
    pixelType = videoFormat.pixelType;
    return true;
}

bool CQuelmController::GetDataType(tyx::EDataType& dataType) {
    dataType = dataMode == kModeCounts ? tyx::UInt16 : tyx::RGB24;
    return true;
}

bool CQuelmController::GetDataBits(std::uint8_t& bits) {
    tyx::EDataType type = tyx::UInt16;
    return GetDataType(type) && corvath::DataBitsOf(type, bits);
}

bool CQuelmController::GetBandpass(double& low, double& high) {
    low = 8.0;
    high = 12.0;
    return true;
}

bool CQuelmController::GetDataModes(tyx::TArray<EDataMode>& modes) {
    modes.clear();
    modes.push_back(EDataMode(kModeCounts));
    if (resTree) {
        modes.push_back(EDataMode(kModeScreen));
        modes.push_back(EDataMode(kModeVisible));
    }
    return true;
}

bool CQuelmController::GetDataMode(EDataMode& mode) {
    mode = EDataMode(dataMode);
    return true;
}

bool CQuelmController::SetDataMode(EDataMode mode) {
    if (!resTree)
        return mode == kModeCounts;
    const char* channel = nullptr;
    if (mode == kModeCounts || mode == kModeScreen)
        channel = "FUSION";
    else if (mode == kModeVisible)
        channel = "VISUAL";
    else
        return false;
    // The camera takes the channel on the commit; neither result is looked at.
    corvath::SetStringResource(resTree, ".image.services.channel.active", channel);
    corvath::SetBoolResource(resTree, ".image.services.channel.commit", true);
    dataMode = mode;
    ReduceObjectsChanged(true);
    FrameSizeChanged();
    return true;
}

bool CQuelmController::SetupVideo(tyx::TSharedPtr<tyx::cam::IDevice> video) {
    if (!video)
        return false;
    std::uint16_t width = 0, height = 0;
    GetPacketSize(width, height);
    if (!featureMap) {
        tyx::TArray<IDevice::SFormat> formats;
        if (!video->EnumFormats(formats) || formats.empty())
            return false;
        const tyx::SGuid wanted = dataMode != kModeCounts ? guidMJPGScreen : guidMJLSIR;
        for (const IDevice::SFormat& format : formats) {
            if (format.pixelType != wanted || !QuelmNear(format.width, width) ||
                !QuelmNear(format.height, height))
                continue;
            {
                std::lock_guard<std::mutex> lock(stateLock);
                videoFormat = format;
            }
            return video->SetFrameSize(format.width, format.height, format.pixelType, tap1X_1Y);
        }
        return false;
    }

    IDevice::SFormat chosen;
    {
        std::lock_guard<std::mutex> lock(stateLock);
        videoFormat.width = width;
        videoFormat.height = height;
        chosen = videoFormat;
    }
    TSharedPtr<gic::IInteger> widthFeature, heightFeature, flip;
    try {
        widthFeature = featureMap->TryGetInteger("Width");
        heightFeature = featureMap->TryGetInteger("Height");
        flip = featureMap->TryGetInteger("FlipValue");
    } catch (...) {
        return false;
    }
    if (!widthFeature || !heightFeature)
        return false;
    // A camera that cannot tell sends its image flipped.
    chosen.pixelType = guidTessilGIGEFlip;
    if (flip) {
        try {
            chosen.pixelType = flip->value() == 3 ? guidTessilGIGEFlip : guidTessilGIGE;
        } catch (...) {
            chosen.pixelType = guidTessilGIGEFlip;
        }
    }
    {
        std::lock_guard<std::mutex> lock(stateLock);
        videoFormat = chosen;
    }
    // The camera takes a new size only while it does not stream; the stream is resumed however
    // the writes end, so a refused size does not leave the camera paused.
    video->PauseContinuous();
    bool written = true;
    try {
        widthFeature->setValue(width);
        heightFeature->setValue(height);
    } catch (...) {
        written = false;
    }
    video->ResumeContinuous();
    return written;
}

bool CQuelmController::GetAvailablePresets(bool* presets, int count) {
    // Nothing to write for no room: still true.
    corvath::SinglePresetAvailable(presets, count);
    return true;
}

} // namespace tyx::cam
