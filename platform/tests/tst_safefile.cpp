// Writing a file: whole or not at all, with the reason told; in the data
// folder never through a link another user of the group puts under the
// name meanwhile.
#include "platform/files/DataFiles.h"
#include "platform/files/SafeFile.h"
#include "platform/testing/NameSwapper.h"
#include "platform/testing/TestFolder.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>

using namespace plat;

namespace {
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

unsigned modeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// What a save of the kind writes the nth time: a template's bytes, a
// PDF's, a statistics export's text.
QByteArray content(const QString& kind, int n)
{
    if (kind != QLatin1String("pdf"))
        return QStringLiteral("%1 numero %2\r\n").arg(kind).arg(n).toUtf8();
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setTitle(QStringLiteral("Esportazione %1").arg(n));
        QPainter painter(&writer);
        painter.drawRect(10 * n, 10, 100, 100);
    }
    return pdf.data();
}

// Where a file is saved: a folder of the user's choice, the data folder,
// a folder its group shares elsewhere.
constexpr const char* kPlaces[] = {"elsewhere", "data folder", "group's folder"};

void places()
{
    QTest::addColumn<QString>("place");
    for (const char* place : kPlaces)
        QTest::newRow(place) << QString::fromLatin1(place);
}

// An empty folder at the place named.
class Place {
public:
    explicit Place(const QString& place)
    {
        if (place == QLatin1String("data folder")) {
            m_data = std::make_unique<plat::testing::TestFolder>();
            m_path = m_data->file(QStringLiteral("Esportazioni"));
            QDir().mkpath(m_path);
            return;
        }
        m_path = m_dir.path();
        if (place == QLatin1String("group's folder"))
            ::chmod(QFile::encodeName(m_path).constData(), 02770);
    }
    QString path() const { return m_path; }
    QString filePath(const QString& name) const { return m_path + QLatin1Char('/') + name; }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<plat::testing::TestFolder> m_data;
    QString m_path;
};

// Saves that must meet the link, in each way the link is swapped in, and
// saves done that the swap raced: a link put under the name between the
// save's look at it and its end (a save that wrote through the link would
// be one of them). Counted by the race met, not by saves: on a slow disk
// every save is raced, on a fast one the loop goes on until enough are.
constexpr int kMet = 8;
constexpr int kRaced = 20;
// Saves at most, before the loop has seen both; far more than it needs.
constexpr int kMostSaves = 20000;
} // namespace

class TstSafeFile : public QObject {
    Q_OBJECT
private slots:
    void writesAndReplaces_data() { places(); }
    void writesAndReplaces()
    {
        QFETCH(QString, place);
        Place dir(place);
        const QString path = dir.filePath(QStringLiteral("a.txt"));
        QCOMPARE(writeFile(path, QByteArray("primo")), QString());
        QCOMPARE(bytesOf(path), QByteArray("primo"));
        // An existing file keeps its own mode (the group's read and write
        // added where the folder is its group's).
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        QCOMPARE(writeFile(path, QByteArray("x")), QString());
        QCOMPARE(bytesOf(path), QByteArray("x"));
        QCOMPARE(modeOf(path) & 0777, place == QLatin1String("group's folder") ? 0660u : 0640u);
        QCOMPARE(writeFile(path, [](QIODevice& d) { return d.write("dal produttore") > 0; }), QString());
        QCOMPARE(bytesOf(path), QByteArray("dal produttore"));
        QCOMPARE(writeFile(dir.filePath(QStringLiteral("p.txt")), QByteArray("p"), QFile::ReadOwner | QFile::WriteOwner |
                                                                                    QFile::ReadOther),
                 QString());
        QVERIFY(QFile(dir.filePath(QStringLiteral("p.txt"))).permissions() & QFile::ReadOther);
        QCOMPARE(entries(dir.path()), (QStringList{QStringLiteral("a.txt"), QStringLiteral("p.txt")}));
    }

