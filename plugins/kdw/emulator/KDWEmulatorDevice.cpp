// The emulated Kdw camera device: see KDWEmulatorDevice.h.
#include "KDWEmulatorDevice.h"

#include "KDWModelTable.h"

#include "kdw/kdwEnums.h"
#include "tyx/FileSystem.h"
#include "tyx/Log.h"

#include "tyx/cam/PatternGenerator.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace tyx {
// The plug-in's archive (PluginEntry.cpp).
IFileSystem* dllResources();
} // namespace tyx

namespace tyx::cam {

namespace {

constexpr const char* kInterfaceName = "KDWEmu";
constexpr int kPresets = 4;

// The path of a per-preset setting: ".system.settings.p<n>.<name>".
std::string presetPath(int preset, const char* name) {
    std::string path(".system.settings.p");
    path += static_cast<char>('0' + preset);
    path += '.';
    path += name;
    return path;
}

// The path of a drift-model value: ".system.settings.tdrift.p<n>.<name>".
std::string driftPath(int preset, const char* name) {
    std::string path(".system.settings.tdrift.p");
    path += static_cast<char>('0' + preset);
    path += '.';
    path += name;
    return path;
}

// The drift-model field that name selects, for the float fields.
float* driftFloat(SDriftModel& d, const char* name) {
    if (!std::strcmp(name, "TS0"))
        return &d.TS[0];
    if (!std::strcmp(name, "TS1"))
        return &d.TS[1];
    if (!std::strcmp(name, "r"))
        return &d.r;
    if (!std::strcmp(name, "b"))
        return &d.b;
    if (!std::strcmp(name, "f"))
        return &d.f;
    if ((name[0] == 'C' || name[0] == 'G') && name[1] >= '0' && name[1] <= '6' && name[2] == '\0')
        return name[0] == 'C' ? &d.C[name[1] - '0'] : &d.G[name[1] - '0'];
    return nullptr;
}

std::int32_t* driftInt(SDriftModel& d, const char* name) {
    if (!std::strcmp(name, "order"))
        return &d.order;
    if (!std::strcmp(name, "gorder"))
        return &d.gorder;
    if (!std::strcmp(name, "model"))
        return &d.model;
    return nullptr;
}

} // namespace

CKDWEmulatorDevice::CKDWEmulatorDevice() : m_pixelType(tyx::pixelGrayscale), m_vfs(kVfsBaseName) {
    interfaceName = kInterfaceName;
    secondInterfaceName = kInterfaceName;
    // The scene a new device starts on ("/Pattern"): the test frame 0 unless the environment names
    // another, as the suite's start step does to show a thermal scene.
    if (const char* pattern = std::getenv("TYX_KDWEMU_PATTERN"); pattern && *pattern) {
        char* end = nullptr;
        const long value = std::strtol(pattern, &end, 10);
        if (*end == '\0' && value >= 0 && value <= 0x7FFFFFFF)
            m_pattern = static_cast<std::int32_t>(value);
    }
    for (int model = 0; model < static_cast<int>(kKDWEmulatorModelCount); ++model)
        m_vfs.append(ImageFileName(model));
    m_vfs.Register();
    AddProperties();
}

CKDWEmulatorDevice::~CKDWEmulatorDevice() {
    Close();
    m_vfs.Unregister();
    m_vfs.destroyAll();
}

tyx::CString CKDWEmulatorDevice::ImageFileName(int model) {
    if (model < 0 || model >= static_cast<int>(kKDWEmulatorModelCount))
        return {};
    std::string name("/");
    if (model == 0) {
        name += "kdw";
    } else {
        for (const char* c = kKDWEmulatorModels[model]; *c; ++c)
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    }
    name += ".resdb";
    return tyx::CString(name.c_str());
}

void CKDWEmulatorDevice::AddProperties() {
    constexpr std::uint8_t kind = CProperties::kindValue;
    constexpr std::uint8_t access = CProperties::accessRead | CProperties::accessWrite;
    using G = CProperties::FGetter;
    using S = CProperties::FSetter;
    properties.add(
        "/RecordStart", kind, access, CVariant::typeBool,
        G::FromLamda([this](CString, CVariant& v) { return v = CVariant(m_recordStart.load()), true; }),
        S::FromLamda([this](CString, CVariant v) { return m_recordStart = v.ToBool(), true; }));
    properties.add("/Pattern", kind, access, CVariant::typeInt32, G::FromLamda([this](CString, CVariant& v) {
                       return v = CVariant(m_pattern.load()), true;
                   }),
                   S::FromLamda([this](CString, CVariant v) { return m_pattern = v.ToInt32(), true; }));
    // "/BlackbodyTemp" and "/BlackbodyTemp1" are two names of the first blackbody.
    for (const char* name : {"/BlackbodyTemp", "/BlackbodyTemp1"})
        properties.add(
            name, kind, access, CVariant::typeFlt32, G::FromLamda([this](CString, CVariant& v) {
                return v = CVariant(m_blackbodyTemp1.load()), true;
            }),
            S::FromLamda([this](CString, CVariant v) { return m_blackbodyTemp1 = v.ToFlt32(), true; }));
    properties.add(
        "/BlackbodyTemp2", kind, access, CVariant::typeFlt32,
        G::FromLamda([this](CString, CVariant& v) { return v = CVariant(m_blackbodyTemp2.load()), true; }),
        S::FromLamda([this](CString, CVariant v) { return m_blackbodyTemp2 = v.ToFlt32(), true; }));
    properties.add(
        "/SSDTransfer", kind, access, CVariant::typeBool,
        G::FromLamda([this](CString, CVariant& v) { return v = CVariant(m_ssdTransfer.load()), true; }),
        S::FromLamda([this](CString, CVariant v) { return m_ssdTransfer = v.ToBool(), true; }));
    properties.add("/ChamberProfile", kind, access, CVariant::typeString,
                   G::FromLamda([this](CString, CVariant& v) {
                       std::lock_guard<std::mutex> guard(m_settingsLock);
                       v = CVariant(m_chamberProfileText);
                       return true;
                   }),
                   S::FromLamda([this](CString, CVariant v) {
                       SetChamberProfile(v.ToString());
                       return true;
                   }));
}

bool CKDWEmulatorDevice::Open(const SDeviceInfo& info, std::uint32_t mode) {
    if ((mode & kCommChannel) != 0 && !m_commIsOpen) {
        int model = 0;
        const std::uint32_t index = info.params.IndexFromName("Model");
        if (index != 0xFFFFFFFFu)
            model = info.params[index].value().ToInt32();
        const tyx::CString fileName = ImageFileName(model);
        SVFSFileEntry* file = fileName.IsEmpty() ? nullptr : m_vfs.find(fileName);
        if (!file)
            return false;
        // The refill holds the file's lock; the open that follows does not: SQLite takes its
        // connection's mutex there and later reads the file under that mutex, so holding the file's
        // lock around the open would take the two locks in both orders. Nothing else reaches the
        // file meanwhile: only this device's tree opens it, and that tree is not open yet.
        {
            tyx::CAutoCriticalSection guard(file->lock);
            file->content.Empty();
            file->content.Destroy();
            file->content.SeekToBegin();
            std::string resourcePath("/data");
            resourcePath += fileName.c_str();
            tyx::IFileSystem* resources = tyx::dllResources();
            tyx::TSharedPtr<tyx::IFile> destination(&file->content,
                                                    tyx::TSharedPtr<tyx::IFile>::BorrowedDeleter());
            if (!resources || !resources->Copy(tyx::CString(resourcePath.c_str()), destination))
                return false;
        }
        resSResTree* tree = nullptr;
        if (resOpenDBEx(&tree, fileName.c_str(), m_vfs.name()) != reserrOk || !tree)
            return false;
        m_tree = tree;
        ReadSettings();
        m_recorder.Load(tree);
        resSetValueSetCallbackVoid(m_tree, staticValueSetCallback, this);
        m_lens.Start(tree);
        if (!StartRecorderClock(tree))
            tyx::logger().WriteLine("CKDWEmulatorDevice::Open: the recorder's clock did not start");
        m_commIsOpen = true;
    }
    if ((mode & kVideoChannel) != 0 && !m_videoIsOpen)
        m_videoIsOpen = true;
    return true;
}

void CKDWEmulatorDevice::ReadSettings() {
    SEmulatorSettings s = settings();
    char* text = nullptr;
    if (resGetString(m_tree, ".system.settings.presetSequencingMode", &text) == reserrOk && text) {
        const std::int32_t mode = kdwPresetSequencingModeEnum(text);
        if (mode >= 0 && mode <= 2)
            s.sequencingMode = static_cast<std::uint8_t>(mode);
    }
    resFreeString(&text);
    std::uint8_t active = 0;
    // A preset above 3 would index the four-entry arrays out of range: it is ignored.
    if (resGetUInt8(m_tree, ".system.settings.activePreset", &active) == reserrOk && active < kPresets)
        s.activePreset = active;
    for (int n = 0; n < kPresets; ++n) {
        std::uint32_t u = 0;
        if (resGetUInt32(m_tree, presetPath(n, "frameWidth").c_str(), &u) == reserrOk)
            s.frameWidth[n] = u;
        if (resGetUInt32(m_tree, presetPath(n, "integrationWidth").c_str(), &u) == reserrOk)
            s.integrationWidth[n] = u;
        if (resGetUInt32(m_tree, presetPath(n, "dwellCount").c_str(), &u) == reserrOk)
            s.dwellCount[n] = u;
        bool b = false;
        if (resGetBool(m_tree, presetPath(n, "subframe").c_str(), &b) == reserrOk)
            s.subframe[n] = b;
        float f = 0;
        if (resGetFlt32(m_tree, presetPath(n, "digitalGain").c_str(), &f) == reserrOk)
            s.digitalGain[n] = f;
        if (resGetFlt32(m_tree, presetPath(n, "digitalOffset").c_str(), &f) == reserrOk)
            s.digitalOffset[n] = f;
    }
    for (int n = 0; n < kPresets; ++n) {
        SDriftModel& d = s.drift[n];
        bool b = false;
        if (resGetBool(m_tree, driftPath(n, "enabled").c_str(), &b) == reserrOk)
            d.enabled = b;
        for (const char* name : {"order", "gorder", "model"}) {
            int i = 0;
            if (resGetInt(m_tree, driftPath(n, name).c_str(), &i) == reserrOk)
                *driftInt(d, name) = i;
        }
        std::vector<std::string> names{"TS0", "TS1"};
        for (int k = 0; k < 7; ++k) {
            names.push_back(std::string(1, 'C') + static_cast<char>('0' + k));
            names.push_back(std::string(1, 'G') + static_cast<char>('0' + k));
        }
        for (const char* name : {"r", "b", "f"})
            names.emplace_back(name);
        for (const std::string& name : names) {
            float f = 0;
            if (resGetFlt32(m_tree, driftPath(n, name.c_str()).c_str(), &f) == reserrOk)
                *driftFloat(d, name.c_str()) = f;
        }
    }
    std::lock_guard<std::mutex> guard(m_settingsLock);
    // The text stays with the property; everything else comes from the tree.
    m_settings = s;
}

SEmulatorSettings CKDWEmulatorDevice::settings() const {
    std::lock_guard<std::mutex> guard(m_settingsLock);
    return m_settings;
}

void CKDWEmulatorDevice::Close() {
    // The acquisition stops before the tree goes: the thread never writes to a freed handle.
    StopContinuous();
    // So do the lens thread, which writes the lens positions, and the recorder's clock, which
    // writes the recorder's state.
    m_lens.Stop();
    m_recorder.StopClock();
    if (m_tree) {
        resDestroy(m_tree);
        m_tree = nullptr;
    }
    m_recorder.Clear();
    m_commIsOpen = false;
    m_videoIsOpen = false;
}

bool CKDWEmulatorDevice::EnumFormats(tyx::TArray<SFormat>& formats) {
    formats.clear();
    formats.push_back(SFormat(0, 0, tyx::pixelGrayscale));
    return true;
}

bool CKDWEmulatorDevice::SetFrameSize(std::uint16_t width, std::uint16_t height, tyx::SGuid pixelType,
                                      ETapGeometry tap) {
    tyx::logger().WriteLine("CKDWEmulatorDevice::SetFrameSize(%u, %u, \"%s\")", static_cast<unsigned>(width),
                            static_cast<unsigned>(height), tyx::PixelTypeToString(pixelType).c_str());
    if (!tyx::IsPixelBaseType(pixelType, tyx::pixelGrayscale))
        return false;
    {
        std::lock_guard<std::mutex> guard(m_frameLock);
        m_width = width;
        m_height = height;
        m_pixelType = pixelType;
        m_tapGeometry = tap;
    }
    if (m_videoIsOpen && m_thread.joinable()) {
        FrameCallback callback = nullptr;
        void* context = nullptr;
        {
            std::lock_guard<std::mutex> guard(m_frameLock);
            callback = m_callback;
            context = m_context;
        }
        StopContinuous();
        StartContinuous(callback, context);
    }
    return true;
}

bool CKDWEmulatorDevice::GetFrameSize(std::uint16_t& width, std::uint16_t& height, tyx::SGuid& pixelType,
                                      ETapGeometry& tap) {
    std::lock_guard<std::mutex> guard(m_frameLock);
    width = m_width;
    height = m_height;
    pixelType = m_pixelType;
    tap = m_tapGeometry;
    return true;
}

void CKDWEmulatorDevice::GetContinuousCallback(FrameCallback& callback, void*& context) {
    std::lock_guard<std::mutex> guard(m_frameLock);
    if (m_callback) {
        callback = m_callback;
        context = m_context;
    } else {
        callback = m_pausedCallback;
        context = m_pausedContext;
    }
}

bool CKDWEmulatorDevice::continuousRunning() {
    std::lock_guard<std::mutex> guard(m_frameLock);
    return m_callback != nullptr;
}

bool CKDWEmulatorDevice::continuousPaused() {
    std::lock_guard<std::mutex> guard(m_frameLock);
    return m_pausedCallback != nullptr;
}

bool CKDWEmulatorDevice::StartContinuous(FrameCallback callback, void* context) {
    if (m_thread.joinable())
        return false;
    {
        std::lock_guard<std::mutex> guard(m_frameLock);
        m_callback = callback;
        m_context = context;
    }
    m_stopEvent.Reset();
    // From now on the live frames feed the recorder, not its clock.
    m_recorder.SetLiveStream(true);
    if (m_thread.Create(tyx::delegate<void()>::FromLamda([this] { ContinuousProc(); })))
        return true;
    m_recorder.SetLiveStream(false);
    return false;
}

bool CKDWEmulatorDevice::StopContinuous() {
    if (!m_thread.joinable())
        return false;
    m_stopEvent.Signal();
    m_thread.Join();
    m_recorder.SetLiveStream(false);
    std::lock_guard<std::mutex> guard(m_frameLock);
    m_callback = nullptr;
    m_context = nullptr;
    return true;
}

bool CKDWEmulatorDevice::PauseContinuous() {
    if (!m_thread.joinable())
        return false;
    {
        std::lock_guard<std::mutex> guard(m_frameLock);
        m_pausedCallback = m_callback;
        m_pausedContext = m_context;
    }
    return StopContinuous();
}

bool CKDWEmulatorDevice::ResumeContinuous() {
    FrameCallback callback = nullptr;
    void* context = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_frameLock);
        callback = m_pausedCallback;
        context = m_pausedContext;
    }
    if (m_thread.joinable() || !callback)
        return false;
    const bool started = StartContinuous(callback, context);
    std::lock_guard<std::mutex> guard(m_frameLock);
    m_pausedCallback = nullptr;
    m_pausedContext = nullptr;
    return started;
}

