#include "FilterSupport.h"

#include "tyx/Memory.h"
#include "tyx/Numbers.h"

#include <cstring>
#include <limits>

namespace tyx::ir::detail {

bool PixelCount(std::uint32_t width, std::uint32_t height, std::uint32_t& count) noexcept {
    const std::uint64_t n = static_cast<std::uint64_t>(width) * height;
    // Bounded so that a frame's bytes, and a per-pixel sum of 8 bytes, fit 32 bits.
    if (n == 0 || n > std::numeric_limits<std::uint32_t>::max() / 8)
        return false;
    count = static_cast<std::uint32_t>(n);
    return true;
}

void FreeBuffer(STypedData& buffer) noexcept {
    Free(buffer.data);
    buffer = STypedData();
}

bool AllocBuffer(STypedData& buffer, EDataType type, std::size_t bytes, bool zeroed) noexcept {
    FreeBuffer(buffer);
    void* block = Alloc(bytes == 0 ? 1 : bytes);
    if (!block)
        return false;
    if (zeroed)
        std::memset(block, 0, bytes);
    buffer = STypedData(block, type);
    return true;
}

CXMLFile::CNode* NewFilterNode(const IImageFilter& filter) {
    auto* node = new CXMLFile::CNode(CString("filter"));
    node->SetAttribute("name", filter.name());
    node->SetAttribute("active", CBool::ToString(filter.active()));
    return node;
}

bool AddFilterNode(CXMLFile& document, CXMLFile::CNode* filter, CXMLFile::CNode* settings) {
    if (settings)
        filter->InsertChild(settings, true);
    return document.Insert(filter, true);
}

void LoadActive(CXMLFile& document, IImageFilter& filter) {
    const CString text = document.GetAttribute("active", CBool::ToString(filter.active()).c_str());
    bool value = filter.active();
    if (CBool::Parse(text, value))
        filter.setActive(value);
}

const CXMLFile::CNode* FindSettings(const CXMLFile& document) {
    const CXMLFile::CNode* current = document.GetCurr();
    return current ? current->FindChild("settings") : nullptr;
}

bool ReadBool(const CXMLFile::CNode& settings, const char* key, bool current) {
    bool value = current;
    if (!settings.HasAttribute(key) || !CBool::Parse(settings.GetAttribute(key), value))
        return current;
    return value;
}

std::int32_t ReadInt32(const CXMLFile::CNode& settings, const char* key, std::int32_t current) {
    std::int32_t value = current;
    if (!settings.HasAttribute(key) || !CInt32::Parse(settings.GetAttribute(key), value))
        return current;
    return value;
}

std::uint32_t ReadUInt32(const CXMLFile::CNode& settings, const char* key, std::uint32_t current) {
    std::uint32_t value = current;
    if (!settings.HasAttribute(key) || !CUInt32::Parse(settings.GetAttribute(key), value))
        return current;
    return value;
}

float ReadFlt32(const CXMLFile::CNode& settings, const char* key, float current) {
    float value = current;
    if (!settings.HasAttribute(key) || !CFlt32::Parse(settings.GetAttribute(key), value))
        return current;
    return value;
}

CString BoolText(bool value) {
    return CBool::ToString(value);
}
CString Int32Text(std::int32_t value) {
    return CInt32::ToString(value);
}
CString UInt32Text(std::uint32_t value) {
    return CUInt32::ToString(value);
}
CString FloatText(float value) {
    return CFlt64::ToString(static_cast<double>(value));
}

} // namespace tyx::ir::detail
