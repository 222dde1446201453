// The test producer's configuration file.
#include "TestProducerCalls.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tyx::gentl::test {

namespace {

// Builds the producer's model from a text file: Configure resets the settings, reads keyword lines
// from the file that TYX_GENTL_PRODUCER_CONFIG names, and then creates the interfaces and devices
// with their memory, XML and URLs. Settings are gathered first and objects built afterwards, so
// the order of the lines matters only where a keyword repeats. Streams get their port later, from
// the settings kept in the model. A file that ReadFile cannot open reads as empty.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// "\0" in a url line stands for a NUL.
std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bound check keeps a backslash at the very end, and one before another character
        // passes through too: the four characters a\0b become three, while a\n stays as written.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '0') {
            out += '\0';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The modules' own XML: a few integer and enumeration features over the module's port memory,
// the names the consumer sets before it streams.
std::string ModuleXml(const char* model, const char* width, const char* height, const char* format,
                      const std::string& more = "") {
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<RegisterDescription ModelName=\"" << model
        << "\">\n";
    // A null width selects the interface form, in which height and format are never touched; a
    // non-null width needs both others too, since they are streamed as C strings.
    if (width) {
        xml << "  <Category Name=\"Root\"><pFeature>" << width << "</pFeature><pFeature>" << height
            << "</pFeature><pFeature>" << format << "</pFeature></Category>\n";
        const char* names[] = {width, height};
        // Width sits at 4 * 0 = 0 and height at 4 * 1 = 4, and the format register below follows
        // at 8. All three fit the 0x100 bytes ModulePort allots.
        for (int i = 0; i < 2; ++i)
            xml << "  <Integer Name=\"" << names[i] << "\"><pValue>" << names[i] << "Reg</pValue><Min>0</Min>"
                << "<Max>65535</Max></Integer>\n  <IntReg Name=\"" << names[i] << "Reg\"><Address>" << 4 * i
                << "</Address><Length>4</Length><AccessMode>RW</AccessMode><Sign>Unsigned</Sign>"
                << "<Endianess>LittleEndian</Endianess></IntReg>\n";
        xml << "  <Enumeration Name=\"" << format
            << "\"><EnumEntry Name=\"Mono8\"><Value>1</Value></EnumEntry>"
            << "<EnumEntry Name=\"Mono16\"><Value>2</Value></EnumEntry><pValue>" << format << "Reg</pValue>"
            << "</Enumeration>\n  <IntReg Name=\"" << format << "Reg\"><Address>8</Address><Length>4</Length>"
            << "<AccessMode>RW</AccessMode><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></"
               "IntReg>\n";
    } else {
        xml << "  <Category Name=\"Root\"><pFeature>InterfaceUpdate</pFeature></Category>\n"
            << "  <IntReg Name=\"InterfaceUpdate\"><Address>0</Address><Length>4</Length>"
            << "<AccessMode>RW</AccessMode><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></"
               "IntReg>\n";
    }
    xml << more << "</RegisterDescription>\n";
    return xml.str();
}

std::uint32_t ReadAddress(std::istringstream& words) {
    std::string text;
    words >> text;
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (std::sscanf(text.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d) != 4)
        return 0;
    return (a & 0xFF) << 24 | (b & 0xFF) << 16 | (c & 0xFF) << 8 | (d & 0xFF);
}

// Lies above the 0x100 bytes of module memory, because PortRead tries the memory first and would
// otherwise answer XML reads from it.
constexpr std::uint64_t kModuleXmlAddress = 0x10000;

SPort ModulePort(const std::string& xmlText, const std::map<char, std::string>& urls, char kind) {
    SPort port;
    port.memory.assign(0x100, 0);
    port.xml.assign(xmlText.begin(), xmlText.end());
    port.xmlAddress = kModuleXmlAddress;
    // A URL configured for this kind letter replaces just the URL text; the XML stays readable at
    // its address all the same.
    auto given = urls.find(kind);
    if (given != urls.end()) {
        port.urls = given->second;
    } else {
        std::ostringstream text;
        // Address and length are both hexadecimal without a prefix: a stream XML of 1440 bytes
        // gives Local:moduleS.xml;10000;5a0, and the NUL added next ends the list entry.
        text << "Local:module" << kind << ".xml;" << std::hex << kModuleXmlAddress << ';' << port.xml.size();
        port.urls = text.str() + '\0';
    }
    return port;
}

} // namespace

