// Reads lines "kelvin low high" from standard input and prints, per line, the band radiance of
// the integral and of the tabulated form, and the temperature that the table gives back.
#include "tyx/reduce/Planck.h"

#include <cstdio>

int main() {
    double kelvin = 0.0, low = 0.0, high = 0.0;
    while (std::scanf("%lf %lf %lf", &kelvin, &low, &high) == 3) {
        const double direct = tyx::reduce::BandRadiance(kelvin, low, high);
        const auto table = tyx::reduce::CPlanckTable::ForBand(low, high);
        const double tabulated = table->Radiance(kelvin);
        const double back = table->Temperature(tabulated);
        std::printf("%.17g %.17g %.17g\n", direct, tabulated, back);
    }
    return 0;
}
