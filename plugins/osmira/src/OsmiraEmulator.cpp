// The emulated Osmira camera: see OsmiraEmulator.h.
#include "OsmiraEmulator.h"

#include "OsmiraResources.h"

#include "tyx/DateTime.h"
#include "tyx/FileSystem.h"
#include "tyx/Log.h"
#include "tyx/cam/PatternGenerator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string>
#include <strings.h>
#include <vector>

namespace tyx::cam {

namespace {

// Plays an Osmira camera without hardware: a resource tree over a database answers the control
// side, and one thread hands frames to a callback. Opening the control side opens the tree and
// hooks the window commit into its writes. Starting records a callback and creates the thread,
// which copies size and callback once, tries the replay file and otherwise generates patterns
// until the stop event is signalled. Start, stop, pause, resume and resize hold the run lock
// throughout and take the frame lock only briefly inside it, never while joining the thread.
constexpr const char* kInterfaceName = "OsmiraEmu";
constexpr const char* kCommitPath = ".irdetector.config.windowing.set.commit";
// The four window values, in the order the commit copies them.
constexpr const char* kWindowValues[] = {"width", "height", "topleftX", "topleftY"};

// Bytes 20 to 103 of the line header: what a camera of the family writes there, closed by the
// marker 0xBAAD in bytes 102 and 103 (the list of this camera's bytes runs two zero bytes longer
// than the header has room for; two of the zeros before the marker are left out).
constexpr unsigned char kHeaderTail[84] = {
    0x00, 0x01, 0x00, 0x00, 0xac, 0x01, 0x00, 0x00, 0xf2, 0x01, 0x00, 0x00, 0xdc, 0x01, 0x00, 0x30, 0xe8,
    0x01, 0x00, 0x70, 0x48, 0x61, 0x99, 0x42, 0x32, 0x00, 0x00, 0x00, 0x14, 0xcd, 0x00, 0x00, 0x40, 0x42,
    0x0f, 0x00, 0x00, 0x03, 0x02, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xd2, 0x76, 0xa3, 0x04, 0x00, 0xff, 0x2a,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xad, 0xba};
// The fixed fields take 4 + 2 + 2 + 8 + 4 = 20 bytes and the tail 84, which makes the 104 of
// kHeaderBytes. A change to either part has to keep this sum, or WriteHeader would overrun or
// underfill the header.
static_assert(20 + sizeof kHeaderTail == COsmiraEmulatorDevice::kHeaderBytes);

// A developer setting: the environment variable's text, empty when unset.
std::string Setting(const char* name) {
    // Read again at every call, so a changed variable takes effect at the next open of the control
    // side or the next start of the frame thread.
    const char* value = std::getenv(name);
    // A std::string must not be built from a null pointer, which getenv gives for an unset name.
    return value ? value : "";
}

// The line header with the given timestamp and frame counter, little-endian.
void WriteHeader(unsigned char (&header)[COsmiraEmulatorDevice::kHeaderBytes], std::int64_t timestamp,
                 std::uint32_t counter) {
    std::memcpy(header, "QUIN", 4);
    const std::uint16_t version = 2;
    const std::uint16_t length = COsmiraEmulatorDevice::kHeaderBytes;
    // Copied bytewise because the header is a plain byte array: the version sits at offset 4, the
    // length at 6, the timestamp at 8 and the counter at 16. The bytes land in the host's own
    // order.
    std::memcpy(header + 4, &version, 2);
    std::memcpy(header + 6, &length, 2);
    std::memcpy(header + 8, &timestamp, 8);
    std::memcpy(header + 16, &counter, 4);
    std::memcpy(header + 20, kHeaderTail, sizeof kHeaderTail);
}

// A file of the core library's file system: opened, or null when it does not exist or open.
std::FILE* OpenReplay(const std::string& path) {
    // The empty path of an unset setting ends here, which sends the frame thread on to the
    // generated pictures.
    if (path.empty() || !tyx::fileSystem()->FileExists(tyx::CString(path.c_str())))
        return nullptr;
    return std::fopen(path.c_str(), "rb");
}

} // namespace

COsmiraEmulatorInterface::COsmiraEmulatorInterface() {
    icon = "Emulator";
    name = kInterfaceName;
    displayName = "Osmira Emulator";
    description = "Osmira platform camera emulator.";
    baseType = kInterfaceName;
    sortOrder = 100;
    comm = true;
    video = true;
    isEmulator = true;
    defaultDevice.interfaceName = kInterfaceName;
    defaultDevice.deviceName = "Default";
    defaultDevice.icon = "Emulator";
}

tyx::TSharedPtr<IDevice> COsmiraEmulatorInterface::CreateDevice() {
    return tyx::TSharedPtr<IDevice>(new COsmiraEmulatorDevice);
}

bool COsmiraEmulatorInterface::FindDevices(tyx::delegate<void(SDeviceInfo)> found, tyx::CEvent&) {
    found(defaultDevice);
    return true;
}

COsmiraEmulatorDevice::COsmiraEmulatorDevice() : m_pixelType(tyx::pixelGrayscale), m_vfs(kVfsBaseName) {
    interfaceName = kInterfaceName;
    secondInterfaceName = kInterfaceName;
    // The entry exists from construction on, still without a database in it; OpenControl looks it
    // up by this name and fills it.
    m_vfs.append(tyx::CString(kDatabaseFile));
    m_vfs.Register();
}

COsmiraEmulatorDevice::~COsmiraEmulatorDevice() {
    // The order matters: Close joins the frame thread and destroys the tree, which may still have
    // the in-memory file open, and only then may the file system be unregistered and its entries
    // destroyed.
    Close();
    m_vfs.Unregister();
    m_vfs.destroyAll();
}

bool COsmiraEmulatorDevice::Open(const SDeviceInfo&, std::uint32_t flags) {
    // An open control side is kept with its tree and is not refilled. With both bits set, a
    // control side that fails to open also leaves the video side as it was.
    if ((flags & kCommChannel) != 0 && !m_commOpen && !OpenControl())
        return false;
    if ((flags & kVideoChannel) != 0)
        m_videoOpen = true;
    return true;
}

bool COsmiraEmulatorDevice::OpenControl() {
    resSResTree* tree = nullptr;
    const std::string override = Setting(kDatabaseEnvironment);
    // A setting that names no existing file falls through to the in-memory copy, while an existing
    // file that does not open as a database fails the open without that fallback.
    if (!override.empty() && tyx::fileSystem()->FileExists(tyx::CString(override.c_str()))) {
        if (resOpenDB(&tree, override.c_str()) != reserrOk || !tree)
            return false;
    } else {
        SVFSFileEntry* file = m_vfs.find(tyx::CString(kDatabaseFile));
        if (!file)
            return false;
        // The refill holds the file's lock, the open that follows does not: SQLite takes its
        // connection's mutex in the open and reads the file under it later, so holding the file's
        // lock around the open would take the two locks in both orders. Nothing else reaches the
        // file meanwhile: only this device's tree opens it, and that tree is closed.
        {
            tyx::CAutoCriticalSection guard(file->lock);
            // Whatever an earlier open wrote is dropped and the position goes back to the start,
            // so the copy below does not land behind or among old bytes.
            file->content.Empty();
            file->content.Destroy();
            file->content.SeekToBegin();
            tyx::IFileSystem* resources = tyx::dllResources();
            // The content is a member of the file entry, so the pointer handed to the copy only
            // borrows it; an owning pointer would delete it when the block ends.
            tyx::TSharedPtr<tyx::IFile> destination(&file->content,
                                                    tyx::TSharedPtr<tyx::IFile>::BorrowedDeleter());
            if (!resources || !resources->Copy(tyx::CString(kOsmiraDatabaseResource), destination))
                return false;
        }
        // The registered name is asked for here instead of using kVfsBaseName, since a second
        // device alive at once is registered under a suffixed name and has to open its own copy.
        if (resOpenDBEx(&tree, kDatabaseFile, m_vfs.name()) != reserrOk || !tree)
            return false;
    }
    // The member is set only after a successful open, so a failed one leaves m_tree null and Close
    // has nothing to destroy.
    m_tree = tree;
    resSetValueSetCallback(m_tree, &COsmiraEmulatorDevice::staticValueSetCallback, this);
    m_commOpen = true;
    return true;
}

void COsmiraEmulatorDevice::Close() {
    // Frame delivery ends before the tree goes, so a frame callback that reads the tree cannot
    // meet a destroyed one. With the pointer nulled below, a repeated Close, such as the
    // destructor's, does no harm.
    StopContinuous();
    if (m_tree) {
        resDestroy(m_tree);
        m_tree = nullptr;
    }
    m_commOpen = false;
    m_videoOpen = false;
}

bool COsmiraEmulatorDevice::EnumFormats(tyx::TArray<SFormat>& formats) {
    formats.clear();
    formats.push_back(SFormat(0, 0, tyx::pixelGrayscale));
    return true;
}

bool COsmiraEmulatorDevice::SetFrameSize(std::uint16_t width, std::uint16_t height, tyx::SGuid pixelType,
                                         ETapGeometry tap) {
    tyx::logger().WriteLine("COsmiraEmulatorDevice::SetFrameSize(%u, %u, \"%s\")",
                            static_cast<unsigned>(width), static_cast<unsigned>(height),
                            tyx::PixelTypeToString(pixelType).c_str());
    if (!tyx::IsPixelBaseType(pixelType, tyx::pixelGrayscale))
        return false;
    // The thread writes the header into the last row: a frame needs one when it has columns. Its
    // byte count travels to the callback in 32 bits.
    if (width > 0 && height == 0)
        return false;
    // Widened before multiplying: 65535 × 65535 × 2 is 8589672450, which would overflow 32 bits
    // and slip past the check below.
    const std::uint64_t bytes = std::uint64_t(width) * height * 2;
    if (bytes > std::numeric_limits<std::uint32_t>::max())
        return false;
    // Taken before the frame lock, as in the other methods that use both, and held over stop and
    // restart so that no other start can come in between.
    std::lock_guard<std::recursive_mutex> run(m_runLock);
    FrameCallback callback = nullptr;
    void* context = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_frameLock);
        m_width = width;
        m_height = height;
        m_pixelType = pixelType;
        m_tapGeometry = tap;
        callback = m_callback;
        context = m_context;
    }
    // The frame lock is released by now. The thread takes it as its first step, so joining a
    // thread that has only just started while holding the lock would wait forever. The restart
    // uses the pair copied above.
    if (m_videoOpen && m_thread.joinable()) {
        StopLocked();
        StartLocked(callback, context);
    }
    return true;
}

