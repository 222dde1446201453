// Prints the port checksums of hexadecimal inputs, one per line, for the Python oracle test:
//   "cxp <hex>"            -> "<UpdateCrcCxp register> <CalcCrcCxp>" (8 hex digits each)
//   "udp <hex> <initial>"  -> "<CalcCrcUdp>" (4 hex digits)
// "-" stands for no bytes.
#include "tyx/cam/gic/CoaXPressPort.h"
#include "tyx/cam/gic/GenCPPort.h"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {
std::vector<unsigned char> Unhex(const std::string& text) {
    std::vector<unsigned char> out;
    if (text == "-")
        return out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(static_cast<unsigned char>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return out;
}
} // namespace

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string kind, hex;
        in >> kind >> hex;
        const std::vector<unsigned char> data = Unhex(hex);
        const auto n = static_cast<unsigned int>(data.size());
        if (kind == "cxp") {
            const unsigned int reg = tyx::cam::gic::UpdateCrcCxp(tyx::cam::gic::InitCrcCxp(), data.data(), n);
            std::printf("%08x %08x\n", reg, tyx::cam::gic::CalcCrcCxp(data.data(), n));
        } else if (kind == "udp") {
            unsigned long initial = 0;
            in >> initial;
            std::printf("%04x\n", tyx::cam::gic::CalcCrcUdp(data.data(), static_cast<unsigned short>(n),
                                                            static_cast<unsigned int>(initial)));
        } else {
            std::printf("?\n");
        }
        std::fflush(stdout);
    }
    return 0;
}
