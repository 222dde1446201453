#pragma once
// FovCalculatorModel, the field-of-view calculator of the calibration editor: the IFOV of one
// pixel, horizontally and vertically, in microradians, by one of five methods. The editor owns
// one as a child (the parent's line ROIs feed the "Measure from ROI" method) and hands it the
// bound document (borrowed, never deleted). The calculator writes into no other object; the
// editor copies the results. GUI thread only.
//
// Inputs that would divide by zero (an FPA width, focal length or distance of zero, a line whose
// extents are both zero) leave the results as they were and resultsAreSet false, so no infinite
// or undefined IFOV can reach a calibration.
#include "tyxir/Export.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class DocumentModel;
class RoiModel;
class UserCalibrationModel;

class TYXIR_EXPORT FovCalculatorModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("tyxir/document/DocumentModel.h")

public:
    enum CalculationDestinationEnum { CALC_DEST_NOT_SET = 0, QMT_USER_CAL_FOV = 1, RCAL_USER_CAL_FOV = 2 };
    Q_ENUM(CalculationDestinationEnum)
    enum SpatialCalMethodEnum {
        SCM_CALC_FROM_FOV = 0,
        SCM_CALC_FROM_FOCAL_LENGTH = 1,
        SCM_ENTER_MANUALLY = 2,
        SCM_MEASURE_FROM_ROI = 3,
        SCM_AUTO_READ_FROM_CAMERA = 4
    };
    Q_ENUM(SpatialCalMethodEnum)
    enum HorizontalFovUnitEnum { SCM_HORIZ_FOV_RADIANS = 0, SCM_HORIZ_FOV_DEGREES = 1 };
    Q_ENUM(HorizontalFovUnitEnum)
    enum ManualFovUnitEnum {
        SCM_MANUAL_FOV_MILLIRADIANS = 0,
        SCM_MANUAL_FOV_MICRORADIANS = 1,
        SCM_MANUAL_FOV_DEGREES = 2
    };
    Q_ENUM(ManualFovUnitEnum)
    enum MeasureRoiUnitEnum {
        SCM_MEASURE_ROI_METERS = 0,
        SCM_MEASURE_ROI_CENTIMETERS = 1,
        SCM_MEASURE_ROI_FEET = 2,
        SCM_MEASURE_ROI_INCHES = 3
    };
    Q_ENUM(MeasureRoiUnitEnum)

private:
    Q_PROPERTY(CalculationDestinationEnum calcDestination READ calcDestination WRITE setCalcDestination NOTIFY
                   calcDestinationChanged)
    Q_PROPERTY(DocumentModel* docModel READ docModel WRITE setDocModel NOTIFY docModelChanged)
    Q_PROPERTY(
        bool userMadeChanges READ userMadeChanges WRITE setUserMadeChanges NOTIFY userMadeChangesChanged)
    Q_PROPERTY(QStringList methodStringList READ methodStringList CONSTANT)
    Q_PROPERTY(int selectedMethodIndex READ selectedMethodIndex WRITE setSelectedMethodIndex NOTIFY
                   selectedMethodIndexChanged)
    Q_PROPERTY(QStringList horizontalFovUnitStringList READ horizontalFovUnitStringList CONSTANT)
    Q_PROPERTY(int selectedHorizontalFovUnitIndex READ selectedHorizontalFovUnitIndex WRITE
                   setSelectedHorizontalFovUnitIndex NOTIFY selectedHorizontalFovUnitIndexChanged)
    Q_PROPERTY(
        uint fpaWidthInPixels READ fpaWidthInPixels WRITE setFpaWidthInPixels NOTIFY fpaWidthInPixelsChanged)
    Q_PROPERTY(double horizontalFov READ horizontalFov WRITE setHorizontalFov NOTIFY horizontalFovChanged)
    Q_PROPERTY(double pixelPitchInMicrons READ pixelPitchInMicrons WRITE setPixelPitchInMicrons NOTIFY
                   pixelPitchInMicronsChanged)
    Q_PROPERTY(double focalLengthInMillimeters READ focalLengthInMillimeters WRITE setFocalLengthInMillimeters
                   NOTIFY focalLengthInMillimetersChanged)
    Q_PROPERTY(QStringList manualFovUnitStringList READ manualFovUnitStringList CONSTANT)
    Q_PROPERTY(int selectedManualFovUnitIndex READ selectedManualFovUnitIndex WRITE
                   setSelectedManualFovUnitIndex NOTIFY selectedManualFovUnitIndexChanged)
    Q_PROPERTY(double manualIhFov READ manualIhFov WRITE setManualIhFov NOTIFY manualIhFovChanged)
    Q_PROPERTY(double manualIvFov READ manualIvFov WRITE setManualIvFov NOTIFY manualIvFovChanged)
    Q_PROPERTY(QStringList measureUnitStringList READ measureUnitStringList CONSTANT)
    Q_PROPERTY(int selectedDistanceUnitIndex READ selectedDistanceUnitIndex WRITE setSelectedDistanceUnitIndex
                   NOTIFY selectedDistanceUnitIndexChanged)
    Q_PROPERTY(int selectedLineRoiLengthUnitIndex READ selectedLineRoiLengthUnitIndex WRITE
                   setSelectedLineRoiLengthUnitIndex NOTIFY selectedLineRoiLengthUnitIndexChanged)
    Q_PROPERTY(QStringList lineRoiStringList READ lineRoiStringList NOTIFY lineRoiStringListChanged)
    Q_PROPERTY(int selectedLineRoiIndex READ selectedLineRoiIndex WRITE setSelectedLineRoiIndex NOTIFY
                   selectedLineRoiIndexChanged)
    Q_PROPERTY(double measuredDistance READ measuredDistance WRITE setMeasuredDistance NOTIFY
                   measuredDistanceChanged)
    Q_PROPERTY(double measuredLineRoiLength READ measuredLineRoiLength WRITE setMeasuredLineRoiLength NOTIFY
                   measuredLineRoiLengthChanged)
    Q_PROPERTY(double resultingIhFov READ resultingIhFov NOTIFY resultsChanged)
    Q_PROPERTY(double resultingIvFov READ resultingIvFov NOTIFY resultsChanged)
    Q_PROPERTY(bool resultsAreSet READ resultsAreSet NOTIFY resultsAreSetChanged)

