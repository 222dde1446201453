#pragma once
// PluginManager, the QML model of which camera plug-ins and GenTL producers the loaders take.
//
// The user's choice is four wildcard lists and one switch, exactly the values of the variables
// "TYXCAM_WHITELIST", "TYXCAM_BLACKLIST" (camera plug-ins, read by the framework's loader),
// "TYXCAM_GENTL_WHITELIST", "TYXCAM_GENTL_BLACKLIST" and "TYXCAM_GENTL_BLACKLIST_SKIP_BUILTIN"
// (GenTL producers, read by the producer search). A list holds patterns separated by "|" and is
// evaluated as the loaders evaluate it (tyx::path::WildcardMatch: "*" any run, "?" one character,
// letters without regard to case, an empty list matches no name). Plug-in lists are matched
// against "lib" + stem + the shared-library suffix, producer lists against the producer's file
// name.
//
// The entries show what the loaders would do: one per plug-in file of the loader's folder, in
// name order as the loader takes them, without the files the loader never loads (the framework,
// its UI library and UI plug-ins), and one per producer file of the directories of
// "GENICAM_GENTL64_PATH". They are listed once, at construction.
//
// Ticking an entry edits the lists at once (enable appends the file name to the whitelist unless
// it matches, and drops every blacklist pattern that covers it; disable appends it to the
// blacklist unless it matches), and every edit re-evaluates all entries of its kind, which can in
// turn edit the lists through the entries it changes. The manager loads nothing; apply() writes
// the five values to the process environment (through the framework's environment lock) and to
// the settings store, from which nothing reads them back. Everything runs on the GUI thread.
#include "tyxir/Export.h"
#include "tyxui/ObjectListModel.h"

#include <QObject>
#include <QString>
#include <QStringList>

class PluginManager;

// One installed camera plug-in.
class TYXIR_EXPORT PluginEntry : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString type READ type CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)

public:
    PluginEntry(bool enabled, const QString& name, const QString& type, const QString& description,
                PluginManager* manager);

    bool enabled() const { return m_enabled; }
    // A change edits the manager's lists (enablePlugin or disablePlugin of name).
    void setEnabled(bool value);
    QString name() const { return m_name; }
    QString type() const { return m_type; }
    QString description() const { return m_description; }

signals:
    void enabledChanged();

private:
    PluginManager* m_manager;
    bool m_enabled;
    QString m_name; // the file stem, "tyxcamGEV"
    QString m_type;
    QString m_description;
};

// One GenTL producer file that was found.
class TYXIR_EXPORT GenTLCtiEntry : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool blacklisted READ blacklisted CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString path READ path CONSTANT)

public:
    GenTLCtiEntry(bool enabled, bool blacklisted, const QString& path, PluginManager* manager);

    bool enabled() const { return m_enabled; }
    // A change edits the manager's lists (enableCti or disableCti of the file name).
    void setEnabled(bool value);
    // Whether the built-in list names the producer (its full path is tested).
    bool blacklisted() const { return m_blacklisted; }
    // The last component of the path.
    QString name() const;
    // The absolute path, with the platform's separators.
    QString path() const;

signals:
    void enabledChanged();

private:
    PluginManager* m_manager;
    bool m_enabled;
    bool m_blacklisted;
    QString m_path;
};

class TYXIR_EXPORT PluginManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(ObjectListModel* plugins READ plugins CONSTANT)
    Q_PROPERTY(ObjectListModel* ctis READ ctis CONSTANT)
    Q_PROPERTY(bool skipBuiltinCtiBlacklist READ skipBuiltinCtiBlacklist WRITE setSkipBuiltinCtiBlacklist
                   NOTIFY skipBuiltinCtiBlacklistChanged)

public:
    // A row of the table of known plug-ins: file stem, type and description (untranslated).
    struct PluginInfo {
        QString stem;
        QString type;
        QString description;
    };

    // Reads the five variables (unset: "*", empty, "*", empty, off; set but empty: empty) and
    // lists the plug-ins and producers. Nothing is written.
    explicit PluginManager(QObject* parent = nullptr);
    ~PluginManager() override;

    ObjectListModel* plugins() const { return m_plugins; }
    ObjectListModel* ctis() const { return m_ctis; }
    bool skipBuiltinCtiBlacklist() const { return m_skipBuiltinCtiBlacklist; }
    void setSkipBuiltinCtiBlacklist(bool value);

    // The four lists as they stand.
    QString pluginWhitelist() const { return m_pluginWhitelist; }
    QString pluginBlacklist() const { return m_pluginBlacklist; }
    QString ctiWhitelist() const { return m_ctiWhitelist; }
    QString ctiBlacklist() const { return m_ctiBlacklist; }

    // Plug-ins by file stem ("tyxcamGEV"). Enabled means that the loader would load it: the lists
    // admit its file and no rule of the loader leaves it out (the GigE Vision plug-in while an
    // admitted Qvd GenTL plug-in is installed, tyx/cam/PluginLoader.h).
    Q_INVOKABLE bool isPluginEnabled(const QString& name) const;
    Q_INVOKABLE void enablePlugin(const QString& name);
    Q_INVOKABLE void disablePlugin(const QString& name);
    Q_INVOKABLE void checkPluginsEnabled();
    // Producers by file name ("grablink.cti"); a path may be given too, and its file name is
    // then matched against the lists while the built-in list tests the whole path.
    Q_INVOKABLE bool isCtiEnabled(const QString& name) const;
    Q_INVOKABLE void enableCti(const QString& name);
    Q_INVOKABLE void disableCti(const QString& name);
    Q_INVOKABLE bool isCtiBuiltinBlacklisted(const QString& name) const;
    Q_INVOKABLE void checkCtisEnabled();
    // Writes the five values to the environment and the settings store.
    Q_INVOKABLE void apply();
    // Re-reads the five values from the environment and re-evaluates the entries.
    Q_INVOKABLE void revert();
    // The defaults, re-evaluated and applied.
    Q_INVOKABLE void reset();

signals:
    void skipBuiltinCtiBlacklistChanged();

private:
    static QStringList EnumPlugins();
    static QStringList EnumCtis();
    static PluginInfo GetPluginInfo(const QString& stem);
    void ReadEnvironment();
    // Whether the plug-in lists admit the file name.
    bool admitsPlugin(const QString& file) const;

    ObjectListModel* m_plugins;
    ObjectListModel* m_ctis;
    QString m_pluginWhitelist;
    QString m_pluginBlacklist;
    QString m_ctiWhitelist;
    QString m_ctiBlacklist;
    bool m_skipBuiltinCtiBlacklist = false;
    QStringList m_stems; // the installed plug-ins, as EnumPlugins listed them
};

// A boolean word: "true", "yes", "Y", "T" (any case) are true; "false", "no", "N", "F" false;
// any other text is read as a decimal integer, true when not 0 (not a number or outside the
// 32-bit range: 0).
TYXIR_EXPORT bool qstrtob(const QString& text);
// Whether the one pattern matches the whole text, as the loaders match (see above).
TYXIR_EXPORT bool WildcardMatchSingle(const QString& pattern, const QString& text);
// Whether one of the "|"-separated patterns of list matches the text; an empty part matches only
// the empty text.
TYXIR_EXPORT bool WildcardMatch(const QString& list, const QString& text);
