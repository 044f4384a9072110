// Messages and captions as a user meets them in the host's frame: every
// message names its object (the file, the field's caption, the database)
// and the action to take, under the screen's title with its icon; the
// save dialogs carry titles; the services card shows its average prices
// where its labels are drawn.
#include "HostScreens.h"

#include "base/registries/Modules.h"
#include "base/repairs/RepairModules.h"
#include "base/registries/Screens.h"
#include "base/services/ServiceModules.h"
#include "base/shared/SharedModule.h"
#include "framework/access/DataAccess.h"
#include "functions/budget/BudgetModule.h"
#include "functions/budget/BudgetStatement.h"
#include "platform/controls/Controls.h"
#include "platform/objects/Factory.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"
#include "statistics/Modules.h"

#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <sqlite3.h>

using namespace plat::testing;

namespace {

// Registers a factory under the given program id, which is the name open() is later given. Each
// call of the factory makes a new T, so T needs a constructor without arguments.
template <class T>
void offer(const char* progId)
{
    plat::registerClass(QString::fromLatin1(progId), [] { return new T; });
}

// Whether a control draws anything but its background: a caption written
// where the control does not show it leaves it blank.
bool drawsInk(QWidget* w)
{
    // The top-left pixel stands for the background, and a pixel counts as ink only when it is more
    // than 80 grey levels darker. On white (255) that means below 175, so faint smoothing or a
    // light shade does not pass for text. The test works for dark text on a light ground, not the
    // reverse.
    const QImage image = w->grab().toImage();
    const QRgb background = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < qGray(background) - 80)
                return true;
    return false;
}

// Another workstation in the middle of a write: it holds the database's
// write lock while it lives.
class OtherWriter {
public:
    // BEGIN IMMEDIATE takes the write lock at once. A plain BEGIN would take none until its first
    // statement, and the host's save would go through.
    explicit OtherWriter(const QString& file)
    {
        sqlite3_open(file.toUtf8().constData(), &m_db);
        sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    // Nothing was written, so the rollback only gives the lock back, before the connection is
    // closed.
    ~OtherWriter()
    {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
    }
    // A copy would roll back and close the same connection a second time.
    OtherWriter(const OtherWriter&) = delete;
    OtherWriter& operator=(const OtherWriter&) = delete;

private:
    sqlite3* m_db = nullptr;
};

} // namespace

// Qt Test runs init() and cleanup() around each data row, so each message is reached in a freshly
// started host. The recorders of HostScreens stand in for the user at message boxes and save
// dialogs, and the tests read from them what was shown.
class TstMessages : public QObject, HostScreens {
    Q_OBJECT

