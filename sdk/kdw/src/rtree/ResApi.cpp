#include "ResApi.h"

namespace kdw::rtree {

const SResApi& LibraryApi() {
    static const SResApi api = {
        resVerify,      resGetBool,     resGetUInt8,   resGetInt8,       resGetUInt16,        resGetInt16,
        resGetUInt32,   resGetInt32,    resGetFlt32,   resGetFlt64,      resGetString,        resFreeString,
        resSetBool,     resSetUInt8,    resSetInt8,    resSetUInt16,     resSetInt16,         resSetUInt32,
        resSetInt32,    resSetFlt32,    resSetFlt64,   resSetString,     resSetTimeout,       resAcquire,
        resRelease,     resFileExists,  resDeleteFile, resRenameFile,    resDirOpen,          resDirRead,
        resDirClose,    resGetFileInfo, resCreateDir,  resRemoveDir,     resRecvFile,         resSendFile,
        resGetChildren, resGet,         resFiniValue,  resGetAttributes, resGetLimitsFlt32Ex,
    };
    return api;
}

} // namespace kdw::rtree