bool COsmiraEmulatorDevice::GetFrameSize(std::uint16_t& width, std::uint16_t& height, tyx::SGuid& pixelType,
                                         ETapGeometry& tap) {
    // One lock over all four values, so a caller does not get the width of one size with the
    // height of another.
    std::lock_guard<std::mutex> guard(m_frameLock);
    width = m_width;
    height = m_height;
    pixelType = m_pixelType;
    tap = m_tapGeometry;
    return true;
}

void COsmiraEmulatorDevice::GetContinuousCallback(FrameCallback& callback, void*& context) {
    std::lock_guard<std::mutex> guard(m_frameLock);
    if (m_callback) {
        callback = m_callback;
        context = m_context;
    } else {
        callback = m_pausedCallback;
        context = m_pausedContext;
    }
}

bool COsmiraEmulatorDevice::continuousRunning() {
    std::lock_guard<std::mutex> guard(m_frameLock);
    return m_callback != nullptr;
}

bool COsmiraEmulatorDevice::continuousPaused() {
    std::lock_guard<std::mutex> guard(m_frameLock);
    return m_pausedCallback != nullptr;
}

bool COsmiraEmulatorDevice::StartContinuous(FrameCallback callback, void* context) {
    std::lock_guard<std::recursive_mutex> run(m_runLock);
    return StartLocked(callback, context);
}

