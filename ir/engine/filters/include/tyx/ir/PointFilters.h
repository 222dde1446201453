#pragma once
// The point filters: each output pixel is a formula of the same input pixel. Output is always
// Flt32, whatever the input type; nothing is kept from one frame to the next but the output
// buffer.
#include "tyx/ir/ImageFilter.h"
#include "tyxir/Export.h"

namespace tyx::ir {

// What the seven classes share; Derived supplies the formulas (MapU16, MapF32, Single, Reverse)
// and its settings (NewSettings, LoadSettings).
template <class Derived> class TPointImageFilter : public IImageFilter {
public:
    TPointImageFilter() = default;
    ~TPointImageFilter() override;
    TPointImageFilter(const TPointImageFilter&) = delete;
    TPointImageFilter& operator=(const TPointImageFilter&) = delete;

    bool active() const override { return m_active; }
    void setActive(bool active) override;
    event<void()>& changed() override { return m_changed; }
    void Reset() override {}
    void SetUnit(EUnit, ETempType) override {}
    void setPreset(signed char) override {}
    bool SaveXml(CXMLFile& document, CString documentPath) override;
    bool LoadXml(CXMLFile& document, CString documentPath) override;
    STypedData Process(STypedData in, std::uint32_t width, std::uint32_t height,
                       TSharedPtr<reduce::CFrameInfoReduceObject> frameInfo) override;
    float ProcessSingle(float value) override { return static_cast<Derived*>(this)->Single(value); }
    float ReverseSingle(float value) override { return static_cast<Derived*>(this)->Reverse(value); }
    int status() override { return imageFilterReady; }

protected:
    void fireChanged() { m_changed(); }
    // No settings: no "settings" child.
    CXMLFile::CNode* NewSettings() const { return nullptr; }
    void LoadSettings(const CXMLFile::CNode&) {}

private:
    bool m_active = true;
    STypedData m_output;
    std::uint32_t m_outputCount = 0;
    event<void()> m_changed;
};

class TYXIR_EXPORT CGainImageFilter : public TPointImageFilter<CGainImageFilter> {
public:
    CString name() const override { return "Gain"; }
    bool isReversable() override { return true; }
    float gain() const { return m_gain; }
    void setGain(float gain);

    float MapU16(std::uint16_t v) const { return static_cast<float>(v) * m_gain; }
    float MapF32(float v) const { return v * m_gain; }
    float Single(float x) const { return x * m_gain; }
    float Reverse(float x) const { return x / m_gain; }
    CXMLFile::CNode* NewSettings() const;
    void LoadSettings(const CXMLFile::CNode& settings);

private:
    float m_gain = 1.0f;
};

class TYXIR_EXPORT COffsetImageFilter : public TPointImageFilter<COffsetImageFilter> {
public:
    CString name() const override { return "Offset"; }
    bool isReversable() override { return true; }
    float offset() const { return m_offset; }
    void setOffset(float offset);

    float MapU16(std::uint16_t v) const { return static_cast<float>(v) + m_offset; }
    float MapF32(float v) const { return v + m_offset; }
    float Single(float x) const { return x + m_offset; }
    float Reverse(float x) const { return x - m_offset; }
    CXMLFile::CNode* NewSettings() const;
    void LoadSettings(const CXMLFile::CNode& settings);

private:
    float m_offset = 0.0f;
};

class TYXIR_EXPORT CAbsoluteValueImageFilter : public TPointImageFilter<CAbsoluteValueImageFilter> {
public:
    CString name() const override { return "Absolute Value"; }
    bool isReversable() override { return false; }

    float MapU16(std::uint16_t v) const { return static_cast<float>(v); }
    float MapF32(float v) const;
    float Single(float x) const { return MapF32(x); }
    float Reverse(float x) const { return x; }
};

class TYXIR_EXPORT CNaturalLogImageFilter : public TPointImageFilter<CNaturalLogImageFilter> {
public:
    CString name() const override { return "Natural Log"; }
    bool isReversable() override { return true; }

    float MapU16(std::uint16_t v) const;
    float MapF32(float v) const;
    float Single(float x) const { return MapF32(x); }
    float Reverse(float x) const;
};

class TYXIR_EXPORT CPowerImageFilter : public TPointImageFilter<CPowerImageFilter> {
public:
    CString name() const override { return "Power"; }
    bool isReversable() override { return true; }
    int exponent() const { return m_exponent; }
    void setExponent(int exponent);

    float MapU16(std::uint16_t v) const;
    float MapF32(float v) const;
    float Single(float x) const { return MapF32(x); }
    float Reverse(float x) const;
    CXMLFile::CNode* NewSettings() const;
    void LoadSettings(const CXMLFile::CNode& settings);

private:
    std::int32_t m_exponent = 2;
};

class TYXIR_EXPORT CSquareRootImageFilter : public TPointImageFilter<CSquareRootImageFilter> {
public:
    CString name() const override { return "Square Root"; }
    bool isReversable() override { return true; }

    float MapU16(std::uint16_t v) const;
    float MapF32(float v) const;
    float Single(float x) const { return MapF32(x); }
    float Reverse(float x) const { return x * x; }
};

class TYXIR_EXPORT CExponentialImageFilter : public TPointImageFilter<CExponentialImageFilter> {
public:
    CString name() const override { return "Exponential"; }
    bool isReversable() override { return true; }

    float MapU16(std::uint16_t v) const;
    float MapF32(float v) const;
    float Single(float x) const { return MapF32(x); }
    float Reverse(float x) const;
};

} // namespace tyx::ir
