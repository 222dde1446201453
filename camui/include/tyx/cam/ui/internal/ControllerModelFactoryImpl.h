#pragma once
// The controller-model factory's implementation: the creators in registration order. The list has
// no lock of its own: it is written only by plug-in entries on the loading thread while the loader
// runs, and every other thread reaches it through controllerModelFactory(), which waits for the
// loader first.
#include "tyx/Array.h"
#include "tyx/cam/ui/ControllerModelFactory.h"
#include "tyx/cam/ui/PluginLoader.h"

#include <cstdint>

namespace tyx::cam::ui {

class CControllerModelFactoryImpl final : public IControllerModelFactory {
public:
    bool Create(tyx::TSharedPtr<tyx::cam::IController> controller, QObject* parent, QObject*& model,
                QString& qml) override;
    bool Register(ControllerModelCreator creator) override;

    // The creators in registration order.
    const tyx::TArray<ControllerModelCreator>& creators() const noexcept { return m_creators; }
    // Takes back every creator registered after the first count, for an entry that answered false.
    void RollBack(std::uint64_t count);

private:
    tyx::TArray<ControllerModelCreator> m_creators;
};

} // namespace tyx::cam::ui
