// CGenTL: loading, the function table, the raw pass-through forms and the bookkeeping of the
// shared TL handle, the shared interfaces and the exclusive devices.
#include "tyx/gentl/GenTL.h"

#include <dlfcn.h>

#include <exception>

using namespace tyx::gentl;

namespace {

constexpr const char* kFunctionNames[kFunctionCount] = {
#define TYX_GENTL_NAME(name, lower, later, kept, params, args) #name,
    TYX_GENTL_FUNCTIONS(TYX_GENTL_NAME)
#undef TYX_GENTL_NAME
};

constexpr bool kAddedLater[kFunctionCount] = {
#define TYX_GENTL_LATER(name, lower, later, kept, params, args) later != 0,
    TYX_GENTL_FUNCTIONS(TYX_GENTL_LATER)
#undef TYX_GENTL_LATER
};

} // namespace

void* ResolveSymbol(void* library, const char* name) {
    return library ? dlsym(library, name) : nullptr;
}

CGenTL::CGenTL() = default;

CGenTL::CGenTL(const char* path) {
    try {
        if (!Load(path))
            throw std::runtime_error("failed to load cti library");
        TranslateException(GCInitLib());
    } catch (...) {
        CloseLibrary();
        throw;
    }
}

CGenTL::~CGenTL() {
    CloseLibrary();
}

bool CGenTL::Load(const char* path) {
    if (m_library)
        Unload();
    void* library = path ? dlopen(path, RTLD_LAZY | RTLD_LOCAL) : nullptr;
    if (!library)
        return false;
    m_library = library;
    for (int i = 0; i < kFunctionCount; ++i)
        m_functions[i] = ResolveSymbol(library, kFunctionNames[i]);
    return true;
}

void CGenTL::Unload() {
    CloseLibrary();
}

void CGenTL::CloseLibrary() {
    // A throwing GCCloseLib cannot happen through a C entry; noexcept ends the process if it did.
    if (m_closeLibOnUnload && m_functions[eGCCloseLib])
        Entry<PGCCloseLib>(eGCCloseLib)();
    m_functions.fill(nullptr);
    if (m_library)
        dlclose(m_library);
    m_library = nullptr;
}

CGenTL::GC_ERROR CGenTL::MissingCode(int function) const {
    return kAddedLater[function] && m_library ? GC_ERR_NOT_IMPLEMENTED : GC_ERR_NOT_INITIALIZED;
}

