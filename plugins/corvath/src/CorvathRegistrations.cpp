// Registration of the plug-in's classes, row by row.
#include "CorvathRegistrations.h"

namespace tyx::cam {

void RegisterCorvathClasses() {
    for (const SCorvathRegistration& row : kCorvathRegistrations)
        if (row.add)
            row.add(row.name);
}

} // namespace tyx::cam
