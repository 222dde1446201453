// The options of a NUC load: the initial values, change-only signals, and the backup that a
// cancelled dialog restores.
#include "LoadNucOptionsModel.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The thirteen fields in their order with their initial values, as the views see them.
const std::vector<std::pair<const char*, bool>> kInitial = {
    {"loadSettings", false},     {"useIntTime", true},           {"useWindowSize", true},
    {"useInvertRevert", true},   {"useFrameRate", false},        {"useFilter", false},
    {"useFrameSyncMode", false}, {"useDigitalGainOffset", true}, {"useAnalogOffset", false},
    {"useDetectorBias", false},  {"useFPAGainLevel", false},     {"useSkimming", false},
    {"useColor", true},
};

// One spy per field's change signal, by field name.
std::map<std::string, std::unique_ptr<QSignalSpy>> SpyAll(LoadNucOptionsModel& model) {
    // The key is a std::string, so a lookup compares the text of a name and not its pointer. The
    // spies sit behind unique_ptr because a QSignalSpy cannot be copied.
    std::map<std::string, std::unique_ptr<QSignalSpy>> spies;
    const QMetaObject* meta = model.metaObject();
    for (const auto& [name, initial] : kInitial) {
        // The signal is found through the property, so this works only for names that exist; an
        // unknown one gives index -1 and an invalid property.
        const QMetaProperty property = meta->property(meta->indexOfProperty(name));
        spies[name] = std::make_unique<QSignalSpy>(&model, property.notifySignal());
    }
    return spies;
}

} // namespace

// The tests go through the property system by name, so the table of initial values drives them and
// a new field needs only a new row there.
class TestKdwLoadNucOptions : public QObject {
    Q_OBJECT

private slots:
    void freshModelHoldsTheInitialValuesAndAppliesNothing() {
        LoadNucOptionsModel model(nullptr);
        for (const auto& [name, initial] : kInitial)
            QCOMPARE(model.property(name).toBool(), initial);
        // Five recorded settings are chosen, but the master switch is off: a load applies none.
        const LoadNucOptions options = model.options();
        QVERIFY(!options.loadSettings);
        QVERIFY(options.useIntTime && options.useWindowSize && options.useInvertRevert &&
                options.useDigitalGainOffset && options.useColor);
    }

    void writesSignalOnlyChanges() {
        LoadNucOptionsModel model(nullptr);
        auto spies = SpyAll(model);
        for (const auto& [name, initial] : kInitial) {
            // setProperty() returns true when the property exists and was written, even with the
            // value it already had; only the spy shows that this was no change.
            QVERIFY(model.setProperty(name, initial));
            QCOMPARE(spies[name]->count(), 0);
            QVERIFY(model.setProperty(name, !initial));
            QCOMPARE(spies[name]->count(), 1);
            QCOMPARE(model.property(name).toBool(), !initial);
        }
    }

    // The backup holds the initial values from the start, so restore() needs no earlier save().
    void restoreWithoutSaveGivesTheInitialValues() {
        LoadNucOptionsModel model(nullptr);
        for (const auto& [name, initial] : kInitial)
            model.setProperty(name, !initial);
        model.restore();
        for (const auto& [name, initial] : kInitial)
            QCOMPARE(model.property(name).toBool(), initial);
    }

    // Saved are loadSettings and useFilter as true, the rest as initial. Three fields are then
    // edited, and restore() must signal just those; loadSettings differs from its initial value
    // but not from the backup, so it stays silent.
    void restoreAfterSaveSignalsEachChangedFieldOnce() {
        LoadNucOptionsModel model(nullptr);
        model.setLoadSettings(true);
        model.setUseFilter(true);
        model.save();
        model.setUseFilter(false);
        model.setUseColor(false);
        model.setUseSkimming(true);
        // Attached after the edits, so the counts cover restore() alone.
        auto spies = SpyAll(model);
        model.restore();
        for (const auto& [name, initial] : kInitial) {
            // The names are C strings; without std::string the comparison would be between
            // pointers.
            const bool changed = name == std::string("useFilter") || name == std::string("useColor") ||
                                 name == std::string("useSkimming");
            QCOMPARE(spies[name]->count(), changed ? 1 : 0);
        }
        QVERIFY(model.loadSettings() && model.useFilter() && model.useColor() && !model.useSkimming());
    }
};

QTEST_GUILESS_MAIN(TestKdwLoadNucOptions)
#include "test_camuikdw_load_nuc_options.moc"
