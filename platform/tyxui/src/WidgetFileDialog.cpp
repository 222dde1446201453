#include "tyxui/WidgetFileDialog.h"

#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QWindow>
#include <QtDebug>

namespace {

// The presenting side: a QtQuick.Dialogs file and folder dialog pair, compiled into the library.
const char* const kImplUrl = "qrc:/tyxui/WidgetFileDialogImpl.qml";

// A local path without scheme as a local file URL; any other URL as it is. Qt's own save dialog
// answers a typed file name as such a path, which QUrl::toLocalFile() would turn into nothing.
QUrl LocalUrl(const QUrl& url) {
    if (url.scheme().isEmpty() && url.path().startsWith(QLatin1Char('/')))
        return QUrl::fromLocalFile(url.path());
    return url;
}

QUrl FolderOf(const QUrl& url) {
    return url.adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash);
}

// The dialog's folder path bar draws its buttons' texts in the palette's colours over a ground of
// fixed white; under a dark palette those texts vanish. Its ground takes the palette's base
// colour instead, as a text field's does (white under a light palette, as before).
void BreadcrumbGroundFollowsPalette(QQuickItem* item) {
    if (item == nullptr)
        return;
    if (item->inherits("QQuickFolderBreadcrumbBar")) {
        auto* ground = qvariant_cast<QQuickItem*>(item->property("background"));
        const auto* palette = qvariant_cast<QObject*>(item->property("palette"));
        if (ground != nullptr && palette != nullptr)
            ground->setProperty("color", palette->property("base"));
        return;
    }
    for (QQuickItem* child : item->childItems())
        BreadcrumbGroundFollowsPalette(child);
}

// The ending that a name filter gives new files: the extension of its first pattern, as "zdq"
// for "Movies (*.zdq *.qfmov)"; none for a filter of any name ("*", "*.*") or an unusual one.
QString EndingOf(const QString& filter) {
    const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
    const qsizetype close = filter.lastIndexOf(QLatin1Char(')'));
    const QString patterns = open >= 0 && close > open ? filter.mid(open + 1, close - open - 1) : filter;
    const QString first = patterns.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    if (!first.startsWith(QLatin1String("*.")))
        return {};
    const QString ending = first.mid(2);
    for (const QChar c : ending)
        if (!c.isLetterOrNumber() && c != QLatin1Char('_') && c != QLatin1Char('-'))
            return {};
    return ending;
}

// A new file's name as the user gave it, with the ending of the chosen filter when the name has
// none: "rec1" under "Movies (*.zdq)" becomes "rec1.zdq", "rec1.txt" stays as it is.
QUrl WithEnding(const QUrl& url, const QString& ending) {
    if (ending.isEmpty() || !url.isLocalFile())
        return url;
    QString path = url.toLocalFile();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(slash + 1);
    if (name.isEmpty())
        return url;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0 && dot < name.size() - 1)
        return url;
    if (!name.endsWith(QLatin1Char('.')))
        path += QLatin1Char('.');
    return QUrl::fromLocalFile(path + ending);
}

} // namespace

struct WidgetFileDialog::SData {
    QString title;
    QUrl folder;
    bool selectExisting = true;
    bool selectMultiple = false;
    bool selectFolder = false;
    QStringList nameFilters;
    QString selectedNameFilter;
    QString defaultName;
    QList<QUrl> fileUrls;
    bool visible = false;
    // Made on the first open(), in the engine that created this dialog; a child of the dialog.
    QPointer<QObject> impl;
};

WidgetFileDialog::WidgetFileDialog(QObject* parent) : QObject(parent), m_d(std::make_unique<SData>()) {}

WidgetFileDialog::~WidgetFileDialog() = default;

QString WidgetFileDialog::title() const {
    return m_d->title;
}

void WidgetFileDialog::setTitle(const QString& title) {
    if (title == m_d->title)
        return;
    m_d->title = title;
    emit titleChanged();
}

QUrl WidgetFileDialog::folder() const {
    return m_d->folder;
}

void WidgetFileDialog::setFolder(const QUrl& folder) {
    const QUrl url = LocalUrl(folder);
    if (url == m_d->folder)
        return;
    m_d->folder = url;
    emit folderChanged();
}

