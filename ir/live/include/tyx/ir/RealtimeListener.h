#pragma once
// The callback interfaces of the live source: IRealtimeListener hears of camera changes,
// IRecordListener of recording events. The document worker implements both; the pipeline only
// passes them on to its live source.
#include "tyxir/Export.h"

namespace tyx::ir {

class TYXIR_EXPORT IRealtimeListener {
public:
    virtual ~IRealtimeListener() = default;

protected:
    IRealtimeListener() = default;
    IRealtimeListener(const IRealtimeListener&) = default;
    IRealtimeListener& operator=(const IRealtimeListener&) = default;
};

class TYXIR_EXPORT IRecordListener {
public:
    virtual ~IRecordListener() = default;

protected:
    IRecordListener() = default;
    IRecordListener(const IRecordListener&) = default;
    IRecordListener& operator=(const IRecordListener&) = default;
};

} // namespace tyx::ir
