#pragma once
// UserCalibrationModel, the editor of one user radiometric calibration, optionally bound to a
// document (borrowed) whose ROIs it offers for measuring calibration points. It owns the
// calibration, its page, row, response, NUC-slot, graph and tag-list models, the default
// emissivity and reflected radiance (kept in the settings store) and the edit-state flags. It
// never deletes the document or a ROI model. Temperatures are °C here and kelvin in the
// calibration record (CalTemperature.h converts). GUI thread only.
#include "tyxir/Export.h"
#include "tyxir/usercal/FovCalculatorModel.h"
#include "tyxir/usercal/SafTagsLookupListModel.h"
#include "tyxir/usercal/UserCalibrationBatchApplyModel.h"
#include "tyxir/usercal/UserCalibrationGraphListModel.h"
#include "tyxir/usercal/UserCalibrationReflectedRadianceModel.h"
#include "tyxir/usercal/UserCalibrationTagListModel.h"

#include "tyx/NucFile.h"
#include "tyx/RCalFile.h"
#include "tyxui/ColorBlindSafePaletteModel.h"
#include "tyxui/ObjectListModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <optional>

class DocumentModel;
class UserCalibrationGraph;
class UserCalibrationNucModel;
class UserCalibrationPageModel;
class UserCalibrationResponseModel;
class UserCalibrationRowModel;

