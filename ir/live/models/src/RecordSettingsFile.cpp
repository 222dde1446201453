// The record settings file "recordSettings.xml" of the connected camera's settings directory:
// load reads it into the applied settings and the live camera model's snapshot options and then
// reverts and applies; save writes the applied settings and the snapshot options.
//
// save goes through QSaveFile: the XML lands in a temporary file that replaces the old one only
// when everything was written, so a crash or a full disk keeps the previous settings.
#include "tyxir/live/RecordSettingsModel.h"

#include "tyx/ir/Realtime.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/live/RealtimeModel.h"
#include "tyxir/live/RecordModel.h"
#include "tyxir/live/SettingsWords.h"
#include "tyxir/live/internal/SettingsReader.h"
#include "tyxir/measfunc/MeasurementFunctionModel.h"

#include "RecordSettingsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamWriter>

#include <limits>
#include <utility>

namespace tyx::ir::recordsettings {
namespace {
SaveDeviceMaker& Maker() {
    // Built on first use and shared by SetSaveDeviceMaker and save, so a maker that was set
    // applies to the saves that follow until it is replaced.
    static SaveDeviceMaker maker;
    return maker;
}
} // namespace

SaveDeviceMaker SetSaveDeviceMaker(SaveDeviceMaker maker) {
    // The previous maker goes back to the caller, who can restore it later. An empty one makes
    // save write straight into its QSaveFile.
    return std::exchange(Maker(), std::move(maker));
}

} // namespace tyx::ir::recordsettings

