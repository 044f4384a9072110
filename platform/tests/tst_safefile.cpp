// Writing a file: whole or not at all, with the reason told.
#include "platform/files/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace plat;

namespace {
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TstSafeFile : public QObject {
    Q_OBJECT
private slots:
    void writesAndReplaces()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.txt"));
        QCOMPARE(writeFile(path, QByteArray("primo")), QString());
        QCOMPARE(contents(path), QByteArray("primo"));
        QCOMPARE(writeFile(path, QByteArray("x")), QString());
        QCOMPARE(contents(path), QByteArray("x"));
        QCOMPARE(writeFile(path, [](QIODevice& d) { return d.write("dal produttore") > 0; }), QString());
        QCOMPARE(contents(path), QByteArray("dal produttore"));
        QCOMPARE(writeFile(dir.filePath(QStringLiteral("p.txt")), QByteArray("p"), QFile::ReadOwner | QFile::WriteOwner |
                                                                                    QFile::ReadOther),
                 QString());
        QVERIFY(QFile(dir.filePath(QStringLiteral("p.txt"))).permissions() & QFile::ReadOther);
    }

    void failureKeepsTheOldFile_data()
    {
        QTest::addColumn<qint64>("room");
        QTest::addColumn<bool>("producerFails");
        QTest::addColumn<QString>("reason");
        QTest::newRow("disk full at once") << qint64(0) << false
                                           << "spazio su disco esaurito: liberare spazio e riprovare";
        QTest::newRow("disk full midway") << qint64(3) << false
                                          << "spazio su disco esaurito: liberare spazio e riprovare";
        QTest::newRow("content not made") << qint64(-1) << true << "impossibile preparare il contenuto del file";
    }
    void failureKeepsTheOldFile()
    {
        QFETCH(qint64, room);
        QFETCH(bool, producerFails);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("modello.tvr"));
        QCOMPARE(writeFile(path, QByteArray("vecchio contenuto")), QString());
        const WriteFault previous = setWriteFault([room](const QString&) { return room; });
        const QString error = producerFails ? writeFile(path, [](QIODevice&) { return false; })
                                            : writeFile(path, QByteArray("nuovo contenuto più lungo"));
        setWriteFault(previous);
        QCOMPARE(error, reason);
        QCOMPARE(contents(path), QByteArray("vecchio contenuto"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("modello.tvr")});
        QCOMPARE(saveFailedMessage(path, error), QStringLiteral("Impossibile salvare il file modello.tvr: ") + reason +
                                                     QLatin1Char('.'));
    }

    void missingFolder()
    {
        QTemporaryDir dir;
        QVERIFY(!writeFile(dir.filePath(QStringLiteral("no/x.txt")), QByteArray("x")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstSafeFile)
#include "tst_safefile.moc"
