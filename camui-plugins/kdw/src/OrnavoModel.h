#pragma once
// OrnavoModel: the manufacturing tab's tools, one-shot factory operations on the camera, each run
// synchronously on the GUI thread: the factory default state to and from a local file, the
// factory bad-pixel list built, extended and applied from the NUCs loaded in all presets, the
// presets' NUCs saved on the camera, a full auto-focus started without waiting, and the export of
// bad-pixel lists into a folder. A settings model (SettingsModel): its read reads nothing and only
// enables the section. The SDK's answers are not shown; the export alone answers whether it
// completed.
//
// The export (ExportBadPixelLists) writes, for every target of `selectedSaveBplIndex` in order,
// the camera's list file copied unchanged ("ps<n>.bpl" or "factory.bpl"), its listing (the list
// file's name + ".txt") and its picture (+ ".png"), and the combined listing "bpl.txt". A preset's
// list is first saved by the camera into a file of its own file system; the camera-side names
// depend on the board type (BadPixelListCameraPath, shared with the camera plug-in's
// controller). The export stops at the first step that fails and keeps what it has written.
#include "SettingsModel.h"

#include <QString>
#include <QUrl>

#include <vector>

class OrnavoModel : public SettingsModel {
    Q_OBJECT
    Q_PROPERTY(int selectedSaveBplIndex READ selectedSaveBplIndex WRITE setSelectedSaveBplIndex NOTIFY
                   selectedSaveBplIndexChanged)

public:
    // The export target of the factory list, beside the presets 0 to 3.
    static constexpr int kFactoryTarget = -1;
    // The export choice at start: every preset and the factory list.
    static constexpr int kEverything = 6;

    // The empty record of the section's read.
    struct OrnavoResult {};

    explicit OrnavoModel(QObject* parent);
    ~OrnavoModel() override;

    int selectedSaveBplIndex() const { return m_selectedSaveBplIndex; }
    void setSelectedSaveBplIndex(int index);

    Q_INVOKABLE void downloadFactoryState(const QUrl& url);
    Q_INVOKABLE void uploadFactoryState(const QUrl& url);
    Q_INVOKABLE void createFactoryBplForAllLoadedNucs();
    Q_INVOKABLE void appendToFactoryBplForAllLoadedNucs();
    Q_INVOKABLE void applyFactoryBplForAllLoadedNucs();
    Q_INVOKABLE void saveAllLoadedNucs();
    // Exports the lists of `selectedSaveBplIndex` into the folder; true when every step of every
    // target succeeded (nothing to export counts as false).
    Q_INVOKABLE bool saveBplForSelectedIndexAction(const QUrl& folder);
    Q_INVOKABLE void falmorAutoFocusFull();

    // The targets of an export choice, in order: presets 0 to 3 and kFactoryTarget; empty for a
    // choice outside 0 to 6.
    static std::vector<int> ExportTargets(int index);
    // The export itself, on the calling thread; see above.
    static bool ExportBadPixelLists(void* handle, int index, const QString& folder);

signals:
    void selectedSaveBplIndexChanged();

private:
    int m_selectedSaveBplIndex = kEverything;
};
