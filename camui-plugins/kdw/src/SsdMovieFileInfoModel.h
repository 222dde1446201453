#pragma once
// SsdMovieFileInfoModel: the description of one movie of the camera's recorder. Its values and operations
// come with the view that uses it.
#include <QObject>

class SsdMovieFileInfoModel : public QObject {
    Q_OBJECT

public:
    explicit SsdMovieFileInfoModel(QObject* parent) : QObject(parent) {}
};
