#pragma once
// Backend, the launcher's model (QML type "Backend" of the module "Vurkware" 1.0): the tools of
// the maker found in the applications folder, the edition word of the window title, and the
// operations that start a tool, show the folder and open a terminal there.
//
// On this platform a tool is a plain executable file named as its row of the tool table; it is
// started detached, without arguments, and what becomes of it once started is not looked at. A
// tool, a terminal or a folder viewer that cannot be started at all is reported by startFailed()
// with a message for the user. The inventory is taken once, when the model is made.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Backend : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList applications READ applications CONSTANT)
    Q_PROPERTY(QString launcherName READ launcherName CONSTANT)
    Q_PROPERTY(QString version READ version CONSTANT)

public:
    // From the running program: its own folder and its command line.
    explicit Backend(QObject* parent = nullptr);
    // ownFolder is the program's folder; arguments its command line, the program first. With
    // exactly one argument after the program that argument is the applications folder (and the
    // browse folder); otherwise the program's folder is, and its parent is the browse folder.
    Backend(const QString& ownFolder, const QStringList& arguments, QObject* parent = nullptr);

    // One map per tool present, in the tool table's order: "executable", "name", "icon" (always
    // empty) and "desc".
    QVariantList applications() const { return m_applications; }
    // "Ornavo" when the calibrator is present, else "Sulvane" when "res" is, else "Kelvo".
    QString launcherName() const { return m_launcherName; }
    QString version() const;
    QString applicationsFolder() const { return m_applicationsFolder; }
    QString browseFolder() const { return m_browseFolder; }

    // Starts the executable of that name in the applications folder.
    Q_INVOKABLE void openApplication(const QString& executable);
    // Shows the browse folder with the desktop's default handler.
    Q_INVOKABLE void openDir();
    // Starts the desktop's terminal ("x-terminal-emulator") in the applications folder.
    Q_INVOKABLE void openTerminal();

signals:
    // What could not be started, and why, in a sentence or two for the user.
    void startFailed(const QString& message);

private:
    QString ToolPath(const QString& executable) const;
    // Starts program detached in folder; reports what of it failed as "<what> cannot be started".
    void StartDetached(const QString& what, const QString& program, const QString& folder);

    QString m_applicationsFolder;
    QString m_browseFolder;
    QString m_launcherName;
    QVariantList m_applications;
};
