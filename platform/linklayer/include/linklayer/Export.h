#pragma once
// LINKLAYER_EXPORT marks what libLinkLayer offers its users: public classes (with their vtables and type
// information, so that dynamic_cast and exceptions work across libraries), free functions and C
// functions. The library is built with hidden symbols, so that whatever is not marked stays inside
// it; on ELF one mark serves building the library and using it.
#define LINKLAYER_EXPORT __attribute__((visibility("default")))