QVariantMap WidgetFileDialog::shortcuts() {
    const auto location = [](QStandardPaths::StandardLocation which) {
        return QVariant::fromValue(QUrl::fromLocalFile(QStandardPaths::writableLocation(which)));
    };
    return {
        {QStringLiteral("home"), location(QStandardPaths::HomeLocation)},
        {QStringLiteral("desktop"), location(QStandardPaths::DesktopLocation)},
        {QStringLiteral("documents"), location(QStandardPaths::DocumentsLocation)},
        {QStringLiteral("pictures"), location(QStandardPaths::PicturesLocation)},
        {QStringLiteral("music"), location(QStandardPaths::MusicLocation)},
        {QStringLiteral("movies"), location(QStandardPaths::MoviesLocation)},
    };
}

bool WidgetFileDialog::selectExisting() const {
    return m_d->selectExisting;
}

void WidgetFileDialog::setSelectExisting(bool value) {
    if (value == m_d->selectExisting)
        return;
    m_d->selectExisting = value;
    emit selectExistingChanged();
}

bool WidgetFileDialog::selectMultiple() const {
    return m_d->selectMultiple;
}

void WidgetFileDialog::setSelectMultiple(bool value) {
    if (value == m_d->selectMultiple)
        return;
    m_d->selectMultiple = value;
    emit selectMultipleChanged();
}

bool WidgetFileDialog::selectFolder() const {
    return m_d->selectFolder;
}

void WidgetFileDialog::setSelectFolder(bool value) {
    if (value == m_d->selectFolder)
        return;
    m_d->selectFolder = value;
    emit selectFolderChanged();
}

QStringList WidgetFileDialog::nameFilters() const {
    return m_d->nameFilters;
}

void WidgetFileDialog::setNameFilters(const QStringList& filters) {
    if (filters == m_d->nameFilters)
        return;
    m_d->nameFilters = filters;
    emit nameFiltersChanged();
}

QString WidgetFileDialog::selectedNameFilter() const {
    return m_d->selectedNameFilter;
}

void WidgetFileDialog::setSelectedNameFilter(const QString& filter) {
    if (filter == m_d->selectedNameFilter)
        return;
    m_d->selectedNameFilter = filter;
    emit selectedNameFilterChanged();
}

int WidgetFileDialog::selectedNameFilterIndex() const {
    const int index = static_cast<int>(m_d->nameFilters.indexOf(m_d->selectedNameFilter));
    return index >= 0 ? index : 0;
}

QString WidgetFileDialog::defaultName() const {
    return m_d->defaultName;
}

void WidgetFileDialog::setDefaultName(const QString& name) {
    if (name == m_d->defaultName)
        return;
    m_d->defaultName = name;
    emit defaultNameChanged();
}

QUrl WidgetFileDialog::fileUrl() const {
    return m_d->fileUrls.isEmpty() ? QUrl() : m_d->fileUrls.first();
}

QList<QUrl> WidgetFileDialog::fileUrls() const {
    return m_d->fileUrls;
}

bool WidgetFileDialog::isVisible() const {
    return m_d->visible;
}

void WidgetFileDialog::setVisible(bool visible) {
    if (visible)
        open();
    else
        close();
}

WidgetFileDialog::EMode WidgetFileDialog::mode() const {
    if (m_d->selectFolder)
        return OpenFolder;
    if (!m_d->selectExisting)
        return SaveFile;
    return m_d->selectMultiple ? OpenFiles : OpenFile;
}

