// The Qvd GenTL plug-in's producer holder.
#include "QvdSharedGenTL.h"

#include "tyx/Log.h"
#include "tyx/Path.h"
#include "tyx/cam/PluginLoader.h"

namespace tyx::cam {

tyx::CString QvdProducerPath() {
    return tyx::path::MakePath(GetDylibDirectory(), kQvdProducerFile, '/');
}

std::unique_ptr<CGenTL> SQvdProducerPolicy::Open(const std::string& path) {
    auto gentl = std::make_unique<CGenTL>();
    gentl->setCloseLibOnUnload(false);
    if (!gentl->Load(path.c_str())) {
        if (tyx::logger().verbose())
            tyx::logger().WriteLine("QvdGenTL: Failed to load library: %s", path.c_str());
    } else if (gentl->GCInitLib() != 0) {
        tyx::logger().WriteLine("QvdGenTL: Failed to initialize library.");
    }
    return gentl;
}

void SQvdProducerPolicy::Close(CGenTL& gentl) {
    (void)gentl.GCCloseLib();
}

SharedGenTL::SharedGenTL() : mHolder(QvdProducerPath().c_str()) {}

} // namespace tyx::cam
