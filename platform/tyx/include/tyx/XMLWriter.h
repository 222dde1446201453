#pragma once
// tyx::CXMLWriter, a streaming writer of XML text that prints exactly what CXMLFile::SaveToString
// prints for the same elements: the declaration line, elements indented by four spaces, an empty
// element closed as " />", a text that is an element's only content on the element's line, the
// same escaping of attribute names, values and texts, attributes in the order written (a value
// holding a double quote is quoted with single quotes). It appends to a caller's buffer, so that
// a document written often reuses one allocation instead of building an element tree each time.
//
// Element names are printed as given; attribute names and values and texts are escaped. A name
// given to Open must stay valid until its Close.
#include "tyx/Export.h"
#include "tyx/XMLFile.h"

#include <string>
#include <string_view>
#include <vector>

namespace tyx {

class TYX_EXPORT CXMLWriter {
public:
    // Appends to text, which must outlive the writer.
    explicit CXMLWriter(std::string& text) : m_text(text) {}

    // The declaration line, as the XML file writes it first.
    void Declaration();
    // Starts an element inside the open one (or at the top level).
    void Open(std::string_view name);
    // An attribute of the element just opened, before its text and children.
    void Attribute(std::string_view name, std::string_view value);
    // The open element's text, once and before its children.
    void Text(std::string_view value);
    // Ends the innermost open element.
    void Close();
    // An element of a tree with its attributes, text and children.
    void Node(const CXMLFile::CNode& node);
    // Ends the open element's start tag as its first child would; text appended from here on is
    // that element's content (a printed part to keep starts here).
    void OpenContent();
    // Elements printed before by a writer at the same depth, appended as they stand.
    void Printed(std::string_view elements);
    // The number of open elements.
    std::size_t depth() const { return m_open.size(); }

    // Appends value to text escaped as the XML file escapes attribute values and texts.
    static void AppendEscaped(std::string& text, std::string_view value);

private:
    void indent(std::size_t depth);

    std::string& m_text;
    std::vector<std::string_view> m_open;
    // The innermost open element's start tag still lacks its ">".
    bool m_inStartTag = false;
    // The innermost open element holds only a text so far, printed from m_textStart.
    bool m_textOnly = false;
    std::size_t m_textStart = 0;
};

} // namespace tyx
