#pragma once
// The three process-wide type registries: interface types (transports), camera types and
// controller types, each mapping a name to the pair of functions that create and destroy an
// object of that type. Plug-ins fill them from their entry; objects come back in a
// tyx::TSharedPtr whose deleter is the registered destroy function, so an object is destroyed by
// the library that made it.
//
// Names compare exactly (case counts); entries stay in registration order and a name is taken by
// its first registration. The registries take no lock: they are filled on the loading thread while
// the loader runs and only read afterwards.
#include "tyx/Array.h"
#include "tyx/NamedClassFactory.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"
#include "tyx/cam/Camera.h"
#include "tyx/cam/Controller.h"
#include "tyx/cam/Export.h"
#include "tyx/cam/Interface.h"

#include <cstdint>

namespace tyx::cam {

// The operations every registry offers, for its object type T.
template <class T> class TTypeFactory {
public:
    using create_function = T* (*)();
    using destroy_function = void (*)(T*);

    virtual ~TTypeFactory() = default;
    // A new object of the first type of that name; empty when the name is unknown or the create
    // function answers null.
    virtual tyx::TSharedPtr<T> Create(const tyx::CString& name) = 0;
    // Empties names, then appends every registered name in registration order.
    virtual void GetNames(tyx::TArray<tyx::CString>& names) = 0;
    virtual bool IsRegistered(const tyx::CString& name) = 0;
    // False, with nothing changed, when the name is taken already.
    virtual bool Register(const tyx::CString& name, create_function create, destroy_function destroy) = 0;

    // Registers the caller's class C: the create and destroy functions are compiled into the
    // caller, so the objects are made and deleted by the caller's library.
    template <class C> bool Register(const tyx::CString& name) {
        return Register(name, &CreateObject<C>, &DestroyObject<C>);
    }

private:
    template <class C> static T* CreateObject() { return new C; }
    // Deletes only objects of class C; null and objects of another class are left alone.
    template <class C> static void DestroyObject(T* object) {
        if (C* typed = dynamic_cast<C*>(object))
            delete typed;
    }
};

class IInterfaceFactory : public TTypeFactory<IInterface> {};
class ICameraFactory : public TTypeFactory<ICamera> {};
// Abstract in spite of its prefix.
class CControllerFactory : public TTypeFactory<IController> {};

// The implementation of a registry: a named class factory whose user pointer stays null.
template <class Interface, class T> class TTypeFactoryImpl : public Interface {
public:
    using Interface::Register;
    using typename Interface::create_function;
    using typename Interface::destroy_function;

    tyx::TSharedPtr<T> Create(const tyx::CString& name) override { return m_factory.Create(name); }
    void GetNames(tyx::TArray<tyx::CString>& names) override {
        names.clear();
        for (const auto& entry : m_factory.entries())
            names.Add(entry.name);
    }
    bool IsRegistered(const tyx::CString& name) override { return m_factory.IsRegistered(name); }
    bool Register(const tyx::CString& name, create_function create, destroy_function destroy) override {
        return m_factory.Register(name, create, destroy);
    }

    // The number of entries, and the rollback to an earlier number: the loader takes back what a
    // plug-in registered when its entry answers false.
    std::uint64_t size() const noexcept { return m_factory.entries().size(); }
    void RollBack(std::uint64_t count) {
        Factory kept;
        const auto& entries = m_factory.entries();
        for (std::uint64_t i = 0; i < count && i < entries.size(); ++i)
            kept.Register(entries.data()[i].name, entries.data()[i].create, entries.data()[i].destroy);
        m_factory = std::move(kept);
    }

private:
    using Factory = tyx::TNamedClassFactory<T, tyx::TNamedClassFactorySharedPtrCreatePolicy<T>, void*>;
    Factory m_factory;
};

class CInterfaceFactoryImpl final : public TTypeFactoryImpl<IInterfaceFactory, IInterface> {};
class CCameraFactoryImpl final : public TTypeFactoryImpl<ICameraFactory, ICamera> {};
class CControllerFactoryImpl final : public TTypeFactoryImpl<CControllerFactory, IController> {};

// The process-wide registries, built on the first call. Every call also starts the plug-in loader
// when it has not started yet, without waiting for it: a thread that calls these while another
// thread loads may see a registry that is still being filled.
TYXCAM_EXPORT IInterfaceFactory* interfaceFactory();
TYXCAM_EXPORT ICameraFactory* cameraFactory();
TYXCAM_EXPORT CControllerFactory* controllerFactory();

} // namespace tyx::cam

// The names of the controller registry in a new array that the caller owns and deletes. Starts
// the plug-in loader like the accessors do.
extern "C" TYXCAM_EXPORT tyx::TArray<tyx::CString>* tyxcamControllerFactory_GetNames();