SPort StreamModulePort(const CProducer& p) {
    return ModulePort(ModuleXml("TestStream", "Width", "Height", "PixelFormat"), p.moduleUrls, 'S');
}

// Spreads the frame number over the first eight bytes, lowest byte first, and continues with a
// ramp that shifts by one per frame. Frame 258 starts 2, 1, 0 and has (258 + 8) mod 256 = 10 at
// index 8.
std::uint8_t FramePattern(std::uint64_t frame, std::size_t i) {
    if (i < 8)
        return static_cast<std::uint8_t>(frame >> (8 * i));
    return static_cast<std::uint8_t>(frame + i);
}

void FillFrame(std::uint8_t* base, std::size_t bytes, std::uint64_t frame) {
    for (std::size_t i = 0; i < bytes; ++i)
        base[i] = FramePattern(frame, i);
}

// Uses up the countdown while deciding, so it must be asked once per call; other commands leave
// the counters alone. With skip 1 and times 1 the first matching query passes, the second is
// refused and the third passes again. A negative times refuses without end.
bool CProducer::Refused(const std::string& function, int cmd) {
    auto refusal = refusals.find(function);
    if (refusal == refusals.end() || refusal->second.cmd != cmd)
        return false;
    if (refusal->second.skip > 0) {
        --refusal->second.skip;
        return false;
    }
    if (refusal->second.times == 0)
        return false;
    if (refusal->second.times > 0)
        --refusal->second.times;
    return true;
}

CProducer& CProducer::instance() {
    static CProducer producer;
    return producer;
}

