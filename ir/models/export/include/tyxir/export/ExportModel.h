/*
 * Gives QML one bindable object for an export: property writes land in a single settings value or
 * in the model's own quality fields, and a change signal tells the bindings to read again. Mode
 * and format can each be chosen by value or by row in a list of what is currently available, so
 * the row numbers depend on the list as well as on the choice. When an export starts,
 * settingsForExport builds a separate value from the settings, the quality of the format and the
 * view. The document and the view are only watched, not owned.
 */
#pragma once
// The export dialog's model: one ExportSettings edited through a property per option, the modes
// and formats that fit the attached document, the options of every mode kept in the settings
// store, the output path built from directory, name and extension, the overwrite check, and the
// start and stop of an export on the document's worker. GUI thread only.
#include "tyxir/Export.h"
#include "tyxir/export/ExportEnums.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class DocumentModel;
class ExportSettings;
class RoiImageView;

// The code moc generates needs the complete pointer types of the properties below. These lines put
// the includes into that generated code alone, so users of this header don't pull them in.
Q_MOC_INCLUDE("tyxir/document/DocumentModel.h")
Q_MOC_INCLUDE("tyxir/imageview/RoiImageView.h")

class TYXIR_EXPORT ExportModel : public ExportEnums {
    Q_OBJECT

private:
    Q_PROPERTY(
        DocumentModel* documentModel READ documentModel WRITE setDocumentModel NOTIFY documentModelChanged)
    Q_PROPERTY(RoiImageView* roiImageView READ roiImageView WRITE setRoiImageView NOTIFY roiImageViewChanged)
    Q_PROPERTY(EEXPORT_MODE exportMode READ exportMode WRITE setExportMode NOTIFY exportModeChanged)
    Q_PROPERTY(
        QList<EEXPORT_MODE> availableExportModes READ availableExportModes NOTIFY availableExportModesChanged)
    Q_PROPERTY(QStringList availableExportModeStrings READ availableExportModeStrings NOTIFY
                   availableExportModesChanged)
    Q_PROPERTY(
        int exportModeIndex READ exportModeIndex WRITE setExportModeIndex NOTIFY exportModeIndexChanged)
    Q_PROPERTY(EEXPORT_FORMAT exportFormat READ exportFormat WRITE setExportFormat NOTIFY exportFormatChanged)
    Q_PROPERTY(QList<EEXPORT_FORMAT> availableExportFormats READ availableExportFormats NOTIFY
                   availableExportFormatsChanged)
    Q_PROPERTY(QStringList availableExportFormatStrings READ availableExportFormatStrings NOTIFY
                   availableExportFormatsChanged)
    Q_PROPERTY(int exportFormatIndex READ exportFormatIndex WRITE setExportFormatIndex NOTIFY
                   exportFormatIndexChanged)
    Q_PROPERTY(bool originalSize READ originalSize WRITE setOriginalSize NOTIFY originalSizeChanged)
    Q_PROPERTY(bool includeRois READ includeRois WRITE setIncludeRois NOTIFY includeRoisChanged)
    Q_PROPERTY(
        bool restrictToBounds READ restrictToBounds WRITE setRestrictToBounds NOTIFY restrictToBoundsChanged)
    Q_PROPERTY(bool showRoiNames READ showRoiNames WRITE setShowRoiNames NOTIFY showRoiNamesChanged)
    Q_PROPERTY(bool showRoiMinMaxMarkers READ showRoiMinMaxMarkers WRITE setShowRoiMinMaxMarkers NOTIFY
                   showRoiMinMaxMarkersChanged)
    Q_PROPERTY(bool showRoiOnImageStats READ showRoiOnImageStats WRITE setShowRoiOnImageStats NOTIFY
                   showRoiOnImageStatsChanged)
    Q_PROPERTY(
        bool includeColorBar READ includeColorBar WRITE setIncludeColorBar NOTIFY includeColorBarChanged)
    Q_PROPERTY(ECOLORBAR_LOCATION colorBarLocation READ colorBarLocation WRITE setColorBarLocation NOTIFY
                   colorBarLocationChanged)
    Q_PROPERTY(bool includeClassification READ includeClassification WRITE setIncludeClassification NOTIFY
                   includeClassificationChanged)
    Q_PROPERTY(
        QString classification READ classification WRITE setClassification NOTIFY classificationChanged)
    Q_PROPERTY(
        bool includeTimestamp READ includeTimestamp WRITE setIncludeTimestamp NOTIFY includeTimestampChanged)
    Q_PROPERTY(ETIMESTAMP_LOCATION timestampLocation READ timestampLocation WRITE setTimestampLocation NOTIFY
                   timestampLocationChanged)
    Q_PROPERTY(bool exportRoiBitmasks READ exportRoiBitmasks WRITE setExportRoiBitmasks NOTIFY
                   exportRoiBitmasksChanged)
    Q_PROPERTY(bool exportStats READ exportStats WRITE setExportStats NOTIFY exportStatsChanged)
    Q_PROPERTY(bool includeHeader READ includeHeader WRITE setIncludeHeader NOTIFY includeHeaderChanged)
    Q_PROPERTY(
        float exportFrameRate READ exportFrameRate WRITE setExportFrameRate NOTIFY exportFrameRateChanged)
    Q_PROPERTY(float exportQuality READ exportQuality WRITE setExportQuality NOTIFY exportQualityChanged)
    Q_PROPERTY(QString outputDir READ outputDir WRITE setOutputDir NOTIFY outputDirChanged)
    Q_PROPERTY(QString outputDirUri READ outputDirUri WRITE setOutputDirUri NOTIFY outputDirChanged)
    Q_PROPERTY(QString outputName READ outputName WRITE setOutputName NOTIFY outputNameChanged)
    Q_PROPERTY(QString outputPath READ outputPath WRITE setOutputPath NOTIFY outputPathChanged)
    Q_PROPERTY(QString outputUri READ outputUri WRITE setOutputUri NOTIFY outputPathChanged)
    Q_PROPERTY(
        QString outputExtension READ outputExtension WRITE setOutputExtension NOTIFY outputExtensionChanged)
    Q_PROPERTY(QString defaultOutputExtension READ defaultOutputExtension NOTIFY exportFormatChanged)
    Q_PROPERTY(bool isDataFormat READ isDataFormat NOTIFY exportFormatChanged)
    Q_PROPERTY(bool isRenderedFormat READ isRenderedFormat NOTIFY exportFormatChanged)
    Q_PROPERTY(bool twoPass READ twoPass WRITE setTwoPass NOTIFY twoPassChanged)
    Q_PROPERTY(float scaleFactor READ scaleFactor WRITE setScaleFactor NOTIFY scaleFactorChanged)

public:
    // Default settings, no document, empty lists, then the options of MODE_CURRENT_IMAGE from the
    // settings store.
    explicit ExportModel(QObject* parent = nullptr);
    // Has to be defined where ExportSettings is complete, since destroying m_settings deletes one;
    // a defaulted destructor here in the header would not compile for users that see only the
    // forward declaration.
    ~ExportModel() override;

