#pragma once
// The implementation record of CTinyGenICam: the nodes, the name map, the borrowed port and the
// loaded bytes. Every register node uses the record as its port, so a port connected after
// loading is used and Disconnect cuts all register traffic at once.
#include "TinyFeature.h"

#include <vector>

namespace tyx::cam::gic {

class CTinyGenICamImpl : public ITinyPort {
public:
    CTinyGenICamImpl();

    bool Read(std::uint64_t address, void* buffer, std::uint32_t length) override;
    bool Write(std::uint64_t address, const void* buffer, std::uint32_t length) override;

    // Loaders: each leaves the bytes and the text pointer set, then parses.
    void LoadText(const char* text, tyx::CString fileName);
    void LoadPath(const char* path);
    void LoadFile(tyx::IFile& file, tyx::CString fileName);
    void LoadZip(const void* data, std::uint32_t size, tyx::CString fileName);
    void LoadZipPath(const char* path);
    void LoadZipFile(tyx::IFile& file, tyx::CString fileName);

    void OnEvent(std::uint16_t event);

    TTinyFeatureList features;
    TTinyFeatureMap map;
    ITinyPort* port = nullptr;
    tyx::CString fileName;
    std::vector<char> rawData;
    std::uint64_t rawSize = 0;
    std::vector<char> unzipped;
    const char* xmlText = nullptr;

private:
    // Parses the XML text and walks it (CTinyGenICamImpl::LoadXMLFromStringImpl): the nodes of
    // this load are made, named and resolved.
    void LoadXMLFromStringImpl();
    void Dispatch(const TiXmlElement* element);
    void Add(CTinyFeature* node, const TiXmlElement* element);
};

} // namespace tyx::cam::gic
