// The camera finder and its flat C interface.
#include "tyx/cam/CameraFinder.h"

#include "GuardedC.h"
#include "tyx/Sync.h"
#include "tyx/cam/CameraFinderC.h"
#include "tyx/cam/CameraRegistry.h"
#include "tyx/cam/InterfaceRegistry.h"

namespace tyx::cam {

struct CCameraFinder::SData {
    // Handed to every search; reset at the start of each, signalled by Cancel.
    CEvent cancelEvent{false, true};
    // The cameras of the last search, in the order they were reported.
    TArray<SCameraInfo> results;
};

CCameraFinder::CCameraFinder() : m_data(new SData) {}

CCameraFinder::~CCameraFinder() {
    delete m_data;
}

bool CCameraFinder::Find(TArray<CString> cameraNames, unsigned kinds) {
    m_data->cancelEvent.Reset();
    return cameras()->Find(m_data->results, std::move(cameraNames), m_data->cancelEvent, kinds);
}

bool CCameraFinder::Find(unsigned kinds) {
    m_data->cancelEvent.Reset();
    return cameras()->Find(m_data->results, m_data->cancelEvent, kinds);
}

void CCameraFinder::Cancel() {
    m_data->cancelEvent.Signal();
}

std::uint64_t CCameraFinder::size() const {
    return m_data->results.size();
}

SCameraInfo CCameraFinder::at(unsigned long index) const {
    return m_data->results[index];
}

bool CCameraFinder::enableEmulators() {
    return interfaces()->enableEmulators();
}

void CCameraFinder::setEnableEmulators(bool on) {
    interfaces()->setEnableEmulators(on);
}

bool CCameraFinder::enableAutomationCameras() {
    return cameras()->enableAutomationCameras();
}

void CCameraFinder::setEnableAutomationCameras(bool on) {
    cameras()->setEnableAutomationCameras(on);
}

} // namespace tyx::cam

using tyx::cam::CCameraFinder;
using tyx::cam::internal::Guarded;
using tyx::cam::internal::GuardedVoid;

// No exception may unwind into a C caller: each function logs it and answers null, false or
// nothing instead.

tyxcamCameraFinder* tyxcamCameraFinder_Alloc(void) {
    return Guarded<tyxcamCameraFinder*>(__func__, nullptr, [] { return new CCameraFinder(); });
}

void tyxcamCameraFinder_Free(tyxcamCameraFinder* finder) {
    delete finder;
}

bool tyxcamCameraFinder_Find(tyxcamCameraFinder* finder, const char* cameraNames, unsigned kinds) {
    if (!finder)
        return false;
    return Guarded(__func__, false, [&] {
        if (!cameraNames || !*cameraNames)
            return finder->Find(kinds);
        tyx::TArray<tyx::CString> names;
        tyx::CString(cameraNames).Split(names, "\n");
        return finder->Find(std::move(names), kinds);
    });
}

void tyxcamCameraFinder_Cancel(tyxcamCameraFinder* finder) {
    if (finder)
        finder->Cancel();
}

uint32_t tyxcamCameraFinder_size(tyxcamCameraFinder* finder) {
    return finder ? static_cast<uint32_t>(finder->size()) : 0;
}

tyxcamCameraInfo* tyxcamCameraFinder_at(tyxcamCameraFinder* finder, uint32_t index) {
    if (!finder)
        return nullptr;
    return Guarded<tyxcamCameraInfo*>(__func__, nullptr, [&]() -> tyxcamCameraInfo* {
        if (index >= finder->size())
            return nullptr;
        return new tyx::cam::SCameraInfo(finder->at(index));
    });
}

bool tyxcamCameraFinder_enableEmulators(void) {
    return Guarded(__func__, false, [] { return CCameraFinder::enableEmulators(); });
}

void tyxcamCameraFinder_setEnableEmulators(bool on) {
    GuardedVoid(__func__, [on] { CCameraFinder::setEnableEmulators(on); });
}

bool tyxcamCameraFinder_enableAutomationCameras(void) {
    return Guarded(__func__, false, [] { return CCameraFinder::enableAutomationCameras(); });
}

void tyxcamCameraFinder_setEnableAutomationCameras(bool on) {
    GuardedVoid(__func__, [on] { CCameraFinder::setEnableAutomationCameras(on); });
}
