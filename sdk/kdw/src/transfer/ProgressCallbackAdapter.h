#pragma once
// CProgressCallbackAdapter: a C progress callback with its context, seen as a progress delegate.
// The delegate points at the record and owns nothing, so the record must outlive every call of it;
// the StdC functions keep it on their stack for the call, and no operation keeps the delegate.
#include "kdw/kdwTransfer.h"

#include "tyx/Delegate.h"

struct CProgressCallbackAdapter {
    kdwProgressCallback callback;
    void* context;

    int Adapter(unsigned int done, unsigned int total) { return callback(done, total, context); }

    // The delegate over this record; empty for a NULL callback.
    tyx::delegate<int(unsigned int, unsigned int)> Delegate() {
        using Progress = tyx::delegate<int(unsigned int, unsigned int)>;
        if (!callback)
            return Progress();
        return Progress::FromMember<CProgressCallbackAdapter, &CProgressCallbackAdapter::Adapter>(this);
    }
};
