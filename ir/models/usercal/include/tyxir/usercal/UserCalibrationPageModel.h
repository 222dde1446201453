#pragma once
// UserCalibrationPageModel, one page of the edited calibration (the calibration of one camera
// preset): its fits and their overrides, look-up settings, ranges, check calculator, TP factor
// and background. It works on the page record of the calibration the owning model holds and
// keeps a shared reference to it; every change goes straight into the record, marks the owning
// model dirty and asks its graphs to redraw where they depend on it. Temperatures are in °C
// here and kelvin in the record. GUI thread only; nothing here throws.
#include "tyxir/Export.h"
#include "tyxir/usercal/UserCalibrationBackgroundCorrectionModel.h"
#include "tyxir/usercal/UserCalibrationTagListModel.h"

#include "tyx/RCalFile.h"
#include "tyx/SharedPtr.h"

#include "tyxui/ObjectListModel.h"

#include <QObject>
#include <QString>

class UserCalibrationModel;

class TYXIR_EXPORT UserCalibrationPageModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        UserCalibrationBackgroundCorrectionModel* backgroundCorrection READ backgroundCorrection CONSTANT)
    Q_PROPERTY(ObjectListModel* points READ points CONSTANT)
    Q_PROPERTY(UserCalibrationTagListModel* tags READ tags CONSTANT)
    Q_PROPERTY(int index READ index NOTIFY indexChanged)
    Q_PROPERTY(bool tpFactValid READ tpFactValid WRITE setTPFactValid NOTIFY tpFactValidChanged)
    Q_PROPERTY(double tpFact READ tpFact WRITE setTPFact NOTIFY tpFactChanged)
    Q_PROPERTY(bool autoRange READ autoRange WRITE setAutoRange NOTIFY autoRangeChanged)
    Q_PROPERTY(double rangeMinTemperature READ rangeMinTemperature WRITE setRangeMinTemperature NOTIFY
                   rangeMinTemperatureChanged)
    Q_PROPERTY(double rangeMaxTemperature READ rangeMaxTemperature WRITE setRangeMaxTemperature NOTIFY
                   rangeMaxTemperatureChanged)
    Q_PROPERTY(double rangeMinRadiance READ rangeMinRadiance WRITE setRangeMinRadiance NOTIFY
                   rangeMinRadianceChanged)
    Q_PROPERTY(double rangeMaxRadiance READ rangeMaxRadiance WRITE setRangeMaxRadiance NOTIFY
                   rangeMaxRadianceChanged)
    Q_PROPERTY(double rangeMinCounts READ rangeMinCounts WRITE setRangeMinCounts NOTIFY rangeMinCountsChanged)
    Q_PROPERTY(double rangeMaxCounts READ rangeMaxCounts WRITE setRangeMaxCounts NOTIFY rangeMaxCountsChanged)
    Q_PROPERTY(double checkCounts READ checkCounts WRITE setCheckCounts NOTIFY checkCountsChanged)
    Q_PROPERTY(double checkRadiance READ checkRadiance WRITE setCheckRadiance NOTIFY checkRadianceChanged)
    Q_PROPERTY(double checkTemperature READ checkTemperature WRITE setCheckTemperature NOTIFY
                   checkTemperatureChanged)
    Q_PROPERTY(
        bool lookupAutoRange READ lookupAutoRange WRITE setLookupAutoRange NOTIFY lookupAutoRangeChanged)
    Q_PROPERTY(double lookupStart READ lookupStart WRITE setLookupStart NOTIFY lookupStartChanged)
    Q_PROPERTY(double lookupEnd READ lookupEnd WRITE setLookupEnd NOTIFY lookupEndChanged)
    Q_PROPERTY(
        double lookupIncrement READ lookupIncrement WRITE setLookupIncrement NOTIFY lookupIncrementChanged)
    Q_PROPERTY(double lookupEmissivity READ lookupEmissivity WRITE setLookupEmissivity NOTIFY
                   lookupEmissivityChanged)
    Q_PROPERTY(int order READ order WRITE setOrder NOTIFY orderChanged)
    Q_PROPERTY(int numCoeffs READ numCoeffs NOTIFY orderChanged)
    Q_PROPERTY(double coeff0 READ coeff0 NOTIFY coeffsChanged)
    Q_PROPERTY(double coeff1 READ coeff1 NOTIFY coeffsChanged)
    Q_PROPERTY(double coeff2 READ coeff2 NOTIFY coeffsChanged)
    Q_PROPERTY(double coeff3 READ coeff3 NOTIFY coeffsChanged)
    Q_PROPERTY(double coeff4 READ coeff4 NOTIFY coeffsChanged)
    Q_PROPERTY(double coeffR2 READ coeffR2 NOTIFY coeffsChanged)
    Q_PROPERTY(bool overrideCoeffs READ overrideCoeffs WRITE setOverrideCoeffs NOTIFY overrideCoeffsChanged)
    Q_PROPERTY(int overrideOrder READ overrideOrder WRITE setOverrideOrder NOTIFY overrideOrderChanged)
    Q_PROPERTY(int numOverrideCoeffs READ numOverrideCoeffs NOTIFY overrideOrderChanged)
    Q_PROPERTY(double overrideCoeff0 READ overrideCoeff0 WRITE setOverrideCoeff0 NOTIFY overrideCoeff0Changed)
    Q_PROPERTY(double overrideCoeff1 READ overrideCoeff1 WRITE setOverrideCoeff1 NOTIFY overrideCoeff1Changed)
    Q_PROPERTY(double overrideCoeff2 READ overrideCoeff2 WRITE setOverrideCoeff2 NOTIFY overrideCoeff2Changed)
    Q_PROPERTY(double overrideCoeff3 READ overrideCoeff3 WRITE setOverrideCoeff3 NOTIFY overrideCoeff3Changed)
    Q_PROPERTY(double overrideCoeff4 READ overrideCoeff4 WRITE setOverrideCoeff4 NOTIFY overrideCoeff4Changed)
    Q_PROPERTY(int tempOrder READ tempOrder WRITE setTempOrder NOTIFY tempOrderChanged)
    Q_PROPERTY(int numTempCoeffs READ numTempCoeffs NOTIFY tempOrderChanged)
    Q_PROPERTY(double tempCoeff0 READ tempCoeff0 NOTIFY tempCoeffsChanged)
    Q_PROPERTY(double tempCoeff1 READ tempCoeff1 NOTIFY tempCoeffsChanged)
    Q_PROPERTY(double tempCoeff2 READ tempCoeff2 NOTIFY tempCoeffsChanged)
    Q_PROPERTY(double tempCoeff3 READ tempCoeff3 NOTIFY tempCoeffsChanged)
    Q_PROPERTY(double tempCoeff4 READ tempCoeff4 NOTIFY tempCoeffsChanged)
    Q_PROPERTY(double tempCoeff5 READ tempCoeff5 NOTIFY tempCoeffsChanged)
    Q_PROPERTY(double tempCoeff6 READ tempCoeff6 NOTIFY tempCoeffsChanged)
    Q_PROPERTY(double tempCoeffR2 READ tempCoeffR2 NOTIFY tempCoeffsChanged)
    Q_PROPERTY(bool overrideTempCoeffs READ overrideTempCoeffs WRITE setOverrideTempCoeffs NOTIFY
                   overrideTempCoeffsChanged)
    Q_PROPERTY(int overrideTempOrder READ overrideTempOrder WRITE setOverrideTempOrder NOTIFY
                   overrideTempOrderChanged)
    Q_PROPERTY(int numOverrideTempCoeffs READ numOverrideTempCoeffs NOTIFY overrideTempOrderChanged)
    Q_PROPERTY(double overrideTempCoeff0 READ overrideTempCoeff0 WRITE setOverrideTempCoeff0 NOTIFY
                   overrideTempCoeff0Changed)
    Q_PROPERTY(double overrideTempCoeff1 READ overrideTempCoeff1 WRITE setOverrideTempCoeff1 NOTIFY
                   overrideTempCoeff1Changed)
    Q_PROPERTY(double overrideTempCoeff2 READ overrideTempCoeff2 WRITE setOverrideTempCoeff2 NOTIFY
                   overrideTempCoeff2Changed)
    Q_PROPERTY(double overrideTempCoeff3 READ overrideTempCoeff3 WRITE setOverrideTempCoeff3 NOTIFY
                   overrideTempCoeff3Changed)
    Q_PROPERTY(double overrideTempCoeff4 READ overrideTempCoeff4 WRITE setOverrideTempCoeff4 NOTIFY
                   overrideTempCoeff4Changed)
    Q_PROPERTY(double overrideTempCoeff5 READ overrideTempCoeff5 WRITE setOverrideTempCoeff5 NOTIFY
                   overrideTempCoeff5Changed)
    Q_PROPERTY(double overrideTempCoeff6 READ overrideTempCoeff6 WRITE setOverrideTempCoeff6 NOTIFY
                   overrideTempCoeff6Changed)
    Q_PROPERTY(EBACKGROUND_TYPE backgroundType READ backgroundType WRITE setBackgroundType NOTIFY
                   backgroundTypeChanged)
    Q_PROPERTY(
        double backgroundValue READ backgroundValue WRITE setBackgroundValue NOTIFY backgroundValueChanged)
    Q_PROPERTY(bool backgroundFileLoaded READ backgroundFileLoaded NOTIFY backgroundFileLoadedChanged)

