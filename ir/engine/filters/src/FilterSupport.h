#pragma once
// What the filter classes share: their owned buffers, the frame checks and the XML of the common
// "filter" element and its "settings" child.
#include "tyx/ir/ImageFilter.h"

#include <cstddef>
#include <cstdint>

namespace tyx::ir::detail {

// The two element types that the filters handle.
inline bool IsFilterType(EDataType type) noexcept {
    return type == UInt16 || type == Flt32;
}
inline std::uint32_t ElementSize(EDataType type) noexcept {
    return type == UInt16 ? 2u : 4u;
}

// width × height when it is not 0 and 8 bytes per pixel fit 32 bits; frames that fail this pass a filter
// unchanged.
bool PixelCount(std::uint32_t width, std::uint32_t height, std::uint32_t& count) noexcept;

// A buffer owned by a filter: freed with tyx::Free and marked empty (null, type 12).
void FreeBuffer(STypedData& buffer) noexcept;
// Allocates bytes from tyx::Alloc (zero-filled when zeroed) and gives the buffer type; false with
// the buffer empty when the memory cannot be had.
bool AllocBuffer(STypedData& buffer, EDataType type, std::size_t bytes, bool zeroed = false) noexcept;

// The element "filter" with the attributes "name" and "active".
CXMLFile::CNode* NewFilterNode(const IImageFilter& filter);
// Adds filter (with settings as its child, when given) at the document's insertion point.
bool AddFilterNode(CXMLFile& document, CXMLFile::CNode* filter, CXMLFile::CNode* settings);

// Reads "active" of the current "filter" element (the current flag when absent or unreadable) and
// applies it through setActive.
void LoadActive(CXMLFile& document, IImageFilter& filter);
// The "settings" child of the current element, null when there is none.
const CXMLFile::CNode* FindSettings(const CXMLFile& document);

// A setting read from its attribute; a missing attribute or text that does not parse as the
// setting's type gives the current value.
bool ReadBool(const CXMLFile::CNode& settings, const char* key, bool current);
std::int32_t ReadInt32(const CXMLFile::CNode& settings, const char* key, std::int32_t current);
std::uint32_t ReadUInt32(const CXMLFile::CNode& settings, const char* key, std::uint32_t current);
float ReadFlt32(const CXMLFile::CNode& settings, const char* key, float current);

// Text forms of the settings.
CString BoolText(bool value);
CString Int32Text(std::int32_t value);
CString UInt32Text(std::uint32_t value);
// A float setting is written widened to double.
CString FloatText(float value);

// A float setter's test: a NaN never equals the stored value, so it is always stored.
inline bool FloatDiffers(float a, float b) noexcept {
    return !(a == b);
}

} // namespace tyx::ir::detail