class TYXIR_EXPORT UserCalibrationModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("tyxir/document/DocumentModel.h")
    Q_MOC_INCLUDE("tyxir/usercal/UserCalibrationGraph.h")
    Q_MOC_INCLUDE("tyxir/usercal/UserCalibrationNucModel.h")
    Q_MOC_INCLUDE("tyxir/usercal/UserCalibrationResponseModel.h")
    Q_MOC_INCLUDE("tyxir/usercal/UserCalibrationRowModel.h")
    Q_PROPERTY(UserCalibrationTagListModel* tags READ tags NOTIFY tagsChanged)
    Q_PROPERTY(ObjectListModel* rois READ rois CONSTANT)
    Q_PROPERTY(ObjectListModel* pages READ pages CONSTANT)
    Q_PROPERTY(ObjectListModel* rows READ rows CONSTANT)
    Q_PROPERTY(ObjectListModel* additionalResponses READ additionalResponses CONSTANT)
    Q_PROPERTY(ObjectListModel* nucs READ nucs CONSTANT)
    Q_PROPERTY(UserCalibrationGraphListModel* graphs READ graphs CONSTANT)
    Q_PROPERTY(UserCalibrationBatchApplyModel* batchApply READ batchApply CONSTANT)
    Q_PROPERTY(UserCalibrationReflectedRadianceModel* defaultReflectedRadiance READ defaultReflectedRadiance
                   CONSTANT)
    Q_PROPERTY(ColorBlindSafePaletteModel* modtranSafePaletteModel READ modtranSafePaletteModel CONSTANT)
    Q_PROPERTY(ColorBlindSafePaletteModel* responsesSafePaletteModel READ responsesSafePaletteModel CONSTANT)
    Q_PROPERTY(FovCalculatorModel* fovCalculatorModel READ fovCalculatorModel CONSTANT)
    Q_PROPERTY(SafTagsLookupListModel* safTagsLookupListModel READ safTagsLookupListModel CONSTANT)
    Q_PROPERTY(DocumentModel* document READ document WRITE setDocument NOTIFY documentChanged)
    Q_PROPERTY(QStringList roiNames READ roiNames NOTIFY roiNamesChanged)
    Q_PROPERTY(int roiIndex READ roiIndex WRITE setRoiIndex NOTIFY roiIndexChanged)
    Q_PROPERTY(
        bool dataIsBeingGrabbedForARow READ dataIsBeingGrabbedForARow NOTIFY dataIsBeingGrabbedForARowChanged)
    Q_PROPERTY(bool dirty READ dirty NOTIFY dirtyChanged)
    Q_PROPERTY(bool hasCal READ hasCal NOTIFY hasCalChanged)
    Q_PROPERTY(QString url READ url NOTIFY urlChanged)
    Q_PROPERTY(QString filename READ filename NOTIFY urlChanged)
    Q_PROPERTY(FILE_TYPE fileType READ fileType NOTIFY fileTypeChanged)
    Q_PROPERTY(QString fileTypeString READ fileTypeString NOTIFY fileTypeChanged)
    Q_PROPERTY(bool canContainNucs READ canContainNucs NOTIFY fileTypeChanged)
    Q_PROPERTY(bool canConvertToPack READ canConvertToPack NOTIFY fileTypeChanged)
    Q_PROPERTY(int numPages READ numPages WRITE setNumPages NOTIFY numPagesChanged)
    Q_PROPERTY(bool commonTPFactValid READ commonTPFactValid WRITE setCommonTPFactValid NOTIFY
                   commonTPFactValidChanged)
    Q_PROPERTY(double commonTPFact READ commonTPFact WRITE setCommonTPFact NOTIFY commonTPFactChanged)
    Q_PROPERTY(
        bool slantRangeValid READ slantRangeValid WRITE setSlantRangeValid NOTIFY slantRangeValidChanged)
    Q_PROPERTY(double slantRange READ slantRange WRITE setSlantRange NOTIFY slantRangeChanged)
    Q_PROPERTY(bool fovValid READ fovValid WRITE setFovValid NOTIFY fovValidChanged)
    Q_PROPERTY(double fovHorz READ fovHorz WRITE setFovHorz NOTIFY fovHorzChanged)
    Q_PROPERTY(double fovVert READ fovVert WRITE setFovVert NOTIFY fovVertChanged)
    Q_PROPERTY(
        bool bandpassOverride READ bandpassOverride WRITE setBandpassOverride NOTIFY bandpassOverrideChanged)
    Q_PROPERTY(double bandpassOverrideLow READ bandpassOverrideLow WRITE setBandpassOverrideLow NOTIFY
                   bandpassOverrideLowChanged)
    Q_PROPERTY(double bandpassOverrideHigh READ bandpassOverrideHigh WRITE setBandpassOverrideHigh NOTIFY
                   bandpassOverrideHighChanged)
    Q_PROPERTY(double bandpassLow READ bandpassLow NOTIFY bandpassChanged)
    Q_PROPERTY(double bandpassHigh READ bandpassHigh NOTIFY bandpassChanged)
    Q_PROPERTY(double defaultEmissivity READ defaultEmissivity WRITE setDefaultEmissivity NOTIFY
                   defaultEmissivityChanged)
    Q_PROPERTY(bool useDefaultEmissivity READ useDefaultEmissivity WRITE setUseDefaultEmissivity NOTIFY
                   useDefaultEmissivityChanged)
    Q_PROPERTY(bool useDefaultReflectedRadiance READ useDefaultReflectedRadiance WRITE
                   setUseDefaultReflectedRadiance NOTIFY useDefaultReflectedRadianceChanged)
    Q_PROPERTY(ESPECTRAL_RESPONSE_TYPE spectralResponseType READ spectralResponseType NOTIFY
                   spectralResponseTypeChanged)
    Q_PROPERTY(QStringList specRespMethodNames READ specRespMethodNames CONSTANT)
    Q_PROPERTY(int specRespMethodIndex READ specRespMethodIndex WRITE setSpecRespMethodIndex NOTIFY
                   specRespMethodIndexChanged)
    Q_PROPERTY(double tophatStart READ tophatStart WRITE setTophatStart NOTIFY tophatStartChanged)
    Q_PROPERTY(double tophatEnd READ tophatEnd WRITE setTophatEnd NOTIFY tophatEndChanged)
    Q_PROPERTY(
        double tophatIncrement READ tophatIncrement WRITE setTophatIncrement NOTIFY tophatIncrementChanged)
    Q_PROPERTY(QString spectralResponseUrl READ spectralResponseUrl NOTIFY spectralResponseUrlChanged)
    Q_PROPERTY(ERESPONSE_STATUS spectralResponseStatus READ spectralResponseStatus NOTIFY
                   spectralResponseStatusChanged)
    Q_PROPERTY(QString spectralResponseStatusString READ spectralResponseStatusString NOTIFY
                   spectralResponseStatusChanged)
    Q_PROPERTY(QString modtranUrl READ modtranUrl WRITE setModtranUrl NOTIFY modtranUrlChanged)
    Q_PROPERTY(bool modtranUseTotalTrans READ modtranUseTotalTrans WRITE setModtranUseTotalTrans NOTIFY
                   modtranUseTotalTransChanged)
    Q_PROPERTY(bool modtranUsePathThermal READ modtranUsePathThermal WRITE setModtranUsePathThermal NOTIFY
                   modtranUsePathThermalChanged)
    Q_PROPERTY(ERESPONSE_STATUS modtranStatus READ modtranStatus NOTIFY modtranStatusChanged)
    Q_PROPERTY(QString modtranStatusString READ modtranStatusString NOTIFY modtranStatusChanged)

