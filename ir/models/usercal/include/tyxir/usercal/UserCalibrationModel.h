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
class UserCalibrationRowModel;

class TYXIR_EXPORT UserCalibrationModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("tyxir/document/DocumentModel.h")
    Q_MOC_INCLUDE("tyxir/usercal/UserCalibrationGraph.h")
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
    Q_PROPERTY(double defaultEmissivity READ defaultEmissivity WRITE setDefaultEmissivity NOTIFY
                   defaultEmissivityChanged)
    Q_PROPERTY(bool useDefaultEmissivity READ useDefaultEmissivity WRITE setUseDefaultEmissivity NOTIFY
                   useDefaultEmissivityChanged)
    Q_PROPERTY(bool useDefaultReflectedRadiance READ useDefaultReflectedRadiance NOTIFY
                   useDefaultReflectedRadianceChanged)
    Q_PROPERTY(int specRespMethodIndex READ specRespMethodIndex NOTIFY specRespMethodIndexChanged)

public:
    enum ESPECTRAL_RESPONSE_TYPE {
        Tophat = tyx::CRCalFile::ResponseTophat,
        File = tyx::CRCalFile::ResponseFile
    };
    Q_ENUM(ESPECTRAL_RESPONSE_TYPE)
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

    // Defaults given to rows.
    double defaultEmissivity() const { return m_defaultEmissivity; }
    bool useDefaultEmissivity() const { return m_useDefaultEmissivity; }
    bool useDefaultReflectedRadiance() const { return m_useDefaultReflectedRadiance; }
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
    Q_INVOKABLE void sortRow(UserCalibrationRowModel* row);
    void UpdatePoints(UserCalibrationPageModel* page);
    void CheckAutoGraphs();
    void RefreshPage(int index, bool updateLookup);
    // The page model of a page, null for an index outside the pages.
    UserCalibrationPageModel* pageModel(int index) const;

    // Pages, each with the NUC slot of its preset. A ninth page and an index outside the pages
    // are refused without change.
    Q_INVOKABLE void addPage();
    Q_INVOKABLE void removePage(int index);

    // A new graph bound to this editor, named after the graphs kept so far; the caller owns it
    // and puts it into graphs when it keeps it.
    Q_INVOKABLE UserCalibrationGraph* createGraph();

    // The calibration of the bound document's source: fetch it for editing, hand the edited one
    // back, restore the fetched one, remove it. The model side of each; without a document they
    // change only the model.
    Q_INVOKABLE void prepareToEdit();
    Q_INVOKABLE void apply();
    Q_INVOKABLE void revert();
    Q_INVOKABLE void clear();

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

private:
    friend class UserCalibrationNucModel;

    void ReadSettings();
    ObjectListModel* DocumentRois() const;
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
