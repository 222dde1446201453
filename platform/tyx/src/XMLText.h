#pragma once
// Reading XML text for the XML file and the XML store: the checks, limits and log lines both
// share, so that the store can take TinyXML's elements directly without an element tree of its
// own in between.
#include "tyx/File.h"
#include "tyx/FileSystem.h"
#include "tyx/SharedPtr.h"
#include "tyx/String.h"

#include <string>
#include <string_view>

class TiXmlDocument;

namespace tyx::detail {

// Parses text into document; false, with a log line, when it is nested too deeply for the
// parser, not well-formed or holds no element.
bool ParseXmlText(TiXmlDocument& document, std::string_view text);
// The rest of file as text, up to its first zero byte; false, with a log line, when there is no
// file, it is too large to be a document or it cannot be read.
bool ReadXmlText(const TSharedPtr<IFile>& file, std::string& text);
// The file at path opened for reading; null, with a log line, when it cannot be opened.
TSharedPtr<IFile> OpenXmlFile(IFileSystem* fileSystem, const CString& path);

} // namespace tyx::detail