public:
    enum ESPECTRAL_RESPONSE_TYPE {
        Tophat = tyx::CRCalFile::ResponseTophat,
        File = tyx::CRCalFile::ResponseFile
    };
    Q_ENUM(ESPECTRAL_RESPONSE_TYPE)
    // The curves an updateGraph names for redrawing, as bits; the per-page ones (from counts
    // against radiance on) hold for the page the signal gives, the others for every page.
    enum EGRAPH_REFRESH : uint {
        GRAPH_SPECTRAL = 0x1,             // the spectral response and the Planck curves
        GRAPH_TOTAL_TRANSMISSION = 0x2,   // the atmosphere's total transmission
        GRAPH_PATH_THERMAL = 0x4,         // the atmosphere's path radiance
        GRAPH_ADDITIONAL_RESPONSES = 0x8, // the additional spectral responses
        GRAPH_COUNTS_VS_RADIANCE = 0x10,
        GRAPH_COUNTS_VS_RADIANCE_FIT = 0x20,
        GRAPH_COUNTS_VS_TEMPERATURE = 0x40,
        GRAPH_COUNTS_VS_TEMPERATURE_FIT = 0x80,
        GRAPH_TEMPERATURE_LOOKUP = 0x100,
        GRAPH_RADIANCE_VS_TEMPERATURE = 0x200,
        GRAPH_RADIANCE_VS_TEMPERATURE_FIT = 0x400,
        GRAPH_PAGE_ALL = 0x7F0, // every per-page curve
    };
    // The calibration file's status codes of a response or MODTRAN file.
    enum ERESPONSE_STATUS {
        Okay = tyx::CRCalFile::Okay,
        NotLoaded = tyx::CRCalFile::NotLoaded,
        NotFound = tyx::CRCalFile::NotFound,
        ReadFailed = tyx::CRCalFile::ReadFailed,
        HasNegativeValues = tyx::CRCalFile::HasNegativeValues,
        HasValuesGreaterThanOne = tyx::CRCalFile::HasValuesGreaterThanOne,
        HasDuplicateWavelengths = tyx::CRCalFile::HasDuplicateWavelengths,
        NotEnoughValues = tyx::CRCalFile::NotEnoughValues,
    };
    Q_ENUM(ERESPONSE_STATUS)
    enum FILE_TYPE : int { Cal = 0, CalPack = 1, NucPack = 2, ImagerFile = 3 };
    Q_ENUM(FILE_TYPE)

    // One NUC slot per camera preset, one preset per page.
    static constexpr int kSlots = tyx::CRCalFile::kMaxPages;

    explicit UserCalibrationModel(QObject* parent = nullptr);
    ~UserCalibrationModel() override;

    // Sub-objects.
    UserCalibrationTagListModel* tags() { return &m_tags; }
    ObjectListModel* rois() { return &m_rois; }
    ObjectListModel* pages() { return &m_pages; }
    ObjectListModel* rows() { return &m_rows; }
    ObjectListModel* additionalResponses() { return &m_additionalResponses; }
    ObjectListModel* nucs() { return &m_nucs; }
    UserCalibrationGraphListModel* graphs() { return &m_graphs; }
    UserCalibrationBatchApplyModel* batchApply() { return &m_batchApply; }
    UserCalibrationReflectedRadianceModel* defaultReflectedRadiance() { return &m_defaultReflectedRadiance; }
    const UserCalibrationReflectedRadianceModel* defaultReflectedRadiance() const {
        return &m_defaultReflectedRadiance;
    }
    ColorBlindSafePaletteModel* modtranSafePaletteModel() { return &m_modtranSafePaletteModel; }
    ColorBlindSafePaletteModel* responsesSafePaletteModel() { return &m_responsesSafePaletteModel; }
    FovCalculatorModel* fovCalculatorModel() { return &m_fovCalculatorModel; }
    SafTagsLookupListModel* safTagsLookupListModel() { return &m_safTagsLookupListModel; }

    // The calibration being edited and the NUC file of each preset slot.
    tyx::CRCalFile& cal() { return m_cal; }
    const tyx::CRCalFile& cal() const { return m_cal; }
    const std::optional<tyx::CRCalFile>& backupCal() const { return m_backupCal; }
    tyx::CNucFile& nucFile(int preset) { return m_nucFiles.at(static_cast<std::size_t>(preset)); }
    bool nucLoaded(int preset) const { return m_nucLoaded.at(static_cast<std::size_t>(preset)); }
    bool nucAvailable(int preset) const { return m_nucAvailable.at(static_cast<std::size_t>(preset)); }
    UserCalibrationNucModel* nucModel(int preset) const;
    const std::array<bool, kSlots>& nucLoadedSlots() const { return m_nucLoaded; }
    const std::array<tyx::CNucFile, kSlots>& nucFileSlots() const { return m_nucFiles; }

    // Document, ROIs and measurement.
    DocumentModel* document() const;
    void setDocument(DocumentModel* doc);
    QStringList roiNames() const { return m_roiNames; }
    int roiIndex() const { return m_roiIndex; }
    // Refused without change for an index past the ROIs or below -1 (-1 selects none).
    void setRoiIndex(int index);
    bool dataIsBeingGrabbedForARow() const { return m_grabRow != nullptr; }

    // File and edit state.
    bool dirty() const { return m_dirty; }
    bool hasCal() const { return m_hasCal; }
    void setDirty(bool value);
    void setHasCal(bool value);
    QString url() const { return m_url; }
    // Plain setters for the file operations; each signals a change.
    void setUrl(const QString& url);
    void setFileType(FILE_TYPE type);
    QString filename() const;
    FILE_TYPE fileType() const { return m_fileType; }
    QString fileTypeString() const;
    bool canContainNucs() const { return m_fileType != Cal; }
    bool canConvertToPack() const { return m_fileType == Cal; }
    int numPages() const { return m_pages.size(); }
    // Adds or removes pages (the last first) until there are n; refused without change for a
    // count outside 0 to 8.
    void setNumPages(int n);

    // Calibration-wide values. The TP factor is the first page's (false and 0.0 without pages);
    // its setters write every page. The other setters store a value that differs (a NaN always
    // does), signal and mark dirty; every call marks has-cal.
    bool commonTPFactValid() const;
    double commonTPFact() const;
    void setCommonTPFactValid(bool value);
    void setCommonTPFact(double value);
    bool slantRangeValid() const { return m_cal.slantRangeValid; }
    double slantRange() const { return m_cal.slantRange; }
    bool fovValid() const { return m_cal.fovValid; }
    double fovHorz() const { return m_cal.fovHorizontal; }
    double fovVert() const { return m_cal.fovVertical; }
    bool bandpassOverride() const { return m_cal.bandpassOverride; }
    double bandpassOverrideLow() const { return m_cal.bandpassLow; }
    double bandpassOverrideHigh() const { return m_cal.bandpassHigh; }
    double bandpassLow() const;
    double bandpassHigh() const;
    void setSlantRangeValid(bool value);
    void setSlantRange(double value);
    void setFovValid(bool value);
    void setFovHorz(double value);
    void setFovVert(double value);
    void setBandpassOverride(bool value);
    void setBandpassOverrideLow(double value);
    void setBandpassOverrideHigh(double value);

    // The spectral response: a tophat band (its setters do nothing while a file is in use) or a
    // response file; the MODTRAN file and its two flags (true and not settable without a file).
    ESPECTRAL_RESPONSE_TYPE spectralResponseType() const;
    QStringList specRespMethodNames() const;
    void setSpecRespMethodIndex(int index);
    double tophatStart() const { return m_cal.tophatStart; }
    double tophatEnd() const { return m_cal.tophatEnd; }
    double tophatIncrement() const { return m_cal.tophatIncrement; }
    void setTophatStart(double value);
    void setTophatEnd(double value);
    void setTophatIncrement(double value);
    QString spectralResponseUrl() const;
    ERESPONSE_STATUS spectralResponseStatus() const;
    QString spectralResponseStatusString() const;
    QString modtranUrl() const;
    void setModtranUrl(const QString& url);
    bool modtranUseTotalTrans() const;
    bool modtranUsePathThermal() const;
    void setModtranUseTotalTrans(bool value);
    void setModtranUsePathThermal(bool value);
    ERESPONSE_STATUS modtranStatus() const;
    QString modtranStatusString() const;
    Q_INVOKABLE ERESPONSE_STATUS setSpectralResponseFile(const QString& url);
    Q_INVOKABLE void setSpectralResponseTophat(double start, double end, double inc = 0.001);
    Q_INVOKABLE ERESPONSE_STATUS setModtranFile(const QString& url, bool useTotalTrans, bool usePathThermal);
    // After the spectral response or the MODTRAN data changed: every radiance again and every
    // page's fits announced. Marks nothing dirty.
    void UpdateResponse();
    static QString convertResponseStatusToString(ERESPONSE_STATUS status);

    // Defaults given to rows.
    double defaultEmissivity() const { return m_defaultEmissivity; }
    bool useDefaultEmissivity() const { return m_useDefaultEmissivity; }
    bool useDefaultReflectedRadiance() const { return m_useDefaultReflectedRadiance; }
    // While the default reflected radiance is in use every row has it.
    void setUseDefaultReflectedRadiance(bool value);
    int specRespMethodIndex() const { return m_specRespMethodIndex; }
    // The default set takes value's settings; when that changed them and the default is in use,
    // every row gets it.
    void setDefaultReflectedRadiance(UserCalibrationReflectedRadianceModel* value);
    void ApplyDefaultReflectedRadiance(UserCalibrationReflectedRadianceModel* def);
    // The default emissivity (stored in the settings); while it is in use every row has it.
    void setDefaultEmissivity(double value);
    void setUseDefaultEmissivity(bool value);
    void ApplyDefaultEmissivity(double value);

    // Rows. sortRow keeps the list ascending by temperature, emissivity and reflected radiance, a
    // row behind the rows equal to it. UpdatePoints lends a page model the existing measurements
    // of its page, in row order. CheckAutoGraphs gives every page that first has enough enabled
    // points for its fit one graph of its counts against radiance and the fit. RefreshPage
    // announces a page whose points changed: fits, look-up range (with updateLookup), ranges
    // and its graphs.
    // sortRow and UpdatePoints refuse a row or page that is not this editor's.
    Q_INVOKABLE void sortRow(UserCalibrationRowModel* row);
    void UpdatePoints(UserCalibrationPageModel* page);
    void CheckAutoGraphs();
    void RefreshPage(int index, bool updateLookup, bool tempCoeffs = false);
    // The page model of a page, null for an index outside the pages.
    UserCalibrationPageModel* pageModel(int index) const;

    // Pages, each with the NUC slot of its preset. A ninth page and an index outside the pages
    // are refused without change.
    Q_INVOKABLE void addPage();
    Q_INVOKABLE void removePage(int index);

    // The list operations. createRow: a new edit copy (the caller owns it) with the defaults and
    // one measurement per page. addRow: the copy's existing measurements become points of their
    // pages and one new attached row over them (the copy stays the caller's). removeRow: the
    // row's points leave their pages and the row leaves the list, disposed of. A row of another
    // editor, or one not in the list, is refused without change.
    Q_INVOKABLE UserCalibrationRowModel* createRow();
    Q_INVOKABLE void addRow(UserCalibrationRowModel* row);
    Q_INVOKABLE void removeRow(UserCalibrationRowModel* row);
    Q_INVOKABLE void removeAllRows();
    // Additional spectral responses: null for a file the calibration does not accept; a model
    // whose file the calibration does not hold is left alone.
    Q_INVOKABLE UserCalibrationResponseModel* addAdditionalResponse(const QString& url, bool enable = true);
    Q_INVOKABLE void removeAdditionalResponse(UserCalibrationResponseModel* resp);
    Q_INVOKABLE void removeAllAdditionalResponses();

    // A new graph bound to this editor, named after the graphs kept so far; the caller owns it
    // and puts it into graphs when it keeps it.
    Q_INVOKABLE UserCalibrationGraph* createGraph();

    // SAF tag files, named by local path. The import maps the six switchable tags onto the
    // calibration-wide values and keeps every other tag in a tag list (a one-digit suffix "_d"
    // puts it into page d's list); false for an unreadable file, which changes nothing. The
    // export writes the valid values, then the calibration-wide tags, then each page's tags
    // named "name_page"; false when a tag cannot be stored or the file cannot be written.
    Q_INVOKABLE bool importSafFile(const QString& filename, bool clearTagsFirst);
    Q_INVOKABLE bool exportSafFile(const QString& filename);
    Q_INVOKABLE void removeAllAdditionalSafTags();
    // The calibration without its points, saved to a file URL; the editor is not changed.
    Q_INVOKABLE bool exportTemplate(const QString& url);
    // One tag of a SAF file, as the import applies it.
    void importTag(const QString& name, const QString& value);

    // The NUC slots of the presets (URLs). Loading needs an available slot and a readable file,
    // saving a loaded slot; an index outside the slots is refused (false, or no change).
    Q_INVOKABLE bool loadNuc(int preset, const QString& url);
    Q_INVOKABLE void unloadNuc(int preset);
    Q_INVOKABLE bool saveNucAs(int preset, const QString& url);

    // The calibration of the bound document's source: fetch it for editing, hand the edited one
    // back, restore the fetched one, remove it. The model side of each; without a document they
    // change only the model.
    Q_INVOKABLE void prepareToEdit();
    Q_INVOKABLE void apply();
    Q_INVOKABLE void revert();
    Q_INVOKABLE void clear();

    // Live measurement of a calibration-point row on a live document: once at once, then every
    // second, one frame per available preset is corrected by its NUC and the mean of the chosen
    // ROI goes into the row's enabled measured values. A new row (edit false) first gets the
    // measured values of the available presets enabled. A tick is skipped while the previous
    // measurement is still under way; a result that arrives after a stop or a change of row is
    // dropped.
    Q_INVOKABLE void startGrabbingDataForRow(UserCalibrationRowModel* row, bool edit);
    Q_INVOKABLE void stopGrabbingData();
    // Invoke events (types 1000 to 2000) run here; every other event goes to QObject.
    bool event(QEvent* e) override;

    // Calibration files, packs and imagery files (FILE_TYPE). Every url is a file URL; url()
    // keeps the string as given. create makes numPages pages (-1: the camera's preset count, or
    // 4); load detects the kind (imagery, pack, SAF, calibration) and answers false with url
    // and file type kept; save writes to url (false without one), saveAs by file type.
    Q_INVOKABLE void create(int numPages = -1);
    Q_INVOKABLE bool load(const QString& url);
    Q_INVOKABLE bool save();
    Q_INVOKABLE bool saveAs(const QString& url);
    Q_INVOKABLE UserCalibrationNucModel* nucAt(int preset) const;
    // A calibration file becomes an unsaved pack without url; false for any other file type.
    Q_INVOKABLE bool convertToPack();
    // One page as a calibration file of its own; every page as urlDir/baseFilename_PS<p>.cal,
    // stopping at the first failure.
    Q_INVOKABLE bool extractPage(int page, const QString& url) const;
    Q_INVOKABLE bool extractAllPages(const QString& urlDir, const QString& baseFilename) const;
    // A page of another calibration file copied into page destPage.
    Q_INVOKABLE bool importPage(int destPage, const QString& sourceUrl, int sourcePage);
    // The calibration of a file in place of this one; url, file type and NUC slots stay.
    Q_INVOKABLE bool replaceCal(const QString& url);
    // One text per page: its temperature range, or how empty it is.
    Q_INVOKABLE QStringList readRangesFromCalFile(const QString& url) const;
    Q_INVOKABLE QStringList readRangesFromCurrentCal() const;
    static QStringList readRangesFromCal(const tyx::CRCalFile* calibration);
    // The calibration and the loaded NUC slots written into an imagery file; see the static form.
    Q_INVOKABLE bool applyToImagerFile(const QString& url) const;
    // Writes a calibration (hasCal true; else the file's calibration is removed) and the NUC of
    // every loaded slot (a slot not loaded: the file's correction of that preset is removed) into
    // the imagery file at url. Every record is built, and the file asked whether it takes them,
    // before the first write, so a refusal leaves the file untouched. Reads only its arguments:
    // the batch apply hands it a snapshot from another thread.
    static bool applyToImagerFile(const QString& url, const tyx::CRCalFile& cal, bool hasCal,
                                  const std::array<bool, kSlots>& nucLoaded,
                                  const std::array<tyx::CNucFile, kSlots>& nucFiles);
    Q_INVOKABLE bool atLeastOneRowExistsAndAllHavePoints() const;
    // The page and row models rebuilt from cal: one page model per page; one row per group of
    // points taken under the same conditions, seeded on the earliest page, in row order.
    void CreatePages();
    void CreateRows();
    // The row order of CreateRows: by the first points' temperature, emissivity, then reflected
    // radiance constant, ascending (a NaN key compares false both ways).
    static bool RowSortsBefore(const QList<tyx::TSharedPtr<tyx::CRCalFile::SCalPoint>>& a,
                               const QList<tyx::TSharedPtr<tyx::CRCalFile::SCalPoint>>& b);

    // Radiance helpers, temperatures in °C, radiance in W/(sr·cm²).
    Q_INVOKABLE double calcRadiance(double temp, double emissivity,
                                    UserCalibrationReflectedRadianceModel::ETYPE reflType, double reflTemp,
                                    double reflEmiss, double reflConstant) const;
    Q_INVOKABLE double calcReflectedRadiance(double temp, double reflEmissivity,
                                             double targetEmissivity) const;

    // Before a calibration is created, loaded or fetched: every sub-model goes (the tags of the
    // calibration with them). After: the calibration-wide values are announced again.
    void PreCreateOrLoad();
    void PostCreateOrLoad();

