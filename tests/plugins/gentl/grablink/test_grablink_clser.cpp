// The CameraLink serial library wrapper against the stand-in library: codes, texts, the process's
// one instance, and what a library without some functions answers.
#include "CLSerLibrary.h"
#include "GrablinkFixture.h"

#include "tyx/test/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace tyx::cam;
using grablinktest::CEnvVar;
using grablinktest::FakeClSerFolder;

namespace {

// Each code is a single bit, doubling from 1 for 9600 to 128 for 921600, so a set of rates fits in
// one mask. Both directions are checked on every row.
TEST(CLSerBaud, ConvertsTheTableAndNothingElse) {
    const struct {
        std::uint32_t baud, code;
    } rows[] = {{9600, 1},    {19200, 2},   {38400, 4},   {57600, 8},
                {115200, 16}, {230400, 32}, {460800, 64}, {921600, 128}};
    for (const auto& row : rows) {
        EXPECT_EQ(ActualBaudToCL(row.baud), row.code) << row.baud;
        EXPECT_EQ(CLBaudToActual(row.code), row.baud) << row.code;
    }
    // Only exact rates convert: 38401 is not rounded to 38400, and 1 and 4 are codes passed where
    // a rate belongs. The answer for no match is 0.
    const std::uint32_t notRates[] = {0, 38401, 14400, 1, 4};
    for (std::uint32_t baud : notRates)
        EXPECT_EQ(ActualBaudToCL(baud), 0u) << baud;
    // 3 and 5 combine two bits and so name no single rate; 256 is one bit past the last code.
    const std::uint32_t notCodes[] = {0, 3, 5, 256, 9600};
    for (std::uint32_t code : notCodes)
        EXPECT_EQ(CLBaudToActual(code), 0u) << code;
}

// Codes outside the table, negative or positive, still give a text, with the number in it.
TEST(CLSerErrors, TextsOfTheCodes) {
    const struct {
        int code;
        const char* text;
    } rows[] = {{0, "No Error"},
                {-10001, "Buffer too small"},
                {-10002, "Manufacturer does not exist"},
                {-10003, "Unable to open port"},
                {-10004, "Timeout"},
                {-10005, "Invalid index"},
                {-10006, "Invalid reference"},
                {-10007, "Error not found"},
                {-10008, "Baud rate not supported"},
                {-10098, "Unable to load dll"},
                {-10099, "Function not found"},
                {-10009, "Unknown error (-10009)"},
                {7, "Unknown error (7)"}};
    for (const auto& row : rows)
        EXPECT_EQ(GetCLErrorText(row.code), row.text) << row.code;
}

TEST(CLSerErrors, ThrowIfFailedReturnsForSuccessAndCarriesTheCode) {
    // A null library is allowed: the text then comes from the built-in table, as the "Timeout"
    // below shows.
    EXPECT_NO_THROW(ThrowIfFailed(nullptr, 0));
    try {
        ThrowIfFailed(nullptr, -10004);
        FAIL() << "no exception";
    } catch (const cl_error& e) {
        EXPECT_EQ(e.result(), -10004);
        EXPECT_STREQ(e.what(), "Timeout");
    }
}

// The folder exists but holds no library. This relies on no other holder keeping the shared
// instance alive, since a held one is handed out again.
TEST(CLSerLibraryLoad, AbsentLibraryRaisesUnableToLoad) {
    tyx::test::CTempDir empty("clser-empty");
    CEnvVar folder("EURESYS_EGRABBER_LIB64", empty.path().c_str());
    try {
        (void)CLSerLibraryInstance();
        FAIL() << "no exception";
    } catch (const cl_error& e) {
        EXPECT_EQ(e.result(), CL_ERR_UNABLE_TO_LOAD_DLL);
        EXPECT_STREQ(e.what(), "Unable to load dll");
    }
}

// The partial variant still loads: a missing function shows only when it is called, as a code from
// GetNumSerialPorts and as an exception from numSerialPorts.
TEST(CLSerLibraryLoad, MissingFunctionAnswersFunctionNotFound) {
    CEnvVar folder("EURESYS_EGRABBER_LIB64", FakeClSerFolder("partial").c_str());
    std::shared_ptr<CLSerLibrary> library = CLSerLibrary::create(kCLSerLibraryName);
    std::uint32_t count = 99;
    EXPECT_EQ(library->GetNumSerialPorts(&count), CL_ERR_FUNCTION_NOT_FOUND);
    try {
        (void)library->numSerialPorts();
        FAIL() << "no exception";
    } catch (const cl_error& e) {
        EXPECT_EQ(e.result(), CL_ERR_FUNCTION_NOT_FOUND);
        EXPECT_STREQ(e.what(), "Function not found");
    }
    // Without the library's own texts the system's are used.
    EXPECT_EQ(library->GetErrorText(-10008), "Baud rate not supported");
}

TEST(CLSerLibraryLoad, LibraryTextsArePreferred) {
    CEnvVar folder("EURESYS_EGRABBER_LIB64", FakeClSerFolder("full").c_str());
    std::shared_ptr<CLSerLibrary> library = CLSerLibrary::create(kCLSerLibraryName);
    EXPECT_EQ(library->GetErrorText(-10008), "clseregl: Baud rate not supported");
    // A code the library has no text for falls back to the system's.
    EXPECT_EQ(library->GetErrorText(-10009), "Unknown error (-10009)");
    try {
        // Given a library, the exception takes its message from there, hence the "clseregl: "
        // prefix that the null case lacks.
        ThrowIfFailed(library.get(), -10005);
        FAIL() << "no exception";
    } catch (const cl_error& e) {
        EXPECT_EQ(e.result(), -10005);
        EXPECT_STREQ(e.what(), "clseregl: Invalid index");
    }
}

TEST(CLSerLibraryLoad, OneInstanceWhileHeldAndAReloadAfterRelease) {
    CEnvVar folder("EURESYS_EGRABBER_LIB64", FakeClSerFolder("full").c_str());
    // A weak pointer watches the instance without keeping it loaded; a shared one here would
    // defeat the expiry check below.
    std::weak_ptr<CLSerLibrary> first;
    {
        std::shared_ptr<CLSerLibrary> a = CLSerLibraryInstance();
        std::shared_ptr<CLSerLibrary> b = CLSerLibraryInstance();
        EXPECT_EQ(a, b);
        first = a;
    }
    // Both holders went with the inner scope, so nothing else, such as a cache, may own the
    // library.
    EXPECT_TRUE(first.expired());
    std::shared_ptr<CLSerLibrary> again = CLSerLibraryInstance();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->manufacturerInfo().first, "Tyx Test Grabber");
}

