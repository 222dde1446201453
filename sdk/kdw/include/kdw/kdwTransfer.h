#pragma once
// Camera file transfers for plain C callers, and the C accessors of the directory and information
// lists.
//
// The StdC functions move a camera file to or from a local path like their Std counterparts
// (kdwSDK.hpp) and report progress through a C function with the caller's context instead of a
// delegate. The callback gets (bytes done, bytes in all, context) after each block, on the calling
// thread and inside the call; it answers 0 to go on and -1 when its user aborts, and its answer is
// handed to the back-end unchanged. A NULL callback means no reports.
//
// The lists are owned by the caller: made with _Alloc, filled by the SDK's list functions (each
// empties the list first), released with _Free. The text accessors answer a copy the caller
// releases with tyxFree; an index not below the size answers an empty text or 0.
#include "kdw/Export.h"

#ifdef __cplusplus
#include "kdw/Entries.h"
#else
#include "kdw/kdwTypes.h"
#endif

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int (*kdwProgressCallback)(unsigned int done, unsigned int total, void* context);

KDWSDK_EXPORT uint32_t kdwDownloadNUCStdC(void* handle, const char* name, const char* localPath,
                                          kdwProgressCallback callback, void* context);
KDWSDK_EXPORT uint32_t kdwUploadNUCStdC(void* handle, const char* localPath, kdwProgressCallback callback,
                                        void* context);
KDWSDK_EXPORT uint32_t kdwUploadNUCStdExC(void* handle, const char* name, const char* localPath,
                                          kdwProgressCallback callback, void* context);
KDWSDK_EXPORT uint32_t kdwDownloadStateStdC(void* handle, const char* name, const char* localPath,
                                            kdwProgressCallback callback, void* context);
KDWSDK_EXPORT uint32_t kdwUploadStateStdC(void* handle, const char* localPath, kdwProgressCallback callback,
                                          void* context);
KDWSDK_EXPORT uint32_t kdwDownloadLensStateStdC(void* handle, const char* name, const char* localPath,
                                                kdwProgressCallback callback, void* context);
KDWSDK_EXPORT uint32_t kdwUploadLensStateStdC(void* handle, const char* localPath,
                                              kdwProgressCallback callback, void* context);
KDWSDK_EXPORT uint32_t kdwDownloadPaletteStdC(void* handle, const char* name, const char* localPath,
                                              kdwProgressCallback callback, void* context);
KDWSDK_EXPORT uint32_t kdwUploadPaletteStdC(void* handle, const char* localPath, kdwProgressCallback callback,
                                            void* context);
KDWSDK_EXPORT uint32_t kdwDownloadFactoryDefaultStateStdC(void* handle, const char* localPath,
                                                          kdwProgressCallback callback, void* context);
KDWSDK_EXPORT uint32_t kdwUploadFactoryDefaultStateStdC(void* handle, const char* localPath,
                                                        kdwProgressCallback callback, void* context);
KDWSDK_EXPORT uint32_t kdwDownloadFileStdC(void* handle, const char* cameraPath, const char* localPath,
                                           kdwProgressCallback callback, void* context);
KDWSDK_EXPORT uint32_t kdwUploadFileStdC(void* handle, const char* cameraPath, const char* localPath,
                                         kdwProgressCallback callback, void* context);

KDWSDK_EXPORT kdwDirEntryArray kdwDirEntryArray_Alloc(void);
KDWSDK_EXPORT uint32_t kdwDirEntryArray_size(kdwDirEntryArray array);
KDWSDK_EXPORT char* kdwDirEntryArray_fnameAt(kdwDirEntryArray array, unsigned int index);
KDWSDK_EXPORT uint8_t kdwDirEntryArray_attribAt(kdwDirEntryArray array, unsigned int index);
KDWSDK_EXPORT uint32_t kdwDirEntryArray_sizeAt(kdwDirEntryArray array, unsigned int index);
KDWSDK_EXPORT uint64_t kdwDirEntryArray_timeLastModifiedAt(kdwDirEntryArray array, unsigned int index);
KDWSDK_EXPORT void kdwDirEntryArray_Free(kdwDirEntryArray array);

KDWSDK_EXPORT kdwInfoEntryArray kdwInfoEntryArray_Alloc(void);
KDWSDK_EXPORT uint32_t kdwInfoEntryArray_size(kdwInfoEntryArray array);
KDWSDK_EXPORT char* kdwInfoEntryArray_nameAt(kdwInfoEntryArray array, unsigned int index);
KDWSDK_EXPORT char* kdwInfoEntryArray_valueAt(kdwInfoEntryArray array, unsigned int index);
KDWSDK_EXPORT void kdwInfoEntryArray_Free(kdwInfoEntryArray array);

#ifdef __cplusplus
}
#endif
