// Reads timing cases from stdin, one a line, and writes what the shared timing arithmetic gives:
//     in:  channels clock lineDead deadRows pre post pipeline intDead frameDead readout width height
//          integration itr hertz milliseconds       (the two doubles in any strtod form)
//     out: hertzClocks millisecondClocks dataResult data minimumResult minimum minimumExResult minimumEx
// for an independent oracle to check.
#include "TimingConstants.h"
#include "kdw/internal/Timing.h"

#include <cstdio>
#include <cstdlib>

int main() {
    char hertzText[64], millisecondsText[64];
    unsigned channels, clock, lineDead, deadRows, pre, post, pipeline, intDead, frameDead, readout, width,
        height, integration, itr;
    while (std::scanf("%u %u %u %u %u %u %u %u %u %u %u %u %u %u %63s %63s", &channels, &clock, &lineDead,
                      &deadRows, &pre, &post, &pipeline, &intDead, &frameDead, &readout, &width, &height,
                      &integration, &itr, hertzText, millisecondsText) == 16) {
        kdw::SFpaConstants c;
        STestConstants{static_cast<std::uint8_t>(channels),
                       clock,
                       lineDead,
                       deadRows,
                       pre,
                       post,
                       pipeline,
                       intDead,
                       frameDead}
            .ApplyTo(c);
        unsigned int hertzClocks = 0, millisecondClocks = 0, data = 0, minimum = 0, minimumEx = 0;
        kdw::timing::HertzToClocks(c, std::strtod(hertzText, nullptr), &hertzClocks);
        kdw::timing::MillisecondsToClocks(c, std::strtod(millisecondsText, nullptr), &millisecondClocks);
        const auto r = static_cast<unsigned char>(readout);
        const auto w = static_cast<unsigned short>(width), h = static_cast<unsigned short>(height);
        const std::uint32_t dataResult = kdw::timing::DataWidth(c, r, w, h, &data);
        const std::uint32_t minimumResult = kdw::timing::MinFrameWidth(c, r, w, h, &minimum);
        const std::uint32_t minimumExResult =
            kdw::timing::MinFrameWidthEx(c, r, w, h, integration, itr != 0, &minimumEx);
        std::printf("%u %u %u %u %u %u %u %u\n", hertzClocks, millisecondClocks, dataResult, data,
                    minimumResult, minimum, minimumExResult, minimumEx);
    }
    return 0;
}
