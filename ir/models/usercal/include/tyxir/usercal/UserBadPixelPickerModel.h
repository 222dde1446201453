#pragma once
// UserBadPixelPickerModel: the user marks and unmarks bad pixels by hand on an image view, into
// the bad-pixel tables of the document's corrections. Every toggle is applied at once on the
// document's worker; the corrections are copied when the picker is switched on, so that what was
// picked since can be kept (accept) or undone (discard).
//
// The view's picker has one owner at a time: the model takes it through the view's owner token
// when it prepares and gives it back on accept, discard and destruction; while another model
// holds it, switching on is refused with a logged message.
//
// Threads: the model lives on the GUI thread; its commands run on the document's worker and share
// the backups with it by pointer, so the model may go while one is pending.
#include "tyxir/Export.h"

#include "tyx/SharedPtr.h"

#include <QObject>
#include <QPointer>

#include <cstdint>

class DocumentModel;
class RoiImageView;

namespace tyx::ir::usercal {
struct SBadPixelPickerStore;
}

class TYXIR_EXPORT UserBadPixelPickerModel : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("tyxir/document/DocumentModel.h")
    Q_MOC_INCLUDE("tyxir/imageview/RoiImageView.h")
    Q_PROPERTY(
        DocumentModel* documentModel READ documentModel WRITE setDocumentModel NOTIFY documentModelChanged)
    Q_PROPERTY(RoiImageView* roiImageView READ roiImageView WRITE setRoiImageView NOTIFY roiImageViewChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

public:
    explicit UserBadPixelPickerModel(QObject* parent = nullptr);
    ~UserBadPixelPickerModel() override;

    DocumentModel* documentModel() const { return m_document; }
    void setDocumentModel(DocumentModel* document);
    RoiImageView* roiImageView() const { return m_view; }
    void setRoiImageView(RoiImageView* view);
    // The view's picker mode; false without a view.
    bool enabled() const;
    // On: prepares on the worker and switches the view's picker on when that is done. Off: accept.
    void setEnabled(bool on);

    Q_INVOKABLE void accept();
    Q_INVOKABLE void discard();

signals:
    void documentModelChanged();
    void roiImageViewChanged();
    void enabledChanged();

private slots:
    void badPixelToggleRoiImageView();

private:
    void Prepare();
    // Gives the picker back to the view it was taken from, when the model holds it.
    void GiveBackPicker();
    // Ends picker mode on the view when the model holds the picker; signals the state either way.
    void SwitchOff();
    // Drops the backups (a pending command keeps its own reference) and ends the current round.
    void ReleaseStore();

    QPointer<DocumentModel> m_document;
    QPointer<RoiImageView> m_view;
    // The view whose picker the model holds, with its owner token (0: none held).
    QPointer<RoiImageView> m_pickerView;
    int m_pickerToken = 0;
    // The backups of the current round, shared with the commands that use them.
    tyx::TSharedPtr<tyx::ir::usercal::SBadPixelPickerStore> m_store;
    // Bumped whenever a round ends, so that a prepare continuation of an ended round does nothing.
    std::uint64_t m_round = 0;
    bool m_preparing = false;
};
