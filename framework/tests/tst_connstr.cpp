/*
 * Checks how Application scrambles, saves and loads the connection string, and how DataAccess
 * connects with it. CriptPwD scrambles a string in place, SaveConnStr or writeConnStr puts it in
 * the file behind a four-byte header, LoadConnStr gives it back still scrambled, and a second
 * CriptPwD restores the plain text. The key comes from the settings, so a test that counts on
 * certain bytes calls useKey before it scrambles. The later tests are about the disk: damaged
 * records, failed writes, unreadable files, things that are no regular file, and the modes and
 * group a saved file ends up with.
 */
#include "framework/app/Application.h"
#include "framework/access/DataAccess.h"
#include "framework/tests/ErrorOf.h"
#include "platform/files/Settings.h"
#include "platform/files/DataFiles.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <sys/stat.h>
#include <csignal>
#include <sys/resource.h>

using namespace Datovia;
using plat::testing::TestFolder;

namespace {

// The marker stands for a file that cannot be opened, so a missing file never compares equal to an
// empty one.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Has to return void, because QVERIFY leaves the function with a bare return. The file is closed,
// and its bytes flushed, when f goes out of scope, so callers can read it straight away.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Builds the file's layout by hand, independently of the code under test: two fixed bytes, the
// length in two bytes with the low one first, then the text. A text of 300 bytes has the length
// bytes 2c 01. The explicit size 2 is needed because the literal contains a zero byte.
QByteArray record(const QByteArray& text)
{
    return QByteArray("\x08\x00", 2) + char(text.size() & 0xff) + char(text.size() >> 8) + text;
}

// Stores the key CriptPwD scrambles with; a string scrambled under one key has to be unscrambled
// under the same one.
void useKey(const QString& key)
{
    plat::SaveSetting(plat::kAppName, QStringLiteral("Datovia"), QStringLiteral("ChiaveConnessione"), key);
}

} // namespace

class TstConnStr : public QObject {
    Q_OBJECT
private slots:
    void scramblingCyclesTheKey_data()
    {
        QTest::addColumn<QByteArray>("plain");
        QTest::addColumn<QByteArray>("scrambled");
        // Key "ABC": byte i meets key byte ((i - 1) mod 3) + 1.
        QTest::newRow("empty") << QByteArray() << QByteArray();
        // Each byte is combined with its key byte by exclusive or: 'a' is 61 and 'A' is 41 in
        // hexadecimal, which gives 20. Against 'B' and 'C' the same letter gives 23 and 22, and
        // the fourth byte meets 'A' again.
        QTest::newRow("one") << QByteArray("a") << QByteArray("\x20");
        QTest::newRow("two") << QByteArray("aa") << QByteArray("\x20\x23");
        QTest::newRow("three") << QByteArray("aaa") << QByteArray("\x20\x23\x22");
        QTest::newRow("four") << QByteArray("aaaa") << QByteArray("\x20\x23\x22\x20");
        // A byte equal to its key byte becomes zero, so scrambled text may hold zeros anywhere.
        // The size is given because a literal would end at the first of them.
        QTest::newRow("zero where equal") << QByteArray("ABCA") << QByteArray(4, '\0');
    }
    void scramblingCyclesTheKey()
    {
        QFETCH(QByteArray, plain);
        QFETCH(QByteArray, scrambled);
        TestFolder folder;
        useKey(QStringLiteral("ABC"));
        Application app;
        QString text = Application::fromAnsi(plain);
        app.CriptPwD(text);
        QCOMPARE(Application::toAnsi(text), scrambled);
        QCOMPARE(text.size(), plain.size());
        // Exclusive or with the same key undoes itself, so one method serves both to scramble and
        // to unscramble.
        app.CriptPwD(text);
        QCOMPARE(text, Application::fromAnsi(plain));
    }

