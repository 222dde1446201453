// The plug-in's entry: the pixel types, the classes of the registration table, the family's frame
// filters, then the embedded archive. It answers true in every case, so the loader keeps the
// plug-in; registrations that another plug-in made first stay as they are.
#include "CorvathPixelTypes.h"
#include "CorvathRegistrations.h"
#include "CorvathResources.h"
#include "QuelmFilter.h"
#include "TessilFilter.h"

#include "tyx/cam/Export.h"

TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
    tyx::cam::RegisterCorvathPixelTypes();
    tyx::cam::RegisterCorvathClasses();
    tyx::cam::RegisterTessilFilter();
    tyx::cam::RegisterQuelmFilter();
    tyx::dllResources();
    return true;
}
