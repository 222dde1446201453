#pragma once
// What the plot CSV tests read of a plot model's file: its bytes after a save, and its lines,
// each of which must end in CR LF.
#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <clocale>
#include <locale.h>
#include <string>
#include <vector>

namespace csvtext {

// The calling thread's locale is the named one while this lives. The saves under test format on
// the calling thread, so this shows what the user's locale would do to them, while the workers
// beside it keep theirs: setlocale would change the locale under their feet, which is not safe
// while other threads run.
class CThreadLocale {
public:
    explicit CThreadLocale(const char* name) : m_locale(newlocale(LC_ALL_MASK, name, locale_t(0))) {
        if (m_locale != locale_t(0))
            m_previous = uselocale(m_locale);
    }
    ~CThreadLocale() {
        if (m_locale == locale_t(0))
            return;
        uselocale(m_previous);
        freelocale(m_locale);
    }
    CThreadLocale(const CThreadLocale&) = delete;
    CThreadLocale& operator=(const CThreadLocale&) = delete;
    bool ok() const { return m_locale != locale_t(0); }

private:
    locale_t m_locale;
    locale_t m_previous = LC_GLOBAL_LOCALE;
};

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
