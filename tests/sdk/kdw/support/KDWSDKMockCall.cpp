#include "KDWSDKMockCall.h"

#include <cstdio>
#include <memory>

namespace kdw::test {

namespace {

std::string Format(const char* format, auto value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

std::string Describe(bool value) {
    return value ? "true" : "false";
}
std::string Describe(char value) {
    return Format("char %d", static_cast<int>(value));
}
std::string Describe(signed char value) {
    return Format("%d", static_cast<int>(value));
}
std::string Describe(unsigned char value) {
    return Format("%u", static_cast<unsigned>(value));
}
std::string Describe(short value) {
    return Format("%d", static_cast<int>(value));
}
std::string Describe(unsigned short value) {
    return Format("%u", static_cast<unsigned>(value));
}
std::string Describe(int value) {
    return Format("%d", value);
}
std::string Describe(unsigned int value) {
    return Format("%u", value);
}
std::string Describe(long long value) {
    return Format("%lld", value);
}
std::string Describe(unsigned long long value) {
    return Format("%llu", value);
}
std::string Describe(float value) {
    return Format("%af", static_cast<double>(value));
}
std::string Describe(double value) {
    return Format("%a", value);
}
std::string Describe(const void* pointer) {
    return Format("@%p", pointer);
}
std::string Describe(const tyx::TSharedPtr<tyx::IFile>& file) {
    return Describe(static_cast<const void*>(file.get())) + " holders " + Describe(file.use_count());
}
std::string Describe(const tyx::delegate<int(unsigned int, unsigned int)>& progress) {
    return "stub " + Describe(reinterpret_cast<const void*>(progress.stub())) + " target " +
           Describe(static_cast<const void*>(progress.target()));
}

void CMockRecorder::SetHook(Hook hook) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_hook = hook ? std::make_shared<Hook>(std::move(hook)) : nullptr;
}

std::vector<SMockCall> CMockRecorder::Calls() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_calls;
}

void CMockRecorder::Clear() {
    std::lock_guard<std::mutex> lock(m_lock);
    m_calls.clear();
}

std::uint32_t CMockRecorder::Answer(SMockCall call) {
    std::shared_ptr<Hook> hook;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_calls.push_back(call);
        hook = m_hook;
    }
    return hook ? (*hook)(call) : 0;
}

} // namespace kdw::test
