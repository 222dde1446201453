#pragma once
// The local files of the Std transfers, opened on the host's file system (tyx::fileSystem()).
// For the back-ends; callers of the SDK hand over paths instead.
#include "kdw/Export.h"

#include "tyx/File.h"
#include "tyx/SharedPtr.h"

// Opens path for writing (mode 0x28: created, or an existing file cut to nothing); empty when it
// cannot be opened or path is NULL.
KDWSDK_EXPORT tyx::TSharedPtr<tyx::IFile> kdwOpenFileStdWrite(const char* path);
// Opens the existing file at path for reading (mode 0x12); empty when it cannot be opened or path
// is NULL.
KDWSDK_EXPORT tyx::TSharedPtr<tyx::IFile> kdwOpenFileStdRead(const char* path);
