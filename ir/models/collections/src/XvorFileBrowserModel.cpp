/*
 * Presents the camera drive as a small folder tree with breadcrumbs, sorting, a name filter and a
 * file selection. A new path leads to refresh, which reads the entries, updates the breadcrumbs,
 * builds new nodes and then reapplies sort order, filter and selection count. Sorting and
 * filtering alone keep the existing nodes. The nodes are children of this model and report
 * selection changes back to it through recountSelected.
 */
#include "tyxir/collections/XvorFileBrowserModel.h"

#include "tyxir/collections/XvorFileBrowserNavItem.h"
#include "tyxir/collections/XvorFileBrowserNode.h"
#include "tyxir/collections/internal/BrowserOrder.h"

#include "tyx/Path.h"
#include "tyxmat/MatInterface.h"

#include <QJSEngine>

using tyx::ir::collections::SortNodes;

namespace {

const QString kRoot = QStringLiteral("/");
const QString kDrive = QStringLiteral("/SSD");
const QString kXvorMatScheme = QStringLiteral("mat://");

struct SEntry {
    QString path;
    bool folder = false;
    QDateTime date;
    qint64 size = 0;
};

QDateTime localDate(const tyx::CDateTime& time) {
    // Listing times are UTC.
    const QDateTime utc(QDate(time.GetYear(), time.GetMonth(), time.GetDay()),
                        QTime(time.GetHour(), time.GetMinute(), time.GetSecond(), time.GetMillisecond()),
                        Qt::UTC);
    return utc.toLocalTime();
}

// The breadcrumb steps of a path: the root "/" first for an absolute path, then each component.
QStringList pathComponents(const QString& path) {
    QStringList components;
    if (path.startsWith(QLatin1Char('/')))
        components.push_back(kRoot);
    for (const tyx::CString& part : tyx::path::SplitPath(tyx::CString(path.toUtf8().constData()), '/'))
        components.push_back(QString::fromUtf8(part.c_str()));
    return components;
}

// Adds one step with exactly one slash between the parts: an empty path and "/" give "/", and then
// "SSD" gives "/SSD".
QString accumulate(const QString& path, const QString& component) {
    if (path.isEmpty())
        return component.startsWith(QLatin1Char('/')) ? component : QLatin1Char('/') + component;
    if (path.endsWith(QLatin1Char('/')) || component.startsWith(QLatin1Char('/')))
        return path + component;
    return path + QLatin1Char('/') + component;
}

} // namespace

