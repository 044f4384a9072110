// The members' offices screen driven through its real controls over a
// private database: the two lists, saving an office and its importance
// (a number, or none), the check of a database whose importance holds
// text, paging and the 95-column printout.
#include "functions/association/AssociationModule.h"
#include "functions/association/OfficesScreen.h"
#include "functions/tests/AssociationTesting.h"

#include "platform/controls/Controls.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/PreviewRecorder.h"
#include "platform/testing/PrinterRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"

#include <QTest>
#include <memory>

using namespace BRT2Funzioni;
using namespace plat::testing;

// Drives the screen as a user would and judges it by what the list and boxes show, which messages
// were recorded and what sql() reads back. A test that opens the screen fills the table Soci first
// and then calls open(), because both the first list and the check of importance work on the rows
// found at opening. Controls are reached by name and list rows count from 1. init() and cleanup()
// give each test and data row its own folder, recorder and screen, so nothing carries over.
class TstOffices : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    std::unique_ptr<MsgBoxRecorder> m_boxes;
    // Not owned here: cleanup() closes the screen and just forgets the pointer. Null until open()
    // has run, which printLines() never does.
    OfficesScreen* m_screen = nullptr;

    QString sql(const QString& statement) { return m_folder->sql(statement); }
    void open()
    {
        m_screen = assoc_testing::openScreen<OfficesScreen, Cariche>();
        QVERIFY(m_screen);
    }
    // One control serves both lists: after a click on FCommand1 it holds the members, so column()
    // and pickRow() act on whichever list is shown.
    plat::ListView* list() { return control<plat::ListView>(m_screen, QStringLiteral("ListView1")); }
    void members()
    {
        // S01 and S02 hold an office with a positive importance; S03 has 0 and S04 none, so the
        // offices list leaves those two out. Importance runs against the codes (S02 is 1, S01 is
        // 2), which tells a list sorted by importance from one sorted by code.
        sql("insert into Soci (Codice, Nome, Cognome, Carica, Importanza) values "
            "('S01','Anna','Verdi','Tesoriere',2), ('S02','Bruno','Bianchi','Presidente',1), "
            "('S03','Carla','Neri',NULL,0), ('S04','Dario','Rossi',NULL,NULL);");
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        m_boxes = std::make_unique<MsgBoxRecorder>(plat::vbOK);
    }
    // Runs after a failed test too, hence the check for a screen that was never opened. The order
    // matters: the closing is settled while the database still exists, the recorder goes next so
    // that a message raised by the closing is still recorded, and the folder goes last.
    void cleanup()
    {
        if (m_screen)
            m_screen->close();
        settle();
        m_screen = nullptr;
        m_boxes.reset();
        m_folder.reset();
    }

    void officesThenAllMembers()
    {
        members();
        open();
        QCOMPARE(column(list(), 0), QStringList({"S02", "S01"}));
        QVERIFY(!control(m_screen, QStringLiteral("TxtImportanza"))->isVisible());
        QCOMPARE(text(m_screen, QStringLiteral("TxtCarica")), QStringLiteral("Presidente"));
        click(m_screen, QStringLiteral("FCommand1"));
        QCOMPARE(control<FFrame>(m_screen, QStringLiteral("FFrame1"))->title(), QStringLiteral("Elenco soci"));
        // The members come by surname although column 1 holds first names: Bianchi, Neri, Rossi,
        // Verdi give Bruno, Carla, Dario, Anna.
        QCOMPARE(column(list(), 1), QStringList({"Bruno", "Carla", "Dario", "Anna"}));
        QVERIFY(control(m_screen, QStringLiteral("TxtImportanza"))->isVisible());
        pickRow(list(), 4);
        QCOMPARE(text(m_screen, QStringLiteral("TxtCarica")), QStringLiteral("Tesoriere"));
        QCOMPARE(text(m_screen, QStringLiteral("TxtImportanza")), QStringLiteral("2"));
    }

    // The row clicked is the member modified; "Modifica" then "Salva" with
    // nothing changed writes back exactly what was stored, in both lists.
    void unchangedSaveKeepsTheRow_data()
    {
        // The row numbers rest on the sort order once S05 is added. By importance: S02 (1), S01
        // (2), S05 (2.5), so row 2 is S01. By surname: Bianchi, D'Amico, Neri, Rossi, Verdi, so
        // rows 2, 3 and 4 are S05, S03 and S04.
        QTest::addColumn<bool>("allMembers");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("code");
        QTest::newRow("offices list") << false << 2 << "S01";
        QTest::newRow("all members, a fraction") << true << 2 << "S05";
        QTest::newRow("all members, importance 0") << true << 3 << "S03";
        QTest::newRow("all members, no importance") << true << 4 << "S04";
    }
    void unchangedSaveKeepsTheRow()
    {
        QFETCH(bool, allMembers);
        QFETCH(int, row);
        QFETCH(QString, code);
        members();
        sql("insert into Soci (Codice, Nome, Cognome, Carica, Importanza) values "
            "('S05','Elio','D''Amico','Vice presidente',2.5);");
        // members() left these two offices NULL; here they become empty text, which is what the
        // unchanged save has to give back.
        sql("update Soci set Carica='' where Codice in ('S03', 'S04')");
        // Reads the rows by ID, 1 to 5 in the order of insertion, so a save that landed on another
        // member would show up as well.
        const auto stored = [&] {
            QStringList out;
            for (int id = 1; id <= 5; ++id)
                out << m_folder->storedRow(QStringLiteral("Soci"), QStringLiteral("ID=%1").arg(id));
            return out;
        };
        // Taken before open(), so a change made by the opening itself would also fail the last
        // comparison.
        const QStringList before = stored();
        open();
        if (allMembers)
            click(m_screen, QStringLiteral("FCommand1"));
        pickRow(list(), row);
        QCOMPARE(list()->itemText(row, 0), code);
        click(m_screen, QStringLiteral("BtnModifica"));
        click(m_screen, QStringLiteral("BtnSalva"));
        QCOMPARE(m_boxes->count(), 0);
        QVERIFY(!m_screen->editing());
        QCOMPARE(stored(), before);
    }

    // Another workstation changes the member while the office is being
    // modified here: the save writes nothing, says so, and keeps what was
    // typed.
    void saveNeverUndoesAnotherWorkstation()
    {
        members();
        open();
        pickRow(list(), 1);
        click(m_screen, QStringLiteral("BtnModifica"));
        type(m_screen, QStringLiteral("TxtCarica"), QStringLiteral("Presidente onorario"));
        // Written straight to the database after "Modifica", so the edit in progress still rests
        // on the old office, "Presidente".
        sql("update Soci set Carica='Segretario' where Codice='S02'");
        const QString after = m_folder->storedRow(QStringLiteral("Soci"), QStringLiteral("Codice='S02'"));
        click(m_screen, QStringLiteral("BtnSalva"));
        QCOMPARE(m_boxes->last().prompt, QStringLiteral("Il record è stato modificato da un'altra postazione: annullare e ripetere la modifica."));
        QVERIFY(m_screen->editing());
        QCOMPARE(text(m_screen, QStringLiteral("TxtCarica")), QStringLiteral("Presidente onorario"));
        QCOMPARE(m_folder->storedRow(QStringLiteral("Soci"), QStringLiteral("Codice='S02'")), after);
    }

    // The row clicked is the member saved; an apostrophe is stored once.
    void saveOfficeAndImportance()
    {
        members();
        open();
        pickRow(list(), 2);
        click(m_screen, QStringLiteral("BtnModifica"));
        QVERIFY(m_screen->editing());
        QVERIFY(!isEnabled(m_screen, QStringLiteral("FCommand1")));
        type(m_screen, QStringLiteral("TxtCarica"), QStringLiteral("Tesoriere dell'anno"));
        type(m_screen, QStringLiteral("TxtImportanza"), QStringLiteral("5"));
        click(m_screen, QStringLiteral("BtnSalva"));
        QVERIFY(!m_screen->editing());
        // Joined as text, an importance stored as '5' would look the same as the number 5, so
        // typeof() is added to tell them apart.
        QCOMPARE(sql("select Carica || '|' || Importanza || '|' || typeof(Importanza) from Soci where Codice='S01'"),
                 QStringLiteral("Tesoriere dell'anno|5|integer"));
        QCOMPARE(column(list(), 0), QStringList({"S02", "S01"}));
    }

    // Empty: no longer an office holder; not a number: refused, the edit
    // and what was typed stay.
    void importanceNumberOrNone()
    {
        members();
        open();
        click(m_screen, QStringLiteral("BtnModifica"));
        // No digit at all reads 0 once left; a number in another form is
        // refused at "Salva".
        type(m_screen, QStringLiteral("TxtImportanza"), QStringLiteral("-"));
        // type() leaves the box when it is done, and leaving turns the lone minus sign into 0.
        QCOMPARE(text(m_screen, QStringLiteral("TxtImportanza")), QStringLiteral("0"));
        // The decimal separator is the comma, so 1.5 with a point stays in the box but does not
        // pass as a number.
        type(m_screen, QStringLiteral("TxtImportanza"), QStringLiteral("1.5"));
        click(m_screen, QStringLiteral("BtnSalva"));
        QVERIFY(m_boxes->count() > 0);
        QVERIFY(m_boxes->last().prompt.contains(QStringLiteral("\"Indice di importanza\"")));
        QCOMPARE(m_boxes->last().title, QStringLiteral("Marvessa"));
        QVERIFY(m_screen->editing());
        QCOMPARE(sql("select Importanza from Soci where Codice='S02'"), QStringLiteral("1"));

        // An empty box stores NULL, neither 0 nor empty text, and that takes S02 off the offices
        // list, leaving S01.
        type(m_screen, QStringLiteral("TxtImportanza"), QString());
        click(m_screen, QStringLiteral("BtnSalva"));
        QVERIFY(!m_screen->editing());
        QCOMPARE(sql("select typeof(Importanza) from Soci where Codice='S02'"), QStringLiteral("null"));
        QCOMPARE(column(list(), 0), QStringList({"S01"}));
    }

    void typedKeysKeepANumber_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        // The first key replaces the 1 already shown: the keys 1, a, 2 leave 12, not 112.
        QTest::newRow("letters dropped") << "1a2" << "12";
        QTest::newRow("a letter over the 1 shown") << "a" << "1";
        QTest::newRow("letter after a number") << "2,5x" << "2,5";
        QTest::newRow("decimal comma") << "2,5" << "2,5";
        QTest::newRow("eleventh character") << "12345678901" << "1234567890";
    }
    void typedKeysKeepANumber()
    {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        members();
        open();
        click(m_screen, QStringLiteral("FCommand1"));
        // typeStaying() does not leave the box, so the comparison sees the effect of the keys
        // alone, before leaving could rewrite the text as it does a lone minus sign.
        typeStaying(control(m_screen, QStringLiteral("TxtImportanza")), keys);
        QCOMPARE(text(m_screen, QStringLiteral("TxtImportanza")), shown);
    }

    // A database made before importance had to be a number: its texts
    // become numbers or none when the screen opens, and text is refused
    // from then on.
    void olderDatabaseChecked()
    {
        sql("drop table Soci;");
        // LONG is a numeric column to SQLite, but a value that cannot be read as a number is kept
        // as text, which is how '', 'abc' and '2,5' with its comma go in below.
        sql("create table Soci (ID INTEGER PRIMARY KEY AUTOINCREMENT, Codice TEXT(15), Nome TEXT(45), "
            "Cognome TEXT(45), Carica TEXT(255), Importanza LONG);");
        sql("insert into Soci (Codice, Cognome, Importanza) values ('S01','A',''), ('S02','B','abc'), "
            "('S03','C','2,5'), ('S04','D',3);");
        open();
        // The empty text and 'abc' become NULL, '2,5' becomes 2.5 and 3 stays. group_concat()
        // skips NULL, hence coalesce(); the inner select puts the values in ID order.
        QCOMPARE(sql("select group_concat(coalesce(Importanza, 'null'), '|') from (select Importanza from Soci order by ID)"),
                 QStringLiteral("null|null|2.5|3"));
        QCOMPARE(column(list(), 0), QStringList({"S03", "S04"}));
        QCOMPARE(sql("select count(*) from sqlite_master where type='trigger' and tbl_name='Soci'"), QStringLiteral("2"));
    }

    // More members with a text importance than an in-memory table holds
    // (2 values each, past 32 767): every one is converted.
    void olderDatabaseCheckedPastTableCapacity()
    {
        sql("drop table Soci;");
        sql("create table Soci (ID INTEGER PRIMARY KEY AUTOINCREMENT, Codice TEXT(15), Nome TEXT(45), "
            "Cognome TEXT(45), Carica TEXT(255), Importanza LONG);");
        sql("with recursive n(i) as (select 1 union all select i+1 from n where i<17000) "
            "insert into Soci (Codice, Cognome, Importanza) select printf('S%05d', i), 'C', cast(i as text) from n;");
        open();
        QCOMPARE(sql("select count(*) from Soci where typeof(Importanza) = 'text'"), QStringLiteral("0"));
        QCOMPARE(sql("select Importanza from Soci where Codice = 'S17000'"), QStringLiteral("17000"));
    }

    void paging()
    {
        // One member more than a page of 500. Importance runs from 1 to 501 along with the codes,
        // so the second page of the offices list holds S0501 alone.
        sql("with recursive n(i) as (select 1 union all select i+1 from n where i<501) "
            "insert into Soci (Codice, Cognome, Importanza) select printf('S%04d', i), printf('C%04d', i), i from n;");
        open();
        QCOMPARE(list()->itemCount(), 500);
        QVERIFY(isEnabled(m_screen, QStringLiteral("Command2")));
        QVERIFY(!isEnabled(m_screen, QStringLiteral("Command1")));
        click(m_screen, QStringLiteral("Command2"));
        QCOMPARE(column(list(), 0), QStringList({"S0501"}));
        QVERIFY(!isEnabled(m_screen, QStringLiteral("Command2")));
        QCOMPARE(m_screen->cardId(), sql("select ID from Soci where Codice='S0501'").toLongLong());
        click(m_screen, QStringLiteral("Command1"));
        QCOMPARE(list()->itemCount(), 500);
        QVERIFY(!isEnabled(m_screen, QStringLiteral("Command1")));
    }

    // Each value from its column; one too long for its column goes on
    // below in it, never over the next column or past column 95.
    void printLines_data()
    {
        // The widths add up to 95 in both forms: 24 + 30 + 20 + 21 with importance, 24 + 50 + 21
        // without, the office taking the room of the importance. Either way the name starts after
        // 74 characters. A row comes in as code, first name, surname, office and importance, while
        // the printout puts the name last.
        QTest::addColumn<QStringList>("row");
        QTest::addColumn<bool>("withImportance");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("members list") << QStringList{"S01", "Anna", "Verdi", "Tesoriere", "2"} << true
                                      << QStringList{QStringLiteral("S01").leftJustified(24) + QStringLiteral("Tesoriere").leftJustified(30)
                                                     + QStringLiteral("2").leftJustified(20) + QStringLiteral("Anna Verdi").leftJustified(21)};
        QTest::newRow("offices list has no importance")
            << QStringList{"S01", "Anna", "Verdi", "Tesoriere"} << false
            << QStringList{QStringLiteral("S01").leftJustified(24) + QStringLiteral("Tesoriere").leftJustified(50)
                           + QStringLiteral("Anna Verdi").leftJustified(21)};
        // Thirty X in a column of 24: the last place stays blank as a gap, so 23 fit on the first
        // line and 7 go below.
        QTest::newRow("long code under itself")
            << QStringList{QString(30, QLatin1Char('X')), "Anna", "Verdi", "Consigliere"} << false
            << QStringList{QString(23, QLatin1Char('X')) + QLatin1Char(' ') + QStringLiteral("Consigliere").leftJustified(50)
                               + QStringLiteral("Anna Verdi").leftJustified(21),
                           QString(7, QLatin1Char('X')).leftJustified(95)};
        // The name has 25 characters and its column 21, so it breaks at the space and goes on
        // after 74 blanks, under its first part.
        QTest::newRow("name on two lines at column 75")
            << QStringList{"S01", "Massimiliano", "Bartolomucci", "Socio"} << false
            << QStringList{QStringLiteral("S01").leftJustified(24) + QStringLiteral("Socio").leftJustified(50)
                               + QStringLiteral("Massimiliano").leftJustified(21),
                           QString(74, QLatin1Char(' ')) + QStringLiteral("Bartolomucci").leftJustified(21)};
    }
    void printLines()
    {
        QFETCH(QStringList, row);
        QFETCH(bool, withImportance);
        QFETCH(QStringList, lines);
        const QStringList printed = officesPrintLines({row}, withImportance);
        QCOMPARE(printed.at(0).indexOf(QStringLiteral("Importanza")), 49);
        QCOMPARE(printed.at(1), QString());
        QCOMPARE(printed.mid(2), lines);
    }

    // The page shown goes to the printer whole, each line inside the
    // printable width.
    void printPage()
    {
        members();
        // This office has 50 characters against the 30 of its column in the members list, so the
        // page includes one continued below.
        sql("update Soci set Carica = 'Responsabile delle attività culturali e ricreative' where Codice='S01';");
        PrinterRecorder printer;
        open();
        click(m_screen, QStringLiteral("FCommand1"));
        click(m_screen, QStringLiteral("FCommand2"));
        QCOMPARE(printer.count(), 1);
        const QStringList texts = printer.texts();
        QVERIFY(texts.first().startsWith(QStringLiteral("Codice")));
        QVERIFY(texts.join(QLatin1Char('\n')).contains(QStringLiteral("Anna Verdi")));
        QString cut;
        QVERIFY2(assoc_testing::fitsPage(printer.last(), &cut), qPrintable(cut));
        QCOMPARE(m_boxes->count(), 0);

        // No printer: the list in the preview, kept as a PDF.
        printer.setNoPrinter(true);
        {
            // Both helpers live in this block alone, so neither is in place any more when the
            // refused job is tried further down.
            ModalDriver modals;
            PreviewRecorder preview(modals, m_folder->file("incarichi.pdf"));
            click(m_screen, QStringLiteral("FCommand2"));
            QVERIFY(preview.shown());
            QVERIFY(preview.pdfText().contains(QStringLiteral("Anna Verdi")));
        }
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(printer.count(), 1);

        printer.setNoPrinter(false);
        printer.setRefuseJobs(true);
        click(m_screen, QStringLiteral("FCommand2"));
        QCOMPARE(printer.count(), 1);
        QVERIFY(m_boxes->last().prompt.startsWith(QStringLiteral("Impossibile stampare")));
    }
};

// A class with Q_OBJECT declared in a .cpp needs its moc output included here; without it the
// program would not link.
QTEST_MAIN(TstOffices)
#include "tst_offices.moc"
