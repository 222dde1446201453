#pragma once
// CameraBadPixelPickerModel, the live viewer's bad-pixel tool: it downloads a live camera's
// bad-pixel list (one preset, the factory list, or every available preset merged, with the pixels
// bad in only some of them marked partial), shows it in the image view's bad-pixel picker, and
// either sends each toggled pixel to the camera at once or uploads the edited list on accept.
//
// The downloaded tables are the ones edits go to: uploads and real-time picks use the camera,
// list kind and presets of the download, never the document's preset of that later moment, and
// in all-presets mode every table keeps its own state of the pixels still shown partial.
//
// The view's picker has one owner: the model takes it through the view's owner seam when it
// starts a download and gives it back when accept or discard switches it off or a download
// fails; while another owner holds it, switching on is refused with a logged message.
//
// GUI thread only. Downloads and uploads run as tasks of the global thread pool over copies taken
// at their start; their results come back on the GUI thread, and never after the model is gone.
// While busy, switching on and accept do nothing, so two transfers never overlap.
#include "tyxir/Export.h"

#include <QObject>
#include <QPointer>

#include <memory>

class DocumentModel;
class RoiImageView;

class TYXIR_EXPORT CameraBadPixelPickerModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("tyxir/document/DocumentModel.h")
    Q_MOC_INCLUDE("tyxir/imageview/RoiImageView.h")
    Q_PROPERTY(
        DocumentModel* documentModel READ documentModel WRITE setDocumentModel NOTIFY documentModelChanged)
    Q_PROPERTY(RoiImageView* roiImageView READ roiImageView WRITE setRoiImageView NOTIFY roiImageViewChanged)
    Q_PROPERTY(bool supported READ supported NOTIFY supportedChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool useFactoryBpl READ useFactoryBpl WRITE setUseFactoryBpl NOTIFY useFactoryBplChanged)
    Q_PROPERTY(bool factoryBplSupported READ factoryBplSupported NOTIFY factoryBplSupportedChanged)
    Q_PROPERTY(
        bool applyInRealTime READ applyInRealTime WRITE setApplyInRealTime NOTIFY applyInRealTimeChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit CameraBadPixelPickerModel(QObject* parent = nullptr);
    ~CameraBadPixelPickerModel() override;

    DocumentModel* documentModel() const { return m_document; }
    void setDocumentModel(DocumentModel* document);
    RoiImageView* roiImageView() const { return m_view; }
    void setRoiImageView(RoiImageView* view);
    // A live document whose camera controller has a bad-pixel picker.
    bool supported() const;
    // A view is bound, supported, and the view's picker is on in this model's hands.
    bool enabled() const;
    void setEnabled(bool on);
    bool useFactoryBpl() const { return m_useFactoryBpl; }
    // Switching on is ignored while the camera has no factory list.
    void setUseFactoryBpl(bool on);
    // As supported, and the camera has a factory list.
    bool factoryBplSupported() const;
    bool applyInRealTime() const { return m_applyInRealTime; }
    void setApplyInRealTime(bool on);
    // The shown list was edited since its download and not yet sent.
    bool bplModified() const { return m_bplModified; }
    bool busy() const { return m_busy; }
    void setBusy(bool on);

    // Switches the picker off and, with edits pending that were not applied in real time,
    // uploads them to the downloaded tables.
    Q_INVOKABLE void accept();
    // Switches the picker off and drops pending edits (only when not applying in real time).
    Q_INVOKABLE void discard();

signals:
    void documentModelChanged();
    void roiImageViewChanged();
    void supportedChanged();
    void enabledChanged();
    void useFactoryBplChanged();
    void factoryBplSupportedChanged();
    void applyInRealTimeChanged();
    void busyChanged();
    void bplDownloadFailed();
    void bplUploadFailed();

private slots:
    void badPixelToggleRoiImageView();
    void activePresetChangedDocumentModel();
    void connectedDocumentModel();

private:
    struct SSession;

    bool holdsPicker() const;
    void releasePicker();
    // Gives the view's picker back (which switches it off) and announces enabled.
    void switchOff();
    void startDownload();

    QPointer<DocumentModel> m_document;
    QPointer<RoiImageView> m_view;
    bool m_useFactoryBpl = false;
    bool m_applyInRealTime = true;
    bool m_bplModified = false;
    bool m_busy = false;
    // The view's owner token while this model holds the picker, else 0.
    int m_pickerToken = 0;
    // What was downloaded: the camera, the tables and the shown list.
    std::unique_ptr<SSession> m_session;
};
