#pragma once
// tyx::ParseTinyXml, the one way text reaches TinyXML's parser in the suite.
//
// TinyXML 1 steps past the terminating zero of its text on some malformed documents (the length of
// a multi-byte character is taken from its lead byte alone, and entity and name reading go on from
// there), so bytes that follow the text in memory would be parsed as part of it. The text is
// parsed from a copy followed by enough zero bytes that every such step still ends on a zero byte
// inside the copy. Callers include <tinyxml.h> themselves; this header only names its document.
#include "tyx/Export.h"

#include <string_view>

class TiXmlDocument;

namespace tyx {

// Parses text (up to its first zero byte, as TinyXML reads it) into document, as
// document.Parse(text, nullptr, encoding) would; encoding is a TiXmlEncoding. The outcome is
// document's own (Error(), ErrorDesc(), RootElement() ...).
TYX_EXPORT void ParseTinyXml(TiXmlDocument& document, std::string_view text, int encoding);

} // namespace tyx
