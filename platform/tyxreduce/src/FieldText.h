/*
 * Turns the fields of a reduce object into lines of text and back through one visitor interface,
 * with reading() telling the two directions apart. The writer appends to a string as each field is
 * visited; the reader looks each field up by name, so the order of the lines does not matter. A
 * bad value does not stop the reader: it notes the failure and goes on, so failed() has to be
 * asked after the last field. Text is escaped and blobs are Base64, which keeps each value on one
 * line.
 */
#pragma once
// The text form of reduce-object fields: "name=value" lines (see docs/formats/info-file.md).
#include "tyx/reduce/ReduceFields.h"

#include <map>
#include <string>

namespace tyx::reduce::detail {

// Appends one "name=value\n" line per field.
class CFieldTextWriter : public IFieldVisitor {
public:
    // Keeps a reference, so the string must outlive the writer.
    explicit CFieldTextWriter(std::string& out) : m_out(out) {}
    bool reading() const override { return false; }
    void Integer(std::string_view name, std::int64_t& value, std::int64_t, std::int64_t) override;
    void Unsigned64(std::string_view name, std::uint64_t& value) override;
    void Bool(std::string_view name, bool& value) override;
    void Real(std::string_view name, double& value) override;
    void Real32(std::string_view name, float& value) override;
    void Text(std::string_view name, CString& value) override;
    void Guid(std::string_view name, SGuid& value) override;
    bool Blob(std::string_view name, std::string& bytes) override;
    void Fail() override {}

private:
    void Line(std::string_view name, std::string_view value);
    std::string& m_out;
};

// Fills fields from the values of a section; fields without a value keep theirs.
class CFieldTextReader : public IFieldVisitor {
public:
    // The map is not copied and must outlive the reader.
    explicit CFieldTextReader(const std::map<std::string, std::string, std::less<>>& values)
        : m_values(values) {}
    bool reading() const override { return true; }
    void Integer(std::string_view name, std::int64_t& value, std::int64_t min, std::int64_t max) override;
    void Unsigned64(std::string_view name, std::uint64_t& value) override;
    void Bool(std::string_view name, bool& value) override;
    void Real(std::string_view name, double& value) override;
    void Real32(std::string_view name, float& value) override;
    void Text(std::string_view name, CString& value) override;
    void Guid(std::string_view name, SGuid& value) override;
    bool Blob(std::string_view name, std::string& bytes) override;
    // Marks the failure without a name, so failedField() can be empty although failed() is true.
    void Fail() override { m_failed = true; }

    bool failed() const { return m_failed; }
    // The name of the first field that did not read.
    const std::string& failedField() const { return m_failedField; }

private:
    const std::string* Find(std::string_view name) const;
    void FailAt(std::string_view name);

    const std::map<std::string, std::string, std::less<>>& m_values;
    // Never reset: one reader serves one section.
    bool m_failed = false;
    std::string m_failedField;
};

std::string EscapeText(std::string_view text);
bool UnescapeText(std::string_view text, std::string& out);
std::string EncodeBase64(std::string_view bytes);
bool DecodeBase64(std::string_view text, std::string& out);

} // namespace tyx::reduce::detail