void CKDWEmulatorDevice::SetChamberProfile(const tyx::CString& text) {
    std::shared_ptr<ChamberProfile> profile =
        ChamberProfile::Parse(text.c_str(), ChamberProfile::Clock::now());
    std::lock_guard<std::mutex> guard(m_settingsLock);
    m_chamberProfileText = text;
    m_chamberProfile = std::move(profile);
}

std::shared_ptr<ChamberProfile> CKDWEmulatorDevice::chamberProfile() const {
    std::lock_guard<std::mutex> guard(m_settingsLock);
    return m_chamberProfile;
}

bool CKDWEmulatorDevice::UpdateTDrift(std::uint8_t preset, float t1, float t2) {
    const std::uint8_t p = preset & 3;
    SDriftModel model;
    float cachedGain = 0, cachedOffset = 0;
    {
        std::lock_guard<std::mutex> guard(m_settingsLock);
        model = m_settings.drift[p];
        cachedGain = m_settings.digitalGain[p];
        cachedOffset = m_settings.digitalOffset[p];
    }
    if (!model.enabled)
        return true;
    float gain = 0, offset = 0;
    if (!ComputeTDrift(model, t1, t2, gain, offset))
        return false;
    // The tree's value-set callback copies what is written into the cache. A value the cache holds
    // already (every tree write, the controller's too, passes through it) is not written again, so
    // a steady drift costs no database write; a failed write (a closed tree) is ignored.
    resSResTree* tree = m_tree.load();
    if (tree && gain != cachedGain)
        resSetFlt32(tree, presetPath(p, "digitalGain").c_str(), true, gain);
    if (tree && offset != cachedOffset)
        resSetFlt32(tree, presetPath(p, "digitalOffset").c_str(), true, offset);
    return true;
}

