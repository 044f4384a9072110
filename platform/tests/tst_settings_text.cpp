// The settings file is shared with the suite's other programs, which read
// and write it through Qt's settings store: what this program reads from
// the file's text is what the store reads there, whatever the file holds,
// and what it writes the store reads back as written, the rest of the file
// kept as it was.
#include "platform/core/RuntimeError.h"
#include "platform/files/Settings.h"
#include "platform/testing/TestFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRect>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <sys/stat.h>
#include <thread>

using namespace plat;

namespace {

QString settingsFile(const testing::TestFolder& folder)
{
    return QDir(folder.settingsFolder()).filePath(kAppName + QStringLiteral(".ini"));
}

void writeText(const QString& file, const QByteArray& text)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(text), text.size());
}

// The file read by a store of its own: a copy of it under another name (a
// store of the file itself would be shared with this program's writes).
class StoreReading {
public:
    explicit StoreReading(const QString& file)
        : m_copy(copied(file))
    {
    }
    ~StoreReading() { QFile::remove(m_copy); }
    QSettings* operator->() { return &m_store; }

private:
    static QString copied(const QString& file)
    {
        const QString copy = file + QStringLiteral(".letto.ini");
        QFile::remove(copy);
        QFile::copy(file, copy);
        return copy;
    }
    QString m_copy;
    QSettings m_store{m_copy, QSettings::IniFormat};
};

// "section/key" as GetSetting is asked for it.
std::pair<QString, QString> split(const QString& path)
{
    const qsizetype slash = path.indexOf(QLatin1Char('/'));
    return slash < 0 ? std::pair{QString(), path} : std::pair{path.left(slash), path.mid(slash + 1)};
}

} // namespace

