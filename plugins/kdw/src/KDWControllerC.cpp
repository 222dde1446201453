// The flat C functions over a caller's controller pointer: each casts to the Kdw extension and
// answers the foreign value when the cast finds none.
#include "tyx/cam/kdw/KDWControllerC.h"

#include "tyx/cam/kdw/IKDWController.h"

namespace {

// Two levels can be empty here: the pointer to the caller's shared pointer, and that shared
// pointer itself. The cast is checked at run time, so a controller of another kind also gives
// null. The result adds no reference and stays valid only while a shared pointer keeps the
// controller alive.
tyx::cam::IKDWController* Kdw(tyx::TSharedPtr<tyx::cam::IController>* controller) {
    if (!controller || !*controller)
        return nullptr;
    return dynamic_cast<tyx::cam::IKDWController*>(controller->get());
}

} // namespace

extern "C" {

void* tyxcamkdwKDWController_sdk(tyx::TSharedPtr<tyx::cam::IController>* controller) {
    tyx::cam::IKDWController* kdw = Kdw(controller);
    return kdw ? kdw->sdk() : nullptr;
}

bool tyxcamkdwKDWController_canDownloadSsdMovie(tyx::TSharedPtr<tyx::cam::IController>* controller) {
    tyx::cam::IKDWController* kdw = Kdw(controller);
    return kdw && kdw->canDownloadSsdMovie();
}

unsigned int tyxcamkdwKDWController_DownloadSsdMovie(tyx::TSharedPtr<tyx::cam::IController>* controller,
                                                     const char* path, tyxcamkdwProgress progress,
                                                     void* context, unsigned int first, unsigned int last) {
    tyx::cam::IKDWController* kdw = Kdw(controller);
    if (!kdw)
        return 0;
    tyx::cam::IKDWController::DownloadProgress delegate;
    // Without a callback the delegate stays default-constructed. The lambda copies progress and
    // context by value, so whatever context points to must outlive the last progress call.
    if (progress)
        delegate = tyx::cam::IKDWController::DownloadProgress::FromLamda(
            [progress, context](int phase, unsigned int done, unsigned int total) {
                return progress(phase, done, total, context);
            });
    // A null path goes on as an empty text, so CString is never built from null.
    return kdw->DownloadSsdMovie(tyx::CString(path ? path : ""), delegate, first, last) ? 1u : 0u;
}

unsigned int
tyxcamkdwKDWController_FindSsdFrameLimitsForTime(tyx::TSharedPtr<tyx::cam::IController>* controller,
                                                 unsigned int* first, unsigned int* last,
                                                 tyx::SDateTime start, tyx::SDateTime end) {
    tyx::cam::IKDWController* kdw = Kdw(controller);
    // The call below takes first and last by reference, so null pointers must be refused before
    // they are dereferenced.
    if (!kdw || !first || !last)
        return 0;
    return kdw->FindSsdFrameLimitsForTime(tyx::CDateTime(start), tyx::CDateTime(end), *first, *last) ? 1u
                                                                                                     : 0u;
}

bool tyxcamkdwIsKDWController(tyx::TSharedPtr<tyx::cam::IController>* controller) {
    return Kdw(controller) != nullptr;
}
}
