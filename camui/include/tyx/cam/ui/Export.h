#pragma once
// TYXCAMUI_EXPORT marks what libtyxcamui offers its users and its UI plug-ins: public classes (with
// their vtables and type information, so that dynamic_cast and exceptions work across libraries),
// free functions and C functions. The library is built with hidden symbols, so that whatever is not
// marked stays inside it; on ELF one mark serves building the library and using it.
#define TYXCAMUI_EXPORT __attribute__((visibility("default")))
