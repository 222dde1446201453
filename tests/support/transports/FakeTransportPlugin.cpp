// A test plug-in of fake transports: the plain one registers every fake interface but the GenTL
// transport, the GenTL one that transport alone, so a scenario folder holds it or not.
#include "FakeTransports.h"

#include "tyx/cam/Export.h"

TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
#if TYX_FAKE_GENTL
    tyx::cam::test::CFakeTransports::RegisterGenTL();
#else
    tyx::cam::test::CFakeTransports::RegisterTransports();
#endif
    return true;
}
