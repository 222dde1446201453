/*
 * Lets the user mark bad pixels in an image view and carries the marks into the document's
 * corrections through commands run on its source. Switching on takes the view's picker, backs up
 * the corrections in a store and then hands the known bad pixels to the view; each toggle changes
 * both the view's list and the corrections. accept() keeps the changes, discard() puts the backups
 * back. Commands hold their own pointer to the store, and a round number lets a late answer
 * recognise that its round has ended.
 */
#include "tyxir/usercal/UserBadPixelPickerModel.h"

#include "tyxir/document/DocumentCommands.h"
#include "tyxir/document/DocumentModel.h"
#include "tyxir/imageview/RoiImageView.h"
#include "tyxir/usercal/internal/BadPixelPickerCommands.h"

#include <QFuture>
#include <QtDebug>

using tyx::ir::usercal::BadPixelPickerStorePtr;
using tyx::ir::usercal::SBadPixelPickerStore;

UserBadPixelPickerModel::UserBadPixelPickerModel(QObject* parent)
    : QObject(parent), m_store(new SBadPixelPickerStore) {}

// The changes stay in the corrections; the pending commands keep the backups they use. The view's
// picker is given back, or no other model could take it again.
UserBadPixelPickerModel::~UserBadPixelPickerModel() {
    if (m_pickerView && m_pickerToken != 0)
        m_pickerView->giveBackBadPixelPicker(m_pickerToken);
}

void UserBadPixelPickerModel::setDocumentModel(DocumentModel* document) {
    if (m_document == document)
        return;
    m_document = document;
    emit documentModelChanged();
}

void UserBadPixelPickerModel::setRoiImageView(RoiImageView* view) {
    if (m_view == view)
        return;
    // The old view is disconnected first, or its toggles would go on changing the corrections at
    // the new view's cursor. The picker token stays tied to m_pickerView, the view it came from.
    if (m_view)
        disconnect(m_view, &RoiImageView::badPixelToggle, this,
                   &UserBadPixelPickerModel::badPixelToggleRoiImageView);
    m_view = view;
    if (m_view)
        connect(m_view, &RoiImageView::badPixelToggle, this,
                &UserBadPixelPickerModel::badPixelToggleRoiImageView);
    emit roiImageViewChanged();
    emit enabledChanged();
}

bool UserBadPixelPickerModel::enabled() const {
    return m_view && m_view->badPixelPickerEnabled();
}

void UserBadPixelPickerModel::setEnabled(bool on) {
    // A request for the state the view already has is ignored, so switching on twice does not
    // replace the backups with a state that has been edited.
    if (!m_view || !m_document || on == m_view->badPixelPickerEnabled())
        return;
    if (on)
        Prepare();
    else
        accept();
}

void UserBadPixelPickerModel::Prepare() {
    // The view is not in picker mode until the pending prepare has finished; a second request
    // meanwhile would refill the backups under it.
    if (m_preparing)
        return;
    // A token is good only for the view that issued it. One already held for this view is used
    // again; one from another view is given back before a new one is taken. Token 0 means that
    // none is held.
    if (m_pickerToken == 0 || m_pickerView != m_view) {
        GiveBackPicker();
        const int token = m_view->takeBadPixelPicker();
        if (token == 0) {
            qWarning("UserBadPixelPickerModel: the image view's bad-pixel picker is held by another model");
            return;
        }
        m_pickerView = m_view;
        m_pickerToken = token;
    }
    IDocumentCommands* commands = m_document->commands();
    // Worked out now and captured by value, so the command works on the presets that were current
    // at the request, even if the active preset changes before it runs.
    const std::uint8_t presets = tyx::ir::usercal::BadPixelPresetsConcerned(m_document->activePreset(),
                                                                            m_document->availablePresets());
    ReleaseStore();
    const BadPixelPickerStorePtr store = m_store;
    // Read after ReleaseStore(), which raises the number; read before, this round would look
    // outdated as soon as its answer arrived.
    const std::uint64_t round = m_round;
    m_preparing = true;
    commands
        ->RunOnSource([store, presets](IDocumentSource& worker) {
            auto list = tyx::ir::usercal::PrepareBadPixelPicker(*worker.reduceObjects(), *store, presets);
            // The picks belong to the document: a file's next frame must not bring the file's
            // own tables back in their place.
            store->heldBefore = std::uint8_t(worker.heldCorrections() & store->prepared);
            // The held mask has to be read before this call, because afterwards the prepared
            // presets would all appear held and discard() could not tell which ones to release.
            worker.HoldCorrections(store->prepared);
            worker.PushNucMaskUpdate();
            return list;
        })
        .then(this,
              [this, round](const QList<RoiImageView::BadPixelInfo>& list) {
                  // Cleared ahead of the round test, so that an answer to an ended round still
                  // makes way for the next Prepare().
                  m_preparing = false;
                  // Accepted or discarded meanwhile: that round is over.
                  if (round != m_round || m_pickerToken == 0)
                      return;
                  if (m_view) {
                      // The list goes in before the mode is switched on, so the picker does not
                      // start with the pixels of an earlier round.
                      m_view->setBadPixels(list);
                      m_view->setBadPixelPickerEnabled(true);
                  }
                  emit enabledChanged();
              })
        .onFailed(this,
                  [this, round] {
                      m_preparing = false;
                      // Without a finished prepare there is nothing to pick, and a token kept here
                      // would bar other models from the view.
                      if (round == m_round)
                          GiveBackPicker();
                  })
        .onCanceled(this, [this, round] {
            m_preparing = false;
            if (round == m_round)
                GiveBackPicker();
        });
}

