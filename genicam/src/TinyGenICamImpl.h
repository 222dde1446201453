#pragma once
// The implementation record of CTinyGenICam: the nodes, the name map, the borrowed port and the
// loaded description. Every register node uses the record as its port, so a port connected after
// loading is used and Disconnect cuts all register traffic at once.
#include "TinyFeature.h"

#include <vector>

namespace tyx::cam::gic {

class CTinyGenICamImpl : public IPort {
public:
    CTinyGenICamImpl();
    ~CTinyGenICamImpl() override;
    CTinyGenICamImpl(const CTinyGenICamImpl&) = delete;
    CTinyGenICamImpl& operator=(const CTinyGenICamImpl&) = delete;

    bool Read(std::uint64_t address, void* buffer, std::uint32_t length) override;
    bool Write(std::uint64_t address, const void* buffer, std::uint32_t length) override;

    // Loaders: each keeps the description, then parses it.
    void LoadPath(const char* path);
    void LoadFile(tyx::IFile& file, tyx::CString fileName);
    void LoadZipPath(const char* path);
    void LoadZipFile(tyx::IFile& file, tyx::CString fileName);
    void KeepText(const char* data, std::size_t size, tyx::CString fileName);
    void KeepZip(const void* data, std::size_t size, tyx::CString fileName);

    void OnEvent(std::uint16_t event);

    // Parses the kept XML text and walks it: the nodes of this load are made, named and resolved.
    void LoadXMLFromStringImpl();

    TTinyFeatureList features;
    TTinyFeatureMap map;
    IPort* port = nullptr;
    STinyXmlSource source;

private:
    void Dispatch(const TiXmlElement* element);
    // Makes a node of kind T from the element and lists it.
    template <class T> void Add(const TiXmlElement* element);
    // A StructReg makes one node per StructEntry.
    void AddStruct(const TiXmlElement* element);
    // An element of the description that makes no node: one log line names it.
    void Skip(const TiXmlElement* element);

    // The nodes the walk of the current load made, to be resolved (inline address formulas are
    // resolved by their registers).
    std::vector<CTinyFeature*> m_loaded;
};

} // namespace tyx::cam::gic
