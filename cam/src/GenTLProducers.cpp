// The GenTL producer search rules: the producer directories and the built-in list.
#include "tyx/cam/GenTLProducers.h"

#include "tyx/Numbers.h"
#include "tyx/Path.h"
#include "tyx/cam/GenICamEnvironment.h"

namespace tyx::cam {
namespace {

enum class EBuiltinTest { FileNameEquals, FileNameContains, PathContains };

struct SBuiltinEntry {
    EBuiltinTest test;
    const char* text;
};

// Producers of frame grabbers that have plug-ins of their own, and the camera vendors' producers
// that the plug-ins reach directly; a second consumer would fight them for the devices.
constexpr SBuiltinEntry kBuiltinList[] = {
    {EBuiltinTest::FileNameEquals, "coaxlink.cti"}, {EBuiltinTest::FileNameEquals, "grablink.cti"},
    {EBuiltinTest::FileNameEquals, "gigelink.cti"}, {EBuiltinTest::FileNameContains, "VURK_GenTL"},
    {EBuiltinTest::PathContains, "Trasko"},         {EBuiltinTest::FileNameEquals, "iogtl.cti"},
};

} // namespace

bool IsSkipSwitchOn(const CString& value) {
    return stob(value);
}

bool SkipsBuiltinProducerList() {
    CString value;
    return ReadEnvironment(kGenTLSkipBuiltinVariable, value) && IsSkipSwitchOn(value);
}

TArray<CString> GetGenTLProducerDirectories() {
    TArray<CString> directories;
    CString value;
    if (!ReadEnvironment(kGenTLPathVariable, value))
        return directories;
    std::size_t start = 0;
    const std::string_view text = value.view();
    while (start <= text.size()) {
        std::size_t colon = text.find(':', start);
        if (colon == std::string_view::npos)
            colon = text.size();
        if (colon > start)
            directories.push_back(CString(text.data() + start, static_cast<long long>(colon - start)));
        start = colon + 1;
    }
    return directories;
}

bool IsBuiltinBlacklistedProducer(const CString& path) {
    const CString name = path::GetFilename(path);
    for (const SBuiltinEntry& entry : kBuiltinList) {
        switch (entry.test) {
        case EBuiltinTest::FileNameEquals:
            if (name.EqualsNoCase(entry.text))
                return true;
            break;
        case EBuiltinTest::FileNameContains:
            if (name.ContainsNoCase(entry.text))
                return true;
            break;
        case EBuiltinTest::PathContains:
            if (path.ContainsNoCase(entry.text))
                return true;
            break;
        }
    }
    return false;
}

} // namespace tyx::cam