bool CKDWEmulatorDevice::ReplayProc(FrameCallback callback, void* context, std::uint32_t frameBytes) {
    // Replay only from a file the environment names; a frame of 0 bytes has no frames to count.
    const char* path = std::getenv("TYX_KDWEMU_REPLAY");
    if (!path || !*path || frameBytes == 0)
        return false;
    tyx::IFileSystem* files = tyx::fileSystem();
    if (!files || !files->FileExists(tyx::CString(path)))
        return false;
    tyx::TSharedPtr<tyx::IFile> file =
        files->OpenFile(tyx::CString(path), tyx::FILE_OPEN_EXISTING | tyx::FILE_READ);
    if (!file)
        return false;
    const std::int64_t size = file->GetSize();
    const std::int64_t framesInFile = size > 0 ? size / frameBytes : 0;
    std::vector<std::uint8_t> buffer(frameBytes);
    std::int64_t count = 0;
    for (;;) {
        file->Read(buffer.data(), frameBytes);
        if (++count >= framesInFile) {
            count = 0;
            file->SeekToBegin();
        }
        if (callback)
            callback(context, buffer.data(), frameBytes);
        ++m_frames;
        if (m_stopEvent.Wait(33))
            return true;
    }
}

// The sensor of one thread at one frame size: the moving pattern, the header and the preset cycle
// that each frame moves on.
struct CKDWEmulatorDevice::SSensor {
    SSensor(std::uint16_t w, std::uint16_t h)
        : width(w), height(h), frame(static_cast<std::size_t>(w) * h, 0),
          // The header's part of line 0; a frame of no line (height 0) has nothing to write into.
          headerBytes(h ? std::min<std::size_t>(2u * w, kEmuHeaderBytes) : 0), hasImage(w > 0 && h > 1) {
        generator.setWidth(width);
        // The image lines below the header line; a frame of fewer than two lines has none.
        generator.setHeight(height > 0 ? height - 1u : 0u);
        generator.setPatternType(CPatternGenerator::kUnitTestPattern);
        generator.setPatternMoving(true);
        generator.setDataType(tyx::UInt16);
        generator.setMinValue(0);
        generator.setMaxValue(kEmuFullScale);
        generator.Init();
        InitEmuHeader(header);
    }
    ~SSensor() { generator.Fini(); }
    SSensor(const SSensor&) = delete;
    SSensor& operator=(const SSensor&) = delete;

