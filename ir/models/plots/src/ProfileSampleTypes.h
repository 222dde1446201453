#pragma once
// The sample types the profile kernels take, one place for both dispatchers: the C++ type of
// each tyx::EDataType that has a profile. UInt64 and the RGB types have none.
#include "tyx/DataType.h"

// Calls f with a pointer of the type's C++ sample type to data and answers true; false, without
// calling f, for a type without a profile.
template <class F> bool VisitProfileSamples(void* data, tyx::EDataType type, F&& f) {
    switch (type) {
    case tyx::Int8:
        f(static_cast<signed char*>(data));
        return true;
    case tyx::UInt8:
        f(static_cast<unsigned char*>(data));
        return true;
    case tyx::Int16:
        f(static_cast<short*>(data));
        return true;
    case tyx::UInt16:
        f(static_cast<unsigned short*>(data));
        return true;
    case tyx::Int32:
        f(static_cast<int*>(data));
        return true;
    case tyx::UInt32:
        f(static_cast<unsigned int*>(data));
        return true;
    case tyx::Int64:
        f(static_cast<long long*>(data));
        return true;
    case tyx::Flt32:
        f(static_cast<float*>(data));
        return true;
    case tyx::Flt64:
        f(static_cast<double*>(data));
        return true;
    default:
        return false;
    }
}
