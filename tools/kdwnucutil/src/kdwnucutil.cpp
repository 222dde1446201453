// The NUC-file tool's program.
#include "kdwnucutil/KdwNucUtil.h"

int main(int argc, char** argv) {
    return kdwnucutil::Main(argc, argv);
}
