// The object-parameters and field-of-view models of a document: the override, the user's writes,
// the automatic atmospheric transmission and the worker's pushes.
#include "DocumentStateFixture.h"

#include "tyxir/document/FovModel.h"
#include "tyxir/document/ObjectParametersModel.h"

#include <QSignalSpy>

namespace {

using M = ObjectParametersModel;
using Record = tyx::reduce::CObjectParametersReduceObject;

// Drives the model from both sides: setters are called as the user's writes, and records arrive as
// the worker's signals, emitted by Update and Init. Results are read from the getters and change
// signals, and from trace, which yields the kinds of the commands posted to the worker. With the
// override off, pushes set the values and the setters tested leave them alone; with it on, a write
// is stored and posted, and a push no longer replaces the emissivity the user wrote. The
// field-of-view model is tested at the end by pushes alone.
class ObjectParametersTest : public DocumentStateTest {
protected:
    M* model() { return doc->objectParameters(); }
    // Plays a push of the source's record. The lambda holds its own copies of the worker pointer
    // and the record, so a test may go on changing its record for the next push.
    void Update(const Record& record) {
        Report([w = worker, record] { emit w->updateImageObjectParameters(record); });
    }
    // Plays the initialisation, which carries the override state along with the record and
    // announces changed bits in a different order from Update.
    void Init(bool override, const Record& record) {
        Report([w = worker, override, record] { emit w->initImageObjectParameters(override, record); });
    }
    // Switching the override on posts a command itself. Take empties the trace, so that a test
    // sees only the posts of its own writes.
    void Override() {
        model()->setOverride(true);
        trace->Take();
    }
};

TEST_F(ObjectParametersTest, WritesNeedTheOverride) {
    // A copy, so a setter that wrongly got through could not change the values compared with
    // below.
    const Record before = model()->parameters();
    model()->setEmissivity(0.5f);
    model()->setDistance(7.0f);
    model()->setRelativeHumidity(0.1f);
    model()->setAtmosphericTransmission(0.3f);
    EXPECT_EQ(model()->emissivity(), before.emissivity);
    EXPECT_EQ(model()->distance(), before.distance);
    // Also covers the humidity and transmission setters, whose values are not compared: a write
    // that passed would have posted a command.
    EXPECT_EQ(trace->Count(), 0u);

    // Switching the override on sends the values on show; off asks for the source's.
    model()->setOverride(true);
    // Take must find exactly one command here and one more after switching off, so each switch
    // posts once.
    EXPECT_EQ(trace->Take(), std::vector<int>{DocumentModelWorker::eOrdered});
    model()->setOverride(false);
    EXPECT_EQ(trace->Take(), std::vector<int>{DocumentModelWorker::eOrdered});
}

// Each row writes one value and checks what is stored, how many change signals follow and that one
// command is posted. The rows share a document and depend on their order: the second emissivity
// row repeats 0.8, so it emits nothing but still posts. Humidity is clamped to 0 to 1: 1.5 is
// stored as 1, then -0.2 as 0, which is a change again and emits once.
TEST_F(ObjectParametersTest, OverridePostsEveryWrite) {
    Override();
    const struct {
        const char* what;
        void (M::*set)(float);
        float (M::*get)() const;
        float value, stored;
        int emits;
    } cases[] = {
        {"emissivity", &M::setEmissivity, &M::emissivity, 0.8f, 0.8f, 1},
        {"the same emissivity", &M::setEmissivity, &M::emissivity, 0.8f, 0.8f, 0},
        {"distance", &M::setDistance, &M::distance, 12.0f, 12.0f, 1},
        {"reflected", &M::setReflectedTemp, &M::reflectedTemp, 300.0f, 300.0f, 1},
        {"atmosphere", &M::setAtmosphereTemp, &M::atmosphereTemp, 280.0f, 280.0f, 1},
        {"optics", &M::setExternalOpticsTemp, &M::externalOpticsTemp, 310.0f, 310.0f, 1},
        {"optics transmission", &M::setExternalOpticsTransmission, &M::externalOpticsTransmission, 0.9f, 0.9f,
         1},
        {"humidity above 1", &M::setRelativeHumidity, &M::relativeHumidity, 1.5f, 1.0f, 1},
        {"humidity below 0", &M::setRelativeHumidity, &M::relativeHumidity, -0.2f, 0.0f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        size_t emitted = 0;
        // All seven signals feed one counter, so a setter that also announced another parameter
        // would give 2 instead of 1.
        for (auto signal : {&M::emissivityChanged, &M::distanceChanged, &M::reflectedTempChanged,
                            &M::atmosphereTempChanged, &M::externalOpticsTempChanged,
                            &M::externalOpticsTransmissionChanged, &M::relativeHumidityChanged})
            QObject::connect(model(), signal, doc, [&emitted] { ++emitted; });
        (model()->*c.set)(c.value);
        EXPECT_EQ((model()->*c.get)(), c.stored);
        EXPECT_EQ(emitted, size_t(c.emits));
        EXPECT_EQ(trace->Take(), std::vector<int>{DocumentModelWorker::eOrdered});
        // The lambdas refer to this round's counter. Left connected, they would write to a dead
        // variable in the next round.
        QObject::disconnect(model(), nullptr, doc, nullptr);
    }
}

// Writing a transmission of 0 asks for the automatic calculation. Where it is offered, the value
// becomes 0 and the earlier one is kept: 0.7 comes back when the calculation is switched off, or 1
// if nothing positive was there. Where it is not offered, the 0 is stored as 0.01, the calculation
// stays off, and switching it off changes nothing.
TEST_F(ObjectParametersTest, AutomaticTransmission) {
    const struct {
        const char* what;
        bool calculable;
        float saved;      // a positive transmission before the request, 0 for none
        float requested;  // after the request
        bool autoEnabled; // after the request
        float restored;   // after switching the calculation off again
    } cases[] = {
        {"calculable, value before", true, 0.7f, 0.0f, true, 0.7f},
        {"calculable, nothing saved", true, 0.0f, 0.0f, true, 1.0f},
        {"not calculable", false, 0.7f, 0.01f, false, 0.01f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh document per case.
        TearDown();
        // The transmission kept from the previous case would otherwise leak into this one. The
        // extra TearDown and SetUp stay paired with those gtest runs around the test, and model()
        // reads doc at each call, so it finds the new document.
        SetUp();
        Record source;
        source.estAtmTrans = c.saved;
        // Bit 8 set means that the calculation is not offered; both masks have the lower eight
        // bits set.
        source.editable = c.calculable ? 0xFFu : 0x1FFu;
        // Has to come before Override, while the model still takes its values from the source.
        Update(source);
        Override();
        model()->setAtmosphericTransmission(0.0f);
        EXPECT_EQ(model()->atmosphericTransmission(), c.requested);
        EXPECT_EQ(model()->autoAtmosphericTransmissionEnabled(), c.autoEnabled);
        EXPECT_EQ(trace->Count(), 1u);
        model()->setAutoAtmosphericTransmissionEnabled(false);
        EXPECT_EQ(model()->atmosphericTransmission(), c.restored);
        EXPECT_FALSE(model()->autoAtmosphericTransmissionEnabled());
    }
}

// With bit 8 set, a request to enable the calculation is answered by the enabled signal alone: the
// transmission stays at 0.6 and no command is posted.
TEST_F(ObjectParametersTest, CalculationThatIsNotOfferedOnlyAnnounces) {
    Record source;
    source.estAtmTrans = 0.6f;
    source.editable = 0x1FFu;
    Update(source);
    Override();
    QSignalSpy enabled(model(), &M::autoAtmosphericTransmissionEnabledChanged);
    QSignalSpy values(model(), &M::atmosphericTransmissionChanged);
    model()->setAutoAtmosphericTransmissionEnabled(true);
    EXPECT_EQ(enabled.count(), 1);
    EXPECT_EQ(values.count(), 0);
    EXPECT_EQ(model()->atmosphericTransmission(), 0.6f);
    EXPECT_EQ(trace->Count(), 0u);
}

// Under the override a push leaves the emissivity at the user's 0.9 although the source says 0.5.
// The transmission in use is read from atmTrans and still follows the source, to 0.7.
TEST_F(ObjectParametersTest, UpdatesFollowTheSourceUnlessOverridden) {
    Record source;
    source.emissivity = 0.6f;
    source.atmTrans = 0.8f;
    Update(source);
    EXPECT_EQ(model()->emissivity(), 0.6f);
    Override();
    model()->setEmissivity(0.9f);
    source.emissivity = 0.5f;
    source.atmTrans = 0.7f;
    Update(source);
    EXPECT_EQ(model()->emissivity(), 0.9f);
    EXPECT_EQ(model()->atmosphericTransmissionUsed(), 0.7f);
    // An override that asked for the calculation shows the source's value once it is no longer
    // offered.
    model()->setAtmosphericTransmission(0.0f);
    EXPECT_EQ(trace->Count(), 1u);
    // Withdraws the calculation by setting bit 8 and supplies the 0.45 that must replace the
    // requested 0.
    source.estAtmTrans = 0.45f;
    source.editable = 0x1FFu;
    Update(source);
    EXPECT_EQ(model()->atmosphericTransmission(), 0.45f);
    // Pushes are never posted back.
    EXPECT_EQ(trace->Count(), 0u);
}

// A push is compared with the previous mask bit by bit. From 0x1FF to 0xFF only bit 8 changes, so
// only the calculation is announced. The two value signals are watched as well, to show that a
// change of the mask announces no value.
TEST_F(ObjectParametersTest, OnlyChangedEditableBitsAreAnnounced) {
    Record source;
    source.editable = 0x1FFu;
    // Pushed before the signals are connected, so that setting the starting mask is not recorded.
    Update(source);
    std::vector<std::string> emitted;
    const std::pair<void (M::*)(), const char*> announced[] = {
        {&M::emissivityEditableChanged, "emissivity"},
        {&M::distanceEditableChanged, "distance"},
        {&M::reflectedTempEditableChanged, "reflected"},
        {&M::atmosphereTempEditableChanged, "atmosphere"},
        {&M::externalOpticsTempEditableChanged, "optics"},
        {&M::externalOpticsTransmissionEditableChanged, "optics transmission"},
        {&M::atmosphericTransmissionEditableChanged, "transmission"},
        {&M::autoAtmosphericTransmissionAvailableChanged, "calculation"},
        {&M::relativeHumidityEditableChanged, "humidity"},
        {&M::atmosphericTransmissionChanged, "transmission value"},
        {&M::emissivityChanged, "emissivity value"},
    };
    // The init-capture copies the pointer to the name, since a structured binding cannot be
    // captured directly in C++17.
    for (const auto& [signal, name] : announced)
        QObject::connect(model(), signal, doc, [&emitted, name = name] { emitted.push_back(name); });
    source.editable = 0xFFu;
    Update(source);
    EXPECT_EQ(emitted, std::vector<std::string>{"calculation"});
    EXPECT_TRUE(model()->autoAtmosphericTransmissionAvailable());
    // The initialisation announces in its own order: bit 0, 2, 1, 3 ...
    emitted.clear();
    // Against 0xFF this clears bits 0, 1 and 2 and leaves bit 8 clear, so three signals are due
    // and the calculation is not announced again.
    source.editable = 0xF8u;
    Init(false, source);
    EXPECT_EQ(emitted, (std::vector<std::string>{"emissivity", "reflected", "distance"}));
    EXPECT_FALSE(model()->emissivityEditable());
    EXPECT_TRUE(model()->atmosphereTempEditable());
    EXPECT_EQ(trace->Count(), 0u);
}

// The same record is pushed twice, and the second push must announce too, although no value
// differs. The four angles are distinct, so getters that were mixed up would show, and they are
// exact in binary, so plain equality is enough.
TEST_F(ObjectParametersTest, FovAnnouncesEveryPush) {
    FovModel* fov = doc->fovModel();
    QSignalSpy changes(fov, &FovModel::modelChanged);
    tyx::reduce::CFOVReduceObject record;
    record.valid = true;
    record.ihFov = 1.5;
    record.ivFov = 2.5;
    record.autoFovValid = true;
    record.autoIhFov = 3.5;
    record.autoIvFov = 4.5;
    record.useAutoFov = true;
    for (int push = 1; push <= 2; ++push) {
        Report([w = worker, record] { emit w->updateFov(record); });
        EXPECT_EQ(changes.count(), push);
    }
    EXPECT_TRUE(fov->valid());
    EXPECT_EQ(fov->ihFov(), 1.5);
    EXPECT_EQ(fov->ivFov(), 2.5);
    EXPECT_TRUE(fov->autoFovValid());
    EXPECT_EQ(fov->autoIhFov(), 3.5);
    EXPECT_EQ(fov->autoIvFov(), 4.5);
    EXPECT_TRUE(fov->useAutoFov());
    EXPECT_EQ(trace->Count(), 0u);
}

} // namespace