signals:
    void tagsChanged();
    void commonTPFactValidChanged();
    void commonTPFactChanged();
    void slantRangeValidChanged();
    void slantRangeChanged();
    void fovValidChanged();
    void fovHorzChanged();
    void fovVertChanged();
    void bandpassOverrideChanged();
    void bandpassOverrideLowChanged();
    void bandpassOverrideHighChanged();
    void bandpassChanged();
    void defaultEmissivityChanged();
    void useDefaultEmissivityChanged();
    void useDefaultReflectedRadianceChanged();
    void spectralResponseUrlChanged();
    void spectralResponseStatusChanged();
    void modtranUrlChanged();
    void modtranUseTotalTransChanged();
    void modtranUsePathThermalChanged();
    void modtranStatusChanged();
    void spectralResponseTypeChanged();
    void tophatStartChanged();
    void tophatEndChanged();
    void tophatIncrementChanged();
    void documentChanged();
    void roiNamesChanged();
    void roiIndexChanged();
    void dirtyChanged();
    void urlChanged();
    void fileTypeChanged();
    void numPagesChanged();
    void hasCalChanged();
    void loadModtranFailed();
    void updateGraph(uint flags, int page);
    void specRespMethodIndexChanged();
    void dataIsBeingGrabbedForARowChanged();

