#pragma once
// Path helpers of the core library. Paths are UTF-8 text; the separator is '/' unless a helper
// takes another. None of them touches the file system except IsSamePath.
#include "tyx/Array.h"
#include "tyx/Export.h"
#include "tyx/String.h"

namespace tyx::path {

// The non-empty components of path, in order ("/a//b/" gives "a", "b"; "" and "/" give none).
TYX_EXPORT void SplitPath(const CString& path, TArray<CString>& parts, char separator = '/');
TYX_EXPORT TArray<CString> SplitPath(const CString& path, char separator = '/');

// directory and name joined by one separator. An empty directory gives name, an empty name the
// directory; a separator at the end of directory or the start of name is not doubled.
TYX_EXPORT CString MakePath(const CString& directory, const CString& name, char separator = '/');

// Everything before the last component, without the separator ("/a/b.txt" gives "/a", "b.txt"
// gives "", "/b" gives "/").
TYX_EXPORT CString GetDirectory(const CString& path, char separator = '/');
// The last component ("/a/b.txt" gives "b.txt"; a path ending in a separator gives "").
TYX_EXPORT CString GetFilename(const CString& path, char separator = '/');
// The extension of the last component with its dot, "" when there is none. A leading dot does
// not start an extension (".profile" has none).
TYX_EXPORT CString GetExtension(const CString& path, char separator = '/');
// The path without the last extension of its last component.
TYX_EXPORT CString RemoveExtension(const CString& path, char separator = '/');
// The path with the last extension replaced by extension (given with or without its dot; an
// empty extension removes it).
TYX_EXPORT CString ChangeExtension(const CString& path, const CString& extension, char separator = '/');
// name with extension appended unless it already ends with it (letter case ignored).
TYX_EXPORT CString MakeFilename(const CString& name, const CString& extension);

// Removes "." components and resolves ".." against the component before it; repeated
// separators become one. ".." at the root of an absolute path is dropped; leading ".." of a
// relative path stay.
TYX_EXPORT CString Normalize(const CString& path, char separator = '/');
TYX_EXPORT bool IsAbsolute(const CString& path, char separator = '/');

// The base of RelativePath and ExpandRelativePath names a directory when it is empty or ends
// with the separator; otherwise it names a file (for example an XML document) and its directory
// is the base. For one base and separator the two are inverse to each other.
// path as seen from base ("/d/a/doc.xml", "/d/a/ref/r.img" give "ref/r.img"; "/d/a/", "/d/b/x"
// give "../b/x"). A relative path, or an absolute one against a relative base, is answered
// unchanged.
TYX_EXPORT CString RelativePath(const CString& base, const CString& path, char separator = '/');
// relative expanded against base and normalised; an absolute path is only normalised.
TYX_EXPORT CString ExpandRelativePath(const CString& base, const CString& relative, char separator = '/');
// The deepest directory that holds every path, with a separator at its end ("" when they share
// none, or for no paths).
TYX_EXPORT CString CommonParent(const TArray<CString>& paths, char separator = '/');

// True when a and b name the same file: the same file-system object when both exist, otherwise
// the same normalised text.
TYX_EXPORT bool IsSamePath(const CString& a, const CString& b);

// name turned into one file-name component that stays inside its folder: separators ('/', '\\'),
// characters that file systems refuse (':', '*', '?', '"', '<', '>', '|') and control characters
// become '_'; a name that would be empty, "." or ".." becomes underscores.
TYX_EXPORT CString MakeSafeFilename(const CString& name);

// Whole-name match: '*' matches any run of characters (also none), '?' exactly one, '|'
// separates alternatives of which any one may match. The empty pattern matches only the empty
// name. Letters compare without regard to ASCII case unless caseSensitive is set.
TYX_EXPORT bool WildcardMatch(const CString& pattern, const CString& name, bool caseSensitive = false);

} // namespace tyx::path
