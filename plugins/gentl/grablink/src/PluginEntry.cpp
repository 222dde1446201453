// The plug-in entry: registers the "EuresysGrablink" interface where the grabber's producer is
// installed. The test build names another default producer (TYX_GRABLINK_TEST_PRODUCER).
#include "EuresysGrablinkInterface.h"
#include "GrablinkPaths.h"

#include "tyx/FileSystem.h"
#include "tyx/Log.h"
#include "tyx/cam/Export.h"
#include "tyx/cam/Factories.h"
#include "tyx/cam/GenICamEnvironment.h"

namespace {

#ifdef TYX_GRABLINK_TEST_PRODUCER
constexpr const char* kDefaultProducer = TYX_GRABLINK_TEST_PRODUCER;
#else
constexpr const char* kDefaultProducer = tyx::cam::kGrablinkDefaultProducer;
#endif

} // namespace

TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
    // A path set before the plug-in loads is another plug-in's or the user's: this one stays out.
    if (tyx::CString set; tyx::cam::ReadEnvironment("EURESYS_GRABLINK_GENTL64_CTI", set))
        return false;
    if (!tyx::fileSystem()->IsFile(kDefaultProducer))
        return false;
    tyx::cam::WriteEnvironment({{"EURESYS_GRABLINK_GENTL64_CTI", kDefaultProducer}});
    if (tyx::logger().verbose())
        tyx::logger().WriteLine("Euresys Grablink Plugin loaded");
    return tyx::cam::interfaceFactory()->Register<tyx::cam::CEuresysGrablinkInterface>("EuresysGrablink");
}