private slots:
    void sizeChangedRois();
    void nameChangedRoi();
    void timeoutGrabTimer();

private:
    friend class UserCalibrationNucModel;

    void ReadSettings();
    // The shared pattern of the calibration-wide setters: a value that differs is stored,
    // signalled and marks dirty; every call marks has-cal.
    template <typename T> void StoreWide(T& field, T value, void (UserCalibrationModel::*changed)());
    // An additional response out of the calibration and the list, false when the calibration
    // does not hold its file.
    bool TakeOutAdditionalResponse(UserCalibrationResponseModel* resp);
    // The tophat with one of its three values replaced, for the property setters.
    void StoreTophat(double& field, double value, void (UserCalibrationModel::*changed)());
    ObjectListModel* DocumentRois() const;
    // The common end of a successful load, fetch or replacement: the views rebuilt from cal.
    void RebuildViews();
    // Rows (their measurements first), the tags when asked, pages, responses and graphs emptied.
    void RemoveViews(bool withTags);
    // Every NUC slot unloaded, available for each page of cal.
    void SlotsForPages();
    // The pack of the calibration (when hasCal) and the loaded NUC slots written to path.
    bool SavePack(const QString& url) const;
    // The calibration a fetch of the source's brought (null: the source has none).
    void TakeFetchedCal(const tyx::CRCalFile* fetched);
    void ReleaseRois();

    tyx::CRCalFile m_cal;
    std::optional<tyx::CRCalFile> m_backupCal;
    ObjectListModel m_rows{true, this};
    ObjectListModel m_pages{true, this};
    ObjectListModel m_additionalResponses{true, this};
    ObjectListModel m_nucs{true, this};
    UserCalibrationGraphListModel m_graphs{this};
    UserCalibrationTagListModel m_tags{m_cal.tags, this};
    double m_defaultEmissivity = 0.99;
    UserCalibrationReflectedRadianceModel m_defaultReflectedRadiance{this};
    bool m_useDefaultEmissivity = false;
    bool m_useDefaultReflectedRadiance = false;
    QPointer<DocumentModel> m_document;
    ObjectListModel m_rois{false, this};
    QStringList m_roiNames;
    int m_roiIndex = -1;
    QTimer m_grabTimer;
    UserCalibrationRowModel* m_grabRow = nullptr;
    // A measurement command is under way: the next tick is skipped rather than queued.
    bool m_measurePending = false;
    bool m_dirty = false;
    bool m_hasCal = false;
    std::array<bool, kSlots> m_nucLoaded{};
    std::array<tyx::CNucFile, kSlots> m_nucFiles;
    std::array<bool, kSlots> m_nucAvailable{};
    QString m_url;
    FILE_TYPE m_fileType = Cal;
    UserCalibrationBatchApplyModel m_batchApply{this};
    int m_specRespMethodIndex = 0;
    ColorBlindSafePaletteModel m_modtranSafePaletteModel;
    ColorBlindSafePaletteModel m_responsesSafePaletteModel;
    FovCalculatorModel m_fovCalculatorModel{this};
    SafTagsLookupListModel m_safTagsLookupListModel{this};
};
