// The serial ports of the system.
#include "SerialPorts.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace tyx::cam {

namespace {

constexpr const char* kPortPrefixes[] = {"ttyUSB", "ttyACM", "ttyS", "ttyAMA"};

bool IsPortName(const std::string& name) {
    for (const char* prefix : kPortPrefixes) {
        const std::string p = prefix;
        // A prefix alone ("ttyS") names no port.
        if (name.size() > p.size() && name.compare(0, p.size(), p) == 0)
            return true;
    }
    return false;
}

} // namespace

bool EnumCommPorts(tyx::TArray<tyx::CString>& ports, const char* devFolder, const char* classFolder) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(devFolder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!IsPortName(name))
            continue;
        std::error_code ignored;
        if (fs::exists(fs::path(classFolder) / name / "device", ignored))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        ports.push_back(tyx::CString((std::string(devFolder) + "/" + name).c_str()));
    return true;
}

} // namespace tyx::cam
