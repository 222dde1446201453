// The source and frame information pushes: the rows built from the source's records, and the
// entries of the shown frame.
#include "WorkerFixture.h"

#include "tyx/reduce/FOVReduceObject.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/SourceInfoReduceObject.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;
using SourceInfo = tyx::reduce::CSourceInfoReduceObject;
using Fov = tyx::reduce::CFOVReduceObject;

class InfoPushTest : public WorkerTest {
protected:
    void SetUp() override {
        WorkerTest::SetUp();
        QObject::connect(
            worker, &DocumentModelWorker::updateSourceInfo, worker,
            [this](QList<StringPair> data) {
                Rows rows;
                for (const StringPair& pair : data)
                    rows.emplace_back(pair.first.toStdString(), pair.second.toStdString());
                std::lock_guard lock(mutex);
                sourceRows.push_back(rows);
            },
            Qt::DirectConnection);
        QObject::connect(
            worker, &DocumentModelWorker::updateFrameInfo, worker,
            [this](QList<FrameInfoItem> data, uint64_t frameNumber, uint64_t timestamp, uint8_t preset) {
                std::lock_guard lock(mutex);
                frames.push_back({data, frameNumber, timestamp, preset});
            },
            Qt::DirectConnection);
    }
    // The rows pushed for the records that fill makes (no source information when it is empty).
    Rows PushSource(std::function<void(SourceInfo&, Fov&)> fill, bool live = false) {
        worker
            ->run([=, w = worker] {
                tyx::reduce::CReduceObjectArray& objects = *w->reduceObjects();
                {
                    tyx::reduce::CReduceObjectsWriteLock lock(objects);
                    objects.Reset();
                    if (fill)
                        fill(*objects.GetSourceInfo(true), *objects.GetFOV(true));
                }
                DocumentModelWorkerProbe::SetLive(*w, live);
                DocumentModelWorkerProbe::PushSourceInfoUpdate(*w);
            })
            .waitForFinished();
        std::lock_guard lock(mutex);
        return sourceRows.empty() ? Rows{{"(nothing sent)", ""}} : sourceRows.back();
    }

    struct SFrame {
        QList<FrameInfoItem> items;
        uint64_t frameNumber;
        uint64_t timestamp;
        uint8_t preset;
    };
    std::mutex mutex;
    std::vector<Rows> sourceRows;
    std::vector<SFrame> frames;
};

// A source with an image size and a camera model that equals its type: the rows every case has.
void Basic(SourceInfo& info) {
    info.imageWidth = 640;
    info.imageHeight = 512;
    info.camera = "Q640";
    info.cameraModel = "Q640";
}

void Preset(SourceInfo& info, int index, float rate, double intTime, double minK, double maxK) {
    auto& preset = info.presetInfo[index];
    preset.available = true;
    preset.frameRate = rate;
    preset.frameRateValid = true;
    preset.intTime = intTime;
    preset.intTimeValid = true;
    preset.calibrated = true;
    preset.minTemp = minK;
    preset.maxTemp = maxK;
}