bool COsmiraEmulatorDevice::StartLocked(FrameCallback callback, void* context) {
    // Checked before the callback is recorded, so a refused start leaves the running thread's
    // callback and context in place.
    if (m_thread.joinable())
        return false;
    {
        std::lock_guard<std::mutex> guard(m_frameLock);
        m_callback = callback;
        m_context = context;
    }
    // A signal left from the last stop would end the new run after its first frame, so the event
    // is cleared before the thread exists.
    m_stopEvent.Reset();
    return m_thread.Create(
        tyx::delegate<void()>::FromMember<COsmiraEmulatorDevice, &COsmiraEmulatorDevice::ContinuousProc>(
            this));
}

bool COsmiraEmulatorDevice::StopContinuous() {
    std::lock_guard<std::recursive_mutex> run(m_runLock);
    return StopLocked();
}

bool COsmiraEmulatorDevice::StopLocked() {
    // The caller holds the run lock and not the frame lock. Without a thread the event is not
    // signalled and the answer is false.
    if (!m_thread.joinable())
        return false;
    // The signal cuts the frame pause short, so the join waits at most for the frame in progress
    // and its callback.
    m_stopEvent.Signal();
    m_thread.Join();
    return true;
}

bool COsmiraEmulatorDevice::PauseContinuous() {
    std::lock_guard<std::recursive_mutex> run(m_runLock);
    // With no thread running nothing is saved, so a second pause keeps the pair stored by the
    // first.
    if (!m_thread.joinable())
        return false;
    {
        std::lock_guard<std::mutex> guard(m_frameLock);
        m_pausedCallback = m_callback;
        m_pausedContext = m_context;
    }
    return StopLocked();
}

