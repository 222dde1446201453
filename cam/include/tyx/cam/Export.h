#pragma once
// TYXCAM_EXPORT marks what libtyxcam offers its users: public classes (with their vtables and type
// information, so that dynamic_cast and exceptions work across libraries), free functions and C
// functions. The library is built with hidden symbols, so that whatever is not marked stays inside
// it; on ELF one mark serves building the library and using it.
#define TYXCAM_EXPORT __attribute__((visibility("default")))

// A C function of a plug-in that is looked up by name with dlsym: the entry tyxInitPlugin that the
// loader calls, or a test plug-in's probe. A plug-in is built with hidden symbols too, and these
// are the only names it shows.
#define TYXCAM_PLUGIN_ENTRY extern "C" __attribute__((visibility("default")))

// A class of a camera plug-in that its UI plug-in, which links the camera plug-in, casts to (a
// controller class): its vtable and type information must be shown for dynamic_cast to work.
#define TYXCAM_PLUGIN_EXPORT __attribute__((visibility("default")))
