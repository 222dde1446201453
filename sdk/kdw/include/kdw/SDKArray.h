#pragma once
// CKDWSDKArray: the process's registry of SDK back-ends, reached through sdks().
//
// Each entry pairs a handle token with a shared pointer to its back-end. Tokens count up from 1 and
// are never reused in the process. The registry lock is held only to scan the entries and take or
// drop an entry's reference, never while a back-end operation runs or a back-end is deleted: the
// last holder deletes it outside the lock. The process's registry is never destroyed, so back-ends
// still registered at exit are not deleted (their node maps may live in libraries already unloaded).
#include "kdw/Export.h"

#include "tyx/SharedPtr.h"
#include "tyx/cam/GenICam.h"

#include <cstddef>
#include <memory>

class IKDWSDK;
struct resSResTree;

class KDWSDK_EXPORT CKDWSDKArray {
public:
    CKDWSDKArray();
    ~CKDWSDKArray();
    CKDWSDKArray(const CKDWSDKArray&) = delete;
    CKDWSDKArray& operator=(const CKDWSDKArray&) = delete;

    // Registers a back-end the caller has just created and answers its new handle. When memory runs
    // out the back-end is deleted and the answer is NULL, which names no back-end.
    void* Add(IKDWSDK* object);
    // The back-end of a registered handle with one more reference; empty for NULL and unknown ones.
    tyx::TSharedPtr<IKDWSDK> Find(void* handle);
    // Takes the handle's entry out and hands its reference over, so that the caller drops it after
    // the lock is left; empty when the handle is not registered.
    tyx::TSharedPtr<IKDWSDK> Take(void* handle);

    void* FromResTree(resSResTree* tree);
    resSResTree* GetResTree(void* handle);
    void* FromGenICam(const tyx::TSharedPtr<tyx::cam::gic::IGenICam>& gic);
    tyx::TSharedPtr<tyx::cam::gic::IGenICam> GetGenICam(void* handle);

    // Number of registered back-ends.
    std::size_t Count();

private:
    struct SData;
    std::unique_ptr<SData> m_d;
};

// The registry of the process, made on first use.
KDWSDK_EXPORT CKDWSDKArray& sdks();
