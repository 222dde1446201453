#pragma once
// BatchDownloadEntry: one movie of a batch download. Its values and operations come with the view that uses
// it.
#include <QObject>

class BatchDownloadEntry : public QObject {
    Q_OBJECT

public:
    explicit BatchDownloadEntry(QObject* parent) : QObject(parent) {}
};