TEST(CLSerLibraryLoad, PortsAndIdentifiersOfTheConfiguration) {
    tyx::test::CTempDir dir("clser-cfg");
    const std::string config = dir.file("clser.cfg");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // library reads it. In each port line the first "-" is the tty and the rest, spaces included,
    // the identifier: "IF0 - IF0.DEV0" for index 0.
    std::ofstream(config) << "port - IF0 - IF0.DEV0\nport - IF0 - IF0.DEV1\nbadid 1\n";
    CEnvVar folder("EURESYS_EGRABBER_LIB64", FakeClSerFolder("full").c_str());
    CEnvVar file("TYX_FAKE_CLSER_CONFIG", config.c_str());
    std::shared_ptr<CLSerLibrary> library = CLSerLibraryInstance();
    // The port with the failing identifier still counts; "badid 1" affects only the reading of its
    // name.
    EXPECT_EQ(library->numSerialPorts(), 2u);
    EXPECT_EQ(library->serialPortIdentifier(0), "IF0 - IF0.DEV0");
    EXPECT_THROW((void)library->serialPortIdentifier(1), cl_error);
    // A port without a line cannot be opened.
    try {
        (void)library->SerialInit(0);
        FAIL() << "no exception";
    } catch (const cl_error& e) {
        EXPECT_EQ(e.result(), -10003);
    }
}

TEST(CLSerLibraryLoad, SerialInitNeedsSharedOwnership) {
    CEnvVar folder("EURESYS_EGRABBER_LIB64", FakeClSerFolder("full").c_str());
    // Built on the stack, the object has no shared_ptr owner, so SerialInit cannot obtain a share
    // of it and throws std::bad_weak_ptr instead of a cl_error. Callers get a usable object from
    // create or CLSerLibraryInstance.
    CLSerLibrary library(kCLSerLibraryName);
    EXPECT_THROW((void)library.SerialInit(0), std::bad_weak_ptr);
}

} // namespace
