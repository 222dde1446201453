// Reads hyper-calibration cases from standard input and prints what the library's conversion
// gives for each, for hypercal_oracle.py. A case is one line: log intercept, log slope, stream
// P2, DL offset, stream offset, integration-time offset (µs), optics transmission, lowest and
// highest count, integration time (µs), then k and k temperatures (°C), then one count. Two lines
// answer it: the temperature (°C) of every count from the lowest to the highest, and the
// integration time (µs) at which each temperature gives the count ("nan" where there is none).
#include "tyx/reduce/HyperCalConv.h"

#include <cstdio>
#include <iostream>
#include <vector>

int main() {
    double a, b, p2, dlOffset, streamOffset, itOffset, tau, itUs, count;
    unsigned dlMin, dlMax, k;
    std::vector<float> table(65536);
    while (std::cin >> a >> b >> p2 >> dlOffset >> streamOffset >> itOffset >> tau >> dlMin >> dlMax >>
           itUs >> k) {
        std::vector<double> temps(k);
        for (double& t : temps)
            std::cin >> t;
        std::cin >> count;
        tyx::reduce::CHyperCalConv conv;
        if (!conv.SetHyperCal(2, float(a), float(b), float(dlOffset), float(itOffset), float(streamOffset),
                              float(tau), static_cast<std::uint16_t>(dlMin),
                              static_cast<std::uint16_t>(dlMax), 0.0f, 0.0f, float(p2), float(itUs), 75.0) ||
            !conv.DLToTemp(static_cast<std::uint16_t>(dlMin), static_cast<std::uint16_t>(dlMax), table.data(),
                           nullptr, tyx::eTempCelsius))
            return 1;
        for (unsigned dl = dlMin; dl <= dlMax; ++dl)
            std::printf("%s%.9g", dl == dlMin ? "" : " ", table[dl]);
        std::printf("\n");
        for (unsigned i = 0; i < k; ++i) {
            float it = 0;
            if (conv.TempDLToIT(temps[i], tyx::eTempCelsius, count, it))
                std::printf("%s%.9g", i ? " " : "", it);
            else
                std::printf("%snan", i ? " " : "");
        }
        std::printf("\n");
    }
    return 0;
}