bool COsmiraEmulatorDevice::ResumeContinuous() {
    std::lock_guard<std::recursive_mutex> run(m_runLock);
    FrameCallback callback = nullptr;
    void* context = nullptr;
    {
        // Copied out in a block of its own, since StartLocked takes the same non-recursive mutex.
        // The start on line of its own below precedes the second guard for the same reason.
        std::lock_guard<std::mutex> guard(m_frameLock);
        callback = m_pausedCallback;
        context = m_pausedContext;
    }
    if (m_thread.joinable() || !callback)
        return false;
    const bool started = StartLocked(callback, context);
    std::lock_guard<std::mutex> guard(m_frameLock);
    m_pausedCallback = nullptr;
    m_pausedContext = nullptr;
    return started;
}

int COsmiraEmulatorDevice::staticValueSetCallback(void* handle, const char* path, const resSValue* value,
                                                  void* user) {
    // Without a device the answer is -1, the same as for a path that ValueSetCallback does not
    // handle.
    return user ? static_cast<COsmiraEmulatorDevice*>(user)->ValueSetCallback(handle, path, value) : -1;
}

int COsmiraEmulatorDevice::ValueSetCallback(void* handle, const char* path, const resSValue* value) {
    // The commit path is compared without regard to case; any other write gets -1 and is left
    // alone.
    if (!path || strcasecmp(path, kCommitPath) != 0)
        return -1;
    // Writing false, or a value that is not a bool, counts as handled but copies nothing.
    if (!value || value->type != resTypeBool || !value->value.boolValue)
        return 0;
    auto* tree = static_cast<resSResTree*>(handle);
    int result = 0;
    for (const char* name : kWindowValues) {
        // For "width" the value travels from ".irdetector.config.windowing.set.width" to
        // ".irdetector.config.windowing.current.width". Should the write below come back through
        // this callback, its path is not the commit path, so it cannot start another copy.
        std::string from = ".irdetector.config.windowing.set.";
        from += name;
        std::string to = ".irdetector.config.windowing.current.";
        to += name;
        std::uint16_t number = 0;
        // A value that cannot be read is not copied as the 0 the failed read gives.
        if (const int read = resGetUInt16(tree, from.c_str(), &number); read != reserrOk)
            return read;
        result = resSetUInt16(tree, to.c_str(), number, true);
    }
    return result;
}

void COsmiraEmulatorDevice::ContinuousProc() {
    std::uint16_t width = 0, height = 0;
    FrameCallback callback = nullptr;
    void* context = nullptr;
    {
        // Size and callback are copied once and hold for the whole run; a change reaches the
        // frames only through a restart.
        std::lock_guard<std::mutex> guard(m_frameLock);
        width = m_width;
        height = m_height;
        callback = m_callback;
        context = m_context;
    }
    // Replay answers true once it has taken over the run, even when it ended on an error, so
    // generated frames never follow replayed ones within a run.
    if (!Replay(width, height, callback, context))
        Generate(width, height, callback, context);
}

