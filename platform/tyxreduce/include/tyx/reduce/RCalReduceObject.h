#pragma once
// The user calibration of a source: a calibration of the core library with one page per preset,
// and whether it is the user's (rather than one carried along from elsewhere). One per
// reduce-object array, bound to no preset. In info files the calibration travels as the bytes of
// its native form.
#include "tyx/RCalFile.h"
#include "tyx/reduce/Export.h"
#include "tyx/reduce/ReduceObject.h"

namespace tyx::reduce {

class TYXREDUCE_EXPORT CRCalReduceObject : public TReduceObject<CRCalReduceObject> {
public:
    static tyx::SGuid classTypeID();
    bool DescribesCounts() const override { return true; }
    void DescribeFields(IFieldVisitor& visitor);

    bool user = false;
    tyx::CRCalFile cal;
};

} // namespace tyx::reduce
