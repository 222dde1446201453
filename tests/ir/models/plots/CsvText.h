#pragma once
// What the plot CSV tests read of a plot model's file: its bytes after a save, and its lines,
// each of which must end in CR LF.
#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <string>
#include <vector>

namespace csvtext {

// Saves the model into the named file of the folder and reads the file back.
template <class Model> std::string Saved(Model& model, const std::string& folder, const QString& name) {
    const QString path = QString::fromStdString(folder) + "/" + name;
    EXPECT_TRUE(model.save(path));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll().toStdString();
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "the last line ends in CR LF";
    return lines;
}

} // namespace csvtext
