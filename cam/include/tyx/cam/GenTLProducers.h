#pragma once
// Where GenTL producers ("*.cti") are looked for, and the rules that choose among them: the
// directories of "GENICAM_GENTL64_PATH", the two wildcard lists of file names and the built-in
// list of producers that are left alone unless its skip switch is on. The GenTL producer search
// and the plug-in management read them from here, so that what the management shows is what the
// search does. The variables are read through the environment lock (tyx/cam/GenICamEnvironment.h).
#include "tyx/Array.h"
#include "tyx/String.h"
#include "tyx/cam/Export.h"

namespace tyx::cam {

inline constexpr const char kGenTLPathVariable[] = "GENICAM_GENTL64_PATH";
inline constexpr const char kGenTLWhitelistVariable[] = "TYXCAM_GENTL_WHITELIST";
inline constexpr const char kGenTLBlacklistVariable[] = "TYXCAM_GENTL_BLACKLIST";
inline constexpr const char kGenTLSkipBuiltinVariable[] = "TYXCAM_GENTL_BLACKLIST_SKIP_BUILTIN";

// Whether a value of the skip switch "TYXCAM_GENTL_BLACKLIST_SKIP_BUILTIN" turns it on: the
// words "true", "yes" and "on" (any case) or a number other than 0 (tyx::stob). The producer
// search and the plug-in management both read the switch with it, so that they never disagree.
TYXCAM_EXPORT bool IsSkipSwitchOn(const tyx::CString& value);
// The switch as the environment holds it; off when the variable is unset.
TYXCAM_EXPORT bool SkipsBuiltinProducerList();

// The directories of "GENICAM_GENTL64_PATH" in their order, split at ':'. An unset variable
// names no directory, and empty parts are passed over: an empty part must not stand for the
// process's current directory, from which any file named "*.cti" would then be loaded. A
// directory named twice is given twice.
TYXCAM_EXPORT tyx::TArray<tyx::CString> GetGenTLProducerDirectories();

// Whether the built-in list names the producer at path, ignoring case: the file names
// "coaxlink.cti", "grablink.cti", "gigelink.cti" and "iogtl.cti", a file name that contains
// "VURK_GenTL", or a path that contains "Trasko" anywhere. Given a bare file name, the path test
// looks at that name.
TYXCAM_EXPORT bool IsBuiltinBlacklistedProducer(const tyx::CString& path);

} // namespace tyx::cam
