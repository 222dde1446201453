// The movie-file tool's program.
#include "zdqfileutil/ZdqFileUtil.h"

int main(int argc, char** argv) {
    return zdqfileutil::Main(argc, argv);
}
