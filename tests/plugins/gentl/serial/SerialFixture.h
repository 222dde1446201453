#pragma once
// The serial plug-in tests' bench: socat pty pairs (the device's side b(), the peer's a()), the
// scripted peers behind them, the line settings read back by stty, a scratch folder, and the
// device description of one port.
#include "../common/LinePeers.h"
#include "../common/TestEnv.h"

#include "tyx/cam/DeviceInfo.h"
#include "tyx/test/Skip.h"
#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace serialtest {

inline constexpr std::uint32_t kResTree = 0, kSerial = 1, kGenICam = 2;

struct SLine {
    std::uint32_t baud = 38400;
    std::uint32_t dataBits = 8;
    std::uint32_t parity = 0;
    std::uint32_t stopBits = 1;
    std::uint32_t control = kSerial;
};

class CSerialBench : public ::testing::Test {
protected:
    void TearDown() override { m_lines.clear(); }

    // A new pty pair; answers its index, or -1 when socat is missing.
    int AddLine();
    std::string DeviceSide(int line) const { return m_lines[line]->b(); }
    tyxtest::CSocatPair& Pair(int line) { return *m_lines[line]; }
    // "stty -F <path> -a", words separated by single blanks; empty when stty fails.
    static std::string Stty(const std::string& path);
    // The interface's default device on that port with those settings, each a plain number so
    // that values outside the enumerations reach the device as they are.
    static tyx::cam::SDeviceInfo Info(const std::string& port, const SLine& line);
    // A resource database with the entry ".system.count" = 300.
    std::string WriteTree();
    // A zipped camera XML for the GenCP device.
    std::string WriteCameraXml();

    tyx::test::CTempDir m_dir{"tyx-serial"};
    std::vector<std::unique_ptr<tyxtest::CSocatPair>> m_lines;
};

#define TYX_SERIAL_SKIP_WITHOUT(condition)                                                                   \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            TYX_SKIP_MISSING() << "socat, python3-serial or a peer script is not available";                 \
    } while (0)

} // namespace serialtest
