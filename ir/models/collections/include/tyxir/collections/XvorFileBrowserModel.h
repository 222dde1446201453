#pragma once
// XvorFileBrowserModel: browses the movies of the recorder drive behind the movie service, to
// open one or to pick several for a batch extraction. The tree has two levels: "/" holds the
// folder "SSD" while the service reports a drive, "/SSD" holds the drive's movies ("mat://"
// URLs). navList is the breadcrumb of the path, nodeList the entries at the path, sorted by the
// sort mode; the filter only flags nodes, the user interface hides them. GUI thread only; the
// model refreshes when created, when its path or enable flag changes, after deleteSelected and
// when asked, never on the service's own notifications.
#include "tyxir/Export.h"

#include "tyxui/ObjectListModel.h"

#include <QObject>
#include <QString>

class XvorFileBrowserNode;

class TYXIR_EXPORT XvorFileBrowserModel : public QObject {
    Q_OBJECT
public:
    enum BROWSER_MODE { MODE_OPENING_FILE_FOR_DISPLAY = 0, MODE_ADDING_FILES_TO_BATCH = 1 };
    Q_ENUM(BROWSER_MODE)
    enum SORT_MODE {
        SORT_BY_NAME_ASCENDING = 0,
        SORT_BY_NAME_DESCENDING = 1,
        SORT_BY_SIZE_ASCENDING = 2,
        SORT_BY_SIZE_DESCENDING = 3,
        SORT_BY_DATE_ASCENDING = 4,
        SORT_BY_DATE_DESCENDING = 5
    };
    Q_ENUM(SORT_MODE)

private:
    Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
    Q_PROPERTY(ObjectListModel* navList READ navList CONSTANT)
    Q_PROPERTY(ObjectListModel* nodeList READ nodeList CONSTANT)
    Q_PROPERTY(bool xvorEnabled READ xvorEnabled WRITE setXvorEnabled NOTIFY xvorEnabledChanged)
    Q_PROPERTY(
        bool atLeastOneFileInNodeList READ atLeastOneFileInNodeList NOTIFY atLeastOneFileInNodeListChanged)
    Q_PROPERTY(QString filterText READ filterText WRITE setFilterText NOTIFY filterTextChanged)
    Q_PROPERTY(unsigned int numFilesSelected READ numFilesSelected NOTIFY numFilesSelectedChanged)
    Q_PROPERTY(BROWSER_MODE browserMode READ browserMode WRITE setBrowserMode NOTIFY browserModeChanged)
    Q_PROPERTY(bool deleteSubModeActive READ deleteSubModeActive WRITE setDeleteSubModeActive NOTIFY
                   deleteSubModeActiveChanged)
    Q_PROPERTY(SORT_MODE sortMode READ sortMode WRITE setSortMode NOTIFY sortModeChanged)

public:
    explicit XvorFileBrowserModel(QObject* parent = nullptr);
    ~XvorFileBrowserModel() override;

    QString path() const { return m_path; }
    void setPath(const QString& path);
    ObjectListModel* navList() { return &m_navList; }
    ObjectListModel* nodeList() { return &m_nodeList; }
    bool xvorEnabled() const { return m_xvorEnabled; }
    void setXvorEnabled(bool value);
    bool atLeastOneFileInNodeList() const;
    QString filterText() const { return m_filterText; }
    // Case-sensitive change test; the match itself ignores case.
    void setFilterText(const QString& text);
    unsigned int numFilesSelected() const { return m_numFilesSelected; }
    BROWSER_MODE browserMode() const { return m_browserMode; }
    void setBrowserMode(BROWSER_MODE mode);
    bool deleteSubModeActive() const { return m_deleteSubModeActive; }
    void setDeleteSubModeActive(bool value);
    SORT_MODE sortMode() const { return m_sortMode; }
    // Reorders the nodes in place; selections and filter flags stay.
    void setSortMode(SORT_MODE mode);

    Q_INVOKABLE void refresh();
    // Deletes one "mat://" movie through the service; other URLs are ignored. No refresh.
    Q_INVOKABLE void deleteFile(QString url);
    // Deletes every selected file, then refreshes.
    Q_INVOKABLE void deleteSelected();
    // Selects every file that fits the filter.
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void unselectAll();

    // Sets numFilesSelected to the number of selected nodes and announces it.
    void recountSelected();

signals:
    void pathChanged();
    void xvorEnabledChanged();
    void atLeastOneFileInNodeListChanged();
    void filterTextChanged();
    void numFilesSelectedChanged();
    void browserModeChanged();
    void deleteSubModeActiveChanged();
    void sortModeChanged();

private:
    void updateNavigation(const QStringList& subItems);
    void appendSorted(QList<XvorFileBrowserNode*> nodes);
    void applyFilter();

    ObjectListModel m_navList{true, nullptr};
    ObjectListModel m_nodeList{true, nullptr};
    QString m_path = QStringLiteral("/");
    bool m_xvorEnabled = true;
    QString m_filterText;
    unsigned int m_numFilesSelected = 0;
    BROWSER_MODE m_browserMode = MODE_OPENING_FILE_FOR_DISPLAY;
    bool m_deleteSubModeActive = false;
    SORT_MODE m_sortMode = SORT_BY_NAME_ASCENDING;
};
