#pragma once
// The CameraLink serial library of a frame grabber, loaded at run time: CLSerLibrary wraps the 13
// C functions of the CameraLink serial interface (raw forms answering the standard's code, raising
// forms answering the output), CLSerPort owns one opened serial port, cl_error carries a CameraLink
// error code. CLSerLibraryInstance hands out the one library instance of the process.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace tyx::cam {

// The CameraLink standard's error codes used here.
inline constexpr int CL_ERR_NO_ERR = 0;
inline constexpr int CL_ERR_BUFFER_TOO_SMALL = -10001;
inline constexpr int CL_ERR_TIMEOUT = -10004;
inline constexpr int CL_ERR_UNABLE_TO_LOAD_DLL = -10098;
inline constexpr int CL_ERR_FUNCTION_NOT_FOUND = -10099;

// The longest text (error text, name, identifier) taken from the library, NUL included.
inline constexpr std::uint32_t kMaxCLTextSize = 64 * 1024;

// The grabber's serial library ("lib" + name + the shared-library suffix).
inline constexpr const char kCLSerLibraryName[] = "clseregl";
// Its folder when "EURESYS_EGRABBER_LIB64" is unset.
inline constexpr const char kCLSerDefaultFolder[] = "/usr/local/opt/euresys/egrabber/lib/x86_64";

// Baud rate to the standard's bit code and back; 0 for anything outside the table.
std::uint32_t ActualBaudToCL(std::uint32_t baud);
std::uint32_t CLBaudToActual(std::uint32_t code);

// The system's own text of a code.
std::string GetCLErrorText(int code);

class cl_error : public std::runtime_error {
public:
    explicit cl_error(int code) : std::runtime_error(GetCLErrorText(code)), m_code(code) {}
    cl_error(int code, const std::string& text) : std::runtime_error(text), m_code(code) {}
    int result() const noexcept { return m_code; }

private:
    int m_code;
};

class CLSerLibrary;
class CLSerPort;

// Returns for 0; otherwise raises cl_error with the library's own text when it offers one, else
// with GetCLErrorText.
void ThrowIfFailed(CLSerLibrary* library, int code);

class CLSerLibrary : public std::enable_shared_from_this<CLSerLibrary> {
public:
    // The standard's serial reference.
    using SerialRef = void*;

    // Load(name); raises the cl_error of a failure.
    explicit CLSerLibrary(const char* name);
    static std::shared_ptr<CLSerLibrary> create(const char* name);
    ~CLSerLibrary();
    CLSerLibrary(const CLSerLibrary&) = delete;
    CLSerLibrary& operator=(const CLSerLibrary&) = delete;

    // Opens "<folder>/lib<name><suffix>" (the folder from "EURESYS_EGRABBER_LIB64", else
    // kCLSerDefaultFolder) with immediate binding and resolves the names; -10098 when the file
    // cannot be opened. No function is required at load time.
    int Load(const char* name);
    void Unload();

    // Raw forms: the standard's arguments and code, -10099 for a function the library lacks.
    int SerialInit(std::uint32_t index, SerialRef* ref);
    int SerialWrite(SerialRef ref, char* buffer, std::uint32_t* size, std::uint32_t timeoutMs);
    int SerialRead(SerialRef ref, char* buffer, std::uint32_t* size, std::uint32_t timeoutMs);
    int SerialClose(SerialRef ref);
    int GetManufacturerInfo(char* name, std::uint32_t* size, std::uint32_t* version);
    int GetNumSerialPorts(std::uint32_t* count);
    int GetSerialPortIdentifier(std::uint32_t index, char* buffer, std::uint32_t* size);
    int GetSupportedBaudRates(SerialRef ref, std::uint32_t* mask);
    int SetBaudRate(SerialRef ref, std::uint32_t code);
    int GetErrorText(int code, char* buffer, std::uint32_t* size);
    int GetNumBytesAvail(SerialRef ref, std::uint32_t* count);
    int FlushInputBuffer(SerialRef ref);
    int FlushPort(SerialRef ref);

    // Raising forms. SerialInit needs the library under shared ownership (std::bad_weak_ptr
    // otherwise).
    std::unique_ptr<CLSerPort> SerialInit(std::uint32_t index);
    std::pair<std::string, std::uint32_t> manufacturerInfo();
    std::uint32_t numSerialPorts();
    std::string serialPortIdentifier(std::uint32_t index);
    // The library's own text for the code, else GetCLErrorText; never raises.
    std::string GetErrorText(int code);

private:
    struct STable;
    void* m_library = nullptr;
    std::unique_ptr<STable> m_table;
};

// The process's library, loaded on first use and again after its last holder let it go; raises
// the cl_error of the load.
std::shared_ptr<CLSerLibrary> CLSerLibraryInstance();

class CLSerPort {
public:
    CLSerPort(std::shared_ptr<CLSerLibrary> library, CLSerLibrary::SerialRef ref);
    // Closes the port.
    ~CLSerPort();
    CLSerPort(const CLSerPort&) = delete;
    CLSerPort& operator=(const CLSerPort&) = delete;

    CLSerLibrary::SerialRef ref() const { return m_ref; }
    std::uint32_t supportedBaudRates();
    // The bit code set last (1, 9600 baud, after opening).
    std::uint32_t baudRate() const { return m_baudRate; }
    void setBaudRate(std::uint32_t code);
    std::uint32_t numBytesAvail();
    // The byte counts the library reports.
    std::uint32_t Write(const void* buffer, std::uint32_t size, std::uint32_t timeoutMs);
    std::uint32_t Read(void* buffer, std::uint32_t size, std::uint32_t timeoutMs);
    // Discards pending input (clFlushPort).
    void FlushInputBuffer();

private:
    std::shared_ptr<CLSerLibrary> m_library;
    CLSerLibrary::SerialRef m_ref;
    std::uint32_t m_baudRate = 1;
};

} // namespace tyx::cam
