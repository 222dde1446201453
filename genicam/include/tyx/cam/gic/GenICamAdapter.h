#pragma once
// CGenICamAdapter: the GenICam facade over one camera's feature map, loaded from the camera's XML
// (text, a file, or the first entry of a ZIP archive in a file or in memory) and read and written
// through the device's IPort. The system's own XML interpreter, internal to this library, carries
// the feature map: this class is the one GenICam facade of the library.
//
// Transport plug-ins derive their device's GenICam object from it, often with the port as a
// second base class:
//
//     class CMyGenICam : public tyx::cam::gic::CGenICamAdapter, public tyx::cam::gic::IPort {
//     public:
//         bool Read(std::uint64_t address, void* buffer, std::uint32_t length) override;
//         bool Write(std::uint64_t address, const void* buffer, std::uint32_t length) override;
//         void Disconnect() override { /* own clean-up */ CGenICamAdapter::Disconnect(); }
//     };
//     ... LoadXMLFromString(xml, "camera.xml"); Connect(this, nullptr);
//
// A derived port disconnects itself in its destructor: the adapter's destructor does not.
//
// Failures raise the core library's exceptions (tyx/Exceptions.h) and the facade's (CAccessException
// and kin). Register accesses that the port refuses, or that happen while no port is connected,
// raise "IPort::Read(0x%08X, %u) failed" or "IPort::Write(0x%08X, %u) failed".
#include "tyx/File.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/cam/GenICam.h"
#include "tyx/cam/gic/Export.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

namespace tyx::cam::gic {

class CGenICamAdapterImpl;

class GENICAMADAPTER_EXPORT CGenICamAdapter : public IGenICam {
public:
    // Prepares the GenICam environment once per process, by the camera loader's rules
    // (tyx/cam/GenICamEnvironment.h) for the folder of the libraries.
    CGenICamAdapter();
    ~CGenICamAdapter() override;
    CGenICamAdapter(const CGenICamAdapter&) = delete;
    CGenICamAdapter& operator=(const CGenICamAdapter&) = delete;

    // The features of the loaded map; before a load these raise CAccessException.
    tyx::TSharedPtr<IFeature> feature(std::uint32_t index) override;
    tyx::TSharedPtr<IFeature> feature(const char* name) override;
    std::uint32_t featureCount() override;
    // The connected port's own answer, past every node and cache; false while disconnected.
    bool ReadData(std::uint32_t address, void* data, std::uint32_t size) override;
    bool WriteData(std::uint32_t address, const void* data, std::uint32_t size) override;
    tyx::CString xmlFilename() override;
    const void* xmlRawData() override;
    std::uint64_t xmlRawSize() override;
    const char* xml() override;
    void OnEvent(std::uint16_t event) override;
    // Forgets the port; register accesses fail from then on. Waits for accesses under way.
    virtual void Disconnect();

    // Connects the loaded map to port (portName may be null); true when the map is bound to a
    // port now, false for a null port, which leaves the map without one.
    bool Connect(IPort* port, const char* portName = nullptr);

    // Loaders; a map is loaded once: a second load raises "Node map already created".
    void LoadXMLFromString(const char* text, tyx::CString fileName);
    void LoadXMLFromFile(const char* path);
    void LoadXMLFromFile(tyx::TSharedPtr<tyx::IFile> file, tyx::CString fileName);
    void LoadXMLFromZipFile(const char* path);
    void LoadXMLFromZipFile(tyx::TSharedPtr<tyx::IFile> file, tyx::CString fileName);
    void LoadXMLFromZip(const void* data, std::uint32_t size, tyx::CString fileName);

private:
    std::unique_ptr<CGenICamAdapterImpl> m_impl;
};

// The first entry of the ZIP archive in file, zero-terminated; the file is sought back to its start.
GENICAMADAPTER_EXPORT std::vector<char> GetXmlFromZip(tyx::TSharedPtr<tyx::IFile> file);
// Raises the exception held by error as the matching core-library or facade exception; never
// returns. The facade's own exceptions pass unchanged.
[[noreturn]] GENICAMADAPTER_EXPORT void TranslateException(std::exception_ptr error);

} // namespace tyx::cam::gic
