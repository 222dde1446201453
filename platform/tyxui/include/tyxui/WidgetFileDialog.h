#pragma once
// WidgetFileDialog: the QML file dialog of the module "Vurkware.tyxui".
//
// A declarative description of one file or folder question: the title, the start folder, what may
// be chosen (one existing file, several existing files, a new file, or a folder), the name
// filters with a preselected one, and the proposed name of a new file. open() shows the platform's
// file or folder dialog (QtQuick.Dialogs, in the window that holds the dialog object); when the
// user accepts, fileUrl and fileUrls hold the choice (local paths as local file URLs), folder
// becomes the folder the user ended in, selectedNameFilter the filter in effect, and accepted() is
// emitted; otherwise rejected(). A new file's dialog confirms with "Save", and a name given
// without an ending gets the ending of the filter in effect ("rec1" under "Movies (*.zdq)" comes
// back as "rec1.zdq"; a filter of any name, such as "All Files (*)", adds none).
//
// shortcuts maps "home", "desktop", "documents", "pictures", "music" and "movies" to the URLs of
// the user's standard folders, so QML can write `folder: shortcuts.documents`.
#include "tyxui/Export.h"
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class QWindow;

class TYXUI_EXPORT WidgetFileDialog : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QUrl folder READ folder WRITE setFolder NOTIFY folderChanged)
    Q_PROPERTY(QVariantMap shortcuts READ shortcuts CONSTANT)
    Q_PROPERTY(bool selectExisting READ selectExisting WRITE setSelectExisting NOTIFY selectExistingChanged)
    Q_PROPERTY(bool selectMultiple READ selectMultiple WRITE setSelectMultiple NOTIFY selectMultipleChanged)
    Q_PROPERTY(bool selectFolder READ selectFolder WRITE setSelectFolder NOTIFY selectFolderChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters WRITE setNameFilters NOTIFY nameFiltersChanged)
    Q_PROPERTY(QString selectedNameFilter READ selectedNameFilter WRITE setSelectedNameFilter NOTIFY
                   selectedNameFilterChanged)
    Q_PROPERTY(QString defaultName READ defaultName WRITE setDefaultName NOTIFY defaultNameChanged)
    Q_PROPERTY(QUrl fileUrl READ fileUrl NOTIFY selectionChanged)
    Q_PROPERTY(QList<QUrl> fileUrls READ fileUrls NOTIFY selectionChanged)
    Q_PROPERTY(bool visible READ isVisible WRITE setVisible NOTIFY visibleChanged)

public:
    // What the dialog asks for, derived from selectFolder, selectExisting and selectMultiple.
    enum EMode { OpenFile, OpenFiles, SaveFile, OpenFolder };
    Q_ENUM(EMode)

    explicit WidgetFileDialog(QObject* parent = nullptr);
    ~WidgetFileDialog() override;

    QString title() const;
    void setTitle(const QString& title);
    QUrl folder() const;
    // A local path without scheme is taken as a local file URL.
    void setFolder(const QUrl& folder);
    static QVariantMap shortcuts();
    bool selectExisting() const;
    void setSelectExisting(bool value);
    bool selectMultiple() const;
    void setSelectMultiple(bool value);
    bool selectFolder() const;
    void setSelectFolder(bool value);
    QStringList nameFilters() const;
    void setNameFilters(const QStringList& filters);
    // The preselected filter; an empty text or one not among nameFilters selects the first.
    QString selectedNameFilter() const;
    void setSelectedNameFilter(const QString& filter);
    int selectedNameFilterIndex() const;
    QString defaultName() const;
    void setDefaultName(const QString& name);
    QUrl fileUrl() const;
    QList<QUrl> fileUrls() const;
    bool isVisible() const;
    void setVisible(bool visible);
    EMode mode() const;

    Q_INVOKABLE void open();
    Q_INVOKABLE void close();

signals:
    void titleChanged();
    void folderChanged();
    void selectExistingChanged();
    void selectMultipleChanged();
    void selectFolderChanged();
    void nameFiltersChanged();
    void selectedNameFilterChanged();
    void defaultNameChanged();
    void selectionChanged();
    void visibleChanged();
    void accepted();
    void rejected();

private Q_SLOTS:
    void ImplFinished(bool ok, const QVariant& urls, const QUrl& folder, int filterIndex);

private:
    struct SData;
    std::unique_ptr<SData> m_d;

    QWindow* FindWindow() const;
    QObject* Impl();
    void SetVisibleState(bool visible);
};
