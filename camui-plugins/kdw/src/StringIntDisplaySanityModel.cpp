// The rows of a mapped combo box.
#include "StringIntDisplaySanityModel.h"

StringIntDisplaySanityModel::StringIntDisplaySanityModel(QObject* parent) : QObject(parent) {}

StringIntDisplaySanityModel::~StringIntDisplaySanityModel() = default;

// Both lists grow before any signal goes out, so a slot that reads them on stringsChanged already
// finds them equal in length.
void StringIntDisplaySanityModel::append(QString text, int value) {
    m_strings.append(std::move(text));
    m_values.append(value);
    everythingChanged();
}

void StringIntDisplaySanityModel::remove(int index) {
    // The rows behind a removed one move up: with values 5, 7, 9, remove(0) leaves 7 at index 0,
    // so an index kept from before no longer fits.
    if (index >= 0 && index < size()) {
        m_strings.removeAt(index);
        m_values.removeAt(index);
    }
    everythingChanged();
}

void StringIntDisplaySanityModel::removeAll() {
    m_strings.clear();
    m_values.clear();
    everythingChanged();
}

void StringIntDisplaySanityModel::everythingChanged() {
    emit stringsChanged();
    emit valuesChanged();
    emit sizeChanged();
}

QString StringIntDisplaySanityModel::stringAt(int index) const {
    return index >= 0 && index < size() ? m_strings.at(index) : QString();
}

int StringIntDisplaySanityModel::valueAt(int index) const {
    // A row may itself hold -1, so this result alone does not tell a bad index.
    return index >= 0 && index < size() ? m_values.at(index) : -1;
}

int StringIntDisplaySanityModel::findFirstIndexOfValue(int value) const {
    return int(m_values.indexOf(value));
}