namespace {

const QString kFileName = QStringLiteral("recordSettings.xml");
// Whole seconds and no time zone: 10:15:30.250 is written as 10:15:30 and read back as local time.
const QString kFileTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The shared attribute readings, and those of the record settings' own kinds.
class CAttributes : public CSettingsAttributes {
public:
    explicit CAttributes(const CSettingsAttributes& shared) : CSettingsAttributes(shared) {}
    // Time spans travel as whole milliseconds: 1500 in the file is 1.5 seconds.
    tyx::ir::STimeSpan span(const char* name) const {
        return tyx::ir::STimeSpan::fromMilliseconds(u64(name));
    }
    float single(const char* name) const {
        bool ok = false;
        const float value = text(name).toFloat(&ok);
        return ok ? value : 0.0f;
    }
    float wide(const char* name) const { return static_cast<float>(f64(name)); }
    tyx::CString utf8(const char* name) const { return tyx::CString(text(name).toUtf8().constData()); }
    QDateTime time(const char* name) const {
        // Text in another form, empty text included, gives an invalid time. TimeText writes such a
        // time as empty text, so an unset time survives saving and loading.
        return QDateTime::fromString(text(name).toString(), kFileTimeFormat);
    }
};

// Serves both the pretrigger and the posttrigger element. Each field below is assigned even when
// its attribute is absent, so an absent one does not keep the earlier value.
void ReadPhase(const CAttributes& a, tyx::ir::SPretriggerOptions& phase) {
    phase.enabled = a.flag("enabled");
    phase.recordType = ParsePretriggerRecordType(a.text("recordType"));
    phase.numFrames = a.u64("numFrames");
    phase.useFrameRateLimiter = a.flag("useFrameRateLimiter");
    phase.frameRateLimitType = ParsePretriggerLimitType(a.text("frameRateLimitType"));
    phase.frameRate = a.wide("frameRate");
    phase.timeSpan = a.span("timeSpan");
}

void ReadRecord(const CAttributes& a, RecordSettingsModel::Settings& s) {
    tyx::ir::SRecordOptions& r = s.record;
    r.mode = ParseRecordMode(a.text("mode"));
    r.type = ParseRecordType(a.text("type"));
    r.numFrames = a.u64("numFrames");
    r.timeSpan = a.span("timeSpan");
    r.periodic = a.flag("periodic");
    r.periodicTimeSpan = a.span("periodicTimeSpan");
    r.periodicManualStop = a.flag("periodicManualStop");
    r.periodicNumSamples = a.u64("periodicNumSamples");
    r.periodicSingleFile = a.flag("periodicSingleFile");
    r.useAcquisitionRate = a.flag("useAcquisitionRate");
    r.acquisitionRate = a.single("acquisitionRate");
    r.useDisplay = a.flag("useDisplay");
    r.useDisplayRate = a.flag("useDisplayRate");
    r.displayRate = a.single("displayRate");
    // Files from before the flag existed re-arm, as a fresh model does.
    s.autoRearm = !a.has("autoRearm") || a.flag("autoRearm");
}

void ReadFileName(const CAttributes& a, tyx::ir::SFileNameOptions& f) {
    f.directory = a.utf8("directory");
    f.usePrefix = a.flag("usePrefix");
    f.prefix = a.utf8("prefix");
    f.useCameraIdentity = a.flag("useCameraIdentity");
    f.useSuffix = a.flag("useSuffix");
    f.suffix = a.utf8("suffix");
    f.useCount = a.flag("useCount");
    f.countStep = a.u32("countStep");
    f.countDigits = a.u32("countDigits");
    f.useTime = a.flag("useTime");
    f.useOverwriteProtection = a.flag("useOverwriteProtection");
}

void ReadSnapshot(const CAttributes& a, RealtimeModel& m) {
    // Each setter ignores an equal value; a changed one emits its own signal and
    // snapshotFilenameSettingsChanged at once, so a listener called between two of these lines
    // still sees the later options at their earlier values.
    m.setFilenameUsePrefix(a.flag("usePrefix"));
    m.setFilenamePrefix(a.text("prefix").toString());
    m.setFilenameUseCameraIdentity(a.flag("useCameraIdentity"));
    m.setFilenameUseSuffix(a.flag("useSuffix"));
    m.setFilenameSuffix(a.text("suffix").toString());
    m.setFilenameUseCount(a.flag("useCount"));
    m.setFilenameCountDigits(a.u32("countDigits"));
    m.setFilenameUseTime(a.flag("useTime"));
}

// Writes attributes of one element in the order they are added.
class CElement {
public:
    CElement(QXmlStreamWriter& xml, const char* name) : m_xml(xml) {
        // Opens the tag and leaves it open for attributes. The writer closes it at the next
        // element, so an element's attributes must all be added before another CElement is made on
        // the same writer.
        m_xml.writeEmptyElement(QLatin1StringView(name));
    }
    CElement& text(const char* name, const QString& value) {
        m_xml.writeAttribute(QLatin1StringView(name), value);
        return *this;
    }
    CElement& word(const char* name, const char* value) { return text(name, QLatin1StringView(value)); }
    CElement& flag(const char* name, bool value) { return word(name, BoolToString(value)); }
    // Two overloads keep signed milliseconds and unsigned counts in their full range. A 32-bit
    // unsigned value would match both equally well and not compile, which is why callers widen
    // theirs to std::uint64_t first.
    CElement& number(const char* name, std::int64_t value) { return text(name, QString::number(value, 10)); }
    CElement& number(const char* name, std::uint64_t value) { return text(name, QString::number(value, 10)); }
    CElement& rate(const char* name, float value) {
        // Six significant digits, with a decimal point whatever the locale: 29.97 stays 29.97,
        // 1234.567 becomes 1234.57 and 1000000 becomes 1e+06, which reads back as the same number.
        return text(name, QString::number(static_cast<double>(value), 'g', 6));
    }
    CElement& utf8(const char* name, const tyx::CString& value) {
        return text(name, QString::fromUtf8(value.c_str()));
    }

private:
    QXmlStreamWriter& m_xml;
};

void WritePhase(QXmlStreamWriter& xml, const char* name, const tyx::ir::SPretriggerOptions& p) {
    // The attribute names must match those ReadPhase looks up; one renamed only here would be
    // written but not found on loading.
    CElement(xml, name)
        .flag("enabled", p.enabled)
        .word("recordType", PretriggerRecordTypeToString(p.recordType))
        .number("numFrames", p.numFrames)
        .flag("useFrameRateLimiter", p.useFrameRateLimiter)
        .word("frameRateLimitType", PretriggerLimitTypeToString(p.frameRateLimitType))
        .rate("frameRate", p.frameRate)
        .number("timeSpan", p.timeSpan.toMilliseconds());
}

QString FunctionName(const MeasurementFunctionModel* function) {
    return function ? function->name() : QString();
}

QString TimeText(const QDateTime& time) {
    return time.isValid() ? time.toString(kFileTimeFormat) : QString();
}

// One side of the start and stop conditions: the fields its element holds after "condition";
// the function attributes are named after the side.
using Settings = RecordSettingsModel::Settings;
// Pointers to members let ReadSide and WriteSide serve both sides with one body each. A new field
// needs an entry in both tables below and a line in both functions.
struct SSide {
    QString Settings::*headerField;
    bool Settings::*headerInvert;
    QDateTime Settings::*time;
    bool Settings::*remoteInvert;
    MeasurementFunctionModel* Settings::*function;
    QString Settings::*setupName;
    bool Settings::*functionInvert;
    const char* functionName;
    const char* functionInvertName;
};
// Filled by position, in the order of SSide's fields. Several fields share a type, so two entries
// swapped by mistake can still compile and then read and write the wrong setting.
const SSide kStartSide = {
    &Settings::startHeaderField,    &Settings::startHeaderInvert, &Settings::startTime,
    &Settings::startRemoteInvert,   &Settings::startFunction,     &Settings::startFunctionSetupName,
    &Settings::startFunctionInvert, "startFunctionName",          "startFunctionInvert"};
const SSide kStopSide = {
    &Settings::stopHeaderField,    &Settings::stopHeaderInvert, &Settings::stopTime,
    &Settings::stopRemoteInvert,   &Settings::stopFunction,     &Settings::stopFunctionSetupName,
    &Settings::stopFunctionInvert, "stopFunctionName",          "stopFunctionInvert"};

// The file's function name lands in the setup name; the bound function stays.
void ReadSide(const CAttributes& a, const SSide& side, Settings& s) {
    // side.headerField is evaluated first, then .* picks that field of s: for kStartSide this line
    // sets s.startHeaderField.
    s.*side.headerField = a.text("headerField").toString();
    s.*side.headerInvert = a.flag("headerInvert");
    s.*side.time = a.time("time");
    s.*side.remoteInvert = a.flag("remoteInvert");
    // The attribute is startFunctionName or stopFunctionName, depending on the side. Only the name
    // can come from the file; the function pointer cannot.
    s.*side.setupName = a.text(side.functionName).toString();
    s.*side.functionInvert = a.flag(side.functionInvertName);
}

// The name written is that of the function bound now, not the setup name.
void WriteSide(CElement& element, const SSide& side, const Settings& s) {
    element.text("headerField", s.*side.headerField)
        .flag("headerInvert", s.*side.headerInvert)
        .text("time", TimeText(s.*side.time))
        .flag("remoteInvert", s.*side.remoteInvert)
        .text(side.functionName, FunctionName(s.*side.function))
        .flag(side.functionInvertName, s.*side.functionInvert);
}

void WriteSettings(QXmlStreamWriter& xml, const RecordSettingsModel::Settings& s, const RealtimeModel& m) {
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("recordSettings"));
    WritePhase(xml, "pretrigger", s.pre);
    WritePhase(xml, "posttrigger", s.post);
    const tyx::ir::SRecordOptions& r = s.record;
    CElement(xml, "record")
        .word("mode", RecordModeToString(r.mode))
        .word("type", RecordTypeToString(r.type))
        .number("numFrames", r.numFrames)
        .number("timeSpan", r.timeSpan.toMilliseconds())
        .flag("periodic", r.periodic)
        .number("periodicTimeSpan", r.periodicTimeSpan.toMilliseconds())
        .flag("periodicManualStop", r.periodicManualStop)
        .number("periodicNumSamples", r.periodicNumSamples)
        .flag("periodicSingleFile", r.periodicSingleFile)
        .flag("useAcquisitionRate", r.useAcquisitionRate)
        .rate("acquisitionRate", r.acquisitionRate)
        .flag("useDisplay", r.useDisplay)
        .flag("useDisplayRate", r.useDisplayRate)
        .rate("displayRate", r.displayRate)
        .flag("autoRearm", s.autoRearm);
    // The temporary element lives until this whole statement ends, so the reference that word
    // returns stays valid while WriteSide adds to it. Start and stop conditions have separate
    // functions for their words, so the condition is written here and not in WriteSide.
    WriteSide(CElement(xml, "startCondition").word("condition", StartConditionToString(s.startCondition)),
              kStartSide, s);
    WriteSide(CElement(xml, "stopCondition").word("condition", StopConditionToString(s.stopCondition)),
              kStopSide, s);
    const tyx::ir::SFileNameOptions& f = s.fileName;
    CElement(xml, "recordFilename")
        .utf8("directory", f.directory)
        .flag("usePrefix", f.usePrefix)
        .utf8("prefix", f.prefix)
        .flag("useCameraIdentity", f.useCameraIdentity)
        .flag("useSuffix", f.useSuffix)
        .utf8("suffix", f.suffix)
        .flag("useCount", f.useCount)
        .number("countStep", std::uint64_t{f.countStep})
        .number("countDigits", std::uint64_t{f.countDigits})
        .flag("useTime", f.useTime)
        .flag("useOverwriteProtection", f.useOverwriteProtection);
    CElement(xml, "snapshotFilename")
        .flag("usePrefix", m.filenameUsePrefix())
        .text("prefix", m.filenamePrefix())
        .flag("useCameraIdentity", m.filenameUseCameraIdentity())
        .flag("useSuffix", m.filenameUseSuffix())
        .text("suffix", m.filenameSuffix())
        .flag("useCount", m.filenameUseCount())
        .number("countDigits", std::uint64_t{m.filenameCountDigits()})
        .flag("useTime", m.filenameUseTime());
    xml.writeEndElement();
    xml.writeEndDocument();
}

} // namespace

