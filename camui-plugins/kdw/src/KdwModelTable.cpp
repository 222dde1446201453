// The camera model table for the manufacturing tab: its rows, their texts and the filters.
#include "KdwModelTable.h"

#include "tyx/cam/ui/kdw/KdwHelpers.h"

#include "kdw/kdwIdentity.h"

#include <QList>
#include <QStringList>

namespace {

// A text of the SDK's table: UTF-8, or nothing for a null pointer.
QString TableText(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

KdwModelModel::KdwModelModel(int index) : QObject(nullptr), m_index(index) {
    const kdwSModelInfo& info = row();
    m_texts[kName] = TableText(info.modelName);
    m_texts[kBoardSetName] = QString::fromLatin1(BoardTypeText(info.boardType));
    m_texts[kDetectorTypeName] = SdkName(kdwGetDetectorTypeName, info.detectorType);
    m_texts[kReadoutName] = SdkName(kdwGetReadoutName, info.readoutType);
    m_texts[kPleoraBoardName] = SdkName(kdwGetPleoraBoardTypeName, info.pleoraBoardType);
    m_texts[kVariantName] = SdkName(kdwGetVariantName, info.variant);
    m_texts[kTypeName] = SdkName(kdwGetCameraTypeName, info.cameraType);
    m_texts[kSubTypeName] = TableText(info.subtypeName);
}

const kdwSModelInfo& KdwModelModel::row() const {
    return kdwGetModelInfoTable()[m_index];
}

uchar KdwModelModel::boardSet() const {
    return row().boardType;
}
uchar KdwModelModel::type() const {
    return row().cameraType;
}
uchar KdwModelModel::subType() const {
    return row().subtype;
}
uchar KdwModelModel::roicType() const {
    return row().readoutType;
}
uchar KdwModelModel::detectorType() const {
    return row().detectorType;
}
uchar KdwModelModel::pleoraBoard() const {
    return row().pleoraBoardType;
}
uchar KdwModelModel::variant() const {
    return row().variant;
}
bool KdwModelModel::filterWheel() const {
    return row().filterWheel != 0;
}

QString KdwModelModel::filterWheelText() const {
    return filterWheel() ? QStringLiteral("Yes") : QStringLiteral("No");
}

QString KdwModelModel::SdkName(NameFunction name, std::uint8_t code) {
    char buffer[256] = {};
    if (name(code, buffer, sizeof buffer) != 0)
        return QStringLiteral("Error");
    buffer[sizeof buffer - 1] = '\0';
    return QString::fromUtf8(buffer);
}

KdwModelTable::KdwModelTable(QObject* parent)
    : QObject(parent), m_models(new ObjectListModel(true, this)),
      m_filteredModels(new ObjectListModel(true, this)) {
    // The rows leave both lists only through this table, so neither list needs to watch them.
    m_models->setWatchesMembers(false);
    m_filteredModels->setWatchesMembers(false);
    QList<QObject*> rows;
    const kdwSModelInfo* table = kdwGetModelInfoTable();
    for (int i = 0; table && table[i].modelName; ++i)
        rows.push_back(new KdwModelModel(i));
    m_models->append(rows);
    m_filteredModels->append(rows);
    emit filteredModelsChanged();
}

KdwModelTable::~KdwModelTable() {
    // The filtered list refers to the rows that `models` owns: it lets go of them first.
    m_filteredModels->detachAll();
}

void KdwModelTable::setTextFilter(const QString& text) {
    if (text == m_textFilter)
        return;
    m_textFilter = text;
    emit textFilterChanged();
    updateFilteredModels();
}

void KdwModelTable::setBoardTypeFilter(int boardType) {
    if (boardType < 0)
        return;
    m_boardTypeFilter = boardType;
    emit boardTypeFilterChanged();
    if (codeFiltersSet())
        updateFilteredModels();
}

void KdwModelTable::setDetectorTypeFilter(int detectorType) {
    if (detectorType == m_detectorTypeFilter)
        return;
    m_detectorTypeFilter = detectorType;
    emit detectorTypeFilterChanged();
    if (codeFiltersSet())
        updateFilteredModels();
}

void KdwModelTable::setReadoutTypeFilter(int readoutType) {
    if (readoutType == m_readoutTypeFilter)
        return;
    m_readoutTypeFilter = readoutType;
    emit readoutTypeFilterChanged();
    if (codeFiltersSet())
        updateFilteredModels();
}

int KdwModelTable::getIndexBasedOnCameraInfo(int boardType, int cameraType, int cameraSubType, int detector,
                                             int readout) const {
    const QList<QObject*>& rows = m_filteredModels->objects();
    for (int i = 0; i < rows.size(); ++i) {
        const auto* row = static_cast<const KdwModelModel*>(rows[i]);
        if (row->boardSet() == boardType && row->type() == cameraType && row->subType() == cameraSubType &&
            row->detectorType() == detector && row->roicType() == readout)
            return i;
    }
    return -1;
}

bool KdwModelTable::MatchesWords(const KdwModelModel::Texts& texts, const QStringList& words) {
    for (const QString& word : words) {
        bool found = false;
        for (const QString& text : texts) {
            if (text.contains(word, Qt::CaseInsensitive)) {
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    return true;
}

bool KdwModelTable::codeFiltersSet() const {
    return m_boardTypeFilter >= 0 && m_detectorTypeFilter >= 0 && m_readoutTypeFilter >= 0;
}

bool KdwModelTable::matchesCodes(const KdwModelModel& row) const {
    return row.boardSet() == m_boardTypeFilter && row.detectorType() == m_detectorTypeFilter &&
           row.roicType() == m_readoutTypeFilter;
}

void KdwModelTable::updateFilteredModels() {
    m_filteredModels->detachAll();
    QList<QObject*> passing;
    const QList<QObject*>& rows = m_models->objects();
    if (m_textFilter.isEmpty()) {
        // Without a text only the board filter decides whether the codes count: a set board
        // filter with an unset detector or readout filter matches nothing.
        for (QObject* object : rows) {
            const auto* row = static_cast<const KdwModelModel*>(object);
            if (m_boardTypeFilter < 0 || matchesCodes(*row))
                passing.push_back(object);
        }
    } else {
        const QStringList words = m_textFilter.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const bool codes = codeFiltersSet();
        for (QObject* object : rows) {
            const auto* row = static_cast<const KdwModelModel*>(object);
            if (MatchesWords(row->texts(), words) && (!codes || matchesCodes(*row)))
                passing.push_back(object);
        }
    }
    m_filteredModels->append(passing);
    emit filteredModelsChanged();
}
