// The StdC transfers: each lays a callback adapter on its stack, makes the delegate over it (empty
// for a NULL callback) and answers what its Std function answers. The adapter outlives the call,
// and no operation keeps the delegate after it returns.
#include "ProgressCallbackAdapter.h"
#include "kdw/kdwSDK.hpp"
#include "kdw/kdwTransfer.h"

extern "C" {

// Only the progress argument changes shape on the way down. The handle and both strings go on
// unchecked, so the handling of a null among them is left to the Std function; the wrappers below
// do the same.
std::uint32_t kdwDownloadNUCStdC(void* handle, const char* name, const char* localPath,
                                 kdwProgressCallback callback, void* context) {
    // The braces fill the record in member order, callback first and context second, so the
    // adapter's fields have to keep that order.
    CProgressCallbackAdapter adapter{callback, context};
    // A progress report of (512, 2048) reaches the C side as callback(512, 2048, context), and the
    // int it returns goes back through the delegate to whoever raised the report.
    return kdwDownloadNUCStd(handle, name, localPath, adapter.Delegate());
}

// Takes no camera-side name: the local path is all the Std function gets to work with.
std::uint32_t kdwUploadNUCStdC(void* handle, const char* localPath, kdwProgressCallback callback,
                               void* context) {
    CProgressCallbackAdapter adapter{callback, context};
    return kdwUploadNUCStd(handle, localPath, adapter.Delegate());
}

// The variant with an explicit name. Both strings have the same type, so swapping name and
// localPath would still compile; the camera's name comes first.
std::uint32_t kdwUploadNUCStdExC(void* handle, const char* name, const char* localPath,
                                 kdwProgressCallback callback, void* context) {
    CProgressCallbackAdapter adapter{callback, context};
    return kdwUploadNUCStdEx(handle, name, localPath, adapter.Delegate());
}

std::uint32_t kdwDownloadStateStdC(void* handle, const char* name, const char* localPath,
                                   kdwProgressCallback callback, void* context) {
    CProgressCallbackAdapter adapter{callback, context};
    return kdwDownloadStateStd(handle, name, localPath, adapter.Delegate());
}

std::uint32_t kdwUploadStateStdC(void* handle, const char* localPath, kdwProgressCallback callback,
                                 void* context) {
    CProgressCallbackAdapter adapter{callback, context};
    return kdwUploadStateStd(handle, localPath, adapter.Delegate());
}

std::uint32_t kdwDownloadLensStateStdC(void* handle, const char* name, const char* localPath,
                                       kdwProgressCallback callback, void* context) {
    CProgressCallbackAdapter adapter{callback, context};
    return kdwDownloadLensStateStd(handle, name, localPath, adapter.Delegate());
}

std::uint32_t kdwUploadLensStateStdC(void* handle, const char* localPath, kdwProgressCallback callback,
                                     void* context) {
    CProgressCallbackAdapter adapter{callback, context};
    return kdwUploadLensStateStd(handle, localPath, adapter.Delegate());
}

std::uint32_t kdwDownloadPaletteStdC(void* handle, const char* name, const char* localPath,
                                     kdwProgressCallback callback, void* context) {
    CProgressCallbackAdapter adapter{callback, context};
    return kdwDownloadPaletteStd(handle, name, localPath, adapter.Delegate());
}

std::uint32_t kdwUploadPaletteStdC(void* handle, const char* localPath, kdwProgressCallback callback,
                                   void* context) {
    CProgressCallbackAdapter adapter{callback, context};
    return kdwUploadPaletteStd(handle, localPath, adapter.Delegate());
}

// There is no name to pass: a back-end's operations for this state take only the file and the
// progress delegate.
std::uint32_t kdwDownloadFactoryDefaultStateStdC(void* handle, const char* localPath,
                                                 kdwProgressCallback callback, void* context) {
    CProgressCallbackAdapter adapter{callback, context};
    return kdwDownloadFactoryDefaultStateStd(handle, localPath, adapter.Delegate());
}

// Has the same parameter list as the download above, so calling the function of the wrong
// direction would compile without a warning.
std::uint32_t kdwUploadFactoryDefaultStateStdC(void* handle, const char* localPath,
                                               kdwProgressCallback callback, void* context) {
    CProgressCallbackAdapter adapter{callback, context};
    return kdwUploadFactoryDefaultStateStd(handle, localPath, adapter.Delegate());
}

std::uint32_t kdwDownloadFileStdC(void* handle, const char* cameraPath, const char* localPath,
                                  kdwProgressCallback callback, void* context) {
    CProgressCallbackAdapter adapter{callback, context};
    return kdwDownloadFileStd(handle, cameraPath, localPath, adapter.Delegate());
}

// cameraPath stays in front of localPath as in the download, so here the destination precedes the
// source.
std::uint32_t kdwUploadFileStdC(void* handle, const char* cameraPath, const char* localPath,
                                kdwProgressCallback callback, void* context) {
    CProgressCallbackAdapter adapter{callback, context};
    return kdwUploadFileStd(handle, cameraPath, localPath, adapter.Delegate());
}
}