public:
    // The parent is the owning calibration editor; without one the line-ROI list stays empty.
    explicit FovCalculatorModel(QObject* parent = nullptr);

    // Registers the creatable type "FovCalculatorModel" of "Vurkware.tyxir" 1.0.
    static void declareQML();

    UserCalibrationModel* ucModel() const;

    CalculationDestinationEnum calcDestination() const { return m_calcDestination; }
    DocumentModel* docModel() const;
    bool userMadeChanges() const { return m_userMadeChanges; }
    QStringList methodStringList() const { return m_methodStringList; }
    int selectedMethodIndex() const { return m_in.selectedMethodIndex; }
    QStringList horizontalFovUnitStringList() const { return m_horizontalFovUnitStringList; }
    int selectedHorizontalFovUnitIndex() const { return m_in.selectedHorizontalFovUnitIndex; }
    uint fpaWidthInPixels() const { return m_in.fpaWidthInPixels; }
    double horizontalFov() const { return m_in.horizontalFov; }
    double pixelPitchInMicrons() const { return m_in.pixelPitchInMicrons; }
    double focalLengthInMillimeters() const { return m_in.focalLengthInMillimeters; }
    QStringList manualFovUnitStringList() const { return m_manualFovUnitStringList; }
    int selectedManualFovUnitIndex() const { return m_in.selectedManualFovUnitIndex; }
    double manualIhFov() const { return m_in.manualIhFov; }
    double manualIvFov() const { return m_in.manualIvFov; }
    QStringList measureUnitStringList() const { return m_measureUnitStringList; }
    int selectedDistanceUnitIndex() const { return m_in.selectedDistanceUnitIndex; }
    int selectedLineRoiLengthUnitIndex() const { return m_in.selectedLineRoiLengthUnitIndex; }
    QStringList lineRoiStringList() const { return m_lineRoiStringList; }
    int selectedLineRoiIndex() const { return m_in.selectedLineRoiIndex; }
    double measuredDistance() const { return m_in.measuredDistance; }
    double measuredLineRoiLength() const { return m_in.measuredLineRoiLength; }
    double resultingIhFov() const { return m_resultingIhFov; }
    double resultingIvFov() const { return m_resultingIvFov; }
    bool resultsAreSet() const { return m_resultsAreSet; }

    void setCalcDestination(CalculationDestinationEnum value);
    void setDocModel(DocumentModel* doc);
    void setUserMadeChanges(bool value);
    void setSelectedMethodIndex(int value);
    void setSelectedHorizontalFovUnitIndex(int value);
    void setFpaWidthInPixels(uint value);
    void setHorizontalFov(double value);
    void setPixelPitchInMicrons(double value);
    void setFocalLengthInMillimeters(double value);
    void setSelectedManualFovUnitIndex(int value);
    void setManualIhFov(double value);
    void setManualIvFov(double value);
    void setSelectedDistanceUnitIndex(int value);
    void setSelectedLineRoiLengthUnitIndex(int value);
    void setSelectedLineRoiIndex(int value);
    void setMeasuredDistance(double value);
    void setMeasuredLineRoiLength(double value);
    // Nothing in the system calls these two; they store and announce resultsChanged on a change.
    void setResultingIhFov(double value);
    void setResultingIvFov(double value);

    Q_INVOKABLE void configureWithDocModel(DocumentModel* doc);
    Q_INVOKABLE bool destinationExpectsDocModel() const { return m_calcDestination == QMT_USER_CAL_FOV; }
    Q_INVOKABLE void cancel() { restoreOriginalValues(); }

    void buildLineRoiStringList();
    void clearLineRoiConnections();
    void connectSelectedLineRoi();
    RoiModel* getSelectedLineRoiModel() const;
    // The fourteen inputs into their saved slots (silent), and back with every change signal.
    void copyOriginalValues();
    void restoreOriginalValues();

