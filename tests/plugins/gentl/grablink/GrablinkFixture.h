#pragma once
// The grabber tests' bench: the GenTL test producer (CProducerFixture), the stand-in serial
// library of one variant with its configuration file and call log, socat pty pairs whose far ends
// the scripted peers hold, and environment variables set for the test and restored after it.
#include "../../../platform/linklayer/SocatPair.h"
#include "../common/TestEnv.h"
#include "../layer/ProducerFixture.h"

#include "tyx/cam/DeviceInfo.h"
#include "tyx/test/Skip.h"

#include <memory>
#include <string>
#include <vector>

namespace grablinktest {

using gentltest::CEnvVar;

// The folder of one variant ("full", "partial", ...) of the fake serial library.
std::string FakeClSerFolder(const char* variant);
using gentltest::CLog;

// The grabber's remote port: frame size, pixel format and tap geometry, and the two acquisition
// commands on a register that reads 0 again at once.
inline constexpr char kGrabberXml[] =
    "<?xml version=\"1.0\"?>\n<RegisterDescription ModelName=\"Grabber\" VendorName=\"Tyx\">\n"
    "<Category Name=\"Root\"><pFeature>Width</pFeature><pFeature>Height</pFeature>"
    "<pFeature>PixelFormat</pFeature><pFeature>DeviceTapGeometry</pFeature>"
    "<pFeature>AcquisitionStart</pFeature><pFeature>AcquisitionStop</pFeature></Category>\n"
    "<IntReg Name=\"Width\"><Address>0x0</Address><Length>4</Length><AccessMode>RW</AccessMode>"
    "<pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>\n"
    "<IntReg Name=\"Height\"><Address>0x4</Address><Length>4</Length><AccessMode>RW</AccessMode>"
    "<pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>\n"
    "<Enumeration Name=\"PixelFormat\"><EnumEntry Name=\"Mono8\"><Value>1</Value></EnumEntry>"
    "<EnumEntry Name=\"Mono16\"><Value>2</Value></EnumEntry><pValue>PixelFormatReg</pValue></Enumeration>\n"
    "<IntReg Name=\"PixelFormatReg\"><Address>0x8</Address><Length>4</Length><AccessMode>RW</AccessMode>"
    "<pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>\n"
    "<Enumeration Name=\"DeviceTapGeometry\">"
    "<EnumEntry Name=\"Geometry_1X_1Y\"><Value>0</Value></EnumEntry>"
    "<EnumEntry Name=\"Geometry_1X2_1Y\"><Value>1</Value></EnumEntry>"
    "<EnumEntry Name=\"Geometry_1X4_1Y\"><Value>2</Value></EnumEntry>"
    "<pValue>TapReg</pValue></Enumeration>\n"
    "<IntReg Name=\"TapReg\"><Address>0xC</Address><Length>4</Length><AccessMode>RW</AccessMode>"
    "<pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>\n"
    "<Command Name=\"AcquisitionStart\"><pValue>CommandReg</pValue><CommandValue>1</CommandValue></Command>\n"
    "<Command Name=\"AcquisitionStop\"><pValue>CommandReg</pValue><CommandValue>2</CommandValue></Command>\n"
    "<IntReg Name=\"CommandReg\"><Address>0x10</Address><Length>4</Length><AccessMode>RW</AccessMode>"
    "<pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>\n"
    "<Port Name=\"Device\"/>\n</RegisterDescription>\n";

class CGrablinkBench : public tyx::test::CProducerFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The stand-in library's folder of that variant ("full", "partial").
    void UseLibrary(const char* variant);
    // A new pty pair; answers its index. The library's side is b(), the peer's a().
    int AddLine();
    std::string LibrarySide(int line) const { return m_lines[line]->b(); }
    // Starts serial_peer.py on the line's far end (mode and its arguments) and waits until ready.
    bool StartPeer(int line, const std::vector<std::string>& mode);
    // Starts the GenCP device script there.
    bool StartGenCP(int line, const std::vector<std::string>& options);
    // Writes the library's configuration: the given lines and the call log.
    void ConfigureLibrary(const std::string& lines);
    // The library's call log so far, one entry a line.
    std::vector<std::string> LibraryCalls() const;
    // The default device with its connector, initial rate and control method.
    static tyx::cam::SDeviceInfo Info(const char* interfaceID, const char* deviceID, std::uint32_t baud,
                                      std::uint32_t control);

    std::string m_libConfig;
    std::string m_libLog;
    std::vector<std::unique_ptr<tyxtest::CSocatPair>> m_lines;
    std::unique_ptr<CEnvVar> m_libFolder;
    std::unique_ptr<CEnvVar> m_producer;
    std::unique_ptr<CEnvVar> m_configVar;
};

#define TYX_GRABLINK_SKIP_WITHOUT(condition)                                                                 \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            TYX_SKIP_MISSING() << "socat, python3-serial or a peer script is not available";                 \
    } while (0)

} // namespace grablinktest
