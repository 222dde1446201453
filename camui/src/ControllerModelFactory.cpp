// The controller-model factory: the creators of the UI plug-ins, asked in registration order.
#include "tyx/cam/Controller.h"
#include "tyx/cam/ui/internal/ControllerModelFactoryImpl.h"

#include <algorithm>

namespace tyx::cam::ui {

IControllerModelFactory::~IControllerModelFactory() = default;

bool CControllerModelFactoryImpl::Create(TSharedPtr<IController> controller, QObject* parent, QObject*& model,
                                         QString& qml) {
    for (ControllerModelCreator creator : m_creators) {
        // Each creator gets a reference of its own for the length of its call.
        if (creator(controller, parent, model, qml))
            return true;
    }
    return false;
}

bool CControllerModelFactoryImpl::Register(ControllerModelCreator creator) {
    if (!creator || std::find(m_creators.begin(), m_creators.end(), creator) != m_creators.end())
        return false;
    m_creators.push_back(creator);
    return true;
}

void CControllerModelFactoryImpl::RollBack(std::uint64_t count) {
    if (count < m_creators.size())
        m_creators.resize(count);
}

IControllerModelFactory* controllerModelFactory() {
    // Complete before the loader runs, so that plug-in entries can register through it.
    static CControllerModelFactoryImpl factory;
    priv::LoadDLLs();
    return &factory;
}

} // namespace tyx::cam::ui
