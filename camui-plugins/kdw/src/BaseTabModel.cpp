// The tab models' base.
#include "BaseTabModel.h"

#include <QDebug>

BaseTabModel::BaseTabModel(QObject* parent) : QObject(parent) {}

BaseTabModel::~BaseTabModel() = default;

void BaseTabModel::refresh() {
    qDebug() << "I'm not supposed to be here today";
}
