#pragma once
// Application: the framework's stateless helper class for the host and
// the screens: the module list, the help page, the connection-string file
// and a few helpers over a screen's controls. Member order is the
// published interface's.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class QWidget;

namespace Datovia {

class DbRecordset;

class Application : public QObject {
    Q_OBJECT
public:
    explicit Application(QObject* parent = nullptr);

    // 1-2: module list (settings "Tessaro"/"Moduli").
    void AddComponent(const QString& Name, const QString& DLL, const QString& Menu);
    // The same kept in memory at once (read back as listed) and written
    // to the file aside: a first start's window never waits for the disk.
    void AddComponentLater(const QString& Name, const QString& DLL, const QString& Menu);
    void GetComponentList(DbRecordset& Recordset);
    // 3: scrambles/unscrambles in place (same call both ways).
    void CriptPwD(QString& Password);
    // 4-5: the connection-string file.
    void SaveConnStr(const QVariant& FileName, const QVariant& ConnString);
    // An absent file gives the default (the file is not created); a
    // damaged or unreadable one is an error (error 75), never the default.
    void LoadConnStr(const QVariant& FileName, QVariant& ConnString);
    // 6-7: help page (settings "Tessaro"/"Generale"/"HelpFile").
    void ShowHelp(const QVariant& HelpFile);
    void SetHelp(const QVariant& HelpFile);
    // 8-10: list-view and edit-control helpers.
    void FlatListView(QObject* ListView);
    void ClearText(QWidget* Form);
    void LockText(QWidget* Form, bool Mode);

    // Byte-level forms of the above (the file holds Windows-1252 bytes and
    // the scrambled text may hold zero bytes).
    static QByteArray toAnsi(const QString& text);
    static QString fromAnsi(const QByteArray& bytes);
    static QByteArray scramble(const QByteArray& bytes);

    // The built-in default connection string for the program folder.
    static QString defaultConnectionString();
    // The same form of connection string for the database file path.
    static QString connectionStringFor(const QString& path);
    // The path of ConnStr.INI in the program folder.
    // Writes the file as SaveConnStr does (readable by every user); the
    // empty text, or why it could not be written (the old file stays).
    static QString writeConnStr(const QString& path, const QString& scrambled);
    // The file the suite reads (the data folder's; an older install's in
    // the program folder while it cannot be taken over) and the one the
    // connection command writes (the data folder's).
    static QString connStrFile();
    static QString connStrTarget();
    // What an older install kept in its program folder taken over into the
    // data folder where it has none (the database, ConnStr.INI, the edited
    // templates; the originals stay), the same way whoever finds it first
    // (a start, brontesa-dati condividi). A ConnStr.INI that names the
    // older install's own database names the one taken over. Returns what
    // was taken over (relative paths); nothing where the data folder is
    // the program folder.
    static QStringList takeOverOlderInstall();

    // A screen's help address in the stored form: "mk:@MSITStore:" +
    // program folder + "\Guida\Guida.chm::/" + page + ".htm".
    static QString HelpAddress(const QString& page);
    // Splits a stored help address ("mk:@MSITStore:<file>::/<page>" or
    // "ms-its:...") into the help file (with "/" separators) and the page.
    static bool SplitHelpAddress(const QString& address, QString& file, QString& page);
    // How many pages SetHelp has stored in this process: the host tells
    // by it whether a screen it opened registered a page of its own.
    static int helpPagesStored();
    // Whether ShowHelp is pressing F1 now, asking for the page it stored.
    static bool helpAsked();
};

} // namespace Datovia
