// The text progress bar: 50 cells of two percent, redrawn on one line with a carriage return.
#include "zdqfileutil/ZdqFileUtil.h"

#include <cstdio>

namespace zdqfileutil {

namespace {

constexpr int kCells = 50;

void Cells(char c, int count) {
    for (int i = 0; i < count; ++i)
        std::putchar(c);
}

} // namespace

void AsciiProgressStart(int& last) {
    last = -1;
    std::putchar('[');
    Cells(' ', kCells);
    std::putchar(']');
}

void AsciiProgressUpdate(int& last, int percent) {
    if (percent - last < 2)
        return;
    const int done = percent < 2 ? 0 : percent / 2;
    std::printf("\r[");
    Cells('#', done);
    Cells(' ', kCells - done);
    std::putchar(']');
    last = percent;
}

void AsciiProgressFinish(int& last) {
    last = -1;
    std::printf("\r[");
    Cells('#', kCells);
    std::printf("]\n");
    std::fflush(stdout);
}

void AsciiProgressAbort(int& last) {
    last = -1;
    std::putchar('\r');
    Cells(' ', kCells + 2);
    std::putchar('\r');
}

} // namespace zdqfileutil