    // The steps that lead to each message, as a user takes them.
    void reach(const QString& road)
    {
        // The names compared here must match the "road" column of
        // messagesSayWhatAndWhatToDo_data(). An unknown name takes no step, and the test then
        // stops at "no message".
        if (road == QLatin1String("logo")) {
            sql(QStringLiteral("update azienda set [logo aziendale] = '%1'")
                    .arg(m_folder->file(QStringLiteral("loghi/logo.bmp"))));
            open(QStringLiteral("BRT2Base.Azienda"));
        } else if (road == QLatin1String("customer picture")) {
            sql(QStringLiteral("insert into clienti (Codice, Cognome, Immagine) values ('CL00001', 'Rossi', '%1')")
                    .arg(m_folder->file(QStringLiteral("foto/rossi.jpg"))));
            QWidget* s = open(QStringLiteral("BRT2Base.Clienti"));
            press(s, QStringLiteral("FCommand1"));
        } else if (road == QLatin1String("busy")) {
            QWidget* s = open(QStringLiteral("BRT2Base.Prestazioni"));
            press(s, QStringLiteral("BtnNuovo"));
            typeIn(s, QStringLiteral("Descrizione"), QStringLiteral("Collaudo"));
            // The lock is taken only now, so that opening the screen and typing do not meet it. It
            // lasts to the end of this branch, longer than the 200 ms set in init(), so the save
            // gives up while the database is still held.
            OtherWriter other(m_folder->mainDatabase());
            press(s, QStringLiteral("BtnSalva"));
        } else if (road == QLatin1String("job date")) {
            QWidget* s = open(QStringLiteral("BRT2Base.MagazzinoS"));
            press(s, QStringLiteral("BtnNuovo"));
            typeIn(s, QStringLiteral("TxtDescrizione"), QStringLiteral("Alimentatore"));
            // February 2026 ends on the 28th: the text has the form of a date but names no day.
            typeIn(s, QStringLiteral("Data"), QStringLiteral("31/02/2026"));
            press(s, QStringLiteral("BtnSalva"));
        } else if (road == QLatin1String("damaged customers")) {
            sql(QStringLiteral("with recursive n(x) as (select 1 union all select x + 1 from n where x < 300) "
                               "insert into clienti (Codice, Cognome) select printf('CL%05d', x), 'Cliente ' || x "
                               "from n"));
            // One page of the customers' table overwritten on disk; the
            // header's change counter moved, as any write moves it.
            const int page = sql(QStringLiteral("select rootpage from sqlite_schema where name = 'clienti'")).toInt();
            const int size = sql(QStringLiteral("PRAGMA page_size")).toInt();
            QFile file(m_folder->mainDatabase());
            // Page 1 holds the file header and the schema, so a table's root is always beyond it.
            // A lookup that found nothing gives 0 and stops here too, before anything is
            // overwritten.
            QVERIFY(page > 1 && file.open(QIODevice::ReadWrite));
            // SQLite keeps its change counter in bytes 24 to 27. A connection that finds it
            // changed drops its cached pages; otherwise the host could go on reading sound copies
            // from memory.
            QVERIFY(file.seek(24));
            const QByteArray counter = file.read(4);
            // The read moved the position to 28, so it goes back before writing. Only the first
            // byte is raised, 00 00 00 05 becoming 01 00 00 05: any difference will do.
            QVERIFY(file.seek(24));
            file.write(QByteArray(1, char(counter[0] + 1)) + counter.mid(1));
            // Pages count from 1: with pages of 4096 bytes, page 5 starts at 16384. The fill also
            // replaces the page's type byte, and 0x5a is none of the types SQLite knows (2, 5, 10,
            // 13), so reading the table reports corruption.
            QVERIFY(file.seek(qint64(page - 1) * size));
            file.write(QByteArray(size, '\x5a'));
            // Closing flushes what QFile still buffers, so the damage is on disk before the screen
            // reads the table.
            file.close();
            open(QStringLiteral("BRT2Base.Clienti"));
        } else if (road == QLatin1String("close while editing")) {
            QWidget* s = open(QStringLiteral("BRT2Base.Prestazioni"));
            press(s, QStringLiteral("BtnNuovo"));
            typeIn(s, QStringLiteral("Descrizione"), QStringLiteral("Collaudo"));
            press(s, QStringLiteral("BtnChiudi"));
        }
    }

private slots:
    void initTestCase()
    {
        offer<BRT2Base::Azienda>("BRT2Base.Azienda");
        offer<BRT2Base::Clienti>("BRT2Base.Clienti");
        offer<BRT2Base::Prestazioni>("BRT2Base.Prestazioni");
        offer<BRT2Base::MagazzinoS>("BRT2Base.MagazzinoS");
        offer<BRT2Funzioni::Bilancio>("BRT2Funzioni.Bilancio");
        offer<BRT2Statistiche::Vendite>("BRT2Statistiche.Vendite");
    }
    void init()
    {
        // Keeps the "busy" row short: a save that meets the lock gives up after 200 ms.
        Datovia::DataAccess::setBusyTimeout(200);
        startHost();
    }
    void cleanup()
    {
        closeHost([] {
            BRT2Base::resetScreens();
            BRT2Base::resetServiceScreens();
            BRT2Base::resetRepairScreens();
            BRT2Funzioni::resetBudgetStatement();
            BRT2Statistiche::resetScreens();
        });
        // Put back here and not in the test, because cleanup() runs after a failed row as well.
        Datovia::DataAccess::setBusyTimeout(5000);
    }

    // Each message with the words that name its object and those that say
    // what to do, its title and its icon.
    void messagesSayWhatAndWhatToDo_data()
    {
        // "object" and "action" hold fragments that must all occur in the prompt, in any order;
        // "road" picks the steps in reach().
        QTest::addColumn<QString>("road");
        QTest::addColumn<QStringList>("object");
        QTest::addColumn<QStringList>("action");
        QTest::addColumn<int>("icon");
        QTest::newRow("company logo missing")
            << "logo" << QStringList{"Impossibile trovare il file", "logo.bmp"}
            << QStringList{"\"...\"", "\"Logo azienda:\"", "\"OK\""} << int(plat::vbCritical);
        QTest::newRow("customer picture missing")
            << "customer picture" << QStringList{"Immagine non valida.", "rossi.jpg"}
            << QStringList{"\"Modifica\"", "\"Immagine:\"", "\"Salva\""} << int(plat::vbCritical);
        // The one row with the exclamation icon: nothing is broken, and the same save can succeed
        // later.
        QTest::newRow("database busy")
            << "busy" << QStringList{"database", "in uso da un'altra postazione"} << QStringList{"riprovare"}
            << int(plat::vbExclamation);
        QTest::newRow("job date")
            << "job date" << QStringList{"La data inserita non è valida.", "\"Data\""}
            << QStringList{"14/12/2026"} << int(plat::vbCritical);
        QTest::newRow("damaged database")
            << "damaged customers" << QStringList{"tessaro.db è danneggiato"}
            << QStringList{"ripristinare una copia di sicurezza", "brontesa-dati restore COPIA"} << int(plat::vbCritical);
        QTest::newRow("close while editing")
            << "close while editing" << QStringList{"I dati non sono stati salvati."}
            << QStringList{"\"Salva\"", "\"Annulla\"", "chiudere di nuovo"} << int(plat::vbCritical);
    }
    void messagesSayWhatAndWhatToDo()
    {
        QFETCH(QString, road);
        QFETCH(QStringList, object);
        QFETCH(QStringList, action);
        QFETCH(int, icon);
        reach(road);
        QVERIFY2(m_boxes->count() > 0, "no message");
        // Only the first message is judged; any that follow it are ignored. The count is checked
        // before, since first() needs a list that is not empty.
        const plat::MsgBoxCall box = m_boxes->calls().first();
        for (const QString& words : object + action)
            QVERIFY2(box.prompt.contains(words), qPrintable(words + QStringLiteral(" not in: ") + box.prompt));
        QCOMPARE(box.title, QStringLiteral("Brontesa 2"));
        QCOMPARE(box.icon(), icon);
        // Reinstalling mends no data.
        QVERIFY2(!box.prompt.contains(QStringLiteral("reinstallare")), qPrintable(box.prompt));
    }