QString RecordSettingsModel::settingsFilePath() const {
    IDocumentCommands* commands = this->commands();
    // Null commands give an empty directory and so the same empty path as an unconnected camera;
    // load and save both return early on it.
    const tyx::CString dir = commands ? commands->cameraSettingsDir() : tyx::CString();
    // No connected camera, no settings directory: nothing to read or write.
    if (dir.IsEmpty())
        return QString();
    return QString::fromUtf8(dir.c_str()) + QLatin1Char('/') + kFileName;
}

void RecordSettingsModel::load() {
    const QString path = settingsFilePath();
    // Either link may be null when the models are used without a document; realtime then ends up
    // null too and load returns without touching a setting.
    DocumentModel* document = recordModel() ? recordModel()->documentModel() : nullptr;
    RealtimeModel* realtime = document ? document->realtime() : nullptr;
    if (path.isEmpty() || !realtime)
        return;
    // Elements count by name at any depth; what came before an error stays read.
    const bool read =
        ReadSettingsElements(path, [&](QStringView name, const CSettingsAttributes& attributes) {
            // The elements may come in any order, and unknown names are skipped. An element
            // missing from the file leaves its settings as they were, while one that occurs twice
            // overwrites the first reading.
            const CAttributes a(attributes);
            if (name == QLatin1StringView("pretrigger")) {
                ReadPhase(a, m_applied.pre);
            } else if (name == QLatin1StringView("posttrigger")) {
                ReadPhase(a, m_applied.post);
            } else if (name == QLatin1StringView("record")) {
                ReadRecord(a, m_applied);
            } else if (name == QLatin1StringView("startCondition")) {
                m_applied.startCondition = ParseStartCondition(a.text("condition"));
                ReadSide(a, kStartSide, m_applied);
            } else if (name == QLatin1StringView("stopCondition")) {
                m_applied.stopCondition = ParseStopCondition(a.text("condition"));
                ReadSide(a, kStopSide, m_applied);
            } else if (name == QLatin1StringView("recordFilename")) {
                ReadFileName(a, m_applied.fileName);
            } else if (name == QLatin1StringView("snapshotFilename")) {
                // Snapshot options go straight to the live camera model and change there at once,
                // without waiting for revert and apply.
                ReadSnapshot(a, *realtime);
            }
        });
    // A false result ends the load before revert and apply, so those steps do not run for settings
    // already read into m_applied.
    if (!read)
        return;
    revert();
    apply();
}

