#pragma once
// CTinyGenICam: the system's own GenICam XML interpreter. It loads a camera's register
// description (text, file or the first entry of a ZIP archive), makes one node per known node
// element, links the nodes by name, and answers the GenICam facade by reading and writing the
// camera's registers through the ITinyPort that the device class connects.
//
// The interpreter takes no lock: a device class that calls it from several threads serialises
// the calls itself.
#include "tyx/File.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/cam/GenICam.h"
#include "tyx/cam/gic/Export.h"

#include <cstdint>
#include <memory>

namespace tyx::cam::gic {

// Access modes of the interpreter's nodes, in the order of the XML words "RO", "WO", "RW", "NA",
// "NI".
enum EFeatureAccessMode : std::uint32_t { amRO = 0, amWO = 1, amRW = 2, amNA = 3, amNI = 4 };

// Combines two access modes (a node's own and that of the node behind its pValue).
GENICAMADAPTER_EXPORT EFeatureAccessMode ImposedAccessMode(EFeatureAccessMode a, EFeatureAccessMode b);

// The register port: the interpreter hands it exactly the address and length a node computed.
class GENICAMADAPTER_EXPORT ITinyPort {
public:
    virtual ~ITinyPort();
    virtual bool Read(std::uint64_t address, void* buffer, std::uint32_t length) = 0;
    virtual bool Write(std::uint64_t address, const void* buffer, std::uint32_t length) = 0;
};

class CTinyGenICamImpl;

class GENICAMADAPTER_EXPORT CTinyGenICam : public IGenICam {
public:
    CTinyGenICam();
    // Releases the nodes; a port still connected is not told.
    ~CTinyGenICam() override;
    CTinyGenICam(const CTinyGenICam&) = delete;
    CTinyGenICam& operator=(const CTinyGenICam&) = delete;

    tyx::TSharedPtr<IFeature> feature(std::uint32_t index) override;
    tyx::TSharedPtr<IFeature> feature(const char* name) override;
    std::uint32_t featureCount() override;
    // Raw register access through the connected port, past every node and cache; false while
    // no port is connected.
    bool ReadData(std::uint32_t address, void* buffer, std::uint32_t length) override;
    bool WriteData(std::uint32_t address, const void* buffer, std::uint32_t length) override;
    tyx::CString xmlFilename() override;
    const void* xmlRawData() override;
    std::uint64_t xmlRawSize() override;
    const char* xml() override;
    // Invalidates every node whose EventID equals event, and the registers that depend on it.
    void OnEvent(std::uint16_t event) override;
    // Forgets the port; the nodes and their caches stay.
    virtual void Disconnect();

    // Uses port for every register access from now on (the name is not used; it may be null).
    void Connect(ITinyPort* port, const char* name = nullptr);

    // The loaders raise std::runtime_error (and std::out_of_range for a reference that names no
    // node). A second load adds its nodes behind those already held.
    void LoadXMLFromString(const char* text, tyx::CString fileName);
    void LoadXMLFromFile(const char* path);
    void LoadXMLFromFile(tyx::TSharedPtr<tyx::IFile> file, tyx::CString fileName);
    void LoadXMLFromZip(const void* data, std::uint32_t size, tyx::CString fileName);
    void LoadXMLFromZipFile(const char* path);
    void LoadXMLFromZipFile(tyx::TSharedPtr<tyx::IFile> file, tyx::CString fileName);

private:
    std::unique_ptr<CTinyGenICamImpl> m_impl;
};

} // namespace tyx::cam::gic
