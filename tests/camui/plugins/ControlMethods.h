#pragma once
// The "Control" parameter's value of the test devices: the three control methods as an
// enumeration, ResTree (0) current.
#include "tyx/Variant.h"

namespace tyx::cam::test {

inline tyx::CVariant ControlMethods() {
    tyx::CVariant methods;
    methods.AddEnum("ResTree", 0);
    methods.AddEnum("Serial", 1);
    methods.AddEnum("Gencam", 2);
    return methods;
}

} // namespace tyx::cam::test
