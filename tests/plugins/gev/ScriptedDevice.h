// The scripted GVCP device (gvcp_device.py) on a loopback address of its own, and the commands
// it logged, for the tests of the control channel and of the device. The device holds the fixed
// GVCP port, so every test of a program that includes this runs in a network namespace of its own
// (made before the first test, removed by the kernel when the test ends): two test trees running
// at once never meet on that port.
#pragma once

#include "tyx/test/Environment.h"
#include "tyx/test/Network.h"
#include "tyx/test/Process.h"
#include "tyx/test/TempDir.h"

#include <chrono>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace gevtest {

using namespace std::chrono_literals;

inline ::testing::Environment* const kOwnNetwork =
    ::testing::AddGlobalTestEnvironment(new tyx::test::COwnNetwork);

struct SLogged {
    unsigned command;
    unsigned id;
    unsigned address;
    unsigned size;
    unsigned asked; // the byte count of a READMEM
};

class CScriptedDevice {
public:
    CScriptedDevice(const std::string& address, const std::string& config) : m_address(address) {
        std::ofstream(m_dir.file("config.json")) << config;
        m_pid =
            tyx::test::Spawn({tyx::test::Python(), tyx::test::SourcePath("tests/plugins/gev/gvcp_device.py"),
                              address, m_dir.file("config.json"), m_dir.file("log"), m_dir.file("ready")});
        struct stat st;
        for (int i = 0; i < 200 && stat(m_dir.file("ready").c_str(), &st) != 0; ++i) {
            std::this_thread::sleep_for(25ms);
        }
    }
    ~CScriptedDevice() { tyx::test::Stop(m_pid); }
    pid_t pid() const { return m_pid; }
    std::vector<SLogged> Log() const {
        std::ifstream file(m_dir.file("log"));
        std::vector<SLogged> log;
        std::string command, address;
        unsigned id, size, asked;
        while (file >> command >> id >> address >> size >> asked) {
            log.push_back({unsigned(std::stoul(command, nullptr, 16)), id,
                           unsigned(std::stoul(address, nullptr, 16)), size, asked});
        }
        return log;
    }
    std::vector<SLogged> LogOf(unsigned address) const {
        std::vector<SLogged> out;
        for (const SLogged& l : Log()) {
            if (l.address == address) {
                out.push_back(l);
            }
        }
        return out;
    }
    const std::string& address() const { return m_address; }

private:
    tyx::test::CTempDir m_dir{"tyx-gvcp"};
    std::string m_address;
    pid_t m_pid = -1;
};

} // namespace gevtest
