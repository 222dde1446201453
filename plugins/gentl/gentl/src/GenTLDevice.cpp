// CGenTLDevice: opening, the feature map and its XML cache, frame geometry and the port.
#include "GenTLDevice.h"

#include "ValuePointer.h"

#include "restree/ResTree.h"
#include "tyx/File.h"
#include "tyx/FileSystem.h"
#include "tyx/Log.h"
#include "tyx/Numbers.h"
#include "tyx/Path.h"
#include "tyx/Pixel.h"
#include "tyx/cam/GenICamEnvironment.h"
#include "tyx/cam/gic/GenICamAdapter.h"
#include "tyx/gentl/GenTLGenICam.h"

#include <cstring>
#include <exception>

namespace tyx::cam {

namespace {

// XML is read from the port in chunks of this many bytes.
constexpr std::uint32_t kXmlChunk = 536;

bool IsZip(const tyx::CMemFile& file) {
    return file.size() >= 4 && std::memcmp(file.data(), "PK\x03\x04", 4) == 0;
}

// The URL's file name reduced to one safe component of the cache folder: a name such as
// "../../x.zip" must not reach beyond it.
tyx::CString CacheFileName(const std::string& urlName) {
    tyx::CString name = tyx::path::GetFilename(urlName.c_str(), '/');
    name = tyx::path::GetFilename(name, '\\');
    return tyx::path::MakeSafeFilename(name);
}

// The whole of a file in memory; false when it cannot be read.
bool ReadWhole(tyx::TSharedPtr<tyx::IFile> file, tyx::CMemFile& into) {
    const std::int64_t size = file->GetSize();
    if (size < 0 || static_cast<std::uint64_t>(size) > kMaxGenicamXmlLength || !into.SetSize(size))
        return false;
    file->Seek(0, tyx::SEEK_FROM_BEGIN);
    if (size > 0 &&
        file->Read(into.data(), static_cast<std::uint32_t>(size)) != static_cast<std::uint32_t>(size))
        return false;
    into.Seek(0, tyx::SEEK_FROM_BEGIN);
    return true;
}

} // namespace

CGenTLDevice::CGenTLDevice() : mPixelType(tyx::pixelGrayscale) {
    interfaceName = "GenTL";
    secondInterfaceName = "CoaXPress";
}

CGenTLDevice::~CGenTLDevice() {
    Close();
    // Handles that a failed release in Close left behind go with the members, before the producer
    // holder, which is declared first and so destroyed last.
}

bool CGenTLDevice::OpenDevice(const SDeviceInfo& info) {
    mTL = mGenTL->tlOpen();
    const std::string interfaceID = info.params["InterfaceID"].value().ToString().c_str();
    const std::string deviceID = info.params["DeviceID"].value().ToString().c_str();
    const std::string tlType = info.params["TLType"].value().ToString().c_str();
    mGenTL->tlUpdateInterfaceList(mTL, tyx::gentl::GENTL_INFINITE);
    const std::uint32_t count = mGenTL->tlGetNumInterfaces(mTL);
    for (std::uint32_t index = 0; index < count && mDev == nullptr; ++index) {
        if (mGenTL->tlGetInterfaceID(mTL, index) != interfaceID)
            continue;
        mIF = mGenTL->tlOpenInterface(mTL, interfaceID);
        const std::string type = ReadInfoText([&](std::int32_t* t, void* buffer, std::size_t* size) {
            mGenTL->ifGetInfo(mIF, tyx::gentl::INTERFACE_INFO_TLTYPE, t, buffer, size);
        });
        if (type != tlType) {
            mIF = nullptr;
            continue;
        }
        mGenTL->ifUpdateDeviceList(mIF, tyx::gentl::GENTL_INFINITE);
        const std::uint32_t devices = mGenTL->ifGetNumDevices(mIF);
        for (std::uint32_t device = 0; device < devices; ++device) {
            if (mGenTL->ifGetDeviceID(mIF, device) != deviceID)
                continue;
            mDev = mGenTL->ifOpenDevice(mIF, deviceID, tyx::gentl::DEVICE_ACCESS_EXCLUSIVE);
            mPort = mGenTL->devGetPort(mDev);
            break;
        }
        if (mDev == nullptr)
            mIF = nullptr;
    }
    return mDev != nullptr;
}

bool CGenTLDevice::Open(const SDeviceInfo& info, std::uint32_t openFlags) {
    if (!mSharedGenTL) {
        mSharedGenTL = std::make_unique<SharedGenTL>(info.params["TLPath"].value().ToString().c_str());
        mGenTL = mSharedGenTL->gentl();
    }
    if (!mCommOpen) {
        try {
            if (!OpenDevice(info)) {
                Close();
                return false;
            }
        } catch (const std::exception& e) {
            Close();
            tyx::logger().WriteLine("CGenTLDevice::Open: Caught exception while trying to open device: %s.",
                                    e.what());
            return false;
        }
        mControl = info.params["Control"].value().ToInt32();
        if (!LoadFeatureMap())
            return false;
    }
    if ((openFlags & kVideoChannel) && !mVideoOpen)
        mVideoOpen = true;
    return true;
}

bool CGenTLDevice::LoadFeatureMap() {
    std::vector<std::string> urls;
    try {
        urls = mGenTL->gcGetPortURL(mPort);
    } catch (const std::exception& e) {
        Close();
        tyx::logger().WriteLine(
            "CGenTLDevice::Open: Caught exception while trying to get genicam xml url: %s.", e.what());
        return false;
    }
    if (tyx::logger().verbose() && !urls.empty())
        tyx::logger().WriteLine("CGenTLDevice::Open: Xml Uri is %s.", urls.front().c_str());
    std::string urlName;
    std::uint64_t address = 0, length = 0;
    // This build keeps the address and the length in 32 bits.
    if (urls.empty() || !ParseGenicamUrl(urls.front(), urlName, address, length) || address > 0xFFFFFFFFull ||
        length > 0xFFFFFFFFull) {
        tyx::logger().WriteLine("CGenTLDevice::Open: Malformed xml uri.");
        Close();
        return false;
    }
    tyx::IFileSystem* files = tyx::fileSystem();
    const tyx::CString dir = tyx::path::MakePath(GetGenICamRootCacheDir(), "cameras", '/');
    if (!files->IsDirectory(dir))
        files->MakeDir(dir, false);
    const tyx::CString path = tyx::path::MakePath(dir, CacheFileName(urlName), '/');

    // A cached file is trusted only when its size is what the URL announces; one that does not
    // load is removed and the XML downloaded once, so a damaged cache cannot block the camera.
    bool cached = files->FileExists(path) && static_cast<std::uint64_t>(files->GetInfo(path).size) == length;
    for (int attempt = 0; attempt < 2; ++attempt) {
        tyx::TSharedPtr<tyx::CMemFile> file(new tyx::CMemFile());
        if (cached) {
            tyx::TSharedPtr<tyx::IFile> disk =
                files->OpenFile(path, tyx::FILE_OPEN_EXISTING | tyx::FILE_READ);
            if (!disk || !ReadWhole(disk, *file)) {
                tyx::logger().WriteLine("CGenTLDevice::Open: Can't open cached xml file.");
                Close();
                return false;
            }
        } else {
            const std::uint32_t rounded = static_cast<std::uint32_t>((length + 3) & ~std::uint64_t{3});
            bool read = file->SetSize(rounded);
            for (std::uint32_t offset = 0; read && offset < length; offset += kXmlChunk) {
                const std::uint32_t chunk = std::min<std::uint32_t>(kXmlChunk, rounded - offset);
                read = Read(static_cast<std::uint32_t>(address + offset), file->data() + offset, chunk);
            }
            if (!read) {
                tyx::logger().WriteLine("CGenTLDevice::Open: Can't download xml file.");
                Close();
                return false;
            }
            file->SetSize(static_cast<std::int64_t>(length));
            file->Seek(0, tyx::SEEK_FROM_BEGIN);
        }
        auto* adapter = new gic::CGenICamAdapter();
        tyx::TSharedPtr<gic::IGenICam> map(adapter);
        bool loaded = false;
        try {
            // The content says whether the XML comes zipped or as text.
            if (IsZip(*file))
                adapter->LoadXMLFromZipFile(tyx::TSharedPtr<tyx::IFile>(file),
                                            tyx::path::GetFilename(path, '/'));
            else
                adapter->LoadXMLFromString(
                    std::string(reinterpret_cast<const char*>(file->data()), file->size()).c_str(),
                    tyx::path::GetFilename(path, '/'));
            loaded = adapter->Connect(this, nullptr);
        } catch (...) {
            loaded = false;
        }
        if (!loaded) {
            map = nullptr;
            if (cached) {
                files->RemoveFile(path);
                cached = false;
                continue;
            }
            tyx::logger().WriteLine("CGenTLDevice::Open: Can't parse xml file.");
            Close();
            return false;
        }
        if (!cached) {
            file->Seek(0, tyx::SEEK_FROM_BEGIN);
            (void)files->Copy(tyx::TSharedPtr<tyx::IFile>(file), path, true);
        }
        mGenICam = map;
        mTLParamsLocked = mGenICam->TryGetInteger("TLParamsLocked");
        mAcquisitionStart = mGenICam->TryGetCommand("AcquisitionStart");
        mAcquisitionStop = mGenICam->TryGetCommand("AcquisitionStop");
        if (mTLParamsLocked) {
            try {
                mTLParamsLocked->setValue(0);
            } catch (...) {
            }
        }
        mCommOpen = true;
        return true;
    }
    return false;
}

void CGenTLDevice::Close() {
    StopContinuous();
    if (mResTree) {
        resDestroy(mResTree);
        mResTree = nullptr;
    }
    try {
        mDS = nullptr;
        mDev = nullptr;
        mIF = nullptr;
        mTL = nullptr;
    } catch (const std::exception& e) {
        tyx::logger().WriteLine("CGenTLDevice::Close: Caught exception: %s.", e.what());
    }
    mPort = nullptr;
    mTLParamsLocked = nullptr;
    mAcquisitionStart = nullptr;
    mAcquisitionStop = nullptr;
    if (mGenICam) {
        if (auto* adapter = dynamic_cast<gic::CGenICamAdapter*>(mGenICam.get()))
            adapter->Disconnect();
        mGenICam = nullptr;
    }
    mCommOpen = false;
    mVideoOpen = false;
}

resSResTree* CGenTLDevice::GetResTree() {
    if (mControl == 2)
        return nullptr;
    if (mCommOpen && !mResTree)
        resOpen(&mResTree, static_cast<std::uint32_t>(GetCommID()));
    return mResTree;
}

tyx::TSharedPtr<gic::IGenICam> CGenTLDevice::GetGenICam(bool force) {
    if (force || mControl == 2)
        return mGenICam;
    return {};
}

bool CGenTLDevice::EnumFormats(tyx::TArray<SFormat>& formats) {
    formats.clear();
    formats.push_back(SFormat(0, 0, tyx::pixelGrayscale));
    return true;
}

bool CGenTLDevice::SetFrameSize(std::uint16_t width, std::uint16_t height, tyx::SGuid pixelType,
                                ETapGeometry) {
    tyx::logger().WriteLine("CGenTLDevice::SetFrameSize(%u, %u, \"%s\")", width, height,
                            tyx::PixelTypeToString(pixelType).c_str());
    if (!tyx::IsPixelBaseType(pixelType, tyx::pixelGrayscale))
        return false;
    mWidth = width;
    mHeight = height;
    mPixelType = pixelType;
    if (!mVideoOpen || mControl == 2)
        return true;
    const bool restart = mCallback != nullptr;
    if (restart)
        StopContinuous();
    try {
        if (mGenICam) {
            if (auto format = mGenICam->TryGetEnum("PixelFormat"))
                format->setValueString("Mono16");
            auto w = mGenICam->TryGetInteger("Width");
            auto h = mGenICam->TryGetInteger("Height");
            if (w && h) {
                w->setValue(mWidth);
                h->setValue(mHeight);
            }
        }
    } catch (...) {
        return false;
    }
    if (restart)
        (void)StartContinuous(mCallback, mContext);
    return true;
}

bool CGenTLDevice::GetFrameSize(std::uint16_t& width, std::uint16_t& height, tyx::SGuid& pixelType,
                                ETapGeometry& tap) {
    width = mWidth;
    height = mHeight;
    pixelType = mPixelType;
    tap = static_cast<ETapGeometry>(0);
    return true;
}

void CGenTLDevice::GetContinuousCallback(FrameCallback& cb, void*& context) {
    if (mCallback) {
        cb = mCallback;
        context = mContext;
    } else {
        cb = mPausedCallback;
        context = mPausedContext;
    }
}

bool CGenTLDevice::PauseContinuous() {
    if (!mGrabThread.joinable())
        return false;
    mPausedCallback = mCallback;
    mPausedContext = mContext;
    return StopContinuous();
}

bool CGenTLDevice::ResumeContinuous() {
    if (mGrabThread.joinable() || !mPausedCallback)
        return false;
    const bool started = StartContinuous(mPausedCallback, mPausedContext);
    mPausedCallback = nullptr;
    mPausedContext = nullptr;
    return started;
}

bool CGenTLDevice::Read(std::uint64_t address, void* buffer, std::uint32_t length) {
    try {
        if (!mGenTL)
            return false;
        mGenTL->gcReadPort(mPort, address, buffer, length);
        return true;
    } catch (...) {
        return false;
    }
}

bool CGenTLDevice::Write(std::uint64_t address, const void* buffer, std::uint32_t length) {
    try {
        if (!mGenTL)
            return false;
        mGenTL->gcWritePort(mPort, address, buffer, length);
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace tyx::cam
