// tyx::CXMLWriter: XML text appended to one buffer in the layout and escaping of the XML file's
// printer, so that a streamed document and a printed element tree are the same bytes.
#include "tyx/XMLWriter.h"

namespace tyx {

namespace {

constexpr std::string_view kIndent = "    ";

// Characters the printer replaces: markup, quotes and the controls below a space.
bool needsEscape(unsigned char c) {
    return c < 32 || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'';
}

} // namespace

void CXMLWriter::AppendEscaped(std::string& text, std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::size_t n = value.size();
    std::size_t i = 0;
    while (i < n) {
        // The plain run up to the next character to replace, in one piece.
        std::size_t run = i;
        while (run < n && !needsEscape(static_cast<unsigned char>(value[run])))
            ++run;
        text.append(value.data() + i, run - i);
        i = run;
        if (i == n)
            break;
        const char c = value[i];
        switch (c) {
        case '&':
            text += "&amp;";
            break;
        case '<':
            text += "&lt;";
            break;
        case '>':
            text += "&gt;";
            break;
        case '"':
            text += "&quot;";
            break;
        case '\'':
            text += "&apos;";
            break;
        default: {
            const auto u = static_cast<unsigned char>(c);
            const char reference[] = {'&', '#', 'x', kHex[u >> 4], kHex[u & 15], ';'};
            text.append(reference, sizeof reference);
        }
        }
        ++i;
    }
}

void CXMLWriter::indent(std::size_t depth) {
    for (std::size_t i = 0; i < depth; ++i)
        m_text += kIndent;
}

void CXMLWriter::Declaration() {
    m_text += "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";
}

void CXMLWriter::OpenContent() {
    if (m_open.empty())
        return;
    if (m_inStartTag) {
        m_text += ">\n";
        m_inStartTag = false;
    } else if (m_textOnly) {
        // A text followed by children goes on a line of its own, as the printer puts it.
        std::string line = "\n";
        for (std::size_t i = 0; i < m_open.size(); ++i)
            line += kIndent;
        m_text.insert(m_textStart, line);
        m_text += '\n';
        m_textOnly = false;
    }
}

void CXMLWriter::Open(std::string_view name) {
    OpenContent();
    indent(m_open.size());
    m_text += '<';
    m_text += name;
    m_open.push_back(name);
    m_inStartTag = true;
    m_textOnly = false;
}

void CXMLWriter::Attribute(std::string_view name, std::string_view value) {
    const char quote = value.find('"') == std::string_view::npos ? '"' : '\'';
    m_text += ' ';
    AppendEscaped(m_text, name);
    m_text += '=';
    m_text += quote;
    AppendEscaped(m_text, value);
    m_text += quote;
}

void CXMLWriter::Text(std::string_view value) {
    if (value.empty() || m_open.empty())
        return;
    if (m_inStartTag) {
        m_text += '>';
        m_inStartTag = false;
        m_textOnly = true;
        m_textStart = m_text.size();
    } else if (!m_textOnly) {
        // After children: a line of its own.
        indent(m_open.size());
        AppendEscaped(m_text, value);
        m_text += '\n';
        return;
    }
    AppendEscaped(m_text, value);
}

void CXMLWriter::Close() {
    if (m_open.empty())
        return;
    const std::string_view name = m_open.back();
    m_open.pop_back();
    if (m_inStartTag) {
        m_text += " />\n";
    } else {
        if (!m_textOnly)
            indent(m_open.size());
        m_text += "</";
        m_text += name;
        m_text += ">\n";
    }
    m_inStartTag = false;
    m_textOnly = false;
}

void CXMLWriter::Node(const CXMLFile::CNode& node) {
    Open(node.GetName().view());
    const CXMLFile::CAttribArray& attributes = node.attributes();
    for (std::size_t i = 0; i < attributes.size(); ++i)
        Attribute(attributes.at(i).name.view(), attributes.at(i).value.view());
    Text(node.GetValue().view());
    for (std::size_t i = 0; i < node.childCount(); ++i)
        Node(*node.childAt(i));
    Close();
}

void CXMLWriter::Printed(std::string_view elements) {
    if (elements.empty())
        return;
    OpenContent();
    m_text += elements;
}

} // namespace tyx
