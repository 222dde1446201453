#pragma once
// The analysis workspace of a file (its XML text), kept among the file's reduce objects. One per
// array, bound to no preset.
#include "tyx/String.h"
#include "tyx/reduce/Export.h"
#include "tyx/reduce/ReduceObject.h"

namespace tyx::reduce {

class TYXREDUCE_EXPORT CWorkspaceReduceObject : public TReduceObject<CWorkspaceReduceObject> {
public:
    static tyx::SGuid classTypeID();
    void DescribeFields(IFieldVisitor& visitor);

    tyx::CString text;
};

} // namespace tyx::reduce
