#include "ProducerFixture.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace tyx::test {

void CProducerFixture::Configure(const std::string& lines) {
    const std::string path = m_dir.file("producer.cfg");
    std::ofstream(path) << lines;
    setenv("TYX_GENTL_PRODUCER_CONFIG", path.c_str(), 1);
}

void CProducerFixture::SetUp() {
    Configure("");
    m_library = dlopen(TYX_GENTL_PRODUCER, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(m_library, nullptr) << dlerror();
    ResetCalls();
}

void CProducerFixture::ResetCalls() {
    auto reset = reinterpret_cast<void (*)()>(dlsym(m_library, "tyxTestProducer_ResetCalls"));
    ASSERT_NE(reset, nullptr);
    reset();
}

void CProducerFixture::TearDown() {
    if (m_library)
        dlclose(m_library);
    unsetenv("TYX_GENTL_PRODUCER_CONFIG");
}

int CProducerFixture::Calls(const char* function) const {
    auto calls = reinterpret_cast<int (*)(const char*)>(dlsym(m_library, "tyxTestProducer_Calls"));
    return calls ? calls(function) : -1;
}

int CProducerFixture::OpenHandles() const {
    auto open = reinterpret_cast<int (*)()>(dlsym(m_library, "tyxTestProducer_OpenHandles"));
    return open ? open() : -1;
}

std::vector<std::size_t> CProducerFixture::XmlReads() const {
    auto reads = reinterpret_cast<int (*)(std::size_t*, int)>(dlsym(m_library, "tyxTestProducer_XmlReads"));
    std::vector<std::size_t> sizes(64);
    if (!reads)
        return {};
    sizes.resize(static_cast<std::size_t>(std::min(reads(sizes.data(), 64), 64)));
    return sizes;
}

bool CProducerFixture::IsLoaded(const char* path) {
    void* library = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (library)
        dlclose(library);
    return library != nullptr;
}

} // namespace tyx::test
