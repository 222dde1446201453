// CLSerLibrary: loading the grabber's serial library and calling its functions.
#include "CLSerLibrary.h"

#include "tyx/cam/PluginLoader.h"

#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <vector>

namespace tyx::cam {

using SerialRef = CLSerLibrary::SerialRef;

namespace {

// A text size that the library reports beyond any name or identifier is refused before anything
// is allocated: the buffer would be sized by the library's word alone.
void CheckTextSize(CLSerLibrary* library, std::uint32_t size) {
    // A size of exactly 65536 still passes, while 65537 raises cl_error with
    // CL_ERR_BUFFER_TOO_SMALL. The bound also protects the callers' size + 1, which is computed in
    // 32 bits and would wrap to 0 for a reported 4294967295.
    if (size > kMaxCLTextSize)
        ThrowIfFailed(library, CL_ERR_BUFFER_TOO_SMALL);
}

} // namespace

// The 13 functions in table order: name, return type, parameters.
// clang-format off
#define TYX_CLSER_FUNCTIONS(X) \
    X(clSerialInit, int, (std::uint32_t, SerialRef*)) \
    X(clSerialWrite, int, (SerialRef, char*, std::uint32_t*, std::uint32_t)) \
    X(clSerialRead, int, (SerialRef, char*, std::uint32_t*, std::uint32_t)) \
    X(clSerialClose, void, (SerialRef)) \
    X(clGetManufacturerInfo, int, (char*, std::uint32_t*, std::uint32_t*)) \
    X(clGetNumSerialPorts, int, (std::uint32_t*)) \
    X(clGetSerialPortIdentifier, int, (std::uint32_t, char*, std::uint32_t*)) \
    X(clGetSupportedBaudRates, int, (SerialRef, std::uint32_t*)) \
    X(clSetBaudRate, int, (SerialRef, std::uint32_t)) \
    X(clGetErrorText, int, (int, char*, std::uint32_t*)) \
    X(clGetNumBytesAvail, int, (SerialRef, std::uint32_t*)) \
    X(clFlushInputBuffer, int, (SerialRef)) \
    X(clFlushPort, int, (SerialRef))
// clang-format on

struct CLSerLibrary::STable {
// Each table row becomes a function pointer that starts as null, so clFlushPort expands to
// int(*clFlushPort)(SerialRef) = nullptr. Null is the only mark of a function the library lacks,
// and the raw forms test for it before calling.
#define TYX_CLSER_ENTRY(name, result, params) result(*name) params = nullptr;
    TYX_CLSER_FUNCTIONS(TYX_CLSER_ENTRY)
#undef TYX_CLSER_ENTRY
};

// The table is allocated before Load runs, because Load clears and fills it. When the load fails,
// the table is still empty, so the exception is built without calling into any library, and no
// handle is left for the destructor, which does not run in that case.
CLSerLibrary::CLSerLibrary(const char* name) : m_table(std::make_unique<STable>()) {
    ThrowIfFailed(this, Load(name));
}

// Shared ownership from the start is what lets SerialInit(index) hand each port its own reference
// through shared_from_this.
std::shared_ptr<CLSerLibrary> CLSerLibrary::create(const char* name) {
    return std::make_shared<CLSerLibrary>(name);
}

CLSerLibrary::~CLSerLibrary() {
    Unload();
}

// Whatever was loaded before is released first, so a failed Load leaves the object with no library
// rather than with the old one; the raw forms then answer CL_ERR_FUNCTION_NOT_FOUND.
int CLSerLibrary::Load(const char* name) {
    Unload();
    const char* folder = std::getenv("EURESYS_EGRABBER_LIB64");
    // With the variable unset, "clseregl" gives
    // "/usr/local/opt/euresys/egrabber/lib/x86_64/libclseregl" plus the suffix. Only an unset
    // variable selects the default folder; one that is set is used as it stands.
    const std::string path =
        std::string(folder ? folder : kCLSerDefaultFolder) + "/lib" + name + kSharedLibrarySuffix;
    // RTLD_NOW makes an unresolved dependency fail here instead of at the first serial call, and
    // RTLD_LOCAL keeps the library's symbols from resolving references in libraries loaded later.
    m_library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_library)
        return CL_ERR_UNABLE_TO_LOAD_DLL;
// The row's name serves both as the member and, stringized, as the symbol to look up, so the two
// cannot drift apart. dlsym answers null for a missing symbol, which is stored as it is and does
// not fail the load.
#define TYX_CLSER_RESOLVE(name, result, params)                                                              \
    m_table->name = reinterpret_cast<result(*) params>(dlsym(m_library, #name));
    TYX_CLSER_FUNCTIONS(TYX_CLSER_RESOLVE)
#undef TYX_CLSER_RESOLVE
    return CL_ERR_NO_ERR;
}

// The pointers are cleared before the library is closed, so that none is left pointing into
// unmapped code. Calling this with nothing loaded, or twice, does no harm, since the handle is
// tested and then reset.
void CLSerLibrary::Unload() {
    *m_table = STable();
    if (m_library)
        dlclose(m_library);
    m_library = nullptr;
}

// The raw forms share one pattern: call through the table when the entry is there, otherwise
// answer CL_ERR_FUNCTION_NOT_FOUND and leave the output arguments untouched.
int CLSerLibrary::SerialInit(std::uint32_t index, SerialRef* ref) {
    return m_table->clSerialInit ? m_table->clSerialInit(index, ref) : CL_ERR_FUNCTION_NOT_FOUND;
}
int CLSerLibrary::SerialWrite(SerialRef ref, char* buffer, std::uint32_t* size, std::uint32_t timeoutMs) {
    return m_table->clSerialWrite ? m_table->clSerialWrite(ref, buffer, size, timeoutMs)
                                  : CL_ERR_FUNCTION_NOT_FOUND;
}
int CLSerLibrary::SerialRead(SerialRef ref, char* buffer, std::uint32_t* size, std::uint32_t timeoutMs) {
    return m_table->clSerialRead ? m_table->clSerialRead(ref, buffer, size, timeoutMs)
                                 : CL_ERR_FUNCTION_NOT_FOUND;
}
// The C function returns nothing, so once it has been called the answer is success.
int CLSerLibrary::SerialClose(SerialRef ref) {
    if (!m_table->clSerialClose)
        return CL_ERR_FUNCTION_NOT_FOUND;
    m_table->clSerialClose(ref);
    return CL_ERR_NO_ERR;
}
int CLSerLibrary::GetManufacturerInfo(char* name, std::uint32_t* size, std::uint32_t* version) {
    return m_table->clGetManufacturerInfo ? m_table->clGetManufacturerInfo(name, size, version)
                                          : CL_ERR_FUNCTION_NOT_FOUND;
}
int CLSerLibrary::GetNumSerialPorts(std::uint32_t* count) {
    return m_table->clGetNumSerialPorts ? m_table->clGetNumSerialPorts(count) : CL_ERR_FUNCTION_NOT_FOUND;
}
int CLSerLibrary::GetSerialPortIdentifier(std::uint32_t index, char* buffer, std::uint32_t* size) {
    return m_table->clGetSerialPortIdentifier ? m_table->clGetSerialPortIdentifier(index, buffer, size)
                                              : CL_ERR_FUNCTION_NOT_FOUND;
}
int CLSerLibrary::GetSupportedBaudRates(SerialRef ref, std::uint32_t* mask) {
    return m_table->clGetSupportedBaudRates ? m_table->clGetSupportedBaudRates(ref, mask)
                                            : CL_ERR_FUNCTION_NOT_FOUND;
}
int CLSerLibrary::SetBaudRate(SerialRef ref, std::uint32_t code) {
    return m_table->clSetBaudRate ? m_table->clSetBaudRate(ref, code) : CL_ERR_FUNCTION_NOT_FOUND;
}
int CLSerLibrary::GetErrorText(int code, char* buffer, std::uint32_t* size) {
    return m_table->clGetErrorText ? m_table->clGetErrorText(code, buffer, size) : CL_ERR_FUNCTION_NOT_FOUND;
}
int CLSerLibrary::GetNumBytesAvail(SerialRef ref, std::uint32_t* count) {
    return m_table->clGetNumBytesAvail ? m_table->clGetNumBytesAvail(ref, count) : CL_ERR_FUNCTION_NOT_FOUND;
}
int CLSerLibrary::FlushInputBuffer(SerialRef ref) {
    return m_table->clFlushInputBuffer ? m_table->clFlushInputBuffer(ref) : CL_ERR_FUNCTION_NOT_FOUND;
}
int CLSerLibrary::FlushPort(SerialRef ref) {
    return m_table->clFlushPort ? m_table->clFlushPort(ref) : CL_ERR_FUNCTION_NOT_FOUND;
}

// The port takes a shared reference to the library, so the library object outlives every port
// opened here. That reference is taken before the port is opened: if the object is not shared, the
// exception comes while there is no open port to lose.
std::unique_ptr<CLSerPort> CLSerLibrary::SerialInit(std::uint32_t index) {
    std::shared_ptr<CLSerLibrary> self = shared_from_this();
    SerialRef ref = nullptr;
    ThrowIfFailed(this, SerialInit(index, &ref));
    return std::make_unique<CLSerPort>(std::move(self), ref);
}

// Asks twice: a call with a null buffer learns the size, a second one fetches the text.
// CL_ERR_BUFFER_TOO_SMALL is the expected answer to the first call, and success is accepted too.
std::pair<std::string, std::uint32_t> CLSerLibrary::manufacturerInfo() {
    std::uint32_t size = 0, version = 0;
    const int query = GetManufacturerInfo(nullptr, &size, &version);
    if (query != CL_ERR_BUFFER_TOO_SMALL)
        ThrowIfFailed(this, query);
    CheckTextSize(this, size);
    // The extra byte stays outside the size passed to the library, so a text that fills all of
    // size without a terminator still ends in the zero put there.
    std::vector<char> name(size + 1, '\0');
    ThrowIfFailed(this, GetManufacturerInfo(name.data(), &size, &version));
    return {std::string(name.data()), version};
}

std::uint32_t CLSerLibrary::numSerialPorts() {
    std::uint32_t count = 0;
    ThrowIfFailed(this, GetNumSerialPorts(&count));
    return count;
}

// Uses the same size query, bound and spare terminator as manufacturerInfo.
std::string CLSerLibrary::serialPortIdentifier(std::uint32_t index) {
    std::uint32_t size = 0;
    const int query = GetSerialPortIdentifier(index, nullptr, &size);
    if (query != CL_ERR_BUFFER_TOO_SMALL)
        ThrowIfFailed(this, query);
    CheckTextSize(this, size);
    std::vector<char> buffer(size + 1, '\0');
    ThrowIfFailed(this, GetSerialPortIdentifier(index, buffer.data(), &size));
    return std::string(buffer.data());
}

// The static reference is weak, so it does not keep the library loaded; devices and ports do. The
// lock covers both the check and the load, so two threads that arrive first together get the same
// instance.
std::shared_ptr<CLSerLibrary> CLSerLibraryInstance() {
    static std::mutex mutex;
    static std::weak_ptr<CLSerLibrary> live;
    std::lock_guard<std::mutex> lock(mutex);
    if (std::shared_ptr<CLSerLibrary> library = live.lock())
        return library;
    // If the load raises, live stays expired and the next call tries again.
    std::shared_ptr<CLSerLibrary> library = CLSerLibrary::create(kCLSerLibraryName);
    live = library;
    return library;
}

} // namespace tyx::cam