XvorFileBrowserModel::XvorFileBrowserModel(QObject* parent) : QObject(parent) {
    // Both lists are members, so the QML engine must not take them over and delete them.
    QJSEngine::setObjectOwnership(&m_navList, QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(&m_nodeList, QJSEngine::CppOwnership);
    refresh();
}

XvorFileBrowserModel::~XvorFileBrowserModel() {
    // The nodes are children and go with the QObject base; the list only lets them go.
    m_nodeList.detachAll();
}

// pathChanged is sent before the refresh, so a directly connected slot reads the new path with the
// old nodes.
void XvorFileBrowserModel::setPath(const QString& path) {
    if (path == m_path)
        return;
    m_path = path;
    emit pathChanged();
    refresh();
}

void XvorFileBrowserModel::setXvorEnabled(bool value) {
    if (value == m_xvorEnabled)
        return;
    m_xvorEnabled = value;
    refresh();
    emit xvorEnabledChanged();
}

bool XvorFileBrowserModel::atLeastOneFileInNodeList() const {
    // The cast relies on appendSorted, which puts nothing but XvorFileBrowserNode objects into
    // this list.
    for (QObject* object : m_nodeList.objects())
        if (static_cast<XvorFileBrowserNode*>(object)->isFile())
            return true;
    return false;
}

// Nodes that do not match stay in the list and are only marked, so clearing the text brings them
// back without reading the drive again.
void XvorFileBrowserModel::setFilterText(const QString& text) {
    if (text == m_filterText)
        return;
    m_filterText = text;
    emit filterTextChanged();
    applyFilter();
}

void XvorFileBrowserModel::setBrowserMode(BROWSER_MODE mode) {
    if (mode == m_browserMode)
        return;
    m_browserMode = mode;
    emit browserModeChanged();
}

void XvorFileBrowserModel::setDeleteSubModeActive(bool value) {
    if (value == m_deleteSubModeActive)
        return;
    m_deleteSubModeActive = value;
    emit deleteSubModeActiveChanged();
}

void XvorFileBrowserModel::setSortMode(SORT_MODE mode) {
    if (mode == m_sortMode)
        return;
    m_sortMode = mode;
    emit sortModeChanged();
    // The same nodes go back in a new order, so their selection and filter marks survive.
    // detachAll must let them go without destroying them, as the copied pointers are used right
    // after.
    QList<XvorFileBrowserNode*> nodes = m_nodeList.toList<XvorFileBrowserNode>();
    m_nodeList.detachAll();
    appendSorted(nodes);
}

// The root shows the drive as its single folder, and only while one is present. The drive path
// shows the listing, and any other path leaves the node list empty.
void XvorFileBrowserModel::refresh() {
    QList<SEntry> entries;
    QString directoryPrefix, urlPrefix;
    bool filesShown = false;
    tyx::mat::CMatInterface* client = tyx::mat::instance();
    if (m_path == kRoot) {
        if (client->drivePresent())
            entries.push_back({kDrive, true, QDateTime::currentDateTime(), 0});
    } else if (m_path == kDrive) {
        directoryPrefix = kDrive;
        urlPrefix = QStringLiteral("mat:/");
        filesShown = true;
        for (const auto& entry : client->GetDirectoryListing("/", "*"))
            entries.push_back({QString::fromUtf8(entry.fullPath.c_str()), entry.isDirectory(),
                               localDate(entry.time), entry.size});
    }

    QStringList subItems;
    for (const SEntry& entry : entries)
        if (entry.folder)
            subItems.push_back(tyx::ir::collections::NameOfPath(entry.path));
    updateNavigation(subItems);

    m_nodeList.removeAll();
    QList<XvorFileBrowserNode*> nodes;
    for (const SEntry& entry : entries) {
        if (!filesShown && !entry.folder)
            continue;
        const auto type = filesShown ? XvorFileBrowserNode::TYPE_FILE : XvorFileBrowserNode::TYPE_DIR;
        // Index 0 is provisional; SortNodes sets the real row. The model as parent lets a node
        // find it and deletes the node in the end.
        nodes.push_back(new XvorFileBrowserNode(this, 0, directoryPrefix + entry.path, urlPrefix + entry.path,
                                                type, entry.date, entry.size));
    }
    appendSorted(nodes);
    // The filter mark and the selection belong to the nodes, so both steps have to follow once the
    // new ones are in the list.
    applyFilter();
    emit atLeastOneFileInNodeListChanged();
    recountSelected();
}

// URLs of another scheme are ignored. The node list is left as it is, so the caller has to
// refresh.
void XvorFileBrowserModel::deleteFile(QString url) {
    if (!url.startsWith(kXvorMatScheme))
        return;
    tyx::mat::instance()->RemoveFile(tyx::CString(url.toUtf8().constData()));
}

// The filter plays no part here: a file selected before the filter text changed is deleted too.
// The refresh waits until the loop ends, because it replaces the nodes being walked.
void XvorFileBrowserModel::deleteSelected() {
    for (XvorFileBrowserNode* node : m_nodeList.toList<XvorFileBrowserNode>())
        if (node->isFile() && node->selected())
            deleteFile(node->url());
    refresh();
}

void XvorFileBrowserModel::selectAll() {
    // Each change recounts through the node; the last recount below announces the total once more.
    for (XvorFileBrowserNode* node : m_nodeList.toList<XvorFileBrowserNode>())
        if (node->isFile() && node->fitsFilter())
            node->setSelected(true);
    recountSelected();
}

// Unlike selectAll this ignores the filter, so that files selected earlier and filtered out since
// are released as well.
void XvorFileBrowserModel::unselectAll() {
    for (XvorFileBrowserNode* node : m_nodeList.toList<XvorFileBrowserNode>())
        if (node->isFile())
            node->setSelected(false);
    recountSelected();
}

// Counts from scratch instead of adjusting a total, so it may be called at any time. The signal
// goes out even when the number is the same.
void XvorFileBrowserModel::recountSelected() {
    unsigned int count = 0;
    for (QObject* object : m_nodeList.objects())
        if (static_cast<XvorFileBrowserNode*>(object)->selected())
            ++count;
    m_numFilesSelected = count;
    emit numFilesSelectedChanged();
}

// Keeps the breadcrumbs that the old and the new path share. From "/" to "/SSD" the first item
// stays and one is added; on the way back the second is removed.
void XvorFileBrowserModel::updateNavigation(const QStringList& subItems) {
    const QStringList components = pathComponents(m_path);
    QString accumulated;
    for (int i = 0; i < components.size(); ++i) {
        accumulated = accumulate(accumulated, components[i]);
        if (i < m_navList.size()) {
            if (static_cast<XvorFileBrowserNavItem*>(m_navList.at(i))->path() == accumulated)
                continue;
            // From the first difference on, all old items are dropped, so that the push below
            // lands at position i.
            m_navList.removeRange(i, m_navList.size() - 1);
        }
        const bool last = i == components.size() - 1;
        m_navList.push_back(new XvorFileBrowserNavItem(accumulated, last ? subItems : QStringList()));
    }
    if (m_navList.size() > components.size())
        m_navList.removeRange(int(components.size()), m_navList.size() - 1);
}

// Takes the list by value because SortNodes reorders it. It only appends, so callers empty
// m_nodeList first.
void XvorFileBrowserModel::appendSorted(QList<XvorFileBrowserNode*> nodes) {
    SortNodes(nodes, m_sortMode);
    for (XvorFileBrowserNode* node : nodes)
        m_nodeList.push_back(node);
}

void XvorFileBrowserModel::applyFilter() {
    for (XvorFileBrowserNode* node : m_nodeList.toList<XvorFileBrowserNode>()) {
        // An empty text fits every node. Any other text is looked for in the name, not the path,
        // and directories never fit it.
        const bool fits = m_filterText.isEmpty() ||
                          (node->isFile() && node->name().contains(m_filterText, Qt::CaseInsensitive));
        node->setFitsFilter(fits);
    }
}
