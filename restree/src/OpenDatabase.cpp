// Opening database trees.
#include "DatabaseTree.h"
#include "Handle.h"

using namespace tyx::res;

static int OpenDatabase(resSResTree** out, const char* path, const char* vfs) {
    if (!out)
        return reserrFailed;
    *out = nullptr;
    auto tree = std::make_unique<CDatabaseTree>();
    int rc = tree->Open(path, vfs);
    if (rc != reserrOk)
        return rc;
    *out = RegisterTree(std::move(tree));
    return reserrOk;
}

extern "C" {

int resOpenDB(resSResTree** out, const char* path) {
    return OpenDatabase(out, path, nullptr);
}

int resOpenDBEx(resSResTree** out, const char* path, const char* vfsName) {
    return OpenDatabase(out, path, vfsName);
}

} // extern "C"
