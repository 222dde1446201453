// The description of one stored NUC: the camera reads, the rows as one table, and the text file.
#include "NucInfoModel.h"

#include "FileTime.h"

#include "kdw/kdwEnums.h"
#include "kdw/kdwSDK.h"

#include <QFile>
#include <QUrl>

#include <cstring>
#include <functional>

namespace {

using Facts = NucInfoModel::SFacts;

// Which detector-bias layout a row belongs to: every NUC, one with a single bias, or one with two.
enum class EBias { any, single, dual };

struct SRowSpec {
    const char* name; // translated in the model's context
    EBias bias;
    QString (*value)(const Facts&);
};

QString Truth(bool value) {
    return value ? NucInfoModel::tr("True") : NucInfoModel::tr("False");
}
QString Fixed(double value, int decimals) {
    return QStringLiteral("%1").arg(value, 0, 'f', decimals);
}
template <class T> QString Number(T value) {
    return QStringLiteral("%1").arg(value);
}
// A text field of the description, up to its first NUL.
template <std::size_t N> QString Field(const char (&text)[N]) {
    return QString::fromUtf8(text, qsizetype(strnlen(text, N)));
}
// A text of the SDK's tables; a value without one gives "".
QString NucTableText(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

// The rows in their order. The last four names end without a closing parenthesis, as the
// camera's own description texts do.
const SRowSpec kRows[] = {
    {QT_TR_NOOP("Name"), EBias::any, [](const Facts& f) { return f.name; }},
    {QT_TR_NOOP("Size"), EBias::any, [](const Facts& f) { return NucByteSizeText(f.size); }},
    {QT_TR_NOOP("Date"), EBias::any, [](const Facts& f) { return FileTimeToDateTime(f.date).toString(); }},
    {QT_TR_NOOP("Camera Model"), EBias::any, [](const Facts& f) { return Field(f.info.cameraType); }},
    {QT_TR_NOOP("Camera Serial"), EBias::any, [](const Facts& f) { return Field(f.info.cameraSerial); }},
    {QT_TR_NOOP("Integration Time"), EBias::any,
     [](const Facts& f) { return QStringLiteral("%1 ms").arg(f.milliseconds, 0, 'f', 6); }},
    {QT_TR_NOOP("Color"), EBias::any,
     [](const Facts& f) { return f.info.color != 0 ? QStringLiteral("N on P") : QStringLiteral("P on N"); }},
    {QT_TR_NOOP("Frame Rate"), EBias::any,
     [](const Facts& f) { return QStringLiteral("%1 Hz").arg(f.hertz, 0, 'f', 2); }},
    {QT_TR_NOOP("Window"), EBias::any,
     [](const Facts& f) {
         return QStringLiteral("%1x%2 (%3,%4)")
             .arg(f.info.windowWidth)
             .arg(f.info.windowHeight)
             .arg(f.info.windowOffsetX)
             .arg(f.info.windowOffsetY);
     }},
    {QT_TR_NOOP("Invert"), EBias::any, [](const Facts& f) { return Truth(f.info.invert != 0); }},
    {QT_TR_NOOP("Revert"), EBias::any, [](const Facts& f) { return Truth(f.info.revert != 0); }},
    {QT_TR_NOOP("Readout Mode"), EBias::any,
     [](const Facts& f) {
         return QStringLiteral("Frame Sync Starts ") + NucTableText(kdwFrameSyncModeText(f.info.readoutMode));
     }},
    {QT_TR_NOOP("Filter ID"), EBias::any, [](const Facts& f) { return Number(f.info.filterID); }},
    {QT_TR_NOOP("Detector Bias"), EBias::single, [](const Facts& f) { return Fixed(f.info.fpaBias, 2); }},
    {QT_TR_NOOP("Detector Bias (P on N)"), EBias::dual,
     [](const Facts& f) { return Fixed(f.info.fpaBias, 2); }},
    {QT_TR_NOOP("Detector Bias (N on P)"), EBias::dual,
     [](const Facts& f) { return Fixed(f.info.fpaBias1, 2); }},
    {QT_TR_NOOP("FPA Gain Level"), EBias::any, [](const Facts& f) { return Number(f.info.fpaGainLevel); }},
    {QT_TR_NOOP("Digital Gain"), EBias::any, [](const Facts& f) { return Fixed(f.info.digitalGain, 3); }},
    {QT_TR_NOOP("Digital Offset"), EBias::any, [](const Facts& f) { return Fixed(f.info.digitalOffset, 1); }},
    {QT_TR_NOOP("Analog Offset"), EBias::any,
     [](const Facts& f) { return Fixed(f.info.globalOffsetVoltage, 3); }},
    {QT_TR_NOOP("Skimming Enabled"), EBias::any,
     [](const Facts& f) { return Truth(f.info.skimmingEnabled != 0); }},
    {QT_TR_NOOP("Skimming Voltage"), EBias::any,
     [](const Facts& f) { return Fixed(f.info.skimmingVoltage, 3); }},
    {QT_TR_NOOP("NUC Type"), EBias::any,
     [](const Facts& f) { return NucTableText(kdwNUCTypeText(f.info.nucType)); }},
    {QT_TR_NOOP("NUC Source"), EBias::any,
     [](const Facts& f) { return NucTableText(kdwNUCSourceText(f.info.nucSource)); }},
    {QT_TR_NOOP("Frames To Average"), EBias::any, [](const Facts& f) { return Number(f.info.nucNumFrames); }},
    {QT_TR_NOOP("Detect Bad Pixels"), EBias::any,
     [](const Facts& f) { return Truth(f.info.nucDetectBadPixels != 0); }},
    {QT_TR_NOOP("A/D Min"), EBias::any, [](const Facts& f) { return Number(f.info.nucADMin); }},
    {QT_TR_NOOP("A/D Max"), EBias::any, [](const Facts& f) { return Number(f.info.nucADMax); }},
    {QT_TR_NOOP("Gain Min"), EBias::any, [](const Facts& f) { return Fixed(f.info.nucGainMin, 2); }},
    {QT_TR_NOOP("Gain Max"), EBias::any, [](const Facts& f) { return Fixed(f.info.nucGainMax, 2); }},
    {QT_TR_NOOP("Detect Twinkling Pixels"), EBias::any,
     [](const Facts& f) { return Truth(f.info.nucDetectTwinklers != 0); }},
    {QT_TR_NOOP("Twinkler Frames To Collect"), EBias::any,
     [](const Facts& f) { return Number(f.info.nucTwinklerNumFrames); }},
    {QT_TR_NOOP("Twinkler Delta"), EBias::any,
     [](const Facts& f) { return Number(f.info.nucTwinklerDelta); }},
    {QT_TR_NOOP("Total Bad Pixels"), EBias::any, [](const Facts& f) { return Number(f.info.bpTotal); }},
    {QT_TR_NOOP("Factory Bad Pixels"), EBias::any, [](const Facts& f) { return Number(f.info.bpUser); }},
    {QT_TR_NOOP("New Bad Pixels"), EBias::any, [](const Facts& f) { return Number(f.info.bpNew); }},
    {QT_TR_NOOP("Twinkling Pixels"), EBias::any, [](const Facts& f) { return Number(f.info.bpTwinkling); }},
    {QT_TR_NOOP("Pixels Above Gain Max"), EBias::any,
     [](const Facts& f) { return Number(f.info.bpAboveGainMax); }},
    {QT_TR_NOOP("Pixels Below Gain Min"), EBias::any,
     [](const Facts& f) { return Number(f.info.bpBelowGainMin); }},
    {QT_TR_NOOP("Pixels Above A/D Max (Source 1"), EBias::any,
     [](const Facts& f) { return Number(f.info.bpAboveADMaxSrc1); }},
    {QT_TR_NOOP("Pixels Below A/D Min (Source 1"), EBias::any,
     [](const Facts& f) { return Number(f.info.bpBelowADMinSrc1); }},
    {QT_TR_NOOP("Pixels Above A/D Max (Source 2"), EBias::any,
     [](const Facts& f) { return Number(f.info.bpAboveADMaxSrc2); }},
    {QT_TR_NOOP("Pixels Below A/D Min (Source 2"), EBias::any,
     [](const Facts& f) { return Number(f.info.bpBelowADMinSrc2); }},
};

} // namespace

NucInfoModel::NucInfoModel(void* handle, const char* name, unsigned int size, unsigned long long date,
                           QObject* parent)
    : QAbstractListModel(parent) {
    const QByteArray copied(name ? name : "");
    m_read.start([handle, copied, size, date] { return Read(handle, copied, size, date); },
                 [this](const std::optional<SFacts>& facts) {
                     m_facts = facts;
                     finishedWatcher();
                 });
}

std::optional<NucInfoModel::SFacts> NucInfoModel::Read(void* handle, const QByteArray& name,
                                                       std::uint32_t size, std::uint64_t date) {
    SFacts facts;
    facts.name = QString::fromUtf8(name);
    facts.size = size;
    facts.date = date;
    if (size == 0 && date == 0) {
        unsigned int readSize = 0;
        unsigned long long readDate = 0;
        if (kdwGetNUCFileInfo(handle, name.constData(), &readSize, &readDate) != 0)
            return std::nullopt;
        facts.size = readSize;
        facts.date = readDate;
    }
    if (kdwQueryNUCInfo(handle, name.constData(), &facts.info) != 0)
        return std::nullopt;
    if (kdwClocksToMilliseconds(handle, facts.info.integrationWidth, &facts.milliseconds) != 0 ||
        kdwClocksToHertz(handle, facts.info.frameWidth, &facts.hertz) != 0)
        return std::nullopt;
    return facts;
}

QVector<NucInfoModel::Row> NucInfoModel::Rows(const SFacts& facts) {
    const EBias layout = facts.info.fpaBiasCount == 2 ? EBias::dual : EBias::single;
    QVector<Row> rows;
    for (const SRowSpec& spec : kRows) {
        if (spec.bias == EBias::any || spec.bias == layout)
            rows.append({tr(spec.name), spec.value(facts)});
    }
    return rows;
}

void NucInfoModel::finishedWatcher() {
    if (m_facts) {
        m_status = true;
        for (Row& row : Rows(*m_facts)) {
            beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size()));
            m_rows.append(std::move(row));
            endInsertRows();
        }
    }
    m_refreshing = false;
    emit refreshingChanged();
}

bool NucInfoModel::save(const QString& url) const {
    QFile file(QUrl(url).toLocalFile());
    // Binary mode: every line ends in a line feed alone, whatever the platform.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray text;
    for (const Row& row : m_rows)
        text += QStringLiteral("%1: %2\n").arg(row.first, row.second).toUtf8();
    return file.write(text) == text.size();
}

int NucInfoModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant NucInfoModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const Row& row = m_rows[index.row()];
    return role == NameRole ? row.first : row.second;
}

QHash<int, QByteArray> NucInfoModel::roleNames() const {
    return {{NameRole, "name"}, {ValueRole, "value"}};
}