public:
    // The numbers are the record's tyx::CRCalFile::EBackgroundType.
    enum EBACKGROUND_TYPE { None = 1, Value = 2, File = 3 };
    Q_ENUM(EBACKGROUND_TYPE)

    UserCalibrationPageModel(tyx::TSharedPtr<tyx::CRCalFile::SCalPage> page, UserCalibrationModel* parent);
    ~UserCalibrationPageModel() override;

    // The page's position in the calibration.
    int index() const { return m_page->index(); }
    const tyx::TSharedPtr<tyx::CRCalFile::SCalPage>& page() const { return m_page; }
    UserCalibrationBackgroundCorrectionModel* backgroundCorrection() { return &m_backgroundCorrection; }
    // The measurements of this page that exist, lent by their rows.
    ObjectListModel* points() { return &m_points; }
    UserCalibrationTagListModel* tags() { return &m_tags; }
    // The owning calibration model (the QObject parent).
    UserCalibrationModel* refCal() const;
    UserCalibrationModel* cal() const { return refCal(); }
    bool autoGraphMade() const { return m_autoGraphMade; }
    void setAutoGraphMade(bool made) { m_autoGraphMade = made; }

    bool tpFactValid() const { return m_page->tpFactValid; }
    double tpFact() const { return m_page->tpFact; }
    bool autoRange() const { return m_page->autoRange; }
    double rangeMinTemperature() const;
    double rangeMaxTemperature() const;
    double rangeMinRadiance() const { return m_page->rangeMinRadiance; }
    double rangeMaxRadiance() const { return m_page->rangeMaxRadiance; }
    double rangeMinCounts() const { return m_page->rangeMinCounts; }
    double rangeMaxCounts() const { return m_page->rangeMaxCounts; }
    double checkCounts() const { return m_page->checkCounts; }
    double checkRadiance() const { return m_page->checkRadiance; }
    double checkTemperature() const;
    bool lookupAutoRange() const { return m_lookupAutoRange; }
    double lookupStart() const;
    double lookupEnd() const;
    double lookupIncrement() const { return m_page->lookupIncrement; }
    double lookupEmissivity() const { return m_page->lookupEmissivity; }
    int order() const { return m_page->order; }
    int numCoeffs() const;
    double coeff0() const { return Entry(m_page->coeffs, 0); }
    double coeff1() const { return Entry(m_page->coeffs, 1); }
    double coeff2() const { return Entry(m_page->coeffs, 2); }
    double coeff3() const { return Entry(m_page->coeffs, 3); }
    double coeff4() const { return Entry(m_page->coeffs, 4); }
    double coeffR2() const { return m_page->coeffR2; }
    bool overrideCoeffs() const { return m_page->overrideCoeffs; }
    int overrideOrder() const { return m_page->overrideOrder; }
    int numOverrideCoeffs() const;
    double overrideCoeff0() const { return Entry(m_page->overrideCoeffValues, 0); }
    double overrideCoeff1() const { return Entry(m_page->overrideCoeffValues, 1); }
    double overrideCoeff2() const { return Entry(m_page->overrideCoeffValues, 2); }
    double overrideCoeff3() const { return Entry(m_page->overrideCoeffValues, 3); }
    double overrideCoeff4() const { return Entry(m_page->overrideCoeffValues, 4); }
    int tempOrder() const { return m_page->tempOrder; }
    int numTempCoeffs() const;
    double tempCoeff0() const { return Entry(m_page->tempCoeffs, 0); }
    double tempCoeff1() const { return Entry(m_page->tempCoeffs, 1); }
    double tempCoeff2() const { return Entry(m_page->tempCoeffs, 2); }
    double tempCoeff3() const { return Entry(m_page->tempCoeffs, 3); }
    double tempCoeff4() const { return Entry(m_page->tempCoeffs, 4); }
    double tempCoeff5() const { return Entry(m_page->tempCoeffs, 5); }
    double tempCoeff6() const { return Entry(m_page->tempCoeffs, 6); }
    double tempCoeffR2() const { return m_page->tempCoeffR2; }
    bool overrideTempCoeffs() const { return m_page->overrideTempCoeffs; }
    int overrideTempOrder() const { return m_page->overrideTempOrder; }
    int numOverrideTempCoeffs() const;
    double overrideTempCoeff0() const { return Entry(m_page->overrideTempCoeffValues, 0); }
    double overrideTempCoeff1() const { return Entry(m_page->overrideTempCoeffValues, 1); }
    double overrideTempCoeff2() const { return Entry(m_page->overrideTempCoeffValues, 2); }
    double overrideTempCoeff3() const { return Entry(m_page->overrideTempCoeffValues, 3); }
    double overrideTempCoeff4() const { return Entry(m_page->overrideTempCoeffValues, 4); }
    double overrideTempCoeff5() const { return Entry(m_page->overrideTempCoeffValues, 5); }
    double overrideTempCoeff6() const { return Entry(m_page->overrideTempCoeffValues, 6); }
    EBACKGROUND_TYPE backgroundType() const;
    double backgroundValue() const { return m_page->backgroundValue; }
    bool backgroundFileLoaded() const { return m_page->backgroundFile.size() != 0; }

    void setTPFactValid(bool value);
    void setTPFact(double value);
    void setAutoRange(bool value);
    // Taken only with auto range off; announced in any case, so a view shows the page's value.
    void setRangeMinTemperature(double value);
    void setRangeMaxTemperature(double value);
    void setRangeMinRadiance(double value);
    void setRangeMaxRadiance(double value);
    void setRangeMinCounts(double value);
    void setRangeMaxCounts(double value);
    // Each stores its value and converts it into the other two (left as they were when the
    // check fails); always announced and marked dirty.
    void setCheckCounts(double value);
    void setCheckRadiance(double value);
    void setCheckTemperature(double value);
    void setLookupAutoRange(bool value);
    // Ignored while lookupAutoRange is on; the emissivity is taken in any case.
    void setLookupStart(double value);
    void setLookupEnd(double value);
    void setLookupIncrement(double value);
    void setLookupEmissivity(double value);
    // Orders 1 … 4 (temperature: 1 … 6) only.
    void setOrder(int value);
    void setTempOrder(int value);
    // Switching an override on whose order was never set starts it at the plain fit's order.
    void setOverrideCoeffs(bool value);
    void setOverrideTempCoeffs(bool value);
    // -2, -1 and 1 … 4 (temperature: 1 … 6); the coefficients keep their values, new ones 0.
    void setOverrideOrder(int value);
    void setOverrideTempOrder(int value);
    // Entry k is written only when the override array has more than k entries.
    void setOverrideCoeff0(double value) { SetOverrideEntry(false, 0, value); }
    void setOverrideCoeff1(double value) { SetOverrideEntry(false, 1, value); }
    void setOverrideCoeff2(double value) { SetOverrideEntry(false, 2, value); }
    void setOverrideCoeff3(double value) { SetOverrideEntry(false, 3, value); }
    void setOverrideCoeff4(double value) { SetOverrideEntry(false, 4, value); }
    void setOverrideTempCoeff0(double value) { SetOverrideEntry(true, 0, value); }
    void setOverrideTempCoeff1(double value) { SetOverrideEntry(true, 1, value); }
    void setOverrideTempCoeff2(double value) { SetOverrideEntry(true, 2, value); }
    void setOverrideTempCoeff3(double value) { SetOverrideEntry(true, 3, value); }
    void setOverrideTempCoeff4(double value) { SetOverrideEntry(true, 4, value); }
    void setOverrideTempCoeff5(double value) { SetOverrideEntry(true, 5, value); }
    void setOverrideTempCoeff6(double value) { SetOverrideEntry(true, 6, value); }
    void setBackgroundType(EBACKGROUND_TYPE value);
    void setBackgroundValue(double value);

    // Fit the override coefficients from the page's points at the override order; false when
    // there are too few points for it.
    Q_INVOKABLE bool calculateOverrideCoeffs();
    Q_INVOKABLE bool calculateOverrideTempCoeffs();
    // The first frame of an imagery file becomes the page's background frame, its mean the
    // background value; false, nothing changed, when the file cannot be opened or read.
    Q_INVOKABLE bool loadBackgroundFile(const QString& url);
    // Drops the frame; type and value stay.
    Q_INVOKABLE void unloadBackgroundFile();

    // Look-up settings proposed from the enabled points (°C); false for fewer than two.
    bool GuessLookupRange(double& start, double& end, double& increment) const;
    // Applies the proposal when lookupAutoRange is on; false, nothing changed, otherwise.
    bool UpdateLookupRange();
    // Re-announces the six ranges when auto range is on.
    void UpdateRange();
    // The check conversions (°C); false, outputs untouched, when the page cannot convert.
    bool CheckCounts(double counts, double& radiance, double& temperature) const;
    bool CheckRadiance(double radiance, double& counts, double& temperature) const;
    bool CheckTemperature(double temperature, double& counts, double& radiance) const;

    // The common tails of the setters, also for the page's background-correction calculator.
    void MarkDirty();
    void RefreshGraphs(uint mask);

