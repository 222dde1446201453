#pragma once
// What the reducer tests share: a small frame of counts over a linear calibration (kelvin =
// gain · counts, gain 0.01 for preset 0 and 0.02 for preset 1, preset 3 uncalibrated), and a
// probe filter whose status, reversibility and offset the test sets.
#include "tyx/ir/ImageData.h"
#include "tyx/ir/ImageFilter.h"
#include "tyx/ir/Reducer.h"
#include "tyx/reduce/ConversionModel.h"
#include "tyx/reduce/ObjectParametersReduceObject.h"
#include "tyx/reduce/Roi.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <cstdint>
#include <vector>

namespace tyx::ir::test {

constexpr std::uint16_t kWidth = 4;
constexpr std::uint16_t kHeight = 2;
constexpr std::uint32_t kPixels = kWidth * kHeight;
constexpr double kGain[2] = {0.01, 0.02};
constexpr float kReflected = 300.0f; // K, also the model's radiance of the surroundings

inline TSharedPtr<reduce::IConversionModel> LinearModel() {
    auto* model = new reduce::CLinearConversionModel;
    for (unsigned p = 0; p < 2; ++p) {
        reduce::CLinearConversionModel::SPreset preset;
        preset.valid = true;
        preset.gain = kGain[p];
        preset.offset = 0.0;
        preset.kelvinPerRadiance = 1.0;
        preset.kelvinAtZero = 0.0;
        // Counts 0 … 20000: preset 0 covers 0 … 200 K, preset 1 0 … 400 K.
        preset.range = reduce::SConversionRange{0.0, 20000.0, 0.0, 200.0 * double(p + 1)};
        model->SetPreset(p, preset);
    }
    return TSharedPtr<reduce::IConversionModel>(model);
}

// One pipeline's frame buffers, regions and reducer over the linear model. The scene is
// neutral: emissivity 1, full transmissions, surroundings at kReflected.
struct SReducerFrame {
    SImageData data;
    reduce::CRoiList rois;
    CReducer reducer{&data, &rois};

    explicit SReducerFrame(int mode = SImageData::allocPlain) {
        data.AllocBuffers(kWidth, kHeight, UInt16, mode);
        rois.SetImageSize(kWidth, kHeight);
        auto source = data.reduceObjects.GetSourceInfo(true);
        source->unit = unitCounts;
        source->adBits = 0;
        source->valid = true;
        auto scene = data.reduceObjects.GetObjectParameters(true);
        scene->emissivity = 1.0f;
        scene->estAtmTrans = 1.0f;
        scene->extOpticsTrans = 1.0f;
        scene->reflectedTemp = kReflected;
        scene->valid = true;
        reducer.SetModel(LinearModel());
        reducer.setUnit(unitTemperatureUser);
        reducer.setTemperatureType(eTempKelvin);
    }

    void SetCounts(const std::vector<std::uint16_t>& counts) {
        auto* raw = data.original.as<std::uint16_t>();
        for (std::uint32_t i = 0; i < kPixels; ++i)
            raw[i] = counts[i % counts.size()];
    }
    float Final(std::uint32_t i) const { return data.final.as<float>()[i]; }
    float Converted(std::uint32_t i) const { return data.converted.as<float>()[i]; }

    // A rectangle over the whole frame, with its own emissivity when given (> 0).
    reduce::SRoiPtr AddRegion(double emissivity = 0.0, reduce::ERoiType type = reduce::ROI_RECT) {
        reduce::SRoiPtr roi(new reduce::SRoi);
        roi->type = type;
        roi->points.push_back({0.0, 0.0});
        roi->points.push_back({double(kWidth), double(kHeight)});
        if (emissivity > 0.0) {
            roi->useEmissivity = true;
            roi->emissivity = emissivity;
        }
        rois.add(roi);
        return roi;
    }
};

// A filter that adds offset to every Flt32 pixel (other types pass unchanged) and reports the
// status it is given. It counts its frames and remembers the unit it was last told.
class CProbeFilter : public IImageFilter {
public:
    CProbeFilter(float offset, int status = imageFilterReady, bool reversible = true,
                 bool* destroyed = nullptr)
        : m_offset(offset), m_status(status), m_reversible(reversible), m_destroyed(destroyed) {}
    ~CProbeFilter() override {
        if (m_destroyed)
            *m_destroyed = true;
    }

    CString name() const override { return "Probe"; }
    bool active() const override { return m_active; }
    void setActive(bool active) override { m_active = active; }
    event<void()>& changed() override { return m_changed; }
    void Reset() override {}
    void SetUnit(EUnit unit, ETempType tempType) override {
        unitSeen = unit;
        tempTypeSeen = tempType;
    }
    void setPreset(signed char) override {}
    bool SaveXml(CXMLFile&, CString) override { return true; }
    bool LoadXml(CXMLFile&, CString) override { return true; }
    STypedData Process(STypedData in, std::uint32_t width, std::uint32_t height,
                       TSharedPtr<reduce::CFrameInfoReduceObject>) override {
        ++frames;
        if (in.type != Flt32)
            return in;
        m_output.resize(std::size_t(width) * height);
        for (std::size_t i = 0; i < m_output.size(); ++i)
            m_output[i] = in.as<float>()[i] + m_offset;
        return STypedData(m_output.data(), Flt32);
    }
    float ProcessSingle(float value) override { return value + m_offset; }
    float ReverseSingle(float value) override { return value - m_offset; }
    bool isReversable() override { return m_reversible; }
    int status() override { return m_status; }

    const float* output() const { return m_output.data(); }

    int frames = 0;
    EUnit unitSeen = unitError;
    ETempType tempTypeSeen = eTempCelsius;

private:
    float m_offset;
    int m_status;
    bool m_reversible;
    bool* m_destroyed;
    bool m_active = true;
    std::vector<float> m_output;
    event<void()> m_changed;
};

inline TSharedPtr<IImageFilter> Probe(float offset, int status = imageFilterReady, bool reversible = true,
                                      bool active = true, bool* destroyed = nullptr) {
    auto* filter = new CProbeFilter(offset, status, reversible, destroyed);
    filter->setActive(active);
    return TSharedPtr<IImageFilter>(filter);
}

inline CProbeFilter* AsProbe(const TSharedPtr<IImageFilter>& filter) {
    return static_cast<CProbeFilter*>(filter.get());
}

} // namespace tyx::ir::test
