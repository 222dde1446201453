#pragma once
// LineProfileItemModel, one plot of a line-profile chart: the profile of one ROI of one document.
// The document's worker recomputes the plot's shared record after every frame and ROI edit; the
// plot copies the record's lists under its mutex, converts the positions into its length unit and
// lends both lists to QML through typed buffers that the engine never collects. GUI thread only.
//
// A plot made with a parent alone (the QML type's constructor) has no document, ROI or record:
// its setters store their values, and nothing reaches a worker.
#include "tyxir/Export.h"
#include "tyxir/graph/QtTypedBuffer.h"
#include "tyxir/plots/LineProfileData.h"

#include "tyx/Array.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class DocumentModel;
class IDocumentCommands;
class LineProfileModel;
class RoiModel;
Q_MOC_INCLUDE("tyxir/document/DocumentModel.h")
Q_MOC_INCLUDE("tyxir/rois/RoiModel.h")

class TYXIR_EXPORT LineProfileItemModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(DocumentModel* document READ document CONSTANT)
    Q_PROPERTY(RoiModel* roi READ roi CONSTANT)
    Q_PROPERTY(bool isThick READ isThick CONSTANT)
    Q_PROPERTY(ETHICK_PROFILE_TYPE thickProfileType READ thickProfileType WRITE setThickProfileType NOTIFY
                   thickProfileTypeChanged)
    Q_PROPERTY(ETHICK_PROFILE_STAT thickProfileStat READ thickProfileStat WRITE setThickProfileStat NOTIFY
                   thickProfileStatChanged)
    Q_PROPERTY(bool lengthValid READ lengthValid NOTIFY lengthValidChanged)
    Q_PROPERTY(QtTypedBuffer* values READ values NOTIFY updated)
    Q_PROPERTY(QtTypedBuffer* length READ length NOTIFY updated)
    Q_PROPERTY(QStringList thickProfileTypeStrings READ thickProfileTypeStrings CONSTANT)
    Q_PROPERTY(int thickProfileTypeIndex READ thickProfileTypeIndex WRITE setThickProfileTypeIndex NOTIFY
                   thickProfileTypeChanged)
    Q_PROPERTY(QStringList thickProfileStatStrings READ thickProfileStatStrings CONSTANT)
    Q_PROPERTY(int thickProfileStatIndex READ thickProfileStatIndex WRITE setThickProfileStatIndex NOTIFY
                   thickProfileStatChanged)
    Q_PROPERTY(int axis READ axis WRITE setAxis NOTIFY axisChanged)
    Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY visibleChanged)

public:
    // Numbered as EThickProfileType and EThickProfileStat: the values pass to the worker as they are.
    enum ETHICK_PROFILE_TYPE : qint32 { TYPE_HORZ = 0, TYPE_VERT = 1 };
    Q_ENUM(ETHICK_PROFILE_TYPE)
    enum ETHICK_PROFILE_STAT : qint32 {
        STAT_MIN = 0,
        STAT_MAX = 1,
        STAT_MEAN = 2,
        STAT_SUM = 3,
        STAT_STD_DEV = 4
    };
    Q_ENUM(ETHICK_PROFILE_STAT)
    enum ELENGTH_UNIT : qint32 {
        LENGTH_PIXEL = 0,
        LENGTH_METERS = 1,
        LENGTH_CENTIMETERS = 2,
        LENGTH_FEET = 3,
        LENGTH_INCHES = 4,
    };
    Q_ENUM(ELENGTH_UNIT)
    enum EAXIS : qint32 { AXIS_LEFT = 0, AXIS_RIGHT = 1 };
    Q_ENUM(EAXIS)

    // Centimetres per unit of a length unit; 0 for the pixel ordinals (and any value outside 1 to 4).
    static double CentimetresPer(int unit);

    explicit LineProfileItemModel(QObject* parent = nullptr);
    // Creates the shared record through the document (which registers it with the worker) and
    // sends type and statistic to the worker.
    LineProfileItemModel(LineProfileModel* parent, DocumentModel* doc, RoiModel* roi, ELENGTH_UNIT lengthUnit,
                         ETHICK_PROFILE_TYPE type, ETHICK_PROFILE_STAT stat);
    ~LineProfileItemModel() override;

    DocumentModel* document() const;
    RoiModel* roi() const;
    bool isThick() const { return m_isThick; }
    // The commands of the document's worker; null without a document.
    IDocumentCommands* commands() const;
    LineProfileDataPtr ref() const { return m_data; }

    ETHICK_PROFILE_TYPE thickProfileType() const { return m_type; }
    void setThickProfileType(ETHICK_PROFILE_TYPE type);
    ETHICK_PROFILE_STAT thickProfileStat() const { return m_stat; }
    void setThickProfileStat(ETHICK_PROFILE_STAT stat);
    int thickProfileTypeIndex() const { return m_type; }
    void setThickProfileTypeIndex(int index) { setThickProfileType(static_cast<ETHICK_PROFILE_TYPE>(index)); }
    int thickProfileStatIndex() const { return m_stat; }
    void setThickProfileStatIndex(int index) { setThickProfileStat(static_cast<ETHICK_PROFILE_STAT>(index)); }
    QStringList thickProfileTypeStrings() const;
    QStringList thickProfileStatStrings() const;

    // False until the first result has been copied.
    bool lengthValid() const { return m_lengthValid.value_or(false); }
    tyx::nullable<bool> nullableLengthValid() const { return m_lengthValid; }

    QtTypedBuffer* values() { return &m_valuesBuffer; }
    QtTypedBuffer* length() { return &m_lengthBuffer; }

    ELENGTH_UNIT lengthUnit() const { return m_lengthUnit; }
    // Stores a different unit and converts the last result again.
    void setLengthUnit(ELENGTH_UNIT unit);

    int axis() const { return m_axis; }
    void setAxis(int axis);
    bool visible() const { return m_visible; }
    void setVisible(bool visible);

    // Copies the record's lists, converts the positions and announces the new contents.
    void Update();
    // Takes the record out of the worker's list, so that a removed plot is no longer recomputed.
    void Unregister();

signals:
    void thickProfileTypeChanged();
    void thickProfileStatChanged();
    void lengthValidChanged();
    void updated();
    void axisChanged();
    void visibleChanged();

private:
    void SendSettings();
    LineProfileModel* listModel() const;

    QPointer<DocumentModel> m_document;
    QPointer<RoiModel> m_roi;
    LineProfileDataPtr m_data;
    ETHICK_PROFILE_TYPE m_type = TYPE_HORZ;
    ETHICK_PROFILE_STAT m_stat = STAT_MEAN;
    bool m_isThick = false;
    tyx::nullable<bool> m_lengthValid;
    QList<float> m_values;
    QList<float> m_length;
    QtTypedBuffer m_valuesBuffer;
    QtTypedBuffer m_lengthBuffer;
    ELENGTH_UNIT m_lengthUnit = LENGTH_PIXEL;
    int m_axis = AXIS_LEFT;
    bool m_visible = true;
};
