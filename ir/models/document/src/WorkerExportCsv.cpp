// The per-frame CSV: one line per image row, one "%e" number per pixel in the document's unit,
// optionally after a header naming the file, the unit and the frame's information fields.
#include "tyxir/document/DocumentModelWorker.h"
#include "tyxir/document/internal/DocumentModelWorkerPrivate.h"

#include "tyxir/export/ExportSettings.h"

#include "ExportCompanions.h"

#include "tyx/FileSystem.h"
#include "tyx/Numbers.h"
#include "tyx/SampleType.h"
#include "tyx/reduce/FrameInfoReduceObject.h"
#include "tyx/reduce/ReduceObject.h"

#include <charconv>
#include <string>

namespace {

using exportcompanions::kCreateForWriting;
using exportcompanions::kLineEnd;

// The data block, each sample widened to double; one loop per sample type, so no pixel pays
// for a dispatch. Colour samples have no single value and read 0.
void AppendRows(std::string& text, tyx::STypedData samples, std::uint32_t width, std::uint32_t height) {
    const bool scalar =
        samples.data && tyx::VisitSampleType<tyx::ScalarSampleTypes>(samples.type, [&](auto type) {
            using T = typename decltype(type)::type;
            const T* p = static_cast<const T*>(samples.data);
            for (std::uint32_t y = 0; y < height; ++y) {
                for (std::uint32_t x = 0; x < width; ++x) {
                    if (x)
                        text.push_back(',');
                    exportcompanions::AppendNumber(text, static_cast<double>(*p++));
                }
                text += kLineEnd;
            }
        });
    if (scalar)
        return;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            if (x)
                text.push_back(',');
            exportcompanions::AppendNumber(text, 0.0);
        }
        text += kLineEnd;
    }
}

} // namespace

bool DocumentModelWorker::ExportFrameCsv(const ExportSettings& settings, long long frame) {
    const tyx::CString path = settings.GetFilenameForFrame(frame);
    tyx::IFilePtr file = tyx::fileSystem()->OpenFile(path, kCreateForWriting);
    if (!file)
        return false;
    const std::uint32_t width = d->m_pipeline.width(), height = d->m_pipeline.height();
    std::string text;
    // About 13 bytes per number and the line ends.
    text.reserve(std::size_t(width) * height * 14 + std::size_t(height) * 2 + 256);
    if (settings.includeHeader)
        text += exportcompanions::DataHeader(d->m_pipeline, exportcompanions::EFrameNumber::Shown);
    AppendRows(text, d->m_pipeline.final(), width, height);
    // One write for the whole frame; a short write (a full disk) fails the export.
    const bool written = file->WriteBytes(text.data(), text.size());
    file->Close();
    if (!written)
        return false;
    if (settings.exportStats)
        ExportStats(exportcompanions::StatsPath(path));
    return true;
}

namespace exportcompanions {

namespace {

tyx::CString UnitLine(tyx::EUnit unit, tyx::ETempType scale) {
    switch (KindOf(unit)) {
    case EUnitKind::Radiance:
        return "Units = Radiance";
    case EUnitKind::Temperature:
        if (const char* letter = ScaleLetter(scale))
            return tyx::CString("Units = Temperature (") + letter + ")";
        return "Units = Temperature";
    case EUnitKind::ObjectSignal:
        return "Units = ObjectSignal";
    case EUnitKind::Counts:
        break;
    }
    return "Units = Counts";
}

} // namespace

void AppendNumber(std::string& text, double value) {
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 6);
    text.append(buffer, result.ptr);
}

std::string DataHeader(tyx::ir::CPipeline& pipeline, EFrameNumber frameNumber) {
    std::string text;
    if (pipeline.filePlayer()->isOpen() && !pipeline.filePlayer()->fileName().empty())
        text += ("Filename = " + pipeline.filePlayer()->fileName() + kLineEnd).c_str();
    text += (UnitLine(pipeline.unit(), pipeline.temperatureType()) + kLineEnd).c_str();
    // The live source writes the frame's records from its own thread.
    tyx::reduce::CReduceObjectArray* objects = pipeline.reduceObjects();
    tyx::reduce::CReduceObjectsReadLock lock(*objects);
    if (auto info = objects->GetFrameInfo(pipeline.preset(), false)) {
        for (unsigned int i = 0; i < info->NumEntries(); ++i) {
            const tyx::CString name = info->GetNameAt(i);
            // The header counts frames from one, whatever the record holds.
            if (name.EqualsNoCase("FrameNumber")) {
                const unsigned long long shown = frameNumber == EFrameNumber::Shown
                                                     ? static_cast<unsigned long long>(pipeline.frameNumber())
                                                     : tyx::stoull(info->GetValueAt(i));
                text += tyx::CString::FromFormat("FrameNumber = %llu", shown + 1).c_str();
            } else {
                text += (name + " = " + info->GetValueAt(i)).c_str();
            }
            text += kLineEnd;
        }
    }
    text += kLineEnd;
    return text;
}

} // namespace exportcompanions