signals:
    void indexChanged();
    void tpFactValidChanged();
    void tpFactChanged();
    void autoRangeChanged();
    void rangeMinTemperatureChanged();
    void rangeMaxTemperatureChanged();
    void rangeMinRadianceChanged();
    void rangeMaxRadianceChanged();
    void rangeMinCountsChanged();
    void rangeMaxCountsChanged();
    void checkCountsChanged();
    void checkRadianceChanged();
    void checkTemperatureChanged();
    void lookupAutoRangeChanged();
    void lookupStartChanged();
    void lookupEndChanged();
    void lookupIncrementChanged();
    void lookupEmissivityChanged();
    void orderChanged();
    void coeffsChanged();
    void overrideCoeffsChanged();
    void overrideOrderChanged();
    void overrideCoeff0Changed();
    void overrideCoeff1Changed();
    void overrideCoeff2Changed();
    void overrideCoeff3Changed();
    void overrideCoeff4Changed();
    void tempOrderChanged();
    void tempCoeffsChanged();
    void overrideTempCoeffsChanged();
    void overrideTempOrderChanged();
    void overrideTempCoeff0Changed();
    void overrideTempCoeff1Changed();
    void overrideTempCoeff2Changed();
    void overrideTempCoeff3Changed();
    void overrideTempCoeff4Changed();
    void overrideTempCoeff5Changed();
    void overrideTempCoeff6Changed();
    void backgroundTypeChanged();
    void backgroundValueChanged();
    void backgroundFileLoadedChanged();

private:
    static double Entry(const tyx::TArray<double>& values, std::size_t k) {
        return k < values.size() ? values[k] : 0.0;
    }
    void SetOverrideEntry(bool temperature, std::size_t k, double value);
    void EmitOverrideEntries(bool temperature);
    void EmitRanges();
    // One of the six ranges replaced (0 … 5 in SetManualRange's argument order, record units).
    void SetRange(int which, double value);
    void SetLookupValue(int which, double value);
    bool CountsFromRadiance(double radiance, double& counts) const;
    bool LookupTemperature(double radiance, double& temperature) const;

    tyx::TSharedPtr<tyx::CRCalFile::SCalPage> m_page;
    UserCalibrationBackgroundCorrectionModel m_backgroundCorrection{this};
    ObjectListModel m_points{false, this};
    UserCalibrationTagListModel m_tags;
    bool m_lookupAutoRange = true;
    bool m_autoGraphMade = false;
};
