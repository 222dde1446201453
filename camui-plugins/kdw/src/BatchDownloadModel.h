#pragma once
// BatchDownloadModel: the list of movies that a batch download takes from the camera's recorder. Its values
// and operations come with the view that uses it.
#include <QObject>

class BatchDownloadModel : public QObject {
    Q_OBJECT

public:
    explicit BatchDownloadModel(QObject* parent) : QObject(parent) {}
};