    DocumentModel* documentModel() const;
    // Changing documents has to pair watchDocument(old, false) with watchDocument(new, true);
    // otherwise the private slots would keep answering signals of a document that is no longer
    // attached.
    void setDocumentModel(DocumentModel* doc);
    RoiImageView* roiImageView() const;
    void setRoiImageView(RoiImageView* view);

    EEXPORT_MODE exportMode() const;
    void setExportMode(EEXPORT_MODE mode);
    QList<EEXPORT_MODE> availableExportModes() const { return m_availableExportModes; }
    QStringList availableExportModeStrings() const;
    // A row in the list, not the enumeration value: with MODE_CURRENT_IMAGE and MODE_MOVIE
    // available, MODE_MOVIE (2) is row 1. Gives -1 when the current mode isn't in the list, as
    // while the list is still empty.
    int exportModeIndex() const { return m_availableExportModes.indexOf(exportMode()); }
    void setExportModeIndex(int index);

    EEXPORT_FORMAT exportFormat() const;
    void setExportFormat(EEXPORT_FORMAT format);
    QList<EEXPORT_FORMAT> availableExportFormats() const { return m_availableExportFormats; }
    QStringList availableExportFormatStrings() const;
    // Same rule as for modes: with FORMAT_JPEG and FORMAT_PNG available, FORMAT_PNG (2) is row 1,
    // and a format missing from the list gives -1.
    int exportFormatIndex() const { return m_availableExportFormats.indexOf(exportFormat()); }
    void setExportFormatIndex(int index);

    bool originalSize() const;
    // The exported value can differ from this one, because settingsForExport turns the option on
    // when no view is set. The property itself then still reads as the user left it.
    void setOriginalSize(bool on);
    bool includeRois() const;
    void setIncludeRois(bool on);
    bool restrictToBounds() const;
    void setRestrictToBounds(bool on);
    bool showRoiNames() const;
    void setShowRoiNames(bool on);
    bool showRoiMinMaxMarkers() const;
    void setShowRoiMinMaxMarkers(bool on);
    bool showRoiOnImageStats() const;
    void setShowRoiOnImageStats(bool on);
    bool includeColorBar() const;
    void setIncludeColorBar(bool on);
    ECOLORBAR_LOCATION colorBarLocation() const;
    // An appended bar widens the picture by ExportPicture::kColorBarWidth: a frame area 640 wide
    // gives an output 728 wide. An overlaid bar leaves the size alone.
    void setColorBarLocation(ECOLORBAR_LOCATION location);
    bool includeClassification() const;
    void setIncludeClassification(bool on);
    QString classification() const;
    void setClassification(const QString& text);
    bool includeTimestamp() const;
    void setIncludeTimestamp(bool on);
    ETIMESTAMP_LOCATION timestampLocation() const;
    // The location affects the output height. A frame area 480 high with both classification bands
    // grows to 520; TIMESTAMP_APPEND adds a strip of 20 for 540, while merging stays at 520.
    // Without the bands, merging needs its own strip as well and gives 500.
    void setTimestampLocation(ETIMESTAMP_LOCATION location);
    bool exportRoiBitmasks() const;
    void setExportRoiBitmasks(bool on);
    bool exportStats() const;
    void setExportStats(bool on);
    bool includeHeader() const;
    void setIncludeHeader(bool on);
    float exportFrameRate() const;
    // IsExportFrameRate defines the accepted range: 30 and 1000000 pass, while 0, negative rates,
    // infinity and NaN don't.
    void setExportFrameRate(float rate);
    // The quality of the current format; 1.0 for a format without one, whose setter ignores.
    float exportQuality() const;
    void setExportQuality(float quality);
    bool twoPass() const;
    void setTwoPass(bool on);
    float scaleFactor() const;
    void setScaleFactor(float factor);

