#pragma once
// The Kdw test camera of the generated description (kdw-test-camera.xml, made from the camera
// catalogue at build time) behind the GenICam adapter, over an in-memory port whose registers start
// zeroed, as the GigE Vision fake camera's do. The board type register is set before the node map
// is handed out.
#include "tyx/SharedPtr.h"
#include "tyx/cam/GenICam.h"

#include <cstdint>

namespace kdw::test {

tyx::TSharedPtr<tyx::cam::gic::IGenICam> MakeKdwXmlCamera(std::uint8_t boardType = 1);

// The same description (xmlPath) over a copy of another camera's registers: the dump's lines
// "<address> <value>" (hexadecimal), each value a big-endian 32-bit word as a GigE Vision register
// read gives it. The board type is the copy's. Throws when a file cannot be read.
tyx::TSharedPtr<tyx::cam::gic::IGenICam> MakeKdwXmlCameraCopy(const char* xmlPath, const char* dumpPath);

} // namespace kdw::test
