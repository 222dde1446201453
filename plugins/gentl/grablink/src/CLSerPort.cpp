// CLSerPort: one opened CameraLink serial port.
#include "CLSerLibrary.h"

namespace tyx::cam {

CLSerPort::CLSerPort(std::shared_ptr<CLSerLibrary> library, CLSerLibrary::SerialRef ref)
    : m_library(std::move(library)), m_ref(ref) {}

CLSerPort::~CLSerPort() {
    // SerialClose answers -10099 alone, for a library without the function: nothing to close.
    (void)m_library->SerialClose(m_ref);
}

std::uint32_t CLSerPort::supportedBaudRates() {
    std::uint32_t mask = 0;
    ThrowIfFailed(m_library.get(), m_library->GetSupportedBaudRates(m_ref, &mask));
    return mask;
}

void CLSerPort::setBaudRate(std::uint32_t code) {
    ThrowIfFailed(m_library.get(), m_library->SetBaudRate(m_ref, code));
    m_baudRate = code;
}

std::uint32_t CLSerPort::numBytesAvail() {
    std::uint32_t count = 0;
    ThrowIfFailed(m_library.get(), m_library->GetNumBytesAvail(m_ref, &count));
    return count;
}

std::uint32_t CLSerPort::Write(const void* buffer, std::uint32_t size, std::uint32_t timeoutMs) {
    // The standard's write takes a non-const buffer; it only reads it.
    ThrowIfFailed(
        m_library.get(),
        m_library->SerialWrite(m_ref, static_cast<char*>(const_cast<void*>(buffer)), &size, timeoutMs));
    return size;
}

std::uint32_t CLSerPort::Read(void* buffer, std::uint32_t size, std::uint32_t timeoutMs) {
    ThrowIfFailed(m_library.get(),
                  m_library->SerialRead(m_ref, static_cast<char*>(buffer), &size, timeoutMs));
    return size;
}

void CLSerPort::FlushInputBuffer() {
    ThrowIfFailed(m_library.get(), m_library->FlushPort(m_ref));
}

} // namespace tyx::cam
