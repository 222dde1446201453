// A library named like a camera plug-in but without the entry function.
extern "C" int tyxcamTestNoEntry_Marker() {
    return 1;
}