    void scramblingIsAnInvolutionOverAllBytes()
    {
        TestFolder folder;
        Application app;
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        // Windows-1252 leaves a few byte values undefined, yet scrambling can produce any byte, so
        // the conversion has to carry all 256 there and back.
        QString text = Application::fromAnsi(all);
        QCOMPARE(Application::toAnsi(text), all); // Windows-1252 round trip, holes included
        // Tells Windows-1252 from Latin-1, where 80 and 9f are control characters and not the euro
        // sign and Ÿ.
        QCOMPARE(Application::fromAnsi("\x80\xe0\x9f"), QStringLiteral("€àŸ"));
        app.CriptPwD(text);
        QVERIFY(text != Application::fromAnsi(all));
        app.CriptPwD(text);
        QCOMPARE(Application::toAnsi(text), all);
    }

    void scramblingTooLongTextOverflows()
    {
        TestFolder folder;
        Application app;
        // One character over the limit: 32767, the largest signed 16-bit number, is the longest
        // text accepted.
        QString text(32768, QLatin1Char('a'));
        QCOMPARE(errorOf([&] { app.CriptPwD(text); }), int(plat::ErrOverflow));
        // The error must come before the first character is changed, or the caller would be left
        // with a half scrambled string.
        QCOMPARE(text, QString(32768, QLatin1Char('a')));
        QString fits(32767, QLatin1Char('a'));
        app.CriptPwD(fits);
        QVERIFY(fits != QString(32767, QLatin1Char('a')));
    }

    void absentFileGivesTheDefault()
    {
        TestFolder folder;
        Application app;
        const QString path = Application::connStrFile();
        QCOMPARE(path, folder.file(QStringLiteral("ConnStr.INI")));
        QVERIFY(!QFile::exists(path));
        QVariant conn;
        app.LoadConnStr(path, conn);
        QVERIFY(!QFile::exists(path)); // reading never creates it
        // The default is handed over scrambled just like a stored string, so a caller unscrambles
        // the result without asking where it came from.
        QString text = conn.toString();
        app.CriptPwD(text);
        QCOMPARE(text, QStringLiteral("Provider=SQLite;Data Source=") + folder.path() +
                           QStringLiteral("/tessaro.db;Persist Security Info=False;Jet OLEDB:Database Password=qzk"));
        // An empty file reads the same and stays empty.
        const QVariant first = conn;
        writeFile(path, {});
        app.LoadConnStr(path, conn);
        QCOMPARE(conn, first);
        QCOMPARE(readFile(path), QByteArray());
    }

    void passwordAndKeyFromSettings()
    {
        TestFolder folder;
        plat::SaveSetting(plat::kAppName, QStringLiteral("Datovia"), QStringLiteral("DatabasePassword"),
                          QStringLiteral("altra"));
        useKey(QStringLiteral("xyz"));
        Application app;
        QVariant conn;
        app.LoadConnStr(Application::connStrFile(), conn);
        QString text = conn.toString();
        QVERIFY(!text.contains(QStringLiteral("Provider"))); // scrambled
        app.CriptPwD(text);
        // Only the end is compared, as the data source before it depends on the test's folder.
        QVERIFY(text.endsWith(QStringLiteral("Database Password=altra")));
    }

