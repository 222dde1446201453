// The GenICam back-end's object: construction, the connection check and the node-map accessor.
#include "KDWSDKGenICam.h"

#include <exception>

namespace {

constexpr std::uint32_t kFailed = 0xFFFFFFFFu;
constexpr std::uint32_t kTimeout = 1;

// Reads a boolean feature; a missing feature and one of another kind both fail with the generic
// code, a node map that times out with the time-out code.
std::uint32_t ReadBool(tyx::cam::gic::IGenICam& genicam, const char* name, bool* value) {
    try {
        const tyx::TSharedPtr<tyx::cam::gic::IFeature> feature = genicam.feature(name);
        auto* boolean = dynamic_cast<tyx::cam::gic::IBoolean*>(feature.get());
        if (!boolean)
            return kFailed;
        *value = boolean->value();
        return 0;
    } catch (const tyx::cam::gic::CTimeoutException&) {
        return kTimeout;
    } catch (const std::exception&) {
        return kFailed;
    }
}

} // namespace

CKDWSDKGenICam::CKDWSDKGenICam(tyx::TSharedPtr<tyx::cam::gic::IGenICam> gic) : m_genicam(gic) {}

CKDWSDKGenICam::~CKDWSDKGenICam() = default;

std::uint32_t CKDWSDKGenICam::Init(std::uint32_t flags) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (!m_genicam)
        return kFailed;
    bool ready = false;
    const std::uint32_t read = ReadBool(*m_genicam, "Ready", &ready);
    if (read != 0)
        return read;
    return ready ? 0 : kFailed;
}

tyx::TSharedPtr<tyx::cam::gic::IGenICam> CKDWSDKGenICam::gic() const {
    return m_genicam;
}
