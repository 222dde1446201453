#pragma once
// The classes the plug-in registers with the framework's factories, one ordered table: the order
// of the rows is the order in which each factory lists the names. A row's register function is
// the factories' Register<C> for its class, whose create and destroy functions are compiled into
// this plug-in; a row whose class is not part of the plug-in yet has none and is passed over, so
// the names keep their places as the classes arrive.
#include "CorvathCameras.h"
#include "CorvathEmulatorInterface.h"
#include "HalvikSeriesController.h"
#include "QuelmCamera.h"
#include "QuelmController.h"
#include "SirrakController.h"
#include "TessilController.h"
#include "tyx/cam/Factories.h"

#include <cstdint>

namespace tyx::cam {

enum class ECorvathFactory : std::uint8_t { controller, camera, interface };

struct SCorvathRegistration {
    ECorvathFactory factory;
    const char* name;
    // Registers the row's class under name (AddController<C>, AddCamera<C> or AddInterface<C>);
    // false when the factory refused it.
    bool (*add)(const char* name);
};

// The register functions of the rows, one per factory, over the factories' Register<C>.
template <class C> bool AddController(const char* name) {
    return controllerFactory()->Register<C>(name);
}
template <class C> bool AddCamera(const char* name) {
    return cameraFactory()->Register<C>(name);
}
template <class C> bool AddInterface(const char* name) {
    return interfaceFactory()->Register<C>(name);
}

// clang-format off
inline constexpr SCorvathRegistration kCorvathRegistrations[] = {
    {ECorvathFactory::controller, "Tessil", AddController<CTessilController>}, // CTessilController
    {ECorvathFactory::controller, "Quelm", AddController<CQuelmController>},   // CQuelmController
    {ECorvathFactory::controller, "HalvikSeries", AddController<CHalvikSeriesController>}, // CHalvikSeriesController
    {ECorvathFactory::controller, "Sirrak", AddController<CSirrakController>},  // CSirrakController
    {ECorvathFactory::camera, "Tessil", AddCamera<CTessilCamera>},             // CTessilCamera
    {ECorvathFactory::camera, "NurvoSeries", AddCamera<CNurvoSeriesCamera>},   // CNurvoSeriesCamera
    {ECorvathFactory::camera, "PextalSeries", AddCamera<CPextalSeriesCamera>}, // CPextalSeriesCamera
    {ECorvathFactory::camera, "Quelm", AddCamera<QuelmCamera>},               // QuelmCamera
    {ECorvathFactory::camera, "Sirrak", AddCamera<CSirrakCamera>},             // CSirrakCamera
    {ECorvathFactory::camera, "HalvikSeries", AddCamera<CHalvikSeriesCamera>}, // CHalvikSeriesCamera
    {ECorvathFactory::camera, "DruvoSeries", AddCamera<CDruvoSeriesCamera>},   // CDruvoSeriesCamera
    {ECorvathFactory::camera, "Hollex", AddCamera<CHollexCamera>},             // CHollexCamera
    {ECorvathFactory::interface, "CorvathEmu", AddInterface<CCorvathEmulatorInterface>}, // CCorvathEmulatorInterface
};
// clang-format on

// Registers every row that has its class, in table order. A name that another plug-in registered
// first stays bound to that plug-in's class; the results are not looked at.
void RegisterCorvathClasses();

} // namespace tyx::cam
