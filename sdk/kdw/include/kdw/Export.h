#pragma once
// KDWSDK_EXPORT marks what libkdwSDK offers its users: the C functions, the typed helpers and the
// public classes (with their vtables and type information, so that dynamic_cast and exceptions work
// across libraries). The library is built with hidden symbols, so that whatever is not marked stays
// inside it; on ELF one mark serves building the library and using it.
#define KDWSDK_EXPORT __attribute__((visibility("default")))