void WidgetFileDialog::open() {
    if (m_d->visible)
        return;
    // Test seam: a program under test presses its real "Open" button and gets this answer at
    // once, without a platform dialog that the test could not drive.
    const QString testAnswer = qEnvironmentVariable("TYXUI_TEST_FILE_DIALOG");
    if (!testAnswer.isEmpty()) {
        SetVisibleState(true);
        ImplFinished(true, QVariantList{QUrl::fromLocalFile(testAnswer)}, QUrl(), selectedNameFilterIndex());
        return;
    }
    QObject* impl = Impl();
    if (impl == nullptr) {
        // Nothing can be shown: answer the question as not answered rather than leave the caller
        // waiting for a dialog that never comes.
        emit rejected();
        return;
    }
    // A new file starts out as the proposed name inside the start folder.
    QUrl proposed;
    if (mode() == SaveFile && !m_d->defaultName.isEmpty() && m_d->folder.isValid()) {
        proposed = m_d->folder;
        proposed.setPath(QDir::cleanPath(proposed.path() + QLatin1Char('/') + m_d->defaultName));
    }
    impl->setProperty("parentWindow", QVariant::fromValue(FindWindow()));
    impl->setProperty("title", m_d->title);
    impl->setProperty("folder", m_d->folder);
    impl->setProperty("mode", static_cast<int>(mode()));
    impl->setProperty("nameFilters", m_d->nameFilters);
    impl->setProperty("filterIndex", selectedNameFilterIndex());
    impl->setProperty("proposedFile", proposed);
    SetVisibleState(true);
    QMetaObject::invokeMethod(impl, "open");
    if (auto* window = qobject_cast<QQuickWindow*>(impl->property("parentWindow").value<QObject*>()))
        BreadcrumbGroundFollowsPalette(window->contentItem());
}

void WidgetFileDialog::close() {
    if (!m_d->visible)
        return;
    SetVisibleState(false);
    if (m_d->impl)
        QMetaObject::invokeMethod(m_d->impl, "close");
}

void WidgetFileDialog::ImplFinished(bool ok, const QVariant& urls, const QUrl& folder, int filterIndex) {
    if (!m_d->visible)
        return;
    SetVisibleState(false);
    if (!ok) {
        emit rejected();
        return;
    }
    const bool known = filterIndex >= 0 && filterIndex < m_d->nameFilters.size();
    const QString ending =
        mode() == SaveFile && known ? EndingOf(m_d->nameFilters.at(filterIndex)) : QString();
    QList<QUrl> chosen;
    const QVariantList list = urls.toList();
    for (const QVariant& value : list) {
        const QUrl url = WithEnding(LocalUrl(value.toUrl()), ending);
        if (url.isValid() && !url.isEmpty())
            chosen.push_back(url);
    }
    m_d->fileUrls = chosen;
    emit selectionChanged();
    if (folder.isValid() && !folder.isEmpty())
        setFolder(folder);
    else if (!chosen.isEmpty())
        setFolder(FolderOf(chosen.first()));
    if (known)
        setSelectedNameFilter(m_d->nameFilters.at(filterIndex));
    emit accepted();
}

QWindow* WidgetFileDialog::FindWindow() const {
    for (QObject* object = parent(); object != nullptr; object = object->parent()) {
        if (auto* item = qobject_cast<QQuickItem*>(object); item != nullptr && item->window() != nullptr)
            return item->window();
        if (auto* window = qobject_cast<QWindow*>(object))
            return window;
    }
    if (QWindow* focus = QGuiApplication::focusWindow())
        return focus;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return windows.isEmpty() ? nullptr : windows.first();
}

QObject* WidgetFileDialog::Impl() {
    if (m_d->impl)
        return m_d->impl;
    QQmlEngine* engine = qmlEngine(this);
    if (engine == nullptr) {
        qWarning("WidgetFileDialog: no QML engine, the dialog cannot be shown");
        return nullptr;
    }
    QQmlComponent component(engine, QUrl(QString::fromLatin1(kImplUrl)));
    QObject* impl = component.create(qmlContext(this));
    if (impl == nullptr) {
        qWarning().noquote() << "WidgetFileDialog: cannot create the dialog:" << component.errorString();
        return nullptr;
    }
    impl->setParent(this);
    QQmlEngine::setObjectOwnership(impl, QQmlEngine::CppOwnership);
    connect(impl, SIGNAL(finished(bool, QVariant, QUrl, int)), this,
            SLOT(ImplFinished(bool, QVariant, QUrl, int)));
    m_d->impl = impl;
    return impl;
}

void WidgetFileDialog::SetVisibleState(bool visible) {
    if (visible == m_d->visible)
        return;
    m_d->visible = visible;
    emit visibleChanged();
}
