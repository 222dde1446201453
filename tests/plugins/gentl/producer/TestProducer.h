#pragma once
// The GenTL test producer's model: one system of N interfaces with M devices each, every device
// with a remote port (a register memory and an XML of plain or zipped text that the port's URL
// list announces), configured from the file that the environment variable
// TYX_GENTL_PRODUCER_CONFIG names. One line per setting:
//
//   interfaces <N>                  number of interfaces (default 1), IDs "IF0", "IF1", ...
//   devices <M>                     devices per interface (default 1), IDs "IF0.DEV0", ...
//   tltype <type>                   TL type of the system, interfaces and devices (default "GEV")
//   iftype <index> <type>           TL type of one interface and its devices
//   xml <path>                      the devices' XML file, served as it is (text or ZIP)
//   xmlname <name>                  its file name in the URL (default "device.xml")
//   xmladdress <hex>                where the XML lies in the port's memory (default 100000)
//   url <text>                      the port's URL list, exactly these bytes ("\0" is a NUL);
//                                   default "Local:<xmlname>;<xmladdress>;<size>" and one NUL
//   memsize <hex>                   register memory from address 0 (default 1000)
//   fail <function> <code> [skip]   the function answers code, after skip calls that did not
//   size <function> <bytes>         a size query of the function answers this size
//
// Every exported function counts its calls; the probes tyxTestProducer_Calls and
// tyxTestProducer_OpenHandles read them.
#include "tyx/gentl/GenTLTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace tyx::gentl::test {

struct SPort {
    std::vector<std::uint8_t> memory;
    std::vector<std::uint8_t> xml;
    std::uint64_t xmlAddress = 0x100000;
    std::string urls;
};

struct SDevice {
    std::string id;
    std::string tlType;
    SPort port;
    bool open = false;
    DEVICE_ACCESS_FLAGS access = 0;
};

struct SInterface {
    std::string id;
    std::string tlType;
    std::vector<std::unique_ptr<SDevice>> devices;
    bool open = false;
};

struct SStream {
    SDevice* device = nullptr;
};

struct SFailure {
    GC_ERROR code = 0;
    int skip = 0;
};

class CProducer {
public:
    static CProducer& instance();

    // Reads the configuration and builds the model afresh; counters are kept.
    void Configure();

    std::mutex mutex;
    bool initialised = false;
    bool tlOpen = false;
    std::string tlType = "GEV";
    std::vector<std::unique_ptr<SInterface>> interfaces;
    // Open handles by kind: 'T' system, 'I' interface, 'D' device, 'P' port, 'S' stream.
    std::map<void*, char> handles;
    std::map<std::string, int> calls;
    std::map<std::string, SFailure> failures;
    std::map<std::string, std::size_t> sizes;
    // One record per open data stream; its address is the stream handle.
    std::vector<std::unique_ptr<SStream>> streams;
    GC_ERROR lastError = 0;
    std::string lastErrorText;
};

} // namespace tyx::gentl::test
