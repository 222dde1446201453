#pragma once
// KdwModelTable: the SDK's camera model table (kdwGetModelInfoTable(), rows up to the one with a
// null model name) as a list of KdwModelModel rows for QML, filtered by the connected camera's
// board, detector and readout codes and by the words of a search text, and the look-up of the
// camera's own row. Views create it themselves.
//
// The rows are views over the SDK's table: each keeps its index and reads its codes there. Only
// the eight texts that the search compares are kept, worked out once when the rows are built,
// since the filter runs on every keystroke over several hundred rows.
//
// `models` owns the rows; `filteredModels` refers to them and only ever detaches them.
#include "tyxui/ObjectListModel.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>

struct kdwSModelInfo;

class KdwModelModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int index READ index CONSTANT)
    Q_PROPERTY(uchar boardSet READ boardSet CONSTANT)
    Q_PROPERTY(uchar type READ type CONSTANT)
    Q_PROPERTY(uchar subType READ subType CONSTANT)
    Q_PROPERTY(uchar roicType READ roicType CONSTANT)
    Q_PROPERTY(uchar detectorType READ detectorType CONSTANT)
    Q_PROPERTY(uchar pleoraBoard READ pleoraBoard CONSTANT)
    Q_PROPERTY(uchar variant READ variant CONSTANT)
    Q_PROPERTY(bool filterWheel READ filterWheel CONSTANT)
    Q_PROPERTY(QString boardSetName READ boardSetName CONSTANT)
    Q_PROPERTY(QString typeName READ typeName CONSTANT)
    Q_PROPERTY(QString roicTypeName READ roicTypeName CONSTANT)
    Q_PROPERTY(QString detectorTypeName READ detectorTypeName CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString subTypeName READ subTypeName CONSTANT)
    Q_PROPERTY(QString pleoraBoardName READ pleoraBoardName CONSTANT)
    Q_PROPERTY(QString variantName READ variantName CONSTANT)
    Q_PROPERTY(QString filterWheelText READ filterWheelText CONSTANT)

public:
    // The searched texts, in the order the search tries them.
    enum ETextField {
        kName,
        kBoardSetName,
        kDetectorTypeName,
        kReadoutName,
        kPleoraBoardName,
        kVariantName,
        kTypeName,
        kSubTypeName,
        kTextFieldCount
    };
    using Texts = std::array<QString, kTextFieldCount>;
    // An SDK name function of one code (kdwGetCameraTypeName and its kin).
    using NameFunction = std::uint32_t (*)(std::uint8_t code, char* buffer, std::int32_t size);

    // The row at index of the SDK's table; no parent (the table's list owns it).
    explicit KdwModelModel(int index);

    int index() const { return m_index; }
    uchar boardSet() const;
    uchar type() const;
    uchar subType() const;
    uchar roicType() const;
    uchar detectorType() const;
    uchar pleoraBoard() const;
    uchar variant() const;
    bool filterWheel() const;
    QString boardSetName() const { return m_texts[kBoardSetName]; }
    QString typeName() const { return m_texts[kTypeName]; }
    QString roicTypeName() const { return m_texts[kReadoutName]; }
    QString detectorTypeName() const { return m_texts[kDetectorTypeName]; }
    QString name() const { return m_texts[kName]; }
    QString subTypeName() const { return m_texts[kSubTypeName]; }
    QString pleoraBoardName() const { return m_texts[kPleoraBoardName]; }
    QString variantName() const { return m_texts[kVariantName]; }
    QString filterWheelText() const;

    const Texts& texts() const { return m_texts; }

    // The SDK's name of code written into a 256-byte buffer; "Error" when the SDK answers non-zero.
    static QString SdkName(NameFunction name, std::uint8_t code);

private:
    const kdwSModelInfo& row() const;

    int m_index;
    Texts m_texts;
};

class KdwModelTable : public QObject {
    Q_OBJECT
    Q_PROPERTY(ObjectListModel* models READ models CONSTANT)
    Q_PROPERTY(ObjectListModel* filteredModels READ filteredModels NOTIFY filteredModelsChanged)
    Q_PROPERTY(QString textFilter READ textFilter WRITE setTextFilter NOTIFY textFilterChanged)
    Q_PROPERTY(
        int boardTypeFilter READ boardTypeFilter WRITE setBoardTypeFilter NOTIFY boardTypeFilterChanged)
    Q_PROPERTY(int detectorTypeFilter READ detectorTypeFilter WRITE setDetectorTypeFilter NOTIFY
                   detectorTypeFilterChanged)
    Q_PROPERTY(int readoutTypeFilter READ readoutTypeFilter WRITE setReadoutTypeFilter NOTIFY
                   readoutTypeFilterChanged)

public:
    explicit KdwModelTable(QObject* parent = nullptr);
    ~KdwModelTable() override;

    ObjectListModel* models() const { return m_models; }
    ObjectListModel* filteredModels() const { return m_filteredModels; }
    QString textFilter() const { return m_textFilter; }
    int boardTypeFilter() const { return m_boardTypeFilter; }
    int detectorTypeFilter() const { return m_detectorTypeFilter; }
    int readoutTypeFilter() const { return m_readoutTypeFilter; }

    // Nothing when unchanged; otherwise stores, signals and filters again.
    void setTextFilter(const QString& text);
    // A negative code is ignored; any other is stored and signalled even when unchanged. The rows
    // are filtered again only when all three code filters are set (0 or more).
    void setBoardTypeFilter(int boardType);
    // Nothing when unchanged; otherwise stores (a negative code too) and signals, then filters
    // again when all three code filters are set.
    void setDetectorTypeFilter(int detectorType);
    void setReadoutTypeFilter(int readoutType);

    // The index in filteredModels of the first row with these five codes; -1 when none matches
    // (always for a negative argument).
    Q_INVOKABLE int getIndexBasedOnCameraInfo(int boardType, int cameraType, int cameraSubType, int detector,
                                              int readout) const;

    // Whether every word occurs, without regard to case, in at least one of the texts; true for no
    // words.
    static bool MatchesWords(const KdwModelModel::Texts& texts, const QStringList& words);

signals:
    void filteredModelsChanged();
    void textFilterChanged();
    void boardTypeFilterChanged();
    void detectorTypeFilterChanged();
    void readoutTypeFilterChanged();

private:
    bool codeFiltersSet() const;
    bool matchesCodes(const KdwModelModel& row) const;
    void updateFilteredModels();

    ObjectListModel* m_models;
    ObjectListModel* m_filteredModels;
    QString m_textFilter;
    int m_boardTypeFilter = -1;
    int m_detectorTypeFilter = -1;
    int m_readoutTypeFilter = -1;
};