    const std::uint16_t width;
    const std::uint16_t height;
    CPatternGenerator generator;
    std::vector<std::uint16_t> frame;
    std::uint8_t header[kEmuHeaderBytes];
    SEmuHeaderFields fields;
    CPresetCycle presets;
    const std::size_t headerBytes;
    const bool hasImage;
};

std::uint32_t CKDWEmulatorDevice::Sense(SSensor& sensor) {
    const std::uint16_t width = sensor.width;
    const std::uint16_t height = sensor.height;
    std::vector<std::uint16_t>& frame = sensor.frame;
    SEmuHeaderFields& fields = sensor.fields;
    ++fields.frameCounter;
    const SEmulatorSettings s = settings();
    const std::uint8_t p = sensor.presets.Next(s.sequencingMode, s.activePreset, s.dwellCount, s.subframe);
    fields.preset = p;
    fields.frameWidth = s.frameWidth[p];
    fields.integrationWidth = s.integrationWidth[p];
    fields.time = tyx::CDateTime::NewNow();
    fields.recordStart = m_recordStart.load();
    const bool ssd = m_ssdTransfer.load();
    fields.ssdCounter = ssd ? static_cast<std::uint16_t>(fields.ssdCounter + 1) : 0;
    fields.ssdTransfer = ssd;

    const std::int32_t pattern = m_pattern.load();
    float gain = s.digitalGain[p];
    float offset = s.digitalOffset[p];
    if (pattern == 0) {
        if (sensor.hasImage)
            sensor.generator.Generate(frame.data() + width);
    } else if (pattern >= 1 && pattern <= 3) {
        const double ms = s.integrationWidth[p] / static_cast<double>(kEmuTicksPerMs);
        // This frame's own reference: a profile replaced meanwhile lives until the frame ends.
        const std::shared_ptr<ChamberProfile> chamber = chamberProfile();
        float chamberTemperature = 0;
        if (chamber) {
            {
                // The lock keeps a reader of the profile's fields (chamberProfile()) from seeing
                // a half-done update, and the acquisition and recorder clock threads from
                // advancing it at once.
                std::lock_guard<std::mutex> guard(m_settingsLock);
                chamber->Update();
                chamberTemperature = chamber->temperature;
            }
            ChamberHeaderTemperatures(chamberTemperature, fields.temperatures);
            const float d = chamberTemperature - 22.0f;
            UpdateTDrift(p, static_cast<float>(d + 33.2), static_cast<float>(d + 32.2));
        } else {
            fields.temperatures[0] = 30634;
            fields.temperatures[1] = 30534;
            fields.temperatures[2] = 30834;
            UpdateTDrift(p, 33.2f, 32.2f);
        }
        // The drift update came first, so its gain and offset apply to this frame.
        {
            std::lock_guard<std::mutex> guard(m_settingsLock);
            gain = m_settings.digitalGain[p];
            offset = m_settings.digitalOffset[p];
        }
        const SSceneCounts counts = SceneCounts(ms, m_blackbodyTemp1.load(), m_blackbodyTemp2.load(),
                                                chamber ? &chamberTemperature : nullptr);
        DrawScene(frame.data(), width, height, pattern, counts, gain, offset);
    }
    fields.digitalGain = gain;
    fields.digitalOffset = offset;
    FillEmuHeader(sensor.header, fields);
    if (sensor.headerBytes)
        std::memcpy(frame.data(), sensor.header, sensor.headerBytes);
    return fields.frameWidth;
}

