#include "tyx/test/Environment.h"

#include <cstdlib>

namespace tyx::test {

namespace {

std::string Variable(const char* name, const char* otherwise) {
    const char* value = std::getenv(name);
    return value ? value : otherwise;
}

} // namespace

std::string BuildDir() {
    return Variable("TYX_BUILD_DIR", ".");
}

std::string SourceDir() {
    return Variable("TYX_SOURCE_DIR", ".");
}

std::string LibDir() {
    return Variable("TYX_LIB_DIR", ".");
}

std::string SourcePath(std::string_view relative) {
    return SourceDir() + "/" + std::string(relative);
}

std::string Python() {
    return Variable("TYX_PYTHON", "/usr/bin/python3");
}

} // namespace tyx::test