public slots:
    void calculateResults();

signals:
    void windowVisibleChanged();
    void calcDestinationChanged();
    void docModelChanged();
    void userMadeChangesChanged();
    void selectedMethodIndexChanged();
    void selectedHorizontalFovUnitIndexChanged();
    void fpaWidthInPixelsChanged();
    void horizontalFovChanged();
    void pixelPitchInMicronsChanged();
    void focalLengthInMillimetersChanged();
    void selectedManualFovUnitIndexChanged();
    void manualIhFovChanged();
    void manualIvFovChanged();
    void selectedDistanceUnitIndexChanged();
    void selectedLineRoiLengthUnitIndexChanged();
    void lineRoiStringListChanged();
    void selectedLineRoiIndexChanged();
    void measuredDistanceChanged();
    void measuredLineRoiLengthChanged();
    void resultsChanged();
    void resultsAreSetChanged();

private slots:
    // Not connected to anything: a re-read of the document's FOV model kept for the editor.
    void fovUpdated();
    void handleRoiDeleted();

private:
    // The fourteen inputs; the saved originals are a second copy.
    struct SInputs {
        int selectedMethodIndex = SCM_ENTER_MANUALLY;
        int selectedHorizontalFovUnitIndex = SCM_HORIZ_FOV_RADIANS;
        uint fpaWidthInPixels = 1;
        double horizontalFov = 75.0;
        double pixelPitchInMicrons = 1.0;
        double focalLengthInMillimeters = 28.0;
        int selectedManualFovUnitIndex = SCM_MANUAL_FOV_MILLIRADIANS;
        double manualIhFov = 1.0;
        double manualIvFov = 1.0;
        int selectedDistanceUnitIndex = SCM_MEASURE_ROI_METERS;
        int selectedLineRoiLengthUnitIndex = SCM_MEASURE_ROI_METERS;
        int selectedLineRoiIndex = -1;
        double measuredDistance = 1.0;
        double measuredLineRoiLength = 1.0;
    };

    // The parent's line ROIs (none without a calibration parent), in list order.
    QList<RoiModel*> LineRois() const;
    // Both results from one method; false when the inputs give none (results kept).
    bool Compute(double& ih, double& iv) const;
    bool ComputeFromRoi(double& ih, double& iv) const;
    void SetResults(double ih, double iv);

    CalculationDestinationEnum m_calcDestination = CALC_DEST_NOT_SET;
    QPointer<DocumentModel> m_docModel;
    bool m_userMadeChanges = false;
    SInputs m_in;
    SInputs m_saved;
    QStringList m_methodStringList;
    QStringList m_horizontalFovUnitStringList;
    QStringList m_manualFovUnitStringList;
    QStringList m_measureUnitStringList;
    QStringList m_lineRoiStringList;
    double m_resultingIhFov = 1.0;
    double m_resultingIvFov = 1.0;
    bool m_resultsAreSet = false;
};
