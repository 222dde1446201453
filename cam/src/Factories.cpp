// The three process-wide type registries and the controller registry's C function.
#include "tyx/cam/Factories.h"

#include "GuardedC.h"
#include "tyx/cam/PluginLoader.h"

#include <new>

namespace tyx::cam {

IInterfaceFactory* interfaceFactory() {
    static CInterfaceFactoryImpl registry;
    priv::LoadDLLs(false);
    return &registry;
}

ICameraFactory* cameraFactory() {
    static CCameraFactoryImpl registry;
    priv::LoadDLLs(false);
    return &registry;
}

CControllerFactory* controllerFactory() {
    static CControllerFactoryImpl registry;
    priv::LoadDLLs(false);
    return &registry;
}

} // namespace tyx::cam

tyx::TArray<tyx::CString>* tyxcamControllerFactory_GetNames() {
    // No exception crosses the C boundary.
    return tyx::cam::internal::Guarded<tyx::TArray<tyx::CString>*>(__func__, nullptr, [] {
        auto* names = new tyx::TArray<tyx::CString>();
        try {
            tyx::cam::controllerFactory()->GetNames(*names);
        } catch (...) {
            delete names;
            throw;
        }
        return names;
    });
}