    // An empty record means the default; a damaged file is an error and
    // never the default database.
    void emptyOrDamagedRecords_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("damaged");
        // Four bytes with a length of 0: a well-formed record without text, so it counts as no
        // setting and not as damage.
        QTest::newRow("empty record") << record({}) << false;
        // Length and text agree here; the first two bytes alone make it wrong.
        QTest::newRow("not a text record") << QByteArray("\x03\x00\x02\x00zz", 6) << true;
        // The header promises 9 bytes and just 2 follow.
        QTest::newRow("shorter than its length") << QByteArray("\x08\x00\x09\x00zz", 6) << true;
        // The file ends before the length field.
        QTest::newRow("short header") << QByteArray("\x08\x00", 2) << true;
    }
    void emptyOrDamagedRecords()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, damaged);
        TestFolder folder;
        writeFile(Application::connStrFile(), content);
        Application app;
        QVariant conn;
        if (damaged) {
            QCOMPARE(errorOf([&] { app.LoadConnStr(Application::connStrFile(), conn); }), int(plat::ErrFileIo));
            // Connect has to pass the same error on, which shows that it reads the file through
            // the same checks.
            DataAccess da;
            QCOMPARE(errorOf([&] { da.Connect(); }), int(plat::ErrFileIo));
        } else {
            app.LoadConnStr(Application::connStrFile(), conn);
            QString text = conn.toString();
            app.CriptPwD(text);
            QCOMPARE(text, Application::defaultConnectionString());
        }
        // Loading does not repair or rewrite anything: good or damaged, the file keeps its bytes.
        QCOMPARE(readFile(Application::connStrFile()), content);
    }

    void saveAndLoadRoundTrip()
    {
        TestFolder folder;
        Application app;
        const QString path = Application::connStrFile();
        // 304 bytes on disk, far more than the new record needs, so any tail left over from it
        // would show in the size check below.
        writeFile(path, record(QByteArray(300, 'x'))); // a longer old record
        // The accented letter is one byte in Windows-1252 but two in UTF-8, so the size check also
        // fails if the text is written in the wrong encoding.
        QString conn = QStringLiteral("Provider=SQLite;Data Source=/dati/società.db");
        app.CriptPwD(conn);
        app.SaveConnStr(path, conn);
        const QByteArray bytes = readFile(path);
        QCOMPARE(bytes.size(), 4 + conn.size());
        // The high length byte can be written as 0 because this string is shorter than 256
        // characters.
        QCOMPARE(bytes.left(4), QByteArray("\x08\x00", 2) + char(conn.size()) + char(0));
        QCOMPARE(bytes.mid(4), Application::toAnsi(conn)); // stored as given
        // Qt's User flags describe whoever runs the test and change with him, so they are masked
        // out; what remains is mode 0644.
        QCOMPARE(QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        QVariant loaded;
        app.LoadConnStr(path, loaded);
        QCOMPARE(loaded.toString(), conn);
    }

    void zeroBytesSurvive()
    {
        TestFolder folder;
        useKey(QStringLiteral("ABC"));
        Application app;
        // Under the key ABC the first three letters become zeros, and x and y become 39 and 3b in
        // hexadecimal. Code that took the text as zero-terminated would lose all five.
        QString conn = QStringLiteral("ABCxy"); // scrambles to zeros, then text
        app.CriptPwD(conn);
        QCOMPARE(conn.count(QChar(0)), 3);
        app.SaveConnStr(Application::connStrFile(), conn);
        QCOMPARE(QFileInfo(Application::connStrFile()).size(), 4 + 5);
        QVariant loaded;
        app.LoadConnStr(Application::connStrFile(), loaded);
        QString text = loaded.toString();
        QCOMPARE(text.size(), 5);
        app.CriptPwD(text);
        QCOMPARE(text, QStringLiteral("ABCxy"));
    }

    void failedWriteKeepsTheOldFile()
    {
        // The saves in this test give no result to look at, so the unchanged bytes of the old file
        // are the evidence that a write was refused.
        TestFolder folder;
        Application app;
        const QString path = Application::connStrFile();
        const QByteArray old = record("old connection");
        writeFile(path, old);
        // Too long for the length field: refused.
        app.SaveConnStr(path, QString(70000, QLatin1Char('a')));
        QCOMPARE(readFile(path), old);
        // The disk refuses the write (file size limit): the old file stays.
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        // A write beyond the size limit raises SIGXFSZ, which by default ends the process. With
        // the signal ignored the write fails with an error instead, as on a full disk.
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit tiny = saved;
        // The new record needs 38 bytes, 4 of header and 34 of text, so it cannot fit in 8. Only
        // the soft limit is lowered, which the process may raise again without privileges.
        tiny.rlim_cur = 8;
        setrlimit(RLIMIT_FSIZE, &tiny);
        app.SaveConnStr(path, QStringLiteral("a new and longer connection string"));
        // Limit and signal are put back before the first check, because a failing check returns at
        // once and would leave the rest of the run unable to write.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        QCOMPARE(readFile(path), old);
        QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("ConnStr.INI*")}, QDir::Files | QDir::Hidden),
                 QStringList{"ConnStr.INI"}); // no temporary left behind
        // A folder that does not exist: nothing written, nothing reported.
        app.SaveConnStr(folder.file(QStringLiteral("nessuna/ConnStr.INI")), QStringLiteral("x"));
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("nessuna/ConnStr.INI"))));
    }

    void loadFailsWhenTheFileCannotBeRead()
    {
        TestFolder folder;
        writeFile(Application::connStrFile(), record("x"));
        // Root reads a file whatever its mode, so the refusal can be seen only as an ordinary
        // user.
        plat::testing::asUnprivileged({folder.path()}, [&] {
            Application app;
            QFile::setPermissions(Application::connStrFile(), QFile::Permissions());
            QVariant conn;
            const int error = errorOf([&] { app.LoadConnStr(Application::connStrFile(), conn); });
            // The error is kept in a variable and the mode restored before comparing, so a failed
            // comparison does not leave an unreadable file behind.
            QFile::setPermissions(Application::connStrFile(), QFile::ReadOwner | QFile::WriteOwner);
            QCOMPARE(error, int(plat::ErrFileIo));
        });
    }

    // A pipe, a link or a folder in the file's place is never read
    // through nor waited on: the load says to remove it, and a save
    // leaves it as it is.
    void loadRefusesWhatIsNoFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << "pipe";
        QTest::newRow("link") << "link";
        QTest::newRow("folder") << "folder";
    }
    void loadRefusesWhatIsNoFile()
    {
        QFETCH(QString, kind);
        TestFolder folder;
        Application app;
        const QString path = Application::connStrFile();
        // A valid record at the far end of the link: if the load followed it, it would succeed and
        // the test would notice.
        const QString other = folder.file(QStringLiteral("altro.INI"));
        writeFile(other, record("x"));
        // Opening a pipe for reading waits until somebody writes to it, so a load that did not
        // look at the kind of file first would hang here.
        if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0660), 0);
        else if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(other, path));
        else
            QVERIFY(QDir().mkpath(path));
        QVariant conn;
        try {
            app.LoadConnStr(path, conn);
            QFAIL("loaded");
        } catch (const plat::RuntimeError& e) {
            QCOMPARE(e.number(), int(plat::ErrFileIo));
            QCOMPARE(e.description(), plat::notRegularText(path));
        }
        // writeConnStr returns the error as text, empty when the file was written, so here it has
        // to say something.
        QVERIFY(!Application::writeConnStr(path, QStringLiteral("abc")).isEmpty());
        // Saving through the link would have changed this file.
        QCOMPARE(readFile(other), record("x"));
    }

    // In the group's folder (set-group-ID) a user of the group replaces
    // the file another user wrote and left to himself, and leaves it the
    // group's to replace again.
    void groupReplacesAnotherUsersFile()
    {
        // Giving the folder to another group and then acting as a second user both take root's
        // rights.
        if (!plat::testing::privileged())
            QSKIP("a second user is needed: run as root");
        TestFolder folder;
        const QByteArray name = QFile::encodeName(folder.path());
        QCOMPARE(::chown(name.constData(), 0, gid_t(plat::testing::unprivilegedGroup())), 0);
        // With the set-group-ID bit, files created in the folder take the folder's group and not
        // that of the user who creates them.
        QCOMPARE(::chmod(name.constData(), 02770), 0);
        writeFile(Application::connStrFile(), record("old"));
        QCOMPARE(::chmod(QFile::encodeName(Application::connStrFile()).constData(), 0644), 0);
        plat::testing::asUnprivileged({}, [&] {
            // Makes sure the old file itself refuses writing, so success below must come from
            // replacing it, for which write permission on the folder is enough.
            QVERIFY(!QFileInfo(Application::connStrFile()).isWritable());
            QCOMPARE(Application::writeConnStr(Application::connStrFile(), QStringLiteral("abc")), QString());
            QCOMPARE(readFile(Application::connStrFile()), record("abc"));
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(Application::connStrFile()).constData(), &st), 0);
            // Group write is what lets the next member of the group open the new file for writing,
            // which the old 0644 did not.
            QCOMPARE(int(st.st_mode & 0777), 0664);
            QCOMPARE(st.st_gid, gid_t(plat::testing::unprivilegedGroup()));
        });
    }

    // Every user who runs the suite on the workstation reads the file the
    // connection command wrote, whoever wrote it: a new file, one an older
    // program left to its owner alone, one left open to every writer.
    void savedFileIsReadableByEveryUser_data()
    {
        QTest::addColumn<int>("existing"); // its mode; 0: none
        QTest::addColumn<bool>("shared");  // in a folder a group shares
        QTest::newRow("new file") << 0 << false;
        QTest::newRow("file of its owner alone") << 0600 << false;
        QTest::newRow("file open to all") << 0666 << false;
        QTest::newRow("new file, shared folder") << 0 << true;
        QTest::newRow("file of its owner alone, shared folder") << 0600 << true;
    }

    void savedFileIsReadableByEveryUser()
    {
        QFETCH(int, existing);
        QFETCH(bool, shared);
        TestFolder folder;
        // Group write together with set-group-ID is how the test marks a folder as shared by a
        // group.
        if (shared)
            QCOMPARE(::chmod(QFile::encodeName(folder.path()).constData(), 02775), 0);
        Application app;
        if (existing) {
            writeFile(Application::connStrFile(), record("old"));
            QVERIFY(::chmod(QFile::encodeName(Application::connStrFile()).constData(), mode_t(existing)) == 0);
        }
        app.SaveConnStr(Application::connStrFile(), QStringLiteral("abc"));
        QFileInfo info(Application::connStrFile());
        QCOMPARE(info.size(), 4 + 3);
        // The mode depends on the folder and not on the file replaced: 0600 is widened and 0666
        // narrowed to 0644, or to 0664 in a shared folder.
        QCOMPARE(info.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther |
                     (shared ? QFile::WriteGroup : QFile::Permissions()));
    }

    void connectReadsTheSavedFile()
    {
        TestFolder folder;
        // A real database under another name, so that connecting to it cannot be confused with
        // falling back to the default one.
        plat::testing::copyFile(folder.mainDatabase(), folder.file(QStringLiteral("altro.db")));
        Application app;
        QString conn = QStringLiteral("Provider=SQLite;Data Source=") + folder.file(QStringLiteral("altro.db"));
        app.CriptPwD(conn);
        app.SaveConnStr(Application::connStrFile(), conn);
        DataAccess da;
        da.Connect();
        // The string comes back plain, which shows that Connect did the unscrambling itself.
        QCOMPARE(da.ConnectionString(),
                 QStringLiteral("Provider=SQLite;Data Source=") + folder.file(QStringLiteral("altro.db")));
        da.Execute(QStringLiteral("create table t (a TEXT(1))"), false);
        // The query can succeed only if the table was created in the database just connected to.
        QVERIFY(da.Execute(QStringLiteral("select * from t"), true));
        // A file scrambled with another key gives a string that cannot connect.
        useKey(QStringLiteral("zzz"));
        QVERIFY(errorOf([&] { da.Connect(); }) > plat::ErrDatabase);
    }
};

// No widget is used here, so the test runs with a QCoreApplication and needs no display.
QTEST_GUILESS_MAIN(TstConnStr)
#include "tst_connstr.moc"
