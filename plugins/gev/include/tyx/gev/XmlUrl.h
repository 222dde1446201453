// The first URL register's text: "Local:<file name>;<address>;<length>", read by the parser the
// plug-ins share (GenicamXmlUrl.h of their common folder: numbers hexadecimal with an optional
// "0x", blanks around the fields ignored). Only the local scheme (any case) names device memory.
#pragma once

#include <cstdint>
#include <string>

struct SXmlLocation {
    std::string fileName;
    std::uint32_t address = 0;
    std::uint32_t length = 0;
};

// Descriptions above this size are refused before anything is allocated for them.
constexpr std::uint32_t kMaxXmlBytes = 64u << 20;

// False for another scheme, fewer than two semicolons, numbers that do not read or lie above 32
// bits, a length above kMaxXmlBytes or a file that would run past the end of the address space.
bool ParseXmlUrl(const std::string& url, SXmlLocation& location);