// Runs under the model's lock, from GCInitLib or from Enter in the variant without it. The model
// outlives GCCloseLib, so a setting that is not reset here would carry over from the previous run.
// Call counts and the XML read log are left alone on purpose of neither reset nor reload.
void CProducer::Configure() {
    int interfaceCount = 1, deviceCount = 1;
    std::map<int, std::string> interfaceTypes;
    std::string xmlPath, xmlName = "device.xml", url;
    bool urlGiven = false, padXml = false;
    std::uint64_t xmlAddress = 0x100000, memSize = 0x1000;
    tlType = "GEV";
    failures.clear();
    sizes.clear();
    refusals.clear();
    moduleUrls.clear();
    hasSelfClear = false;
    payload = 4096;
    definesPayload = true;
    filled = 0;
    incompleteEvery = 0;
    framesPerAcquisition = 0;
    intervalUs = 1000;
    subnets.clear();
    deviceIps.clear();
    interfaceFeatures.clear();
    deviceFeatures.clear();
    maxPacket = 9014;
    hasIpRegister = false;
    forceVanish = false;
    const char* configPath = std::getenv("TYX_GENTL_PRODUCER_CONFIG");
#ifdef TYX_TEST_PRODUCER_EMPTY_UNCONFIGURED
    // Installed where the libraries are: nothing configured, nothing offered.
    if (!configPath)
        interfaceCount = 0;
#endif
    if (const char* path = configPath = std::getenv("TYX_GENTL_PRODUCER_CONFIG")) {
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
                // Takes the rest of the line after the keyword and its space, four characters, so
                // spaces in the URL survive. An empty value still counts as given and yields an
                // empty list.
                url = Unescape(line.size() > 4 ? line.substr(4) : std::string());
                urlGiven = true;
            } else if (key == "fail") {
                std::string function;
                SFailure failure;
                words >> function >> failure.code >> failure.skip;
                // A missing count must not read as 0 (no failure at all).
                if (int times = 0; words >> times)
                    failure.times = times;
                // One entry per function: a later line for the same function replaces the earlier
                // one, countdown included.
                failures[function] = failure;
            } else if (key == "refuse") {
                std::string function;
                SRefusal refusal;
                words >> function >> refusal.cmd >> refusal.skip;
                if (int times = 0; words >> times)
                    refusal.times = times;
                refusals[function] = refusal;
            } else if (key == "xmlpad") {
                padXml = true;
            } else if (key == "selfclear") {
                words >> std::hex >> remoteSelfClear;
                hasSelfClear = true;
            } else if (key == "moduleurl") {
                std::string kind;
                words >> kind;
                // The search starts after the nine letters of the keyword, so a letter within it
                // cannot match. In "moduleurl S Local:x" the S is at 10 and the URL starts at 10 +
                // 1 + 1 = 12.
                const std::size_t start = line.find(kind, 9) + kind.size() + 1;
                moduleUrls[kind.empty() ? '?' : kind[0]] =
                    Unescape(start < line.size() ? line.substr(start) : "");
            } else if (key == "payload") {
                words >> payload;
            } else if (key == "definespayload") {
                words >> definesPayload;
            } else if (key == "filled") {
                words >> filled;
            } else if (key == "incomplete") {
                words >> incompleteEvery;
            } else if (key == "frames") {
                words >> framesPerAcquisition;
            } else if (key == "interval") {
                words >> intervalUs;
            } else if (key == "subnet") {
                SSubnet subnet;
                subnet.ip = ReadAddress(words);
                subnet.mask = ReadAddress(words);
                subnet.gateway = ReadAddress(words);
                subnets.push_back(subnet);
            } else if (key == "deviceip") {
                int i = 0, d = 0;
                words >> i >> d;
                deviceIps[{i, d}] = ReadAddress(words);
            } else if (key == "iffeature" || key == "devfeature") {
                std::string change;
                words >> change;
                // The first character is the switch and the rest the feature name: +Name stores
                // true, -Name false. A lone sign names nothing and is dropped.
                if (change.size() > 1)
                    (key == "iffeature" ? interfaceFeatures : deviceFeatures)[change.substr(1)] =
                        change[0] == '+';
            } else if (key == "maxpacket") {
                words >> maxPacket;
            } else if (key == "ipregister") {
                words >> std::hex >> ipRegister;
                hasIpRegister = true;
            } else if (key == "forcevanish") {
                forceVanish = true;
            } else if (key == "size") {
                std::string function;
                std::size_t size = 0;
                words >> function >> size;
                sizes[function] = size;
            }
        }
    }
    // Read after the loop, when the last xml line has settled the path; the default URL below
    // needs the resulting size.
    const std::vector<std::uint8_t> xml = xmlPath.empty() ? std::vector<std::uint8_t>() : ReadFile(xmlPath);
    if (!urlGiven) {
        std::ostringstream text;
        // With the defaults and an XML of 300 bytes this gives Local:device.xml;100000;12c. The
        // size is the real one, even when padding is on.
        text << "Local:" << xmlName << ';' << std::hex << xmlAddress << ';' << xml.size();
        url = text.str() + '\0';
    }
    // Frame threads must be told to stop while their streams are still listed. Joining is not
    // possible here, as JoinRetired takes the lock the caller already holds.
    for (auto& stream : streams)
        StopFrames(*this, *stream);
    interfaces.clear();
    // The handles are raw addresses of the objects dropped here, so they must go with them or a
    // stale handle would still pass the check.
    handles.clear();
    streams.clear();
    tlOpen = false;
    for (int i = 0; i < interfaceCount; ++i) {
        auto iface = std::make_unique<SInterface>();
        iface->id = "IF" + std::to_string(i);
        iface->tlType = interfaceTypes.count(i) ? interfaceTypes[i] : tlType;
        const bool gev = iface->tlType == "GEV";
        iface->module =
            ModulePort(gev ? GevInterfaceXml(*this) : ModuleXml("TestInterface", nullptr, nullptr, nullptr),
                       moduleUrls, 'I');
        for (int d = 0; d < deviceCount; ++d) {
            auto device = std::make_unique<SDevice>();
            device->id = iface->id + ".DEV" + std::to_string(d);
            device->tlType = iface->tlType;
            device->port.memory.assign(memSize, 0);
            device->port.xml = xml;
            device->port.xmlAddress = xmlAddress;
            device->port.urls = url;
            device->port.padXml = padXml;
            if (hasSelfClear)
                device->port.selfClearing.push_back(remoteSelfClear);
            device->module =
                ModulePort(ModuleXml("TestDevice", "DeviceWidth", "DeviceHeight", "DevicePixelFormat",
                                     gev ? GevDeviceModuleRows(*this) : std::string()),
                           moduleUrls, 'D');
            iface->devices.push_back(std::move(device));
        }
        if (gev)
            SetUpGevInterface(*this, *iface, i);
        interfaces.push_back(std::move(iface));
    }
}

} // namespace tyx::gentl::test
