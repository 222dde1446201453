#pragma once
// XvorFileBrowserNode: one entry of the recorder-file browser's current folder, a movie or the
// drive folder. Made by the browser model (its QObject parent) at each refresh and destroyed at
// the next. GUI thread only.
#include "tyxir/Export.h"

#include <QDateTime>
#include <QObject>
#include <QString>

class XvorFileBrowserModel;

class TYXIR_EXPORT XvorFileBrowserNode : public QObject {
    Q_OBJECT
public:
    enum ENODE_TYPE { TYPE_FILE = 0, TYPE_DIR = 1 };
    Q_ENUM(ENODE_TYPE)

private:
    Q_PROPERTY(ENODE_TYPE type READ type CONSTANT)
    Q_PROPERTY(bool isDir READ isDir CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString path READ path CONSTANT)
    Q_PROPERTY(QString url READ url CONSTANT)
    Q_PROPERTY(QDateTime date READ date CONSTANT)
    Q_PROPERTY(QString dateString READ dateString CONSTANT)
    Q_PROPERTY(qint64 size READ size CONSTANT)
    Q_PROPERTY(QString sizeString READ sizeString CONSTANT)
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(bool isFile READ isFile CONSTANT)
    Q_PROPERTY(int index READ index CONSTANT)
    Q_PROPERTY(
        bool hasFilenameThatFitsFilter READ hasFilenameThatFitsFilter NOTIFY hasFilenameThatFitsFilterChanged)

public:
    XvorFileBrowserNode(QObject* parent, int index, const QString& path, const QString& url, ENODE_TYPE type,
                        const QDateTime& date, qint64 size);
    ~XvorFileBrowserNode() override;

    ENODE_TYPE type() const { return m_type; }
    bool isDir() const { return m_type == TYPE_DIR; }
    bool isFile() const { return m_type == TYPE_FILE; }
    // "root" for "/", else the text after the last "/".
    QString name() const;
    QString path() const { return m_path; }
    QString url() const { return m_url; }
    QDateTime date() const { return m_date; }
    QString dateString() const;
    qint64 size() const { return m_size; }
    // Binary units: "1024 B", "1.00 KB" for 1025 bytes, "1.50 MB", "2.00 GB".
    QString sizeString() const;
    bool selected() const { return m_selected; }
    // Stores, announces and has the browser recount its selection when the value changes.
    void setSelected(bool value);
    // The node's position in the browser's sorted node list.
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    // Folders always fit; the flag of a folder itself stays false under a filter.
    bool hasFilenameThatFitsFilter() const { return m_fitsFilter || isDir(); }
    bool fitsFilter() const { return m_fitsFilter; }
    // Announces a change of the flag only.
    void setFitsFilter(bool value);

    // The nearest ancestor that is a browser model, or null.
    XvorFileBrowserModel* browser() const;

signals:
    void selectedChanged();
    void hasFilenameThatFitsFilterChanged();

private:
    QString m_path;
    QString m_url;
    ENODE_TYPE m_type;
    QDateTime m_date;
    qint64 m_size;
    bool m_selected = false;
    bool m_fitsFilter = true;
    int m_index;
};
