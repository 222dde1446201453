#pragma once
// The handle functions whose arguments are core-library objects: the GenICam factories and
// look-ups, and the two text helpers the back-ends share.
#include "kdw/Export.h"
#include "kdw/SDKArray.h"
#include "kdw/kdwRegistry.h"

#include "tyx/SharedPtr.h"
#include "tyx/cam/GenICam.h"

#include <cstdint>

extern "C" {
// A handle over a GenICam node map, which the back-end shares. The back-end's Init(flags) runs
// first (bit 0: tolerate missing detector constants); its code is the answer, and only with 0 is
// the handle registered into *out (NULL otherwise). A NULL out answers 0xFFFFFFFF.
KDWSDK_EXPORT uint32_t kdwCreateGenICam(void** out, tyx::TSharedPtr<tyx::cam::gic::IGenICam> gic);
KDWSDK_EXPORT uint32_t kdwCreateGenICamEx(void** out, tyx::TSharedPtr<tyx::cam::gic::IGenICam> gic,
                                          uint32_t flags);
// The first registered GenICam handle over the same node-map object, or NULL.
KDWSDK_EXPORT void* kdwFromGenICam(tyx::TSharedPtr<tyx::cam::gic::IGenICam> gic);
}

// A new reference to the node map of a GenICam handle; empty for other handles and unknown ones.
KDWSDK_EXPORT tyx::TSharedPtr<tyx::cam::gic::IGenICam> kdwGetGenICam(void* handle);

// Copies src with its terminator into dst of size bytes when strlen(src) + 1 < size, and answers 0;
// otherwise answers 0xFFFFFFFF and leaves dst untouched. The copy keeps one byte spare.
KDWSDK_EXPORT std::uint32_t _kdwCopyString(char* dst, int size, const char* src);

// Copies the resource path src into dst (which must hold it) and, for a preset of at most 3, puts
// the preset's digit in place of the "n" of "pn" when the path begins, in any case, with
// ".system.settings.pn.", ".system.settings.NUC.pn." or ".system.settings.tdrift.pn.". Answers dst.
KDWSDK_EXPORT char* _kdwResourceForPreset(char* dst, const char* src, unsigned char preset);
