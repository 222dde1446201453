#pragma once
// tyx::CUriHandler: the process-wide table of file systems reachable under a URI scheme, so that
// a path such as "mat://12-run" finds the file system that serves it from anywhere in the process.
// Schemes are compared without regard to letter case and may be given with or without their
// trailing ":" ("mat:" and "MAT" name the same scheme). The table does not own the file systems:
// a file system that goes away before the process ends takes its registration back first.
// Every operation is thread-safe.
#include "tyx/Export.h"
#include "tyx/String.h"

namespace tyx {

class IFileSystem;

class TYX_EXPORT CUriHandler {
public:
    static CUriHandler* instance();

    // Makes fileSystem the handler of scheme, ahead of earlier ones (registering it again moves
    // it to the front); false, with nothing changed, for a null file system or a text that is
    // no scheme (a letter, then letters, digits, "+", "-" or ".").
    bool RegisterHandler(const CString& scheme, IFileSystem* fileSystem);
    // Takes back fileSystem's registration of scheme, so that the one before it answers again
    // (every registration of the scheme when fileSystem is null); false when there was none.
    bool UnregisterHandler(const CString& scheme, IFileSystem* fileSystem = nullptr);
    // The handler of scheme; null when none is registered.
    IFileSystem* GetHandler(const CString& scheme) const;
    // The handler of the scheme that uri begins with ("mat://12-run" → the handler of "mat");
    // null for a text without a scheme or one whose scheme has no handler.
    IFileSystem* GetFileSystem(const CString& uri) const;

    CUriHandler(const CUriHandler&) = delete;
    CUriHandler& operator=(const CUriHandler&) = delete;

private:
    CUriHandler();
    ~CUriHandler();
    struct SData;
    SData* d;
};

} // namespace tyx
