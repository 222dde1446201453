// Runs the two-point NUC and the bad-pixel detection on acquisitions read from a file and writes
// the tables and counters, for the script that compares them with its own computation.
//
// Input (little-endian): u16 width, u16 height, u8 has T, u8 detectGain, u8 detectAD,
// u8 detectTwinkling, f64 gainMin, f64 gainMax, u16 adMin, u16 adMax, u16 twinklingDelta; per
// acquisition A, B (and T): f64 average[n], u16 span[n]; u8 existing[n]; u32 factory count and
// u16 x, u16 y pairs.
// Output: f32 gain[n], i16 offset[n], u8 map[n], the eleven u32 counters of the two-point NUC,
// then u8 map[n] and the eleven counters of the detection alone (A, B, T as given).
#include "NucAcquisitions.h"

#include "tyx/ir/Nuc.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

namespace {

class CReader {
public:
    explicit CReader(std::vector<char> bytes) : m_bytes(std::move(bytes)) {}
    template <class T> bool Get(T& value) {
        if (m_bytes.size() - m_at < sizeof(T))
            return false;
        std::memcpy(&value, m_bytes.data() + m_at, sizeof(T));
        m_at += sizeof(T);
        return true;
    }
    template <class T> bool Get(std::vector<T>& values, std::size_t n) {
        values.resize(n);
        for (T& v : values)
            if (!Get(v))
                return false;
        return true;
    }

private:
    std::vector<char> m_bytes;
    std::size_t m_at = 0;
};

template <class T> void Put(std::ofstream& out, const T* values, std::size_t n) {
    out.write(reinterpret_cast<const char*>(values), static_cast<std::streamsize>(n * sizeof(T)));
}

void PutResults(std::ofstream& out, const tyx::ir::SBadPixelResults& r) {
    const std::uint32_t counters[] = {r.numBadPixels,
                                      r.numPixelsAboveGainMax,
                                      r.numPixelsBelowGainMin,
                                      r.numPixelsAboveADMaxSrc1,
                                      r.numPixelsBelowADMinSrc1,
                                      r.numPixelsAboveADMaxSrc2,
                                      r.numPixelsBelowADMinSrc2,
                                      r.numTwinklingPixels,
                                      r.numFactoryBadPixels,
                                      r.numExistingBadPixels,
                                      r.numNewBadPixels};
    Put(out, counters, 11);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: nuc_oracle_driver INPUT OUTPUT\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    CReader r(std::vector<char>(std::istreambuf_iterator<char>(in), {}));
    std::uint16_t w = 0, h = 0;
    std::uint8_t hasT = 0, gainOn = 0, adOn = 0, twinkleOn = 0;
    tyx::ir::SBadPixelSettings s;
    bool ok = r.Get(w) && r.Get(h) && r.Get(hasT) && r.Get(gainOn) && r.Get(adOn) && r.Get(twinkleOn) &&
              r.Get(s.gainMin) && r.Get(s.gainMax) && r.Get(s.adMin) && r.Get(s.adMax) &&
              r.Get(s.twinklingPixelDelta);
    s.detectGainBadPixels = gainOn != 0;
    s.detectADBadPixels = adOn != 0;
    s.detectTwinklingPixels = twinkleOn != 0;
    const std::size_t n = std::size_t{w} * h;
    tyx::ir::test::AcquisitionPtr acquisitions[3];
    for (int k = 0; ok && k < (hasT ? 3 : 2); ++k) {
        std::vector<double> average;
        std::vector<std::uint16_t> span;
        ok = r.Get(average, n) && r.Get(span, n);
        acquisitions[k] = tyx::ir::test::MakeAcquisition(w, h, average, span);
    }
    std::vector<std::uint8_t> existing;
    std::uint32_t count = 0;
    ok = ok && r.Get(existing, n) && r.Get(count) && count < 1000000;
    tyx::ir::BadPixelList factory;
    for (std::uint32_t i = 0; ok && i < count; ++i) {
        tyx::cam::IController::SBadPixel p{};
        ok = r.Get(p.x) && r.Get(p.y);
        factory.push_back(p);
    }
    if (!ok || n == 0) {
        std::cerr << "nuc_oracle_driver: bad input\n";
        return 1;
    }

    std::vector<float> gain(n);
    std::vector<std::int16_t> offset(n);
    std::vector<std::uint8_t> map(n);
    std::vector<std::uint32_t> subs(n);
    tyx::ir::SBadPixelResults results;
    tyx::ir::TwoPointNUC(*acquisitions[0], *acquisitions[1], acquisitions[2].get(), gain.data(),
                         offset.data(), map.data(), subs.data(), s, results, existing.data(), factory);
    std::ofstream out(argv[2], std::ios::binary);
    Put(out, gain.data(), n);
    Put(out, offset.data(), n);
    Put(out, map.data(), n);
    PutResults(out, results);
    tyx::ir::SBadPixelResults alone;
    tyx::ir::BadPixelDetection(acquisitions[0].get(), acquisitions[1].get(), acquisitions[2].get(),
                               map.data(), subs.data(), w, h, s, alone, existing.data(), factory);
    Put(out, map.data(), n);
    PutResults(out, alone);
    return out ? 0 : 1;
}
