// tyx::ParseTinyXml: TinyXML parses a padded copy of the text, never the caller's bytes.
#include "tyx/TinyXmlText.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace tyx {

namespace {

// TinyXML's longest step without looking at the byte it passes is one character of four bytes,
// which may start on the last byte of the text; every loop stops on the zero byte it lands on.
// The padding is several times that step.
constexpr std::size_t kZeroPadding = 64;

} // namespace

void ParseTinyXml(TiXmlDocument& document, std::string_view text, int encoding) {
    text = text.substr(0, text.find('\0'));
    std::vector<char> copy(text.size() + kZeroPadding, '\0');
    std::copy(text.begin(), text.end(), copy.begin());
    document.Parse(copy.data(), nullptr, static_cast<TiXmlEncoding>(encoding));
}

} // namespace tyx
