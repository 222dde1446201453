// A module for the ctypes test of the transfers: it registers a CKdwTransferMock holding a few
// camera files and hands its handle over, so that a script drives the C surface from outside.
#include "KdwTransferMock.h"

#include "kdw/kdwRegistry.hpp"

extern "C" {

// A new mock camera: a file "/data/big.bin" of size bytes, a file "/data/small.txt", and two
// entries of extra information. The handle is released with kdwDestroy.
__attribute__((visibility("default"))) void* kdwTestTransferCamera(unsigned int size) {
    auto* mock = new CKdwTransferMock;
    std::string big(size, '\0');
    for (unsigned int i = 0; i < size; ++i)
        big[i] = static_cast<char>(i * 31 + i / 997);
    mock->files["file:/data/big.bin"] = std::move(big);
    mock->files["file:/data/small.txt"] = "small";
    mock->extraInfo = {{"FPGA", "3.1"}, {"Checksum", "0xC0FFEE"}};
    return sdks().Add(mock);
}
}