    // Every save dialog says what it saves.
    void saveDialogsHaveTitles_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("run"); // what makes something to save
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("title");
        // An empty "run" means that the save button is pressed straight after opening.
        QTest::newRow("budget statement") << "BRT2Funzioni.Bilancio" << QString() << "FCommand2"
                                          << "Salva il bilancio in un file di testo";
        QTest::newRow("sales statistics") << "BRT2Statistiche.Vendite" << "Command1" << "Command2"
                                          << "Statistiche vendite articoli: salva in un file di testo";
    }
    void saveDialogsHaveTitles()
    {
        QFETCH(QString, module);
        QFETCH(QString, run);
        QFETCH(QString, button);
        QFETCH(QString, title);
        QWidget* s = open(module);
        QVERIFY(s);
        if (!run.isEmpty())
            press(s, run);
        press(s, button);
        // Exactly one dialog, so that last() below is surely the one this button opened.
        QCOMPARE(m_dialogs->count(), 1);
        QCOMPARE(m_dialogs->last().kind, DialogRecorder::Save);
        QCOMPARE(m_dialogs->last().title, title);
    }

    // Magazzino › Prestazioni: the card of the first service shows its
    // averages over the tariffs that hold it; "Nuovo..." shows none yet.
    void servicesCardShowsItsAverages()
    {
        sql("insert into AliquoteIva (Codice, Descrizione, Iva) values ('01', 'Ordinaria', 22)");
        sql("insert into prestazioni (Codice, Descrizione, Prezzo, Iva) values ('PR00001', 'Collaudo', 100, 22)");
        sql("insert into tariffe (Codice, Descrizione) values ('LI00001', 'Feriali')");
        // The stored 1 and 2 are far from the expected averages, so a card that merely showed them
        // would fail. The expected figures agree with 100 plus a markup of 20 that the 10%
        // discount cuts to 18, giving 118,00; with 22% tax, 25,96 more, that is 143,96. With a
        // single tariff the average is that tariff's own price.
        sql("insert into tariffeprestazioni (codice, codicearticolo, ricarico, sconto, imponibile, prezzofinale) "
            "values ('LI00001', 'PR00001', 20, 10, 1, 2)");
        QWidget* s = open(QStringLiteral("BRT2Base.Prestazioni"));
        QVERIFY(s);
        for (const auto& [label, shown] : {std::pair{"Label30", "Prezzo medio (iva esclusa): € 118,00"},
                                           std::pair{"Label10", "Prezzo media (iva inclusa): € 143,96"}}) {
            QWidget* l = control(s, QLatin1String(label));
            QVERIFY(l->isVisible());
            // The expected text holds a euro sign, so it is read as UTF-8; the label names are
            // plain ASCII.
            QCOMPARE(text(s, QLatin1String(label)), QString::fromUtf8(shown));
            // The text alone could be right while nothing is painted, so the drawn pixels are
            // checked as well.
            QVERIFY2(drawsInk(l), label);
        }
        press(s, QStringLiteral("BtnNuovo"));
        for (const char* label : {"Label30", "Label10"}) {
            QCOMPARE(text(s, QLatin1String(label)), QStringLiteral("Prezzo medio: ..."));
            QVERIFY2(drawsInk(control(s, QLatin1String(label))), label);
        }
        // Leaves the edit before cleanup() closes the host, since closing while editing brings up
        // a message. The count after it covers the whole test: no step may have shown a box.
        press(s, QStringLiteral("BtnAnnulla"));
        QCOMPARE(m_boxes->count(), 0);
    }
};

// Supplies main() with a QApplication, which widgets need. The include after it is required
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TstMessages)
#include "tst_messages.moc"
