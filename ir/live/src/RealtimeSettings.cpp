#include "RealtimeSettings.h"

#include "tyx/Path.h"
#include "tyx/XMLStore.h"

namespace tyx::ir {

void ReadNUCNames(tyx::IFileSystem* fileSystem, const tyx::CString& dir, tyx::CString (&names)[8]) {
    for (tyx::CString& name : names)
        name = tyx::CString();
    tyx::CXMLStore store;
    if (!store.Load(fileSystem, tyx::path::MakePath(dir, kConfigFile, '/')))
        return;
    for (int i = 0; i < 8; ++i)
        names[i] = store.GetString(tyx::CString::FromFormat("mNUCNames[%d]", i), tyx::CString());
}

} // namespace tyx::ir
