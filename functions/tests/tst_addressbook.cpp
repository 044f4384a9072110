// The address book driven through its real controls over a private
// database: the three sources, the name filters (an apostrophe is just a
// character), paging and the envelope of the person selected.
#include "functions/association/AddressBook.h"
#include "functions/association/AssociationModule.h"
#include "functions/tests/AssociationTesting.h"

#include "platform/controls/Controls.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/printing/ReportPreview.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/PreviewRecorder.h"
#include "platform/testing/PrintSystemRecorder.h"
#include "platform/testing/PrinterRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"
#include "platform/testing/Waits.h"

#include <QTest>
#include <QTimer>
#include <memory>

using namespace BRT2Funzioni;
using namespace plat::testing;

// Checks the address book from the outside: rows are inserted by SQL, the screen is opened over
// them, its boxes and buttons are operated, and the list or the printed document is compared with
// the expected texts. Every test gets a new folder and new recorders from init(), and cleanup()
// takes them down again, so no rows pass from one test to the next. Tests insert their rows before
// open(), then choose a source and type filters. Envelopes are caught by a handler that must be
// registered before the print button is clicked.
class TstAddressBook : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    // Tests that compare its count with 0 use it to show that no message, such as a failed query,
    // came up on the way.
    std::unique_ptr<MsgBoxRecorder> m_boxes;
    std::unique_ptr<ModalDriver> m_modals;
    // Not owned here; null until open() has run, which cleanup() allows for.
    AddressBook* m_screen = nullptr;

    QString sql(const QString& statement) { return m_folder->sql(statement); }
    void open()
    {
        m_screen = assoc_testing::openScreen<AddressBook, Buste>();
        QVERIFY(m_screen);
    }
    plat::ListView* list() { return control<plat::ListView>(m_screen, QStringLiteral("ListView1")); }
    // A name typed, then the pause in typing after which the book reads it.
    void typeName(const QString& box, const QString& value)
    {
        type(m_screen, box, value);
        auto* typing = m_screen->findChild<QTimer*>(QStringLiteral("TypingPause"));
        QVERIFY(typing);
        // The list is read only after the timer runs out, so checking it straight after typing
        // would still see the old rows.
        BRONTESA_WAIT_UNTIL(!typing->isActive(), "the typing pause never ended in a read");
        settle();
    }
    // Index 0 is Soci, 1 clienti and 2 fornitori. A newly opened screen is on 0, which
    // memberEnvelopeTownLine() relies on.
    void source(int index)
    {
        control<FCombo>(m_screen, QStringLiteral("DBCombo"))->setListIndex(index);
        settle();
    }
    void people()
    {
        // The doubled apostrophe is SQL quoting and stores D'Amico. Provinces are stored in small
        // letters so that the capitals on the envelope can only come from the screen.
        sql("insert into Soci (Codice, Nome, Cognome, Indirizzo, cap, localita, provincia) values "
            "('S01','Mario','D''Amico','Via Roma 1','00100','Roma','rm'), ('S02','Anna','Verdi','','','','');");
        // Both tables get the same rows, so one set of expected values serves customers and
        // suppliers. Here the province sits in [Numero civico]: 'fi' there is printed as "50100
        // Firenze FI".
        for (const char* table : {"clienti", "fornitori"})
            sql(QStringLiteral("insert into %1 (Codice, Nome, Cognome, Indirizzo, cap, località, [Numero civico]) values "
                               "('X01','Mario','D''Amico','Via Po 2','10100','Torino','to'), "
                               "('X02','Luca','Rossi','Corso Italia 3','20100','Milano','mi'), "
                               "('X03','Luisa','Rossini','Via Dante 4','50100','Firenze','fi');")
                    .arg(QLatin1String(table)));
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        m_boxes = std::make_unique<MsgBoxRecorder>(plat::vbOK);
        m_modals = std::make_unique<ModalDriver>();
    }
    void cleanup()
    {
        // The screen goes first, while the recorders and the database it works on still exist;
        // settle() then lets pending events run before the folder is removed.
        if (m_screen)
            m_screen->close();
        settle();
        m_screen = nullptr;
        m_modals.reset();
        m_boxes.reset();
        m_folder.reset();
    }

    void apostropheInFilters_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("table");
        QTest::newRow("members") << 0 << "Soci";
        QTest::newRow("customers") << 1 << "clienti";
        QTest::newRow("suppliers") << 2 << "fornitori";
    }
    void apostropheInFilters()
    {
        QFETCH(int, source);
        QFETCH(QString, table);
        people();
        open();
        // The local made by QFETCH hides the method of the same name, hence this->.
        this->source(source);
        QCOMPARE(m_screen->table(), table);
        typeName(QStringLiteral("TxtCognome"), QStringLiteral("D'A"));
        QCOMPARE(column(list(), 2), QStringList({"D'Amico"}));
        // The surname filter still stands. Were the apostrophes to end the quoted text, the added
        // condition '1'='1' could let rows through or the statement could fail; an empty list and
        // no message rule out both.
        typeName(QStringLiteral("TxtNome"), QStringLiteral("x' or '1'='1"));
        QCOMPARE(list()->itemCount(), 0);
        QCOMPARE(m_boxes->count(), 0);
    }

    // The first letters of the surname find the customer; the envelope
    // shows name, street and the town line with the province in capitals.
    void envelopeForCustomer()
    {
        people();
        open();
        source(1);
        // Small letters must match too, and "ross" fits both Rossi and Rossini. Rows count from 1,
        // so picking row 2 takes Luisa Rossini.
        typeName(QStringLiteral("TxtCognome"), QStringLiteral("ross"));
        QCOMPARE(column(list(), 2), QStringList({"Rossi", "Rossini"}));
        pickRow(list(), 2);
        plat::PrintDocument shown;
        // The click below returns only once the modal preview has closed, so the handler has to be
        // in place beforehand and copies the document out for the checks that follow.
        m_modals->onNext([&](QWidget* w) {
            auto* preview = qobject_cast<plat::ReportPreview*>(w);
            QVERIFY(preview);
            QCOMPARE(w->windowTitle(), QStringLiteral("Anteprima di stampa"));
            shown = preview->document();
        });
        click(m_screen, QStringLiteral("FCommand3"));
        QCOMPARE(shown.pageCount(), 1);
        QCOMPARE(shown.pages.first().texts(), QStringList({"Luisa Rossini", "Via Dante 4", "50100 Firenze FI"}));
        const plat::PrintItem* town = shown.pages.first().findText(QStringLiteral("50100 Firenze FI"));
        QVERIFY(town);
        // Positions are measured from the left edge of the printable area, so the margin is taken
        // off the position on the sheet: with a left margin of 1000 the town line would start at
        // 6109.
        QCOMPARE(town->rect.left(), 5669.0 + 1440 - shown.setup.margins.left());
    }

    // A customer or supplier kept by company name alone goes by the
    // company: listed under the name, found by the name filter's first
    // letters and addressed with it; a person is found by first name still.
    void companyKeptByItsName_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("table");
        QTest::newRow("customers") << 1 << "clienti";
        QTest::newRow("suppliers") << 2 << "fornitori";
    }
    void companyKeptByItsName()
    {
        QFETCH(int, source);
        QFETCH(QString, table);
        people();
        sql(QStringLiteral("insert into %1 (Codice, [Ragione sociale], Nome, Cognome, Indirizzo, cap, località, "
                           "[Numero civico]) values ('X04','Officina Bianchi srl','','','Via Verdi 5','40100',"
                           "'Bologna','bo');")
                .arg(table));
        open();
        this->source(source);
        // The list is in surname order, and the company's empty surname puts it ahead of D'Amico,
        // Rossi and Rossini.
        QCOMPARE(column(list(), 1), QStringList({"Officina Bianchi srl", "Mario", "Luca", "Luisa"}));
        type(m_screen, QStringLiteral("TxtNome"), QStringLiteral("offi"));
        // Read once typing pauses.
        BRONTESA_WAIT_COMPARE(column(list(), 1), QStringList({"Officina Bianchi srl"}));
        pickRow(list(), 1);
        plat::PrintDocument shown;
        m_modals->onNext([&](QWidget* w) {
            auto* preview = qobject_cast<plat::ReportPreview*>(w);
            QVERIFY(preview);
            shown = preview->document();
        });
        click(m_screen, QStringLiteral("FCommand3"));
        QCOMPARE(shown.pageCount(), 1);
        QCOMPARE(shown.pages.first().texts(), QStringList({"Officina Bianchi srl", "Via Verdi 5", "40100 Bologna BO"}));
        // The new text replaces "offi", and the company drops out because its name does not begin
        // with "Lu".
        type(m_screen, QStringLiteral("TxtNome"), QStringLiteral("Lu"));
        BRONTESA_WAIT_COMPARE(column(list(), 1), QStringList({"Luca", "Luisa"}));
        QCOMPARE(m_boxes->count(), 0);
    }

    // The address lands on the envelope where the preview shows it, on a
    // printer with an unprintable border of its own (0,64 cm) as well.
    void envelopeOnPaperWhereThePreviewShows()
    {
        people();
        open();
        source(1);
        typeName(QStringLiteral("TxtCognome"), QStringLiteral("ross"));
        pickRow(list(), 2);
        PrintSystemRecorder system;
        system.setPrinterSetup(sheetWithBorder(0.64));
        DialogRecorder dialogs;
        plat::PrintDocument shown;
        m_modals->onNext([&](QWidget* w) {
            auto* preview = qobject_cast<plat::ReportPreview*>(w);
            QVERIFY(preview);
            shown = preview->document();
            // The printer dialog's answer is prepared before the click that brings the dialog up.
            dialogs.answerPrinter(plat::PrinterChoice{});
            clickWhereDrawn(preview, control(preview, QStringLiteral("BtnStampa")));
        });
        click(m_screen, QStringLiteral("FCommand3"));
        QCOMPARE(system.count(), 1);
        QCOMPARE(m_boxes->count(), 0);
        // One word from each of the three address lines is looked up on the paper and compared
        // with its place in the preview.
        const QStringList misplaced = misplacedOnPaper(system.paper().last(), shown, {"Luisa", "Via", "50100"});
        QVERIFY2(misplaced.isEmpty(), qPrintable(misplaced.join('\n')));
    }

    void memberEnvelopeTownLine()
    {
        people();
        open();
        // Only Mario matches, and no row is picked: the single row left by the filter is the one
        // printed.
        typeName(QStringLiteral("TxtNome"), QStringLiteral("Mar"));
        QCOMPARE(list()->itemCount(), 1);
        plat::PrintDocument shown;
        m_modals->onNext([&](QWidget* w) { shown = qobject_cast<plat::ReportPreview*>(w)->document(); });
        click(m_screen, QStringLiteral("FCommand3"));
        QCOMPARE(shown.pages.first().texts(), QStringList({"Mario D'Amico", "Via Roma 1", "00100 Roma RM"}));
    }

    void printWithoutRowDoesNothing()
    {
        people();
        open();
        typeName(QStringLiteral("TxtCognome"), QStringLiteral("Nessuno"));
        QCOMPARE(list()->itemCount(), 0);
        click(m_screen, QStringLiteral("FCommand3"));
        // With the list empty, the print button must not even open a preview.
        QCOMPARE(m_modals->count(), 0);
    }

    // Pages of 500 in surname order; a filter typed on a later page shows
    // the first page of the new selection.
    void paging()
    {
        // 1001 rows make two full pages and a third with one row. Zero padding keeps text order
        // equal to number order, so page two starts at C0501.
        sql("with recursive n(i) as (select 1 union all select i+1 from n where i<1001) "
            "insert into clienti (Codice, Nome, Cognome) select printf('CL%05d', i), 'N', printf('C%04d', i) from n;");
        open();
        source(1);
        QCOMPARE(list()->itemCount(), 500);
        click(m_screen, QStringLiteral("Command2"));
        QCOMPARE(list()->itemText(1, 2), QStringLiteral("C0501"));
        click(m_screen, QStringLiteral("Command2"));
        QCOMPARE(column(list(), 2), QStringList({"C1001"}));
        QVERIFY(!isEnabled(m_screen, QStringLiteral("Command2")));
        // Padding also limits "C1" to C1000 and C1001, since lower numbers start with "C0". The
        // back button being disabled shows that the filter returned to page one.
        typeName(QStringLiteral("TxtCognome"), QStringLiteral("C1"));
        QCOMPARE(list()->itemCount(), 2);
        QCOMPARE(list()->itemText(1, 2), QStringLiteral("C1000"));
        QVERIFY(!isEnabled(m_screen, QStringLiteral("Command1")));
    }
};

// Supplies main() and runs the private slots as tests; the moc include below is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TstAddressBook)
#include "tst_addressbook.moc"
