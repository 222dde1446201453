// The arithmetic of the emulated Kdw camera's frames: see EmulatorFrames.h. The order of every
// float and double operation is the one the frames are checked against; do not regroup it.
#include "EmulatorFrames.h"

#include "tyx/Numbers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace tyx::cam {

namespace {

void Put16(std::uint8_t* header, std::size_t offset, std::uint16_t value) {
    header[offset] = static_cast<std::uint8_t>(value & 0xFF);
    header[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::uint8_t* header, std::size_t offset, std::uint32_t value) {
    Put16(header, offset, static_cast<std::uint16_t>(value & 0xFFFF));
    Put16(header, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

// value truncated and clamped to 0-limit; NaN reads as 0.
template <class T> T Clamped(double value, double limit) {
    if (!(value > 0))
        return 0;
    if (value >= limit)
        return static_cast<T>(limit);
    return static_cast<T>(value);
}

// a0 + a1·x + … + a[order]·x^order in float, terms added in rising order.
float Polynomial(const float* a, std::int32_t order, float x) {
    float sum = 0;
    float power = 1;
    for (std::int32_t i = 0; i <= order; ++i) {
        sum += a[i] * power;
        power *= x;
    }
    return sum;
}

std::uint16_t Shifted(std::uint16_t count, int delta) {
    return static_cast<std::uint16_t>(std::clamp(static_cast<int>(count) + delta, 0, int{kEmuFullScale}));
}

// A rectangle of image columns [x0, x1) and lines [y0, y1) of one value.
struct SRect {
    int x0, x1, y0, y1;
    std::uint16_t value;
};

// Draws the rectangles in order, later ones over earlier ones, line by line so that each line is
// finished while it is in the cache: one pass over the image. A rectangle that is empty in either
// direction draws nothing; parts outside the image are cut off.
void FillRects(std::uint16_t* image, std::uint16_t width, int lines, SRect* rects, int count) {
    for (int i = 0; i < count; ++i) {
        SRect& r = rects[i];
        r.x0 = std::max(r.x0, 0);
        r.y0 = std::max(r.y0, 0);
        r.x1 = std::min(r.x1, static_cast<int>(width));
        r.y1 = std::min(r.y1, lines);
    }
    for (int y = 0; y < lines; ++y) {
        std::uint16_t* line = image + static_cast<std::size_t>(y) * width;
        for (int i = 0; i < count; ++i) {
            const SRect& r = rects[i];
            if (y >= r.y0 && y < r.y1 && r.x1 > r.x0)
                std::fill(line + r.x0, line + r.x1, r.value);
        }
    }
}

} // namespace

void rbfInit(double low, double high, double& r, double& b, double& f) {
    const double c = low + (high - low) / 2;
    r = (high - low) * 11910.66 / (c * c * c * c * c);
    b = 14388.3 / c;
    f = 1;
}

double invrbfValue(double temperature, double r, double b, double f) {
    return r / (std::exp(b / (temperature + 273.15)) - f);
}

std::uint16_t fakeCounts(double radiance, double milliseconds) {
    return Clamped<std::uint16_t>(radiance * milliseconds * kEmuCountsPerRadianceMs, kEmuFullScale);
}

std::uint8_t NextPreset(std::uint8_t preset, const bool* enabled) {
    for (int step : {1, 2, -1})
        if (enabled[(preset + step) & 3])
            return static_cast<std::uint8_t>((preset + step) & 3);
    return static_cast<std::uint8_t>(preset & 3);
}

std::uint8_t NextPreset(std::uint8_t preset, const std::uint32_t* counts) {
    const bool enabled[4] = {counts[0] != 0, counts[1] != 0, counts[2] != 0, counts[3] != 0};
    return NextPreset(preset, enabled);
}

std::uint8_t CPresetCycle::Next(std::uint8_t sequencingMode, std::uint8_t activePreset,
                                const std::uint32_t* dwellCounts, const bool* subframes) {
    const std::uint8_t p = static_cast<std::uint8_t>(m_current & 3);
    if (sequencingMode == 1) {
        if (++m_dwell >= dwellCounts[p]) {
            m_dwell = 0;
            m_current = NextPreset(p, dwellCounts);
        }
        return p;
    }
    if (sequencingMode == 2) {
        m_current = NextPreset(p, subframes);
        return p;
    }
    return static_cast<std::uint8_t>(activePreset & 3);
}

std::shared_ptr<ChamberProfile> ChamberProfile::Parse(const char* text, TimePoint now) {
    if (!text || !*text)
        return nullptr;
    auto profile = std::make_shared<ChamberProfile>();
    const std::string all(text);
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find(';', start);
        if (end == std::string::npos)
            end = all.size();
        const std::string item = all.substr(start, end - start);
        start = end + 1;
        if (item.empty())
            continue;
        const std::size_t comma = item.find(',');
        SStep step;
        step.temperature = tyx::stof(item.substr(0, comma).c_str());
        if (comma != std::string::npos) {
            std::string minutes = item.substr(comma + 1);
            minutes = minutes.substr(0, minutes.find(','));
            step.minutes = tyx::stoi(minutes.c_str());
        }
        profile->steps.push_back(step);
    }
    if (profile->steps.empty())
        return nullptr;
    profile->index = 0;
    profile->temperature = profile->steps[0].temperature;
    profile->lastUpdate = now;
    profile->nextStep = now + std::chrono::minutes(profile->steps[0].minutes);
    return profile;
}

void ChamberProfile::Update(TimePoint now) {
    if (steps.empty())
        return;
    const float rate = 1.0f - std::min(0.9f, std::max(0.0f, std::fabs(temperature - 22.0f) / 25.0f));
    const float target = steps[index].temperature;
    const double seconds = std::chrono::duration<double>(now - lastUpdate).count();
    const double step =
        std::min(1.0f, std::max(0.0f, std::fabs(temperature - target) / 25.0f)) * rate * seconds * 0.1;
    if (temperature < target)
        temperature = static_cast<float>(std::min<double>(target, temperature + step));
    else if (temperature > target)
        temperature = static_cast<float>(std::max<double>(target, temperature - step));
    lastUpdate = now;
    if (index + 1 < steps.size() && now >= nextStep) {
        ++index;
        nextStep = now + std::chrono::minutes(steps[index].minutes);
    }
}

bool ComputeTDrift(const SDriftModel& m, float t1, float t2, float& gain, float& offset) {
    float g = 0;
    if (m.gorder >= 0 && m.gorder <= 6) {
        g = Polynomial(m.G, m.gorder, t1);
    } else if (m.gorder == 7) {
        const float kelvin = static_cast<float>(static_cast<double>(t1) + 273.15);
        g = 1.0f / (m.G[0] + m.G[1] * (1.0f - std::exp((kelvin - m.G[3]) * m.G[2])));
    } else {
        return false;
    }
    float s = 0;
    if (m.model == 0) {
        s = t1 * m.TS[0] + t2 * m.TS[1];
    } else if (m.model == 1) {
        const double r = m.r, b = m.b, f = m.f;
        s = static_cast<float>(m.TS[0] * r / (std::exp(b / (t1 + 273.15)) - f) +
                               m.TS[1] * r / (std::exp(b / (t2 + 273.15)) - f));
    } else {
        return false;
    }
    if (m.order < 0 || m.order > 6)
        return false;
    gain = g;
    offset = Polynomial(m.C, m.order, s);
    return true;
}

void InitEmuHeader(std::uint8_t (&header)[kEmuHeaderBytes]) {
    std::memset(header, 0, sizeof header);
    header[0] = 15;
    header[1] = 0; // the 6.25 MHz clock
    Put16(header, 12, 30634);
    Put16(header, 14, 30534);
    Put16(header, 16, 30834);
    Put16(header, 18, 7640);
    Put16(header, 30, 63);
    Put16(header, 44, 15000);
    header[59] = 9;
    header[60] = 3;
    header[61] = 1;
    Put16(header, 62, 2300);
    Put16(header, 64, 30734);
    Put16(header, 66, 30754);
    Put16(header, 68, 30784);
    Put16(header, 70, 31314);
    header[90] = 14;
    header[92] = 1;
}

void FillEmuHeader(std::uint8_t (&header)[kEmuHeaderBytes], const SEmuHeaderFields& f) {
    const auto day = static_cast<std::uint32_t>(f.time.GetDayOfYear());
    const auto hour = static_cast<std::uint32_t>(f.time.GetHour());
    const auto minute = static_cast<std::uint32_t>(f.time.GetMinute());
    const auto second = static_cast<std::uint32_t>(f.time.GetSecond());
    const auto micro = static_cast<std::uint32_t>(f.time.GetMillisecond()) * 1000u +
                       static_cast<std::uint32_t>(f.time.GetMicrosecond());
    Put16(header, 2, static_cast<std::uint16_t>(day * 4 + ((hour >> 4) & 3)));
    Put16(header, 4, static_cast<std::uint16_t>((hour << 12) | ((minute & 63) << 6) | (second & 63)));
    Put16(header, 6, static_cast<std::uint16_t>(micro >> 16));
    Put16(header, 8, static_cast<std::uint16_t>(micro & 0xFFFF));
    std::uint16_t status = static_cast<std::uint16_t>(f.preset & 3);
    if (f.recordStart)
        status |= 1u << 14;
    if (f.ssdTransfer)
        status |= (1u << 6) | (1u << 9);
    Put16(header, 10, status);
    for (int i = 0; i < 3; ++i)
        Put16(header, 12 + 2 * i, f.temperatures[i]);
    Put32(header, 20, f.frameCounter);
    Put32(header, 24, f.integrationWidth);
    Put16(header, 32, f.ssdTransfer ? f.ssdCounter : 0);
    Put32(header, 50, f.frameWidth);
    Put16(header, 54, Clamped<std::uint16_t>(static_cast<double>(f.digitalGain) * 16383, 65535));
    Put16(header, 56, Clamped<std::uint16_t>(static_cast<double>(f.digitalOffset) * 2, 65535));
}

SSceneCounts SceneCounts(double ms, float blackbody1, float blackbody2, const float* chamberTemperature) {
    SSceneCounts c;
    c.bg = fakeCounts(kEmuRadiance22, ms);
    c.mid = fakeCounts(kEmuRadiance24, ms);
    c.bb1 = fakeCounts(invrbfValue(blackbody1, kEmuBandR, kEmuBandB, 1), ms);
    c.bb2 = fakeCounts(invrbfValue(blackbody2, kEmuBandR, kEmuBandB, 1), ms);
    if (chamberTemperature) {
        const int chamber = fakeCounts(invrbfValue(*chamberTemperature, kEmuBandR, kEmuBandB, 1), ms);
        const int delta = (chamber - static_cast<int>(c.bg)) / 10; // truncates toward zero
        c.bg = Shifted(c.bg, delta);
        c.mid = Shifted(c.mid, delta);
        c.bb1 = Shifted(c.bb1, delta);
        c.bb2 = Shifted(c.bb2, delta);
    }
    return c;
}

void ChamberHeaderTemperatures(float temperature, std::uint16_t (&out)[3]) {
    const float d = temperature - 22.0f;
    const double offsets[3] = {33.2, 32.2, 35.2};
    for (int i = 0; i < 3; ++i)
        out[i] = Clamped<std::uint16_t>(((d + offsets[i]) + 273.15) * 100, 65535);
}

std::uint16_t EmuOutput(std::uint16_t counts, float gain, float offset) {
    return Clamped<std::uint16_t>(counts * gain + offset, kEmuFullScale);
}

void DrawScene(std::uint16_t* frame, std::uint16_t width, std::uint16_t height, std::int32_t pattern,
               const SSceneCounts& c, float gain, float offset) {
    if (pattern < 1 || pattern > 3 || width == 0 || height < 2)
        return;
    std::uint16_t* image = frame + width;
    const int lines = height - 1;
    const int W = width;
    const int H = height;
    SRect rects[5];
    int count = 0;
    rects[count++] = {0, W, 0, lines, EmuOutput(pattern == 3 ? c.bb1 : c.bg, gain, offset)};
    if (pattern == 1) {
        const unsigned w = width, h = height;
        const std::uint16_t mid = EmuOutput(c.mid, gain, offset);
        rects[count++] = {static_cast<int>(w / 4), static_cast<int>((3 * w) >> 2), static_cast<int>(h / 4),
                          (H - 1) * 3 / 4, mid};
        rects[count++] = {static_cast<int>((3 * w) >> 3), static_cast<int>((5 * w) >> 3),
                          static_cast<int>((3 * h) >> 3), (H - 1) * 5 / 8, EmuOutput(c.bb1, gain, offset)};
    } else if (pattern == 2) {
        const int w10 = W / 10, h10 = H / 10;
        const std::uint16_t mid = EmuOutput(c.mid, gain, offset);
        rects[count++] = {w10, 4 * w10, h10, 4 * h10, mid};
        rects[count++] = {2 * w10, 3 * w10, 2 * h10, 3 * h10, EmuOutput(c.bb1, gain, offset)};
        rects[count++] = {6 * w10, 9 * w10, 6 * h10, 9 * h10, mid};
        rects[count++] = {7 * w10, 8 * w10, 7 * h10, 8 * h10, EmuOutput(c.bb2, gain, offset)};
    }
    FillRects(image, width, lines, rects, count);
}

std::uint32_t FrameWaitMs(std::uint32_t frameWidth, std::uint32_t startTick, std::uint32_t nowTick) {
    const std::uint32_t period = frameWidth / kEmuTicksPerMs;
    const std::uint32_t elapsed = nowTick - startTick; // modulo 2^32: a wrapped tick still subtracts
    return elapsed >= period ? 0 : period - elapsed;
}

} // namespace tyx::cam
