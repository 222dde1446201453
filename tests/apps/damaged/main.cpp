// A program built with the shared start-up over a damaged main QML file, named by
// TYX_DAMAGED_QML: it must end with -1 before any window shows.
#include "StartUp.h"

int main(int argc, char** argv) {
    tyx::apps::SProgram program{"Damaged", tyx::apps::EApplicationKind::Widgets, TYX_DAMAGED_QML, {}};
    return tyx::apps::RunProgram(argc, argv, program);
}