void RecordSettingsModel::save() {
    const QString path = settingsFilePath();
    DocumentModel* document = recordModel() ? recordModel()->documentModel() : nullptr;
    const RealtimeModel* realtime = document ? document->realtime() : nullptr;
    if (path.isEmpty() || !realtime)
        return;
    // The live source makes the camera's directory when it first writes there; the settings
    // may come first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // An optional device between the XML writer and the file, made by the maker that
    // SetSaveDeviceMaker stored. It may write to file and so must not outlive it; being declared
    // after file, it is destroyed first even if the function is left early.
    std::unique_ptr<QIODevice> through;
    if (const auto& maker = tyx::ir::recordsettings::Maker(); maker)
        through = maker(file);
    QXmlStreamWriter xml(through ? through.get() : static_cast<QIODevice*>(&file));
    xml.setAutoFormatting(true);
    // Writes m_applied, so changes not yet applied are not saved; the snapshot options come from
    // the live camera model as they stand.
    WriteSettings(xml, m_applied, *realtime);
    // A failed write leaves the previous file in place.
    if (xml.hasError())
        file.cancelWriting();
    // Destroyed before the commit so that anything it still holds back can reach the file from its
    // destructor. xml keeps pointing to it, so nothing may be written through xml from here on.
    through.reset();
    // Replaces the old file in one step. After cancelWriting, or when a write to the file itself
    // failed, commit drops the temporary file and the old settings remain.
    file.commit();
}
