#include "tyx/ir/ImageData.h"

namespace tyx {
namespace {

// Keeps the buffer when it already holds count samples of the type; otherwise a new zeroed one.
bool EnsureBuffer(TSharedPtr<ITypedBuffer>& buffer, EDataType type, std::uint32_t count) {
    if (buffer && buffer->dataType() == type && buffer->size() == count)
        return true;
    TSharedPtr<ITypedBuffer> fresh = AllocTypedBuffer(type, count == 0 ? 1 : count);
    if (!fresh)
        return false;
    buffer = fresh;
    return true;
}

} // namespace

bool SImageData::AllocBuffers(std::uint16_t w, std::uint16_t h, EDataType type, int mode) {
    if (!IsValidDataType(type) || (mode != allocPlain && mode != allocPresetMap && mode != allocSuperframe))
        return false;
    const std::uint32_t n = std::uint32_t(w) * std::uint32_t(h);
    // Build into copies first so that a failed allocation leaves the buffers as they were.
    TSharedPtr<ITypedBuffer> original = m_original, nuc = m_nuc, convert = m_convert;
    TSharedPtr<ITypedBuffer> subs[kSubframes];
    if (!EnsureBuffer(original, type, n) || !EnsureBuffer(nuc, type, n) || !EnsureBuffer(convert, Flt32, n))
        return false;
    if (mode == allocSuperframe) {
        for (int i = 0; i < kSubframes; ++i) {
            subs[i] = m_subframes[i];
            if (!EnsureBuffer(subs[i], type, n))
                return false;
        }
    }
    m_original = original;
    m_nuc = nuc;
    m_convert = convert;
    for (int i = 0; i < kSubframes; ++i) {
        m_subframes[i] = subs[i];
        subframes[i] = subs[i] ? subs[i]->typedData() : STypedData();
        subframeValid[i] = false;
    }
    status.resize(n);
    if (mode == allocPlain)
        presetMap.clear();
    else
        presetMap.resize(n);

    width = w;
    height = h;
    numPixels = n;
    dataType = type;
    this->original = m_original->typedData();
    nucBuffer = m_nuc->typedData();
    convertBuffer = m_convert->typedData();
    corrected = this->original;
    converted = corrected;
    filtered = converted;
    final = filtered;
    handOffs = {};
    return true;
}

void SImageData::FreeBuffers() {
    m_original = {};
    m_nuc = {};
    m_convert = {};
    for (int i = 0; i < kSubframes; ++i) {
        m_subframes[i] = {};
        subframes[i] = {};
        subframeValid[i] = false;
    }
    original = corrected = nucBuffer = converted = convertBuffer = filtered = final = STypedData();
    presetMap.clear();
    status.clear();
    width = height = 0;
    numPixels = 0;
    dataType = DataTypeError;
    handOffs = {};
}

} // namespace tyx