// The raw forms that pass straight through; the six kept by the bookkeeping follow by hand.
#define TYX_GENTL_PASS_1(name, params, args)
#define TYX_GENTL_PASS_0(name, params, args)                                                                 \
    CGenTL::GC_ERROR CGenTL::name params {                                                                   \
        auto entry = Entry<P##name>(e##name);                                                                \
        return entry ? entry args : MissingCode(e##name);                                                    \
    }
#define TYX_GENTL_PASS(name, lower, later, kept, params, args) TYX_GENTL_PASS_##kept(name, params, args)
TYX_GENTL_FUNCTIONS(TYX_GENTL_PASS)
#undef TYX_GENTL_PASS
#undef TYX_GENTL_PASS_0
#undef TYX_GENTL_PASS_1

CGenTL::GC_ERROR CGenTL::TLOpen(TL_HANDLE* out) {
    auto entry = Entry<PTLOpen>(eTLOpen);
    if (!entry)
        return MissingCode(eTLOpen);
    if (!out)
        return GC_ERR_INVALID_PARAMETER;
    std::lock_guard lock(m_mutex);
    if (m_tlRefCount == 0) {
        TL_HANDLE handle = nullptr;
        const GC_ERROR code = entry(&handle);
        if (code != GC_ERR_SUCCESS)
            return code;
        m_tlHandle = handle;
        m_tlRefCount = 1;
        *out = handle;
        return GC_ERR_SUCCESS;
    }
    ++m_tlRefCount;
    *out = m_tlHandle;
    return GC_ERR_SUCCESS;
}

CGenTL::GC_ERROR CGenTL::TLClose(TL_HANDLE handle) {
    auto entry = Entry<PTLClose>(eTLClose);
    if (!entry)
        return MissingCode(eTLClose);
    std::lock_guard lock(m_mutex);
    if (m_tlRefCount == 0 || handle != m_tlHandle)
        return GC_ERR_INVALID_HANDLE;
    if (--m_tlRefCount > 0)
        return GC_ERR_SUCCESS;
    m_tlHandle = nullptr;
    return entry(handle);
}

CGenTL::GC_ERROR CGenTL::TLOpenInterface(TL_HANDLE tl, const char* id, IF_HANDLE* out) {
    auto entry = Entry<PTLOpenInterface>(eTLOpenInterface);
    if (!entry)
        return MissingCode(eTLOpenInterface);
    std::lock_guard lock(m_mutex);
    if (m_tlRefCount == 0 || tl != m_tlHandle)
        return GC_ERR_INVALID_HANDLE;
    if (!id || !*id || !out)
        return GC_ERR_INVALID_PARAMETER;
    for (open_if_t& record : m_openInterfaces) {
        if (record.id == id) {
            ++record.refCount;
            *out = record.handle;
            return GC_ERR_SUCCESS;
        }
    }
    IF_HANDLE handle = nullptr;
    const GC_ERROR code = entry(tl, id, &handle);
    if (code != GC_ERR_SUCCESS)
        return code;
    m_openInterfaces.push_back(open_if_t{id, 1, handle, {}});
    *out = handle;
    return GC_ERR_SUCCESS;
}

CGenTL::GC_ERROR CGenTL::IFClose(IF_HANDLE handle) {
    auto entry = Entry<PIFClose>(eIFClose);
    if (!entry)
        return MissingCode(eIFClose);
    std::lock_guard lock(m_mutex);
    for (auto it = m_openInterfaces.begin(); it != m_openInterfaces.end(); ++it) {
        if (it->handle != handle)
            continue;
        if (--it->refCount > 0)
            return GC_ERR_SUCCESS;
        m_openInterfaces.erase(it);
        return entry(handle);
    }
    return GC_ERR_INVALID_HANDLE;
}

CGenTL::GC_ERROR CGenTL::IFOpenDevice(IF_HANDLE iface, const char* id, DEVICE_ACCESS_FLAGS flags,
                                      DEV_HANDLE* out) {
    auto entry = Entry<PIFOpenDevice>(eIFOpenDevice);
    if (!entry)
        return MissingCode(eIFOpenDevice);
    if (!id || !*id || !out)
        return GC_ERR_INVALID_PARAMETER;
    std::lock_guard lock(m_mutex);
    for (open_if_t& record : m_openInterfaces) {
        if (record.handle != iface)
            continue;
        for (const open_dev_t& device : record.devices)
            if (device.id == id)
                return GC_ERR_RESOURCE_IN_USE;
        DEV_HANDLE handle = nullptr;
        const GC_ERROR code = entry(iface, id, flags, &handle);
        if (code != GC_ERR_SUCCESS)
            return code;
        record.devices.push_back(open_dev_t{id, handle});
        *out = handle;
        return GC_ERR_SUCCESS;
    }
    return GC_ERR_INVALID_HANDLE;
}

CGenTL::GC_ERROR CGenTL::DevClose(DEV_HANDLE handle) {
    auto entry = Entry<PDevClose>(eDevClose);
    if (!entry)
        return MissingCode(eDevClose);
    std::lock_guard lock(m_mutex);
    bool removed = false;
    for (open_if_t& record : m_openInterfaces) {
        for (auto it = record.devices.begin(); !removed && it != record.devices.end(); ++it) {
            if (it->handle == handle) {
                record.devices.erase(it);
                removed = true;
                break;
            }
        }
    }
    // A handle no record knows is still the producer's to judge.
    return entry(handle);
}

tyx::gentl::GC_ERROR STLRelease::Release(CGenTL& gentl, void* handle) {
    return gentl.TLClose(handle);
}
tyx::gentl::GC_ERROR SIFRelease::Release(CGenTL& gentl, void* handle) {
    return gentl.IFClose(handle);
}
tyx::gentl::GC_ERROR SDevRelease::Release(CGenTL& gentl, void* handle) {
    return gentl.DevClose(handle);
}
tyx::gentl::GC_ERROR SDSRelease::Release(CGenTL& gentl, void* handle) {
    return gentl.DSClose(handle);
}
