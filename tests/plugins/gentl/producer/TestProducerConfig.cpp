// The test producer's configuration file.
#include "TestProducer.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tyx::gentl::test {

namespace {

std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// "\0" in a url line stands for a NUL.
std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '0') {
            out += '\0';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace

CProducer& CProducer::instance() {
    static CProducer producer;
    return producer;
}

void CProducer::Configure() {
    int interfaceCount = 1, deviceCount = 1;
    std::map<int, std::string> interfaceTypes;
    std::string xmlPath, xmlName = "device.xml", url;
    bool urlGiven = false;
    std::uint64_t xmlAddress = 0x100000, memSize = 0x1000;
    tlType = "GEV";
    failures.clear();
    sizes.clear();
    if (const char* path = std::getenv("TYX_GENTL_PRODUCER_CONFIG")) {
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string key;
            words >> key;
            if (key == "interfaces") {
                words >> interfaceCount;
            } else if (key == "devices") {
                words >> deviceCount;
            } else if (key == "tltype") {
                words >> tlType;
            } else if (key == "iftype") {
                int index = 0;
                words >> index;
                words >> interfaceTypes[index];
            } else if (key == "xml") {
                words >> xmlPath;
            } else if (key == "xmlname") {
                words >> xmlName;
            } else if (key == "xmladdress") {
                words >> std::hex >> xmlAddress;
            } else if (key == "memsize") {
                words >> std::hex >> memSize;
            } else if (key == "url") {
                url = Unescape(line.size() > 4 ? line.substr(4) : std::string());
                urlGiven = true;
            } else if (key == "fail") {
                std::string function;
                SFailure failure;
                words >> function >> failure.code >> failure.skip;
                failures[function] = failure;
            } else if (key == "size") {
                std::string function;
                std::size_t size = 0;
                words >> function >> size;
                sizes[function] = size;
            }
        }
    }
    const std::vector<std::uint8_t> xml = xmlPath.empty() ? std::vector<std::uint8_t>() : ReadFile(xmlPath);
    if (!urlGiven) {
        std::ostringstream text;
        text << "Local:" << xmlName << ';' << std::hex << xmlAddress << ';' << xml.size();
        url = text.str() + '\0';
    }
    interfaces.clear();
    handles.clear();
    streams.clear();
    tlOpen = false;
    for (int i = 0; i < interfaceCount; ++i) {
        auto iface = std::make_unique<SInterface>();
        iface->id = "IF" + std::to_string(i);
        iface->tlType = interfaceTypes.count(i) ? interfaceTypes[i] : tlType;
        for (int d = 0; d < deviceCount; ++d) {
            auto device = std::make_unique<SDevice>();
            device->id = iface->id + ".DEV" + std::to_string(d);
            device->tlType = iface->tlType;
            device->port.memory.assign(memSize, 0);
            device->port.xml = xml;
            device->port.xmlAddress = xmlAddress;
            device->port.urls = url;
            iface->devices.push_back(std::move(device));
        }
        interfaces.push_back(std::move(iface));
    }
}

} // namespace tyx::gentl::test