// Dropping the store drops this model's hold on the backups and starts a new round, so a prepare
// still under way will not switch the picker on again.
void UserBadPixelPickerModel::accept() {
    ReleaseStore();
    SwitchOff();
}

void UserBadPixelPickerModel::discard() {
    if (!m_document)
        return;
    const BadPixelPickerStorePtr store = m_store;
    m_document->commands()
        ->RunOnSource([store](IDocumentSource& worker) {
            const bool restored = store->prepared != 0;
            // Both masks are copied before the restore, which is handed the store itself; the
            // calls after it depend on their values from before.
            const std::uint8_t presets = store->prepared, heldBefore = store->heldBefore;
            tyx::ir::usercal::RestoreBadPixelPicker(*worker.reduceObjects(), *store);
            // Brings the holds back to what they were: with prepared 0110 and heldBefore 0010 in
            // binary, 0100 is released and 0010 stays held.
            worker.ReleaseCorrections(std::uint8_t(presets & ~heldBefore));
            worker.HoldCorrections(std::uint8_t(presets & heldBefore));
            store->heldBefore = 0;
            if (restored)
                worker.PushNucMaskUpdate();
        })
        .then(this, [this, store] {
            // If another round has begun while the command ran, m_store is a different store, and
            // its backups must survive.
            if (store == m_store)
                ReleaseStore();
            SwitchOff();
        });
}

void UserBadPixelPickerModel::badPixelToggleRoiImageView() {
    if (!m_document || !m_view)
        return;
    const QPoint p = m_view->badPixelCursor();
    QList<RoiImageView::BadPixelInfo> list = m_view->badPixels();
    // A pixel not in the list is added as fully bad, a partial one becomes fully bad, and a fully
    // bad one is removed. The first two write 1 into the corrections, the last writes 0.
    std::uint8_t value = 1;
    qsizetype found = -1;
    for (qsizetype i = 0; i < list.size() && found < 0; ++i)
        if (list[i].pos == p)
            found = i;
    if (found < 0)
        list.append(RoiImageView::BadPixelInfo{p, false});
    else if (list[found].partial)
        list[found].partial = false;
    else {
        list.removeAt(found);
        value = 0;
    }
    // The view shows the new list at once, without waiting for the command that changes the
    // corrections.
    m_view->setBadPixels(list);
    const std::uint8_t presets = tyx::ir::usercal::BadPixelPresetsConcerned(m_document->activePreset(),
                                                                            m_document->availablePresets());
    const int x = p.x(), y = p.y();
    m_document->commands()->RunOnSource([x, y, presets, value](IDocumentSource& worker) {
        tyx::ir::usercal::ToggleBadPixel(*worker.reduceObjects(), x, y, presets, value);
    });
}

void UserBadPixelPickerModel::GiveBackPicker() {
    if (m_pickerView && m_pickerToken != 0)
        m_pickerView->giveBackBadPixelPicker(m_pickerToken);
    m_pickerView = nullptr;
    m_pickerToken = 0;
}

// Only the holder switches the view's picker off: without the token it belongs to another model.
void UserBadPixelPickerModel::SwitchOff() {
    if (m_pickerToken != 0) {
        GiveBackPicker();
        if (m_view)
            m_view->setBadPixelPickerEnabled(false);
    }
    // Signalled even when no token was held, so that a switch in the interface reads the actual
    // state again after a refused or ended round.
    emit enabledChanged();
}

// Store and round number change together. A command in flight keeps the old store through its own
// pointer, and its continuation sees from the number that it is outdated.
void UserBadPixelPickerModel::ReleaseStore() {
    m_store = BadPixelPickerStorePtr(new SBadPixelPickerStore);
    ++m_round;
}
