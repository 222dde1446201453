#pragma once
// Shared pieces of the port tests: a temporary home folder (the GenICam cache lives below it),
// log capture, a stored (uncompressed) ZIP archive, and a minimal camera XML.
#include "tyx/Crc.h"
#include "tyx/Log.h"
#include "tyx/test/TempDir.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace porttest {

// Points HOME at a fresh folder for the life of the object.
class CTempHome {
public:
    CTempHome() : m_folder("tyxhome"), m_dir(m_folder.path()) {
        if (const char* old = std::getenv("HOME"))
            m_old = old, m_hadOld = true;
        setenv("HOME", m_dir.c_str(), 1);
    }
    ~CTempHome() {
        if (m_hadOld)
            setenv("HOME", m_old.c_str(), 1);
    }
    const std::string& dir() const { return m_dir; }
    std::string cacheDir() const { return m_dir + "/.cache/genicam/cameras"; }

private:
    tyx::test::CTempDir m_folder;
    std::string m_dir, m_old;
    bool m_hadOld = false;
};

// Collects the lines of the process log.
class CLogCapture {
public:
    CLogCapture() {
        m_id = tyx::logger().AddListener([this](const tyx::CString& line) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.emplace_back(line.c_str());
        });
    }
    ~CLogCapture() { tyx::logger().RemoveListener(m_id); }
    std::vector<std::string> lines() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    void clear() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
    }

private:
    int m_id = 0;
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

inline void put16(std::vector<std::uint8_t>& v, unsigned x) {
    v.push_back(static_cast<std::uint8_t>(x));
    v.push_back(static_cast<std::uint8_t>(x >> 8));
}
inline void put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    put16(v, x & 0xFFFF);
    put16(v, x >> 16);
}

// A ZIP archive holding one stored entry.
inline std::vector<std::uint8_t> MakeStoredZip(const std::string& name, const std::string& content) {
    const std::uint32_t crc = tyx::CalcCRC32(content.data(), content.size());
    const auto size = static_cast<std::uint32_t>(content.size());
    std::vector<std::uint8_t> z;
    put32(z, 0x04034b50);
    put16(z, 20), put16(z, 0), put16(z, 0), put16(z, 0), put16(z, 0);
    put32(z, crc), put32(z, size), put32(z, size);
    put16(z, static_cast<unsigned>(name.size())), put16(z, 0);
    z.insert(z.end(), name.begin(), name.end());
    z.insert(z.end(), content.begin(), content.end());
    const auto central = static_cast<std::uint32_t>(z.size());
    put32(z, 0x02014b50);
    put16(z, 20), put16(z, 20), put16(z, 0), put16(z, 0), put16(z, 0), put16(z, 0);
    put32(z, crc), put32(z, size), put32(z, size);
    put16(z, static_cast<unsigned>(name.size())), put16(z, 0), put16(z, 0), put16(z, 0), put16(z, 0);
    put32(z, 0), put32(z, 0);
    z.insert(z.end(), name.begin(), name.end());
    const auto centralSize = static_cast<std::uint32_t>(z.size()) - central;
    put32(z, 0x06054b50);
    put16(z, 0), put16(z, 0), put16(z, 1), put16(z, 1);
    put32(z, centralSize), put32(z, central);
    put16(z, 0);
    return z;
}

// A camera description with one big-endian integer register "Width" at address.
inline std::string MinimalXml(unsigned address) {
    char a[16];
    std::snprintf(a, sizeof a, "0x%X", address);
    return std::string(
               "<?xml version=\"1.0\"?>\n<RegisterDescription ModelName=\"Test\" VendorName=\"Tyx\">\n"
               "<Category Name=\"Root\"><pFeature>Width</pFeature></Category>\n"
               "<IntReg Name=\"Width\"><Address>") +
           a +
           "</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>"
           "<Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></IntReg>\n"
           "<Port Name=\"Device\"/>\n</RegisterDescription>\n";
}

} // namespace porttest