class TstSettingsText : public QObject {
    Q_OBJECT
private slots:
    void readsWhatTheStoreReads_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("comments and blank lines")
            << QByteArray("; commento\n\n[Generale]\nMode=True ; a fine riga\n  # non commento=1\n");
        QTest::newRow("line ends of another system")
            << QByteArray("[Generale]\r\nSfondo=C:\\\\Immagini\\\\sfondo.bmp\r\nMode=False\r\n");
        QTest::newRow("a byte order mark") << QByteArray("\xef\xbb\xbf" "Prima=1\n[Moduli]\nCount=2\n");
        QTest::newRow("a value carried over lines") << QByteArray("[Guida]\nPagina=prima \\\n  seconda\n");
        QTest::newRow("quotes and escapes")
            << QByteArray("[Testi]\nA=\"a, b; c = d\"\nB=\\\"citato\\\" \\\\ \\t\\x41\\101\nC=\"  spazi  \"\n"
                          "D=fine con spazi   \nE=\\x20\n");
        QTest::newRow("lists") << QByteArray("[Liste]\nColori=rosso, verde , \"blu, scuro\"\nUno=solo\nVuota=@Invalid()\n"
                                             "Miste=1, @Rect(1 2 3 4)\n");
        QTest::newRow("accents, escaped or not")
            << QByteArray("[Anagrafica]\nCitt%E0=Forl\xc3\xac\nNome=Gr\\xfc\\xdf e\n%U20AC=euro\n");
        QTest::newRow("keys with spaces and slashes")
            << QByteArray("[Stampiro%20Form1]\nchiave%20con%20spazi=1\nsotto\\livello=2\n[Moduli\\Extra]\nx=3\n");
        QTest::newRow("values of other kinds")
            << QByteArray("[Tipi]\nRett=@Rect(1 2 3 4)\nDim=@Size(5 6)\nBytes=@ByteArray(abc)\nTesto=@@chiocciola\n"
                          "Nul=@String(a\\0b)\nRotto=@Rect(1 2)\n");
        QTest::newRow("the store's own General")
            << QByteArray("radice=0\n[General]\nradice=1\n[%General]\nx=2\n");
        QTest::newRow("a section named twice, a key twice")
            << QByteArray("[A]\nk=1\n[B]\nk=2\n[A]\nk=3\nj=4\nj=5\n");
        QTest::newRow("lines that are no setting") << QByteArray("[Rotta\nsenza uguale\n=vuota\n[Buona]\nk=v\n");
    }
    // Each key the store finds (and each one it does not) is read as the
    // store reads it.
    void readsWhatTheStoreReads()
    {
        QFETCH(QByteArray, text);
        testing::TestFolder folder;
        const QString file = settingsFile(folder);
        writeText(file, text);
        StoreReading store(file);
        QStringList keys = store->allKeys();
        keys << QStringLiteral("Generale/Assente") << QStringLiteral("Assente");
        QVERIFY(keys.size() > 2);
        for (const QString& path : keys) {
            const auto [section, key] = split(path);
            const QVariant stored = store->value(path);
            QCOMPARE(HasSetting(kAppName, section, key), store->contains(path));
            QCOMPARE(GetSetting(kAppName, section, key, QStringLiteral("(nessuno)")),
                     stored.isValid() ? stored.toString() : QStringLiteral("(nessuno)"));
        }
    }

    void writesWhatTheStoreReads_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "Generale" << "Mode" << "True";
        QTest::newRow("accents") << "Anagrafica" << "Città" << "Perché è già più così";
        QTest::newRow("umlauts and euro") << "Anagrafica" << "Straße" << "Grüße aus Köln, Öl € 1.234,50";
        QTest::newRow("quotes and backslashes") << "Generale" << "Sfondo" << "C:\\Programmi\\\"Brontesa\" 2\\";
        QTest::newRow("separators of the text") << "Testi" << "Elenco" << "a, b; c = d [e] #f";
        QTest::newRow("blanks at the ends") << "Testi" << "Spazi" << "  spazi\t ";
        QTest::newRow("an at sign first") << "Testi" << "Chiocciola" << "@Variant(finto)";
        QTest::newRow("lines and tabs") << "Testi" << "Righe" << "riga1\nriga2\r\n\tfine\\";
        QTest::newRow("empty") << "Testi" << "Vuoto" << "";
        QTest::newRow("spaces in names") << "Stampiro Form1" << "Chiave con spazi" << "1";
        QTest::newRow("a slash in the key") << "Moduli" << "Sotto/Chiave" << "2";
        QTest::newRow("the store's General") << "General" << "Chiave" << "3";
        QTest::newRow("a percent sign") << "Listini" << "50% sconto" << "%20";
        QTest::newRow("a control character") << "Testi" << "Campanello" << QStringLiteral("a\x01" "9b");
        QTest::newRow("a nul") << "Testi" << "Nul" << QString::fromUtf16(u"a\u0000b", 3);
        QTest::newRow("beyond the first plane") << "Testi" << "Faccina" << QString::fromUtf8("ok \xf0\x9f\x98\x80");
    }
    // Read back at once, from the file's text once memory is gone, and by
    // a store of its own; what another program wrote is kept as it was.
    void writesWhatTheStoreReads()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        testing::TestFolder folder;
        const QString file = settingsFile(folder);
        // Another program's settings, of kinds this program never writes.
        const QString others = file + QStringLiteral(".altro.ini");
        {
            QSettings other(others, QSettings::IniFormat);
            other.setValue(QStringLiteral("Altro/Lista"), QStringList{QStringLiteral("a"), QStringLiteral("b, c")});
            other.setValue(QStringLiteral("Altro/Rettangolo"), QRect(1, 2, 3, 4));
            other.setValue(QStringLiteral("Altro/Byte"), QByteArray("\x01\xff", 2));
            other.setValue(QStringLiteral("Altro/Numero"), 42);
        }
        QVERIFY(QFile::rename(others, file));

        SaveSetting(kAppName, section, key, value);
        QCOMPARE(GetSetting(kAppName, section, key, QStringLiteral("(nessuno)")), value);
        dropLaterSettings();
        QCOMPARE(GetSetting(kAppName, section, key, QStringLiteral("(nessuno)")), value);
        QVERIFY(HasSetting(kAppName, section, key));

        StoreReading store(file);
        const QString path = section + QLatin1Char('/') + key;
        QVERIFY2(store->contains(path), qPrintable(store->allKeys().join(QLatin1Char('|'))));
        QCOMPARE(store->value(path).toString(), value);
        QCOMPARE(store->value(QStringLiteral("Altro/Lista")).toStringList(),
                 QStringList({QStringLiteral("a"), QStringLiteral("b, c")}));
        QCOMPARE(store->value(QStringLiteral("Altro/Rettangolo")).toRect(), QRect(1, 2, 3, 4));
        QCOMPARE(store->value(QStringLiteral("Altro/Byte")).toByteArray(), QByteArray("\x01\xff", 2));
        QCOMPARE(store->value(QStringLiteral("Altro/Numero")).toInt(), 42);
    }

    // The value another program left in the file, written again, leaves
    // the file alone: no write, no sync.
    void aValueStoredAgainWritesNothing()
    {
        testing::TestFolder folder;
        const QString file = settingsFile(folder);
        const QByteArray text("[Generale]\nHelpFile=\"clienti, pagina\"\nMode=True\n");
        writeText(file, text);
        // A write puts a new file in the old one's place.
        const auto inode = [&file] {
            struct stat st {};
            return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_ino : ino_t(0);
        };
        const ino_t before = inode();
        const int syncs = settingsSyncs();
        SaveSetting(kAppName, QStringLiteral("Generale"), QStringLiteral("HelpFile"), QStringLiteral("clienti, pagina"));
        SaveSettingLater(kAppName, QStringLiteral("Generale"), QStringLiteral("Mode"), QStringLiteral("True"));
        QCoreApplication::processEvents();
        writeLaterSettings();
        QCOMPARE(settingsSyncs(), syncs);
        QCOMPARE(inode(), before);
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), text);
    }

    // A pipe or a link where the file should be is neither waited on nor
    // followed: read as no settings, refused by name when written.
    void aPipeOrALinkInThePlaceOfTheFile_data()
    {
        QTest::addColumn<bool>("pipe");
        QTest::newRow("a pipe") << true;
        QTest::newRow("a link") << false;
    }
    void aPipeOrALinkInThePlaceOfTheFile()
    {
        QFETCH(bool, pipe);
        testing::TestFolder folder;
        const QString file = settingsFile(folder);
        const QString elsewhere = folder.file(QStringLiteral("altrove.ini"));
        writeText(elsewhere, "[Generale]\nMode=Altrove\n");
        if (pipe)
            QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(elsewhere, file));
        // A read that waited on the pipe is let go past a bound, and fails.
        std::atomic<bool> read{false}, waited{false};
        std::thread bound([&] {
            for (int tenths = 0; tenths < 300 && !read; ++tenths)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!read && pipe) {
                waited = true;
                QFile writer(file);
                writer.open(QIODevice::WriteOnly);
            }
        });
        const QString mode = GetSetting(kAppName, QStringLiteral("Generale"), QStringLiteral("Mode"),
                                        QStringLiteral("(nessuno)"));
        read = true;
        bound.join();
        QVERIFY(!waited);
        QCOMPARE(mode, QStringLiteral("(nessuno)"));
        try {
            SaveSetting(kAppName, QStringLiteral("Generale"), QStringLiteral("Mode"), QStringLiteral("True"));
            QFAIL("the write went through");
        } catch (const RuntimeError& e) {
            QVERIFY2(e.description().contains(QDir::toNativeSeparators(file)), qPrintable(e.description()));
        }
        QFile kept(elsewhere);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("[Generale]\nMode=Altrove\n"));
        QCOMPARE(GetSetting(kAppName, QStringLiteral("Generale"), QStringLiteral("Mode"), QStringLiteral("(nessuno)")),
                 QStringLiteral("(nessuno)"));
    }

    // The user's own link, in a settings folder outside the suite's folders
    // (a dotfiles folder), is followed to its file, read and written.
    void theUsersOwnLinkIsFollowed()
    {
        testing::TestFolder folder;
        QTemporaryDir home;
        QVERIFY(home.isValid());
        plat::setSettingsFolder(home.path());
        const QString file = QDir(home.path()).filePath(kAppName + QStringLiteral(".ini"));
        const QString kept = QDir(home.path()).filePath(QStringLiteral("dotfiles-Tessaro.ini"));
        writeText(kept, "[Generale]\nMode=Altrove\n");
        QVERIFY(QFile::link(kept, file));
        const QString mode = GetSetting(kAppName, QStringLiteral("Generale"), QStringLiteral("Mode"),
                                        QStringLiteral("(nessuno)"));
        SaveSetting(kAppName, QStringLiteral("Generale"), QStringLiteral("Sfondo"), QStringLiteral("sfondo.png"));
        plat::setSettingsFolder(folder.settingsFolder());
        QCOMPARE(mode, QStringLiteral("Altrove"));
        QVERIFY(QFileInfo(file).isSymLink());
        StoreReading store(kept);
        QCOMPARE(store->value(QStringLiteral("Generale/Sfondo")).toString(), QStringLiteral("sfondo.png"));
        QCOMPARE(store->value(QStringLiteral("Generale/Mode")).toString(), QStringLiteral("Altrove"));
    }
};

QTEST_MAIN(TstSettingsText)
#include "tst_settings_text.moc"
