#pragma once
// kdw::rtree::SResApi: every resource-tree function the back-end calls, as one table of pointers.
// The back-end reaches the tree only through it, so that a test can put a recorder between the
// object and a real tree (log each request, inject a code for a path) without a second build.
#include "restree/ResTree.h"

#include <cstdint>

namespace kdw::rtree {

struct SResApi {
    int (*verify)(resSResTree*, const char*);
    int (*getBool)(resSResTree*, const char*, bool*);
    int (*getUInt8)(resSResTree*, const char*, std::uint8_t*);
    int (*getInt8)(resSResTree*, const char*, std::int8_t*);
    int (*getUInt16)(resSResTree*, const char*, std::uint16_t*);
    int (*getInt16)(resSResTree*, const char*, std::int16_t*);
    int (*getUInt32)(resSResTree*, const char*, std::uint32_t*);
    int (*getInt32)(resSResTree*, const char*, std::int32_t*);
    int (*getFlt32)(resSResTree*, const char*, float*);
    int (*getFlt64)(resSResTree*, const char*, double*);
    int (*getString)(resSResTree*, const char*, char**);
    void (*freeString)(char**);
    int (*setBool)(resSResTree*, const char*, bool, bool);
    int (*setUInt8)(resSResTree*, const char*, std::uint8_t, bool);
    int (*setInt8)(resSResTree*, const char*, std::int8_t, bool);
    int (*setUInt16)(resSResTree*, const char*, std::uint16_t, bool);
    int (*setInt16)(resSResTree*, const char*, std::int16_t, bool);
    int (*setUInt32)(resSResTree*, const char*, std::uint32_t, bool);
    int (*setInt32)(resSResTree*, const char*, std::int32_t, bool);
    int (*setFlt32)(resSResTree*, const char*, bool, float); // the flag before the value
    int (*setFlt64)(resSResTree*, const char*, double, bool);
    int (*setString)(resSResTree*, const char*, const char*, bool);
    int (*setTimeout)(resSResTree*, std::uint32_t);
    int (*acquire)(resSResTree*);
    int (*release)(resSResTree*);
    // The camera's file system.
    int (*fileExists)(resSResTree*, const char*);
    int (*deleteFile)(resSResTree*, const char*);
    int (*renameFile)(resSResTree*, const char*, const char*);
    int (*dirOpen)(resSResTree*, resSDir**, const char*, const char*);
    int (*dirRead)(resSDir*, const char**, std::uint8_t*, std::uint32_t*, std::uint64_t*);
    int (*dirClose)(resSDir*);
    int (*getFileInfo)(resSResTree*, const char*, std::uint8_t*, std::uint32_t*, std::uint64_t*);
    int (*createDir)(resSResTree*, const char*);
    int (*removeDir)(resSResTree*, const char*);
    int (*recvFile)(resSResTree*, const char*, resFileWriteCallback, void*, resProgressCallback, void*);
    int (*sendFile)(resSResTree*, const char*, std::uint32_t, resFileReadCallback, void*, resProgressCallback,
                    void*);
    int (*getChildren)(resSResTree*, const char*, char**);
    // A node's value of whatever type it holds, released with finiValue, and its attributes.
    int (*getValue)(resSResTree*, const char*, resSValue*);
    void (*finiValue)(resSValue*);
    int (*getAttributes)(resSResTree*, const char*, resSAttributes*);
    int (*getLimitsFlt32Ex)(resSResTree*, const char*, float*, float*);
};

// The table of the tree library's own functions.
const SResApi& LibraryApi();

} // namespace kdw::rtree
