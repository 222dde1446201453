#pragma once
// The field of view of one detector pixel: the pair in use and the pair found automatically
// (from the lens), in microradians. One per reduce-object array, bound to no preset; the valid
// flag of the record marks the pair in use.
#include "tyx/reduce/Export.h"
#include "tyx/reduce/ReduceObject.h"

namespace tyx::reduce {

class TYXREDUCE_EXPORT CFOVReduceObject : public TReduceObject<CFOVReduceObject> {
public:
    static tyx::SGuid classTypeID();
    void DescribeFields(IFieldVisitor& visitor);

    double ihFov = 0.0; // horizontal IFOV, µrad
    double ivFov = 0.0; // vertical IFOV, µrad
    bool autoFovValid = false;
    double autoIhFov = 0.0;
    double autoIvFov = 0.0;
    bool useAutoFov = false;
};

} // namespace tyx::reduce
