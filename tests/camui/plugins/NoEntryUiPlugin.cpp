// A UI test plug-in without the entry tyxInitPlugin: the loader reports it and leaves it loaded.
extern "C" int tyxTestNoEntryUiPlugin() {
    return 1;
}
