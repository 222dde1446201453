// The writer of the temporal-plot CSV script test: a plot of series of two named documents and of
// functions, with random ascending sample times on random base times (seeded by the first
// argument), some of them empty or building, saved to the path of the second argument. The
// series as the file must show them go to standard output as JSON (keys and frame numbers as
// decimal text, values as float32 numbers with nine significant digits). It runs under the locale
// its environment names.
#include "PlotModelsFixture.h"

#include "tyxir/live/RealtimeModel.h"
#include "tyxir/measfunc/MeasurementFunctionModel.h"
#include "tyxir/measfunc/MeasurementFunctionsModel.h"
#include "tyxir/plots/TemporalPlotItemModel.h"
#include "tyxir/plots/TemporalPlotModel.h"
#include "tyxir/root/PyrroxModel.h"

#include "tyx/cam/ui/CameraInfo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>

using namespace plotfixture;
using S = TemporalPlotItemModel;

namespace {

// 2026-01-01 00:00:00 UTC in ticks.
constexpr quint64 kNewYear = 1767225600ull * 10000000ull + 116444736000000000ull;

QString Text(quint64 value) {
    return QString::number(value);
}

QString Float(float v) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, double(v), std::chars_format::general, 9);
    return QString::fromLatin1(text, end.ptr - text);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    App();
    std::mt19937 random(std::stoul(argv[1]));
    const char* names[] = {"plain", "with,comma",  "with\"quote", "co:lon",
                           "b|ar",  "back\\slash", "line\nbreak"};
    const char* documents[] = {"Camera, one:1", "Camera \"two\"|2"};
    PyrroxModel root;
    MeasurementFunctionsModel* reg = root.measurementFunctions();
    std::vector<DocumentModel*> docs;
    for (const char* name : documents) {
        DocumentModel* doc = root.createDocument();
        SettleRois(*doc);
        tyx::cam::ui::CameraInfo info(tyx::cam::SCameraInfo{}, nullptr);
        info.setIdentity(name);
        doc->realtime()->connect(&info);
        docs.push_back(doc);
    }
    TemporalPlotModel* plot = root.createTemporalPlot(nullptr, nullptr, 0);
    QJsonArray series;
    // Documents only, or functions too: one group or several.
    const unsigned seed = unsigned(std::stoul(argv[1]));
    const int kinds = seed % 3 == 0 ? 1 : seed % 3 == 1 ? 2 : 3;
    const tyx::StandardUnit units[] = {tyx::StandardUnit::Celsius, tyx::StandardUnit::Counts,
                                       tyx::StandardUnit::InBandRadiance, tyx::StandardUnit::Kelvin};
    for (int i = 0; i < 9; ++i) {
        const int kind = int(random() % kinds);
        S* item = nullptr;
        QString name = QString("%1 %2").arg(names[random() % std::size(names)]).arg(i);
        if (kind < 2) {
            DocumentModel* doc = docs[std::size_t(kind)];
            RoiModel* roi = doc->rois()->createRoi(RoiModel::RECT);
            roi->setName(name);
            item = plot->addPlot(doc, roi, int(random() % 5));
            // The build the file document gets at once ends before the points come.
            Drain(*doc);
            name = roi->name();
        } else {
            const tyx::StandardUnit unit = units[random() % std::size(units)];
            MeasurementFunctionModel* f = reg->createFunction(name, QColor(), QStringLiteral("1"), unit);
            // The registry may refuse a name that symbols could not address.
            if (f == nullptr)
                f = reg->createFunction(QString("f%1").arg(i), QColor(), QStringLiteral("1"), unit);
            if (f == nullptr)
                return 3;
            item = plot->addPlotForFunction(f, S::ALIGN_FRAME);
            name = f->name();
        }
        if (item == nullptr)
            return 4;
        // Keys on a 1 ms grid within a few seconds, so that series of other bases meet.
        const quint64 base = kNewYear + quint64(random() % 3000) * 10000;
        const unsigned count = random() % 6 == 0 ? 0 : random() % 40 + 1;
        std::uniform_real_distribution<double> exponent(-30, 30);
        QJsonArray keys, frames, values;
        const TemporalPlotDataPtr data = item->ref();
        {
            QMutexLocker lock(&data->mutex);
            data->values.clear();
            data->times.clear();
            data->frameNumbers.clear();
            quint64 t = quint64(random() % 100) * 10000, frame = random() % 1000;
            for (unsigned n = 0; n < count; ++n) {
                const float v = float((random() % 2 ? -1 : 1) * std::pow(10.0, exponent(random)));
                data->values.append(v);
                data->times.append(t);
                data->frameNumbers.append(frame);
                keys.append(Text(base + t));
                frames.append(Text(frame));
                values.append(Float(v));
                t += quint64(random() % 50 + 1) * 10000;
                frame += random() % 3 + 1;
            }
            data->baseTime = base;
        }
        item->Update();
        const bool building = random() % 8 == 0;
        if (building)
            item->setBuilding(true);
        tyx::CString unit;
        TemporalPlotModel::GetUnits(item->document(), unit);
        series.append(QJsonObject{
            {"group", item->document() != nullptr ? item->document()->name() : QString()},
            {"function", item->func() != nullptr},
            {"name", name},
            {"stat", int(item->stat())},
            {"unit", item->func() != nullptr ? item->func()->unitString() : QString::fromUtf8(unit.c_str())},
            {"building", building},
            {"base", Text(base)},
            {"keys", keys},
            {"frames", frames},
            {"values", values}});
    }
    const bool saved = plot->save(QString::fromLocal8Bit(argv[2]));
    const QJsonObject out{{"saved", saved}, {"series", series}};
    std::fputs(QJsonDocument(out).toJson(QJsonDocument::Compact).constData(), stdout);
    root.deleteTemporalPlot(plot);
    for (DocumentModel* doc : docs)
        Drain(*doc);
    return saved ? 0 : 1;
}
