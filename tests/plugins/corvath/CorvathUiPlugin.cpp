// A camera UI plug-in of the Corvath family for tests: it links libtyxcamCorvath for the type
// information of ICorvathController, recognises a controller by a dynamic cast and calls the
// extension's operations through the virtual table only, each once, in slot order.
#include "tyx/cam/Export.h"
#include "tyx/cam/corvath/ICorvathController.h"

#include <tuple>
#include <type_traits>

namespace {

using tyx::cam::ICorvathController;

// Calls op with value-initialised arguments.
template <class... A> void CallOnce(ICorvathController& controller, bool (ICorvathController::*op)(A...)) {
    std::tuple<std::remove_cvref_t<A>...> arguments{};
    std::apply([&](auto&... a) { (controller.*op)(a...); }, arguments);
}

} // namespace

TYXCAM_PLUGIN_ENTRY bool tyxInitPlugin() {
    return true;
}

// -1 when the controller is no Corvath controller; otherwise the number of operations called.
TYXCAM_PLUGIN_ENTRY int tyxcamuiTestCorvath_Reach(tyx::cam::IController* controller) {
    auto* corvath = dynamic_cast<ICorvathController*>(controller);
    if (!corvath)
        return -1;
    int called = 0;
#define TYX_TEST_CALL(name, ...)                                                                             \
    CallOnce(*corvath, &ICorvathController::name);                                                           \
    ++called;
    TYX_CAM_CORVATH_CONTROLLER_OPERATIONS(TYX_TEST_CALL, TYX_TEST_CALL, TYX_TEST_CALL)
#undef TYX_TEST_CALL
    return called;
}

// -1 when the controller is no Corvath controller or does not list its noise filters; otherwise
// the number of filters listed, the first capacity of them into values.
TYXCAM_PLUGIN_ENTRY int tyxcamuiTestCorvath_NoiseReductions(tyx::cam::IController* controller, int* values,
                                                            int capacity) {
    auto* corvath = dynamic_cast<ICorvathController*>(controller);
    tyx::TArray<ICorvathController::ENoiseReduction> listed;
    if (!corvath || !corvath->GetSupportedNoiseReductions(listed))
        return -1;
    const int count = static_cast<int>(listed.size());
    for (int i = 0; i < count && i < capacity; ++i)
        values[i] = listed[i];
    return count;
}