bool CKDWEmulatorDevice::StartRecorderClock(resSResTree* tree) {
    // The clock thread's own sensor, made again when the frame size changes.
    auto sensor = std::make_shared<std::unique_ptr<SSensor>>();
    return m_recorder.StartClock(tree, kClockHz, [this, tree, sensor](std::vector<std::uint16_t>& frame) {
        std::uint16_t width = 0, height = 0;
        {
            std::lock_guard<std::mutex> guard(m_frameLock);
            width = m_width;
            height = m_height;
        }
        if (width == 0 || height == 0) {
            // No host has set a frame size (a control panel opens no video): the camera's frames
            // are its active preset's window below the header line.
            const int preset = settings().activePreset;
            std::uint16_t w = 0, h = 0;
            if (resGetUInt16(tree, presetPath(preset, "window.width").c_str(), &w) == reserrOk &&
                resGetUInt16(tree, presetPath(preset, "window.height").c_str(), &h) == reserrOk &&
                h < 0xFFFF) {
                width = w;
                height = static_cast<std::uint16_t>(h + 1);
            }
        }
        if (!*sensor || (*sensor)->width != width || (*sensor)->height != height)
            *sensor = std::make_unique<SSensor>(width, height);
        const std::uint32_t frameWidth = Sense(**sensor);
        frame = (*sensor)->frame;
        return frameWidth;
    });
}

