#include "tyxir/usercal/SafTagsLookupListModel.h"

SafTagsLookupListModel::SafTagsLookupListModel(QObject* parent) : QObject(parent) {}
