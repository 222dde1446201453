// The emulated Quelm camera device: its register map and GenICam port, the adapter of its control
// side, and the frame thread.
#include "CorvathEmulatorDevice.h"

#include "CorvathResources.h"
#include "EmulatorRegisters.h"
#include "QuelmFrame.h"
#include "RegisterBytes.h"

#include "tyx/File.h"
#include "tyx/FileSystem.h"
#include "tyx/Path.h"
#include "tyx/Pixel.h"
#include "tyx/cam/GenICamEnvironment.h"
#include "tyx/cam/gic/GenICamAdapter.h"

#include <exception>
#include <vector>

namespace tyx::cam {

namespace {

// The pace of the emulator: just under 30 frames per second, whatever IRFrameRate says.
constexpr std::uint32_t kFramePeriodMs = 33;

constexpr char kReplayFolder[] = ".tyxcam";
constexpr char kReplayName[] = "corvath-emulator.raw";

// The file name part of an archive path, the name the adapter knows the description by.
tyx::CString MemberName(const tyx::CString& path) {
    const std::size_t slash = path.rfind('/');
    return slash == tyx::CString::npos ? path : path.substr(slash + 1, tyx::CString::npos);
}

} // namespace

tyx::CString CorvathEmulatorReplayPath() {
    tyx::CString path = GetUserHomeDir();
    path += "/";
    path += kReplayFolder;
    path += "/";
    path += kReplayName;
    return path;
}

CCorvathEmulatorDevice::CCorvathEmulatorDevice()
    : m_pixelType(tyx::pixelGrayscale), m_descriptionPath(kSkarvoXmlPath) {
    interfaceName = "CorvathEmu";
    secondInterfaceName = "CorvathEmu";
    AddEmulatorRegisters(m_registers);
}

CCorvathEmulatorDevice::~CCorvathEmulatorDevice() {
    Close();
}

bool CCorvathEmulatorDevice::Open(const SDeviceInfo& info, std::uint32_t flags) {
    if ((flags & kCommChannel) && !m_commOpen) {
        tyx::TSharedPtr<gic::CGenICamAdapter> adapter(new gic::CGenICamAdapter);
        tyx::TSharedPtr<tyx::IFile> file = tyx::dllResources()->OpenFile(m_descriptionPath, 0x12);
        if (!file)
            return false;
        try {
            adapter->LoadXMLFromFile(file, MemberName(m_descriptionPath));
        } catch (const std::exception& error) {
            // A description the adapter cannot load gives a map without features: the control
            // side does not open on it.
            LOG_ERROR("CCorvathEmulatorDevice::Open: Loading the GenICam description failed: %s",
                      error.what());
            return false;
        }
        adapter->Connect(this, nullptr);
        m_adapter = adapter;
        m_commOpen = true;
    }
    if ((flags & kVideoChannel) && !m_videoOpen)
        m_videoOpen = true;
    return true;
}

void CCorvathEmulatorDevice::Close() {
    if (m_adapter) {
        m_adapter->Disconnect();
        m_adapter.reset();
    }
    if (m_thread.joinable())
        StopContinuous();
    m_commOpen = false;
    m_videoOpen = false;
}

tyx::TSharedPtr<gic::IGenICam> CCorvathEmulatorDevice::GetGenICam(bool always) {
    return m_adapter;
}

bool CCorvathEmulatorDevice::SetFrameSize(std::uint16_t width, std::uint16_t height, tyx::SGuid pixelType,
                                          ETapGeometry tap) {
    if (!tyx::IsPixelBaseType(pixelType, tyx::pixelGrayscale))
        return false;
    m_width = width;
    m_height = height;
    m_pixelType = pixelType;
    if (m_videoOpen && m_thread.joinable()) {
        const FrameCallback callback = m_callback;
        void* const context = m_context;
        StopContinuous();
        StartContinuous(callback, context);
    }
    return true;
}

bool CCorvathEmulatorDevice::GetFrameSize(std::uint16_t& width, std::uint16_t& height, tyx::SGuid& pixelType,
                                          ETapGeometry& tap) {
    width = m_width;
    height = m_height;
    pixelType = m_pixelType;
    tap = tap1X_1Y;
    return true;
}

void CCorvathEmulatorDevice::GetContinuousCallback(FrameCallback& callback, void*& context) {
    if (m_callback) {
        callback = m_callback;
        context = m_context;
    } else {
        callback = m_pausedCallback;
        context = m_pausedContext;
    }
}

bool CCorvathEmulatorDevice::StartContinuous(FrameCallback callback, void* context) {
    // A null callback would be called on the frame thread: refused like a second start.
    if (m_thread.joinable() || !callback)
        return false;
    m_callback = callback;
    m_context = context;
    m_stop.Reset();
    const bool started = m_thread.Create(
        tyx::delegate<void()>::FromLamda([this, callback, context] { FrameLoop(callback, context); }));
    if (!started) {
        m_callback = nullptr;
        m_context = nullptr;
    }
    return started;
}

bool CCorvathEmulatorDevice::StopContinuous() {
    if (!m_thread.joinable())
        return false;
    m_stop.Signal();
    m_thread.Join();
    m_callback = nullptr;
    m_context = nullptr;
    return true;
}

bool CCorvathEmulatorDevice::PauseContinuous() {
    if (!m_thread.joinable())
        return false;
    m_pausedCallback = m_callback;
    m_pausedContext = m_context;
    return StopContinuous();
}

bool CCorvathEmulatorDevice::ResumeContinuous() {
    if (m_thread.joinable() || !m_pausedCallback)
        return false;
    const FrameCallback callback = m_pausedCallback;
    void* const context = m_pausedContext;
    m_pausedCallback = nullptr;
    m_pausedContext = nullptr;
    return StartContinuous(callback, context);
}

bool CCorvathEmulatorDevice::Read(std::uint64_t address, void* buffer, std::uint32_t length) {
    return m_registers.Read(static_cast<std::uint32_t>(address), buffer, length);
}

bool CCorvathEmulatorDevice::Write(std::uint64_t address, const void* buffer, std::uint32_t length) {
    return m_registers.Write(static_cast<std::uint32_t>(address), buffer, length);
}

std::uint32_t CCorvathEmulatorDevice::ReadWord(std::uint32_t address) {
    unsigned char bytes[4] = {};
    Read(address, bytes, sizeof bytes);
    return tyx::GetUInt32(bytes);
}

void CCorvathEmulatorDevice::FrameLoop(FrameCallback callback, void* context) {
    const std::uint32_t width = ReadWord(kWidthAddress);
    const std::uint32_t height = ReadWord(kHeightAddress);
    const std::uint32_t windowing = ReadWord(kIRWindowingAddress);
    const SQuelmLayout layout = QuelmLayout(width, height, windowing);
    if (!layout.usable) {
        LOG_ERROR("CCorvathEmulatorDevice: Width %u and Height %u make no frame; no frames are delivered.",
                  width, height);
        m_stop.Wait(tyx::kInfinite);
        return;
    }
    const tyx::CString replayPath = CorvathEmulatorReplayPath();
    if (tyx::fileSystem()->IsFile(replayPath)) {
        tyx::CFile file;
        if (file.Open(replayPath, 0x12)) {
            const bool replayed = ReplayFrames(file, layout.frameBytes, callback, context);
            file.Close();
            if (replayed)
                return;
            LOG_ERROR("CCorvathEmulatorDevice: The replay file holds less than one frame of %u bytes; "
                      "generating frames.",
                      layout.frameBytes);
        }
    }
    PatternFrames(width, height, windowing, callback, context);
}

bool CCorvathEmulatorDevice::ReplayFrames(tyx::IFile& file, std::uint32_t frameBytes, FrameCallback callback,
                                          void* context) {
    const std::int64_t frames = file.GetSize() / frameBytes;
    if (frames <= 0)
        return false;
    std::vector<unsigned char> frame(frameBytes);
    std::int64_t index = 0;
    do {
        // A file cut short while it is replayed starts over at its beginning.
        if (file.Read(frame.data(), frameBytes) != frameBytes) {
            file.SeekToBegin();
            index = 0;
            if (file.Read(frame.data(), frameBytes) != frameBytes)
                continue;
        }
        if (++index >= frames) {
            file.SeekToBegin();
            index = 0;
        }
        callback(context, frame.data(), frameBytes);
    } while (!m_stop.Wait(kFramePeriodMs));
    return true;
}

void CCorvathEmulatorDevice::PatternFrames(std::uint32_t width, std::uint32_t height, std::uint32_t windowing,
                                           FrameCallback callback, void* context) {
    const SQuelmLayout layout = QuelmLayout(width, height, windowing);
    std::vector<unsigned char> frame(layout.frameBytes, 0);
    std::vector<unsigned char> header(kQuelmHeaderSize, 0);
    if (tyx::TSharedPtr<tyx::IFile> file = tyx::dllResources()->OpenFile(kQuelmHeaderPath, 0x12))
        if (file->Read(header.data(), kQuelmHeaderSize) != kQuelmHeaderSize)
            std::fill(header.begin(), header.end(), 0);
    CQuelmFrameMaker maker;
    maker.Init(layout, header.data());
    do {
        maker.MakeFrame(frame.data());
        callback(context, frame.data(), layout.frameBytes);
    } while (!m_stop.Wait(kFramePeriodMs));
    maker.Fini();
}

} // namespace tyx::cam
