// The writer of the line-profile CSV script test: two documents named by camera identities, ROIs
// with names that need quoting, random profiles of random lengths (seeded by the first argument),
// saved to the path of the second argument; the expected header cells and values go to standard
// output as JSON, the values as the float32 numbers printed with nine significant digits. It runs
// under the locale its environment names.
#include "PlotModelsFixture.h"

#include "tyxir/live/RealtimeModel.h"
#include "tyxir/plots/LineProfileItemModel.h"
#include "tyxir/plots/LineProfileModel.h"

#include "tyx/cam/ui/CameraInfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

#include <charconv>
#include <cstdio>
#include <random>

using namespace plotfixture;

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    App();
    std::mt19937 random(std::stoul(argv[1]));
    const char* names[] = {"plain", "with,comma", "with\"quote", "co:lon", "b|ar", "semi;colon", "sp ace"};
    const char* documents[] = {"Camera, one", "Camera \"two\""};
    LineProfileModel model;
    std::vector<std::unique_ptr<DocumentModel>> docs;
    for (const char* name : documents) {
        docs.push_back(std::make_unique<DocumentModel>());
        SettleRois(*docs.back());
        tyx::cam::ui::CameraInfo info(tyx::cam::SCameraInfo{}, nullptr);
        info.setIdentity(name);
        docs.back()->realtime()->connect(&info);
    }
    QJsonArray profiles;
    for (int i = 0; i < 8; ++i) {
        // The documents alternate irregularly; the writer groups them.
        DocumentModel& doc = *docs[random() % docs.size()];
        RoiModel* roi = doc.rois()->createRoi(RoiModel::RECT);
        roi->setName(QString("%1 %2").arg(names[i % std::size(names)]).arg(i));
        LineProfileItemModel* plot = model.addPlot(&doc, roi, int(random() % 2), int(random() % 5));
        Drain(doc);
        std::vector<float> values(random() % 40);
        std::uniform_real_distribution<double> exponent(-30, 30);
        QJsonArray written;
        for (float& v : values) {
            v = float((random() % 2 ? -1 : 1) * std::pow(10.0, exponent(random)));
            // Printed in the C locale: the process runs under the user's (German) locale.
            char text[32];
            const auto end =
                std::to_chars(text, text + sizeof text, double(v), std::chars_format::general, 9);
            written.append(QString::fromLatin1(text, end.ptr - text));
        }
        const LineProfileDataPtr data = plot->ref();
        {
            QMutexLocker lock(&data->mutex);
            data->values = Floats(values);
            data->length = Floats(std::vector<float>(values.size(), 0.0f));
        }
        emit doc.lineProfileUpdated(&doc, data);
        profiles.append(QJsonObject{{"document", doc.name()},
                                    {"roi", roi->name()},
                                    {"stat", int(plot->thickProfileStat())},
                                    {"type", int(plot->thickProfileType())},
                                    {"values", written}});
    }
    tyx::CString unit("C");
    LineProfileModel::GetUnits(docs.front().get(), unit);
    const bool saved = model.save(QString::fromLocal8Bit(argv[2]));
    const QJsonObject out{
        {"saved", saved}, {"unit", QString::fromUtf8(unit.c_str())}, {"profiles", profiles}};
    std::fputs(QJsonDocument(out).toJson(QJsonDocument::Compact).constData(), stdout);
    model.removeAllPlots();
    for (auto& doc : docs)
        Drain(*doc);
    return saved ? 0 : 1;
}
