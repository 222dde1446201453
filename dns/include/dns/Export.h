#pragma once
// DNS_EXPORT marks what libdns offers its users: public classes (with their vtables and type
// information, so that dynamic_cast and exceptions work across libraries), free functions and C
// functions. The library is built with hidden symbols, so that whatever is not marked stays inside
// it; on ELF one mark serves building the library and using it.
#if defined(TYX_ADDRESS_HELPERS_BUILT_IN)
// The address helpers compiled into another library (the GigE Vision plug-in): its copy stays
// hidden inside it, so that it never interposes with the one libdns exports.
#define DNS_EXPORT
#else
#define DNS_EXPORT __attribute__((visibility("default")))
#endif