// The acquisition thread: one frame per pass until the stop event (EmulatorFrames.h has the
// frame's layout and scenes).
void CKDWEmulatorDevice::ContinuousProc() {
    FrameCallback callback = nullptr;
    void* context = nullptr;
    std::uint16_t width = 0, height = 0;
    {
        std::lock_guard<std::mutex> guard(m_frameLock);
        callback = m_callback;
        context = m_context;
        width = m_width;
        height = m_height;
    }
    const std::size_t samples = static_cast<std::size_t>(width) * height;
    const auto frameBytes = static_cast<std::uint32_t>(samples * sizeof(std::uint16_t));
    if (ReplayProc(callback, context, frameBytes))
        return;

    SSensor sensor(width, height);
    for (;;) {
        const std::uint32_t startTick = tyx::CThread::GetTick();
        const std::uint32_t frameWidth = Sense(sensor);
        // The recorder keeps the live frame or sends a stored one in its place, at its own rate
        // while playing.
        std::uint32_t period = 0;
        std::vector<std::uint16_t>& out = m_recorder.Next(m_tree.load(), sensor.frame, kClockHz, period);
        if (callback)
            callback(context, out.data(), static_cast<std::uint32_t>(out.size() * sizeof(std::uint16_t)));
        ++m_frames;
        const std::uint32_t wait =
            FrameWaitMs(period != 0 ? period : frameWidth, startTick, tyx::CThread::GetTick());
        if (m_stopEvent.Wait(wait))
            return;
    }
}

} // namespace tyx::cam