TEST_F(InfoPushTest, SourceRowsFollowTheRecords) {
    const std::pair<std::string, std::string> type = {"Type", "File Playback"};
    const std::pair<std::string, std::string> size = {"Image Size", "640x512"};
    const std::pair<std::string, std::string> model = {"Camera Model", "Q640"};
    struct SCase {
        const char* what;
        std::function<void(SourceInfo&, Fov&)> fill;
        Rows expected;
        bool live = false;
    };
    const SCase cases[] = {
        {"no records: the type alone", nullptr, {type}},
        {"a live camera without records", nullptr, {{"Type", "Realtime"}}, true},
        {"no time, camera equal to model", [](SourceInfo& i, Fov&) { Basic(i); }, {type, size, model}},
        {"a recording time on the 12-hour clock",
         [](SourceInfo& i, Fov&) {
             Basic(i);
             i.timeValid = true;
             i.timestamp = tyx::CDateTime::NewYMDHMS(2024, 2, 9, 13, 5, 9);
         },
         {type, {"Date", "02/09/2024"}, {"Time", "01:05:09 PM"}, size, model}},
        {"a time that is not valid",
         [](SourceInfo& i, Fov&) {
             Basic(i);
             i.timestamp = tyx::CDateTime::NewYMDHMS(2024, 2, 9, 13, 5, 9);
         },
         {type, size, model}},
        {"camera type, serial and lens",
         [](SourceInfo& i, Fov&) {
             Basic(i);
             i.camera = "Q-series";
             i.cameraSerial = "S/N 17";
             i.lens = "25 mm";
         },
         {type,
          size,
          {"Camera Type", "Q-series"},
          model,
          {"Camera Serial", "S/N 17"},
          {"Lens Name", "25 mm"}}},
        {"an empty camera type beside a model",
         [](SourceInfo& i, Fov&) {
             Basic(i);
             i.camera = "";
         },
         {type, size, {"Camera Type", ""}, model}},
        {"a lens filter alone",
         [](SourceInfo& i, Fov&) {
             Basic(i);
             i.lensFilter = "ND2";
         },
         {type, size, model, {"Filter Name", "ND2"}}},
        {"a filter alone",
         [](SourceInfo& i, Fov&) {
             Basic(i);
             i.filter = "LP3";
         },
         {type, size, model, {"Filter Name", "LP3"}}},
        {"a lens filter and a filter",
         [](SourceInfo& i, Fov&) {
             Basic(i);
             i.filter = "LP3";
             i.lensFilter = "ND2";
         },
         {type, size, model, {"Lens Filter Name", "ND2"}, {"Filter Name", "LP3"}}},
        {"nearly equal IFOVs read as one",
         [](SourceInfo& i, Fov& f) {
             Basic(i);
             f.valid = true;
             f.ihFov = 0.0012;
             f.ivFov = 0.00120005;
         },
         {type, size, model, {"IFOV", "0.0012"}}},
        {"different IFOVs read as two",
         [](SourceInfo& i, Fov& f) {
             Basic(i);
             f.valid = true;
             f.ihFov = 0.0012;
             f.ivFov = 0.0013;
         },
         {type, size, model, {"IHFOV", "0.0012"}, {"IVFOV", "0.0013"}}},
        {"an IFOV that is not valid",
         [](SourceInfo& i, Fov& f) {
             Basic(i);
             f.ihFov = 0.0012;
             f.ivFov = 0.0012;
         },
         {type, size, model}},
        {"presets 0 and 2 with sequencing",
         [](SourceInfo& i, Fov&) {
             Basic(i);
             i.presetSequencing = true;
             Preset(i, 0, 29.97f, 0.5, 253.15, 423.15);
             Preset(i, 2, 60.0f, 0.125, 273.15, 1773.15);
         },
         {type,
          size,
          model,
          {"Preset", "0"},
          {"Frame Rate", "30.0 Hz"},
          {"Integration Time", "0.5000 ms"},
          {"Range", "-20 - 150 C"},
          {"Preset", "2"},
          {"Frame Rate", "60.0 Hz"},
          {"Integration Time", "0.1250 ms"},
          {"Range", "0 - 1500 C"}}},
        {"presets without sequencing and with parts missing",
         [](SourceInfo& i, Fov&) {
             Basic(i);
             Preset(i, 1, 29.97f, 0.5, 253.15, 423.15);
             i.presetInfo[1].calibrated = false;
             Preset(i, 3, 25.0f, 2.0, 253.15, 423.15);
             i.presetInfo[3].frameRateValid = false;
             i.presetInfo[3].intTimeValid = false;
         },
         {type,
          size,
          model,
          {"Frame Rate", "30.0 Hz"},
          {"Integration Time", "0.5000 ms"},
          {"Range", "-20 - 150 C"}}},
        {"GPS: a letter that contradicts a sign, and a lower-case western letter",
         [](SourceInfo& i, Fov&) {
             Basic(i);
             i.gps.valid = true;
             i.gps.latitude = -0.25;
             i.gps.latitudeHemisphere = 'N';
             i.gps.longitude = 8.5;
             i.gps.longitudeHemisphere = 'w';
         },
         {type, size, {"Latitude", "-0\u00B0 15' 0.00\""}, {"Longitude", "-8\u00B0 30' 0.00\""}, model}},
        {"GPS: south and east",
         [](SourceInfo& i, Fov&) {
             Basic(i);
             i.gps.valid = true;
             i.gps.latitude = 45.5;
             i.gps.latitudeHemisphere = 'S';
             i.gps.longitude = 7.2575;
             i.gps.longitudeHemisphere = 'E';
         },
         {type, size, {"Latitude", "-45\u00B0 30' 0.00\""}, {"Longitude", "+7\u00B0 15' 27.00\""}, model}},
        {"GPS that is not valid",
         [](SourceInfo& i, Fov&) {
             Basic(i);
             i.gps.latitude = 45.5;
         },
         {type, size, model}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(PushSource(c.fill, c.live), c.expected) << c.what;
}

TEST_F(InfoPushTest, FrameEntriesOfTheCurrentPresetAreSentWithTheFrameValues) {
    const auto push = [this] {
        worker->run([w = worker] { DocumentModelWorkerProbe::PushFrameInfoUpdate(*w); }).waitForFinished();
    };
    // No frame information: nothing is sent.
    push();
    EXPECT_TRUE(frames.empty());
    const tyx::CDateTime time = tyx::CDateTime::NewYMDHMS(2024, 5, 1, 8, 0, 0, 250);
    worker
        ->run([w = worker, time] {
            tyx::reduce::CReduceObjectsWriteLock lock(*w->reduceObjects());
            const auto info =
                w->reduceObjects()->GetFrameInfo(DocumentModelWorkerProbe::pipeline(*w).preset(), true);
            info->frameNumber = 1234567890123ull;
            info->time = time;
            info->framePreset = 3;
            info->extra.Set({"Temp \xC2\xB0", "21.5", "float",
                             "\xC2\xB0"
                             "C",
                             "sensor"});
            info->extra.Set({"Locked", "1", "bool", "", ""});
        })
        .waitForFinished();
    push();
    ASSERT_EQ(frames.size(), 1u);
    const SFrame& frame = frames.back();
    EXPECT_EQ(frame.frameNumber, 1234567890123ull);
    EXPECT_EQ(frame.timestamp, time.GetTimestamp(0));
    EXPECT_EQ(frame.preset, 3);
    const QList<FrameInfoItem> expected = {{QString::fromUtf8("Temp \xC2\xB0"), "21.5", "float",
                                            QString::fromUtf8("\xC2\xB0"
                                                              "C")},
                                           {"Locked", "1", "bool", ""}};
    EXPECT_EQ(frame.items, expected);
}

// Frame after frame the entries sent are those of the frame, whatever the frames before held:
// a text changed to another of the same length, to empty and back, a shorter and a longer list.
TEST_F(InfoPushTest, EachFrameSendsItsOwnEntriesWhateverTheFramesBefore) {
    using Entries = std::vector<std::vector<const char*>>;
    const Entries sequence[] = {
        {{"Temp", "21.5", "float", "C"}, {"Locked", "1", "bool", ""}},
        {{"Temp", "21.6", "float", "C"}, {"Locked", "0", "bool", ""}},
        {{"Tamp", "21.6", "float", "K"}, {"Locked", "", "", ""}},
        {{"Temp", "21.6", "float", "C"}},
        {{"Temp", "21.6", "float", "C"}, {"Locked", "1", "bool", ""}, {"Gain", "\xC2\xB5", "string", "x"}},
        {{"Temp", "21.6", "float", "C"}, {"Locked", "1", "bool", ""}, {"Gain", "\xC2\xB6", "string", "x"}},
    };
    for (const Entries& entries : sequence) {
        worker
            ->run([w = worker, &entries] {
                tyx::reduce::CReduceObjectsWriteLock lock(*w->reduceObjects());
                const auto info =
                    w->reduceObjects()->GetFrameInfo(DocumentModelWorkerProbe::pipeline(*w).preset(), true);
                info->extra.Clear();
                for (const auto& e : entries)
                    info->extra.Set({e[0], e[1], e[2], e[3], ""});
            })
            .waitForFinished();
        worker->run([w = worker] { DocumentModelWorkerProbe::PushFrameInfoUpdate(*w); }).waitForFinished();
        QList<FrameInfoItem> expected;
        for (const auto& e : entries)
            expected.append({QString::fromUtf8(e[0]), QString::fromUtf8(e[1]), QString::fromUtf8(e[2]),
                             QString::fromUtf8(e[3])});
        std::lock_guard lock(mutex);
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.back().items, expected) << frames.size();
    }
}

} // namespace