    // Output location (ExportModelOutput.cpp).
    QString outputDir() const;
    void setOutputDir(const QString& dir);
    QString outputDirUri() const;
    void setOutputDirUri(const QString& uri);
    QString outputName() const;
    void setOutputName(const QString& name);
    QString outputExtension() const;
    void setOutputExtension(const QString& extension);
    QString defaultOutputExtension() const;
    // Depends on the format too: with an empty outputExtension the format's default extension is
    // used, so a format change can alter the path without the directory or name being touched.
    QString outputPath() const;
    void setOutputPath(const QString& path);
    QString outputUri() const;
    void setOutputUri(const QString& uri);
    // Not the opposite of isRenderedFormat: a value outside the table is false for both, so
    // neither can stand in for the negation of the other.
    bool isDataFormat() const { return IsDataFormat(exportFormat()); }
    bool isRenderedFormat() const { return IsRenderedFormat(exportFormat()); }

    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void loadSettings();
    Q_INVOKABLE void saveSettings();
    Q_INVOKABLE bool checkIfOutputExists() const;

    // The value start hands to the worker: the settings with the current format's quality, the
    // view's drawing settings (or, without a view, originalSize forced on) and the model's ROI
    // drawing flags.
    ExportSettings settingsForExport() const;

    // This and the next three methods are neither slots nor Q_INVOKABLE, and the list properties
    // have no WRITE, so QML can read the lists but only C++ can change them.
    void CheckAvailableExportModes();
    void CheckAvailableExportFormats();
    // A new list can move the row of an unchanged mode: if MODE_MULTIPLE_IMAGES drops out from
    // between the other two, MODE_MOVIE goes from row 2 to row 1. Bindings to exportModeIndex then
    // need its signal even though exportModeChanged has no reason to fire.
    void setAvailableExportModes(const QList<EEXPORT_MODE>& modes);
    void setAvailableExportFormats(const QList<EEXPORT_FORMAT>& formats);

signals:
    // The signals carry no value; receivers call the getter, so the new state must be stored
    // before the signal is emitted.
    void documentModelChanged();
    void roiImageViewChanged();
    void exportModeChanged();
    void availableExportModesChanged();
    void exportModeIndexChanged();
    // Also the notifier of defaultOutputExtension, isDataFormat and isRenderedFormat, which are
    // derived from the format and would go stale in QML without it.
    void exportFormatChanged();
    void availableExportFormatsChanged();
    void exportFormatIndexChanged();
    void originalSizeChanged();
    void includeRoisChanged();
    void restrictToBoundsChanged();
    void showRoiNamesChanged();
    void showRoiMinMaxMarkersChanged();
    void showRoiOnImageStatsChanged();
    void includeColorBarChanged();
    void colorBarLocationChanged();
    void includeClassificationChanged();
    void classificationChanged();
    void includeTimestampChanged();
    void timestampLocationChanged();
    void exportRoiBitmasksChanged();
    void exportStatsChanged();
    void includeHeaderChanged();
    void exportFrameRateChanged();
    void exportQualityChanged();
    void outputDirChanged();
    void outputNameChanged();
    void outputPathChanged();
    void outputExtensionChanged();
    void twoPassChanged();
    void scaleFactorChanged();

private slots:
    void onUnitChangedDocumentModel();
    // A handler despite its signal-like name.
    void canExportDataMovieChangedHost();

private:
    // The quality member of a format, null for a format without one.
    float* qualityOf(EEXPORT_FORMAT format);
    // Returns a value instead of a pointer into the object, so const methods can use it where the
    // non-const qualityOf can't be called.
    float qualityFor(EEXPORT_FORMAT format) const;
    // Connects or disconnects the document's and its root model's change signals.
    void watchDocument(DocumentModel* doc, bool connect);

    std::unique_ptr<ExportSettings> m_settings;
    // QPointer becomes null when the object is destroyed elsewhere, so both this and
    // m_documentModel need a null test before each use.
    QPointer<RoiImageView> m_roiImageView;
    QPointer<DocumentModel> m_documentModel;
    QList<EEXPORT_MODE> m_availableExportModes;
    QList<EEXPORT_FORMAT> m_availableExportFormats;
    // ExportSettings has room for one quality, so the model keeps one per field here and a change
    // to one leaves the others intact. settingsForExport puts the current format's quality into
    // the value it returns, in place of the default of 90 there.
    float m_mp4Quality = 50.0f;
    float m_webmQuality = 84.0f;
    float m_jpegQuality = 75.0f;
};
