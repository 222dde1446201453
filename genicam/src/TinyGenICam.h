#pragma once
// CTinyGenICam: the system's own GenICam XML interpreter, internal to libGenICamAdapter. It loads
// a camera's register description (text, file or the first entry of a ZIP archive), makes one
// node per known node element, links the nodes by name, and reads and writes the camera's
// registers through the IPort that is connected. The nodes are the facade's feature objects
// themselves; CGenICamAdapter (tyx/cam/gic/GenICamAdapter.h) is the one facade over a map.
//
// The interpreter takes no lock: its owner serialises the calls itself.
#include "tyx/File.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/cam/GenICam.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tyx::cam::gic {

// Access modes of the interpreter's nodes, in the order of the XML words "RO", "WO", "RW", "NA",
// "NI".
enum EFeatureAccessMode : std::uint32_t { amRO = 0, amWO = 1, amRW = 2, amNA = 3, amNI = 4 };

// Combines two access modes (a node's own and that of the node behind its pValue).
EFeatureAccessMode ImposedAccessMode(EFeatureAccessMode a, EFeatureAccessMode b);

// The description of the last load: its name, its bytes as loaded (text, or the archive) and the
// XML text (the bytes themselves, or the archive's first entry), zero-terminated.
struct STinyXmlSource {
    tyx::CString fileName;
    std::vector<char> raw;
    std::uint64_t rawSize = 0;
    std::vector<char> unzipped;
    const char* text = nullptr;

    // Null before any load.
    const void* rawData() const { return raw.empty() ? nullptr : raw.data(); }
};

class CTinyGenICamImpl;

class CTinyGenICam {
public:
    CTinyGenICam();
    // Releases the nodes; a port still connected is not told.
    ~CTinyGenICam();
    CTinyGenICam(const CTinyGenICam&) = delete;
    CTinyGenICam& operator=(const CTinyGenICam&) = delete;

    // The loaders raise std::runtime_error (and std::out_of_range for a reference that names no
    // node). A second load adds its nodes behind those already held.
    void LoadXMLFromString(const char* text, tyx::CString fileName);
    void LoadXMLFromFile(const char* path);
    void LoadXMLFromFile(tyx::TSharedPtr<tyx::IFile> file, tyx::CString fileName);
    void LoadXMLFromZip(const void* data, std::uint32_t size, tyx::CString fileName);
    void LoadXMLFromZipFile(const char* path);
    void LoadXMLFromZipFile(tyx::TSharedPtr<tyx::IFile> file, tyx::CString fileName);
    // A load in two steps, for an owner with rules of its own between them: Keep… takes the
    // bytes (size of them, whatever they hold) as the description, Parse makes the nodes of the
    // description kept last.
    void KeepText(const char* data, std::size_t size, tyx::CString fileName);
    void KeepZip(const void* data, std::size_t size, tyx::CString fileName);
    void Parse();
    const STinyXmlSource& source() const;

    // The node list in description order, and the first node of a name; empty when there is none.
    tyx::TSharedPtr<IFeature> feature(std::uint32_t index) const;
    tyx::TSharedPtr<IFeature> feature(const char* name) const;
    std::uint32_t featureCount() const;
    // Invalidates every node whose EventID equals event, and the registers that depend on it.
    void OnEvent(std::uint16_t event);

    // Uses port for every register access from now on (the name is not used; it may be null);
    // Disconnect forgets it, the nodes and their caches stay.
    void Connect(IPort* port, const char* name = nullptr);
    void Disconnect();
    // Raw register access through the connected port, past every node and cache; false while
    // no port is connected.
    bool ReadData(std::uint64_t address, void* buffer, std::uint32_t length);
    bool WriteData(std::uint64_t address, const void* buffer, std::uint32_t length);

private:
    std::unique_ptr<CTinyGenICamImpl> m_impl;
};

} // namespace tyx::cam::gic