    // What a save or a scratch file's rewrite killed midway left in a
    // folder the suite guards or a group shares goes at the next one there;
    // a run's still going, another workstation's and a name that is no
    // file stay (the last never opened, so never waited on).
    void aKilledRunsScratchGoesAtTheNextSave_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("scratch"); // a scratch file rewritten, not a file saved
        for (const char* place : {"data folder", "group's folder"})
            for (bool scratch : {false, true})
                QTest::addRow("%s, %s", place, scratch ? "scratch file" : "save") << QString::fromLatin1(place)
                                                                                 << scratch;
    }
    void aKilledRunsScratchGoesAtTheNextSave()
    {
        QFETCH(QString, place);
        QFETCH(bool, scratch);
        Place dir(place);
        const QString tag = workstationTag();
        const qint64 alive = QCoreApplication::applicationPid();
        const QStringList gone{QStringLiteral(".brontesa-%1-4000000-1.nuovo").arg(tag),
                               QStringLiteral("a.txt.4000000-3.nuovo"), QStringLiteral("tmp.db.4000000.nuovo")};
        const QStringList kept{QStringLiteral(".brontesa-%1-%2-99.nuovo").arg(tag).arg(alive),
                               QStringLiteral(".brontesa-altrapostazione-4000000-1.nuovo")};
        for (const QString& name : gone + kept) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.close();
            // Left long before this run.
            const timespec times[2] = {{UTIME_OMIT, UTIME_OMIT}, {::time(nullptr) - 86400, 0}};
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(dir.filePath(name)).constData(), times, 0), 0);
        }
        const QString pipe = dir.filePath(QStringLiteral(".brontesa-%1-4000001-1.nuovo").arg(tag));
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0660), 0);
        if (scratch)
            QCOMPARE(replaceScratch(dir.filePath(QStringLiteral("tmp.db")), QByteArray("x")), QString());
        else
            QCOMPARE(writeFile(dir.filePath(QStringLiteral("a.txt")), QByteArray("x")), QString());
        for (const QString& name : gone)
            QVERIFY2(!QFileInfo::exists(dir.filePath(name)), qPrintable(name));
        for (const QString& name : kept)
            QVERIFY2(QFileInfo::exists(dir.filePath(name)), qPrintable(name));
        QVERIFY(S_ISFIFO(modeOf(pipe)));
    }

    void failureKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("place");
        QTest::addColumn<qint64>("room");
        QTest::addColumn<bool>("producerFails");
        QTest::addColumn<QString>("reason");
        for (const char* place : kPlaces) {
            QTest::addRow("%s, disk full at once", place)
                << place << qint64(0) << false << "spazio su disco esaurito: liberare spazio e riprovare";
            QTest::addRow("%s, disk full midway", place)
                << place << qint64(3) << false << "spazio su disco esaurito: liberare spazio e riprovare";
            QTest::addRow("%s, content not made", place)
                << place << qint64(-1) << true << "impossibile preparare il contenuto del file";
        }
    }
    void failureKeepsTheOldFile()
    {
        QFETCH(QString, place);
        QFETCH(qint64, room);
        QFETCH(bool, producerFails);
        QFETCH(QString, reason);
        Place dir(place);
        const QString path = dir.filePath(QStringLiteral("modello.tvr"));
        QCOMPARE(writeFile(path, QByteArray("vecchio contenuto")), QString());
        const WriteFault previous = setWriteFault([room](const QString&) { return room; });
        const QString error = producerFails ? writeFile(path, [](QIODevice&) { return false; })
                                            : writeFile(path, QByteArray("nuovo contenuto più lungo"));
        setWriteFault(previous);
        QCOMPARE(error, reason);
        QCOMPARE(bytesOf(path), QByteArray("vecchio contenuto"));
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("modello.tvr")});
        QCOMPARE(saveFailedMessage(path, error), QStringLiteral("Impossibile salvare il file modello.tvr: ") + reason +
                                                     QLatin1Char('.'));
    }

    // Another user of the group renames a link to a private 0600 file
    // over a name the suite saves in the data folder: a template, a PDF
    // exported there, a statistics export. Swapped in a tight loop by a
    // process of its own, or right after the save looked at the name: the
    // private file stays byte for byte and mode for mode as it was,
    // nothing is made beside it or left beside the name, a save meeting
    // the link before it is refused naming the file, and one meeting it
    // after that replaces the link itself with the new bytes.
    void savesNeverFollowASwappedLink_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("loop");
        const QList<std::pair<QString, QString>> saved{
            {QStringLiteral("ComponenteStampa/Report/Fattura/Fattura.tvr"), QStringLiteral("modello")},
            {QStringLiteral("Fattura.pdf"), QStringLiteral("pdf")},
            {QStringLiteral("Statistiche/Vendite.txt"), QStringLiteral("statistiche")}};
        for (const auto& [relative, kind] : saved) {
            QTest::addRow("%s, swapped in a tight loop", qPrintable(kind)) << relative << kind << true;
            QTest::addRow("%s, swapped in once looked at", qPrintable(kind)) << relative << kind << false;
        }
    }
    void savesNeverFollowASwappedLink()
    {
        QFETCH(QString, relative);
        QFETCH(QString, kind);
        QFETCH(bool, loop);
        plat::testing::TestFolder folder;
        QTemporaryDir elsewhere;
        const QString secret = elsewhere.filePath(QStringLiteral("privato.txt"));
        {
            QFile f(secret);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("di un altro utente") > 0);
        }
        QCOMPARE(::chmod(QFile::encodeName(secret).constData(), 0600), 0);
        const QByteArray secretBytes = bytesOf(secret);
        const QStringList there = entries(elsewhere.path());
        const QString path = folder.file(relative);
        const QString at = QFileInfo(path).absolutePath();
        QVERIFY(QDir().mkpath(at));
        QCOMPARE(writeFile(path, content(kind, 0)), QString());
        const QStringList beside = entries(at);
        int saves = 0, met = 0, done = 0, raced = 0;
        const auto refusedNamingTheFile = [&](const QString& error) {
            return error.contains(QDir::toNativeSeparators(path)) && error.contains(QStringLiteral("collegamento"));
        };
        if (loop) {
            plat::testing::NameSwapper swapper(path, secret);
            // The swapper's rounds when the save had looked at the name.
            long lookedAt = -1;
            const SaveStep previous = setSaveStep([&](const QString& saved) {
                if (saved == path)
                    lookedAt = swapper.rounds();
            });
            const auto restore = qScopeGuard([&] { setSaveStep(previous); });
            while ((met < kMet || raced < kRaced) && saves < kMostSaves) {
                lookedAt = -1;
                const QString error = writeFile(path, content(kind, ++saves));
                if (error.isEmpty()) {
                    ++done;
                    if (lookedAt >= 0 && swapper.rounds() > lookedAt)
                        ++raced;
                } else if (refusedNamingTheFile(error)) {
                    ++met;
                } else {
                    QFAIL(qPrintable(error));
                }
            }
            swapper.stop();
            QVERIFY(swapper.rounds() > 0);
            QVERIFY2(raced >= kRaced, qPrintable(QStringLiteral("%1 saves done of %2, %3 of them raced by the swap")
                                                     .arg(done)
                                                     .arg(saves)
                                                     .arg(raced)));
        } else {
            const SaveStep previous = setSaveStep([&](const QString& saved) {
                if (saved == path && plat::testing::putLinkOver(path, secret))
                    ++met;
            });
            const auto restore = qScopeGuard([&] { setSaveStep(previous); });
            for (saves = 1; saves <= kMet; ++saves) {
                const QByteArray wanted = content(kind, saves);
                QCOMPARE(writeFile(path, wanted), QString());
                QCOMPARE(bytesOf(path), wanted);
                QVERIFY(!QFileInfo(path).isSymLink());
            }
            setSaveStep({});
            // A link there before the save: refused, naming the file.
            QVERIFY(plat::testing::putLinkOver(path, secret));
            QVERIFY2(refusedNamingTheFile(writeFile(path, content(kind, 0))), qPrintable(path));
            QVERIFY(QFile::remove(path));
            QCOMPARE(writeFile(path, content(kind, 0)), QString());
        }
        QVERIFY2(loop ? met >= kMet : met == kMet, qPrintable(QStringLiteral("%1 saves met the link of %2").arg(met).arg(saves)));
        QCOMPARE(bytesOf(secret), secretBytes);
        QCOMPARE(modeOf(secret) & 07777, 0600u);
        QCOMPARE(entries(elsewhere.path()), there);
        QCOMPARE(entries(at), beside);
        QVERIFY(S_ISREG(modeOf(path)));
    }

    // The folder that holds a database renamed by a member of the group,
    // and a link to a folder of theirs (or that folder itself) put under
    // its name after the program first reached it: every step on a name
    // there is refused, naming the folder, and nothing is read, made,
    // renamed or removed in the member's folder.
    void aDatabaseFolderSwappedTakesNothing_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("link");
        for (const char* step : {"open", "create", "save", "remove", "rename", "list"})
            for (bool link : {true, false})
                QTest::addRow("%s, %s", step, link ? "a link in its place" : "another folder in its place")
                    << QString::fromLatin1(step) << link;
    }
    void aDatabaseFolderSwappedTakesNothing()
    {
        QFETCH(QString, step);
        QFETCH(bool, link);
        QTemporaryDir share, member;
        // The group's folder: a member may rename what is in it.
        QCOMPARE(::chmod(QFile::encodeName(share.path()).constData(), 02770), 0);
        const QString folder = share.filePath(QStringLiteral("lab"));
        const QString theirs = member.filePath(QStringLiteral("altra"));
        for (const QString& at : {folder, theirs}) {
            QVERIFY(QDir().mkpath(at));
            for (const char* name : {"tessaro.db", "vecchio"}) {
                QFile f(at + QLatin1Char('/') + QLatin1String(name));
                QVERIFY(f.open(QIODevice::WriteOnly) && f.write(at.toUtf8()) > 0);
            }
        }
        const QString database = folder + QStringLiteral("/tessaro.db");
        QCOMPARE(fileNamed(database), database);
        QCOMPARE(nameProblem(database), QString());
        QVERIFY(QFile::rename(folder, folder + QStringLiteral(".vero")));
        QVERIFY(link ? QFile::link(theirs, folder) : QFile::rename(theirs, folder));
        const QString seen = link ? theirs : folder;
        const QStringList there = entries(seen);
        const QByteArray bytes = bytesOf(seen + QStringLiteral("/tessaro.db"));
        const QString old = folder + QStringLiteral("/vecchio");
        QString told;
        if (step == QLatin1String("open")) {
            QCOMPARE(openName(database, O_RDWR), -1);
            told = nameProblem(database);
        } else if (step == QLatin1String("create")) {
            QCOMPARE(createFile(database + QStringLiteral(".postazioni")), -1);
            told = nameProblem(database + QStringLiteral(".postazioni"));
        } else if (step == QLatin1String("save")) {
            told = writeFile(database + QStringLiteral(".nuovo"), QByteArray("x"));
        } else if (step == QLatin1String("remove")) {
            QVERIFY(removeRegular(old) != Opened::Ok);
            told = folderProblem(folder);
        } else if (step == QLatin1String("rename")) {
            QCOMPARE(renameName(old, database + QStringLiteral("-journal"), NameThere::Replaced), -1);
            told = folderProblem(folder);
        } else {
            QCOMPARE(namesIn(folder), QStringList());
            told = folderProblem(folder);
        }
        QVERIFY2(told.contains(folder) && told.contains(QStringLiteral("non è più quella controllata all'avvio")),
                 qPrintable(told));
        QCOMPARE(entries(seen), there);
        QCOMPARE(bytesOf(seen + QStringLiteral("/tessaro.db")), bytes);
    }

    // In the folder kept for a database, what another user of the group
    // put there is never removed by the suite or the engine, and a name
    // given is never given over one that is there unless asked.
    void removalsAndRenamesInAKeptFolder_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("there"); // what has the name "altro"
        QTest::addColumn<bool>("done");
        QTest::newRow("remove a file") << "remove" << "file" << true;
        QTest::newRow("remove a link") << "remove" << "link" << false;
        QTest::newRow("remove a pipe") << "remove" << "pipe" << false;
        QTest::newRow("remove a folder") << "remove" << "folder" << false;
        QTest::newRow("engine removes a file") << "engine" << "file" << true;
        QTest::newRow("engine removes a link") << "engine" << "link" << false;
        QTest::newRow("engine removes a pipe") << "engine" << "pipe" << false;
        QTest::newRow("rename over a file, refused") << "refused" << "file" << false;
        QTest::newRow("rename over a link, refused") << "refused" << "link" << false;
        QTest::newRow("rename over a file, replaced") << "replaced" << "file" << true;
    }
    void removalsAndRenamesInAKeptFolder()
    {
        QFETCH(QString, step);
        QFETCH(QString, there);
        QFETCH(bool, done);
        QTemporaryDir share, member;
        const QString folder = share.filePath(QStringLiteral("lab"));
        QVERIFY(QDir().mkpath(folder));
        const QString database = folder + QStringLiteral("/tessaro.db");
        const QString theirs = member.filePath(QStringLiteral("loro"));
        for (const QString& path : {database, theirs}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(path.toUtf8()) > 0);
        }
        QCOMPARE(fileNamed(database), database);
        const QString other = folder + QStringLiteral("/altro");
        const QByteArray name = QFile::encodeName(other);
        if (there == QLatin1String("file"))
            QVERIFY(QFile::copy(theirs, other));
        else if (there == QLatin1String("link"))
            QVERIFY(QFile::link(theirs, other));
        else if (there == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        else
            QVERIFY(QDir().mkpath(other));
        const unsigned kind = modeOf(other) & S_IFMT;
        if (step == QLatin1String("remove")) {
            QCOMPARE(removeRegular(other), done ? Opened::Ok : Opened::NotRegular);
        } else if (step == QLatin1String("engine")) {
            sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
            QVERIFY(vfs);
            QCOMPARE(vfs->xDelete(vfs, name.constData(), 0) == SQLITE_OK, done);
        } else {
            const NameThere over = step == QLatin1String("refused") ? NameThere::Refused : NameThere::Replaced;
            QCOMPARE(renameName(database, other, over), done ? 0 : -1);
            if (!done)
                QCOMPARE(errno, EEXIST);
            QCOMPARE(bytesOf(other), done ? database.toUtf8() : theirs.toUtf8());
            QCOMPARE(QFile::exists(database), !done);
        }
        if (step == QLatin1String("remove") || step == QLatin1String("engine"))
            QCOMPARE(modeOf(other) & S_IFMT, done ? 0u : kind);
        else
            QCOMPARE(modeOf(other) & S_IFMT, kind);
        QCOMPARE(bytesOf(theirs), theirs.toUtf8());
    }

    void missingFolder()
    {
        QTemporaryDir dir;
        QVERIFY(!writeFile(dir.filePath(QStringLiteral("no/x.txt")), QByteArray("x")).isEmpty());
    }
};

QTEST_MAIN(TstSafeFile)
#include "tst_safefile.moc"