// Raw frames from the configured file, rewound after its last whole frame; false, having delivered
// nothing, when there is no such file or it holds no whole frame of the size.
bool COsmiraEmulatorDevice::Replay(std::uint16_t width, std::uint16_t height, FrameCallback callback,
                                   void* context) {
    const std::size_t bytes = std::size_t(width) * height * 2;
    if (bytes == 0)
        return false;
    // The file is closed on every way out; unique_ptr does not call fclose for a null pointer.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenReplay(Setting(kFramesEnvironment)),
                                                         &std::fclose);
    if (!file || std::fseek(file.get(), 0, SEEK_END) != 0)
        return false;
    const long size = std::ftell(file.get());
    // Only whole frames count: at 640 × 512 a frame has 655360 bytes, so a file of 1500000 bytes
    // holds two and the remaining 189280 bytes are never played. A failed ftell gives -1 and ends
    // as no frames.
    const std::uint64_t frames = size > 0 ? std::uint64_t(size) / bytes : 0;
    if (frames == 0 || std::fseek(file.get(), 0, SEEK_SET) != 0)
        return false;
    // The non-throwing form turns a lack of memory into a logged end of the run; an exception
    // would leave the thread's procedure.
    std::unique_ptr<unsigned char[]> frame(new (std::nothrow) unsigned char[bytes]);
    if (!frame) {
        tyx::logger().WriteLine("COsmiraEmulatorDevice::ContinuousProc: No memory for a frame of %zu bytes.",
                                bytes);
        return true;
    }
    std::uint64_t count = 0;
    do {
        if (std::fread(frame.get(), 1, bytes, file.get()) != bytes) {
            tyx::logger().WriteLine("COsmiraEmulatorDevice::ContinuousProc: Failed to read the frame file.");
            return true;
        }
        // Rewinding right after the last whole frame keeps the next read away from an incomplete
        // tail. With a single frame in the file this happens every time.
        if (++count == frames) {
            count = 0;
            std::rewind(file.get());
        }
        if (callback)
            callback(context, frame.get(), static_cast<std::uint32_t>(bytes));
    } while (!m_stopEvent.Wait(kFramePauseMs));
    return true;
}

// Test frames of the pattern generator above the line header.
void COsmiraEmulatorDevice::Generate(std::uint16_t width, std::uint16_t height, FrameCallback callback,
                                     void* context) {
    const std::size_t bytes = std::size_t(width) * 2 * height;
    // An empty frame still has an address to hand out.
    std::unique_ptr<unsigned char[]> frame(new (std::nothrow) unsigned char[bytes ? bytes : 1]());
    if (!frame) {
        tyx::logger().WriteLine("COsmiraEmulatorDevice::ContinuousProc: No memory for a frame of %zu bytes.",
                                bytes);
        return;
    }
    // The picture needs a row of its own above the header row; a frame of height 1 carries the
    // header alone.
    const bool image = width > 0 && height > 1;
    CPatternGenerator generator;
    if (image) {
        generator.setWidth(width);
        // The generator is told one row less than the frame has, so drawing a picture leaves the
        // header in the last row intact.
        generator.setHeight(height - 1u);
        generator.setPatternType(CPatternGenerator::kUnitTestPattern);
        generator.setPatternMoving(true);
        generator.setDataType(tyx::UInt16);
        generator.setMinValue(0.0);
        // 16383 is the highest 14-bit count, so the pattern spans the range of 14-bit samples
        // stored in 16 bits.
        generator.setMaxValue(16383.0);
        generator.Init();
    }
    unsigned char header[kHeaderBytes];
    std::uint32_t counter = 0;
    // A narrow row cuts the header short: at width 40 the row has 80 bytes and takes the first 80
    // of 104. A width of 0 copies nothing.
    const std::size_t headerBytes = std::min<std::size_t>(std::size_t(width) * 2, kHeaderBytes);
    do {
        // The counter starts over with each run, and its first frame carries 1.
        ++counter;
        const auto timestamp = static_cast<std::int64_t>(tyx::CDateTime::NewNow().GetTimestamp(0) / 10);
        WriteHeader(header, timestamp, counter);
        // The last row begins at (height - 1) × width × 2, which is byte 655360 for 640 × 513. A
        // height of 0 has no last row and would make the offset wrap.
        if (height > 0)
            std::memcpy(frame.get() + std::size_t(height - 1) * width * 2, header, headerBytes);
        if (image)
            generator.Generate(frame.get());
        if (callback)
            callback(context, frame.get(), static_cast<std::uint32_t>(bytes));
    } while (!m_stopEvent.Wait(kFramePauseMs));
    if (image)
        generator.Fini();
}

} // namespace tyx::cam
