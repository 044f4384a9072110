// The declarations of conformity register driven through its real
// controls over a private database: the card saved and loaded whole,
// paging, the filter toggle, delete, the close refusal, the printed
// declaration and the legend over the card.
#include "functions/conformity/ConformityModule.h"
#include "functions/conformity/ConformityScreen.h"
#include "framework/access/Heartbeat.h"

#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/objects/Handles.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/FixedClock.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/PreviewRecorder.h"
#include "platform/testing/PrinterRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"

#include <QComboBox>
#include <QPointer>
#include <QTest>
#include <memory>

using namespace BRT2Funzioni;
using namespace plat::testing;

// Each test gets a fresh folder and fresh recorders from init(), puts its rows in with sql(), then
// calls open(), which loads the screen through Dichiarazione().Main as the program would. Controls
// are found by object name and driven, and the outcome is checked on up to three sides: what the
// controls show, what the table holds and what the box or printer recorders caught. Rows meant to
// be on show from the start go in before open(); a change made through sql() after it plays
// another workstation. cleanup() must leave no edit open, because the screen refuses to close
// during one.
class TstConformity : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    // The program's own background writes kept out of the test's waits.
    std::unique_ptr<Datovia::QuietHeartbeat> m_quiet;
    // Made with vbYes as its answer, so a test that wants another one calls answerNext() before
    // the click that raises the box.
    std::unique_ptr<MsgBoxRecorder> m_boxes;
    // Reactions have to be queued here before the click that opens the dialog; answerFilter() and
    // the PreviewRecorder both work through it.
    std::unique_ptr<ModalDriver> m_modals;
    // Not owned. Null means no screen to close, so it has to be cleared whenever the widget has
    // been destroyed, or cleanup() would use a dangling pointer.
    ConformityScreen* m_screen = nullptr;

    // Writes and reads both go through here, and results come back as text, which is why counts
    // are compared with strings such as "1".
    QString sql(const QString& statement) { return m_folder->sql(statement); }
    void open()
    {
        // Main hands back a numeric handle, not a pointer. widgetFor() turns it into the widget,
        // and the cast gives null if that is some other class.
        QVariant handle;
        Dichiarazione().Main(handle);
        m_screen = qobject_cast<ConformityScreen*>(plat::widgetFor(handle.toLongLong()));
        QVERIFY(m_screen);
        m_screen->show();
        settle();
    }
    ConformityScreen* s() { return m_screen; }
    plat::ListView* list() { return control<plat::ListView>(m_screen, QStringLiteral("ListView1")); }
    int tab() { return m_screen->findChild<TabStrip*>("TabStrip1")->selectedIndex(); }
    // Tabs count from 1, as in tab(), while tabRect() counts from 0: clickTab(2) clicks the centre
    // of rectangle 1. Tab 1 is the list and tab 2 the card.
    void clickTab(int index)
    {
        auto* tabs = m_screen->findChild<TabStrip*>("TabStrip1");
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index - 1).center());
        settle();
    }
    // Sets the value directly, with no mouse click; 1 is ticked and 0 is not, the same numbers
    // ticked() reads back.
    void tick(const char* box, bool on)
    {
        control<FCheck>(m_screen, QLatin1String(box))->setValue(on ? 1 : 0);
    }
    int ticked(const char* box) { return control<FCheck>(m_screen, QLatin1String(box))->value(); }
    // n declarations "Cliente 0001"... by SQL.
    void addRows(int n)
    {
        // arg() fills only the lowest-numbered marker, so %1 takes n and the %04d is left for
        // printf. The padding makes text order equal number order, which the paging tests rely on.
        // The recursion starts from 1 before its limit is tested, so n = 3 gives 0001 to 0003, but
        // n = 0 would still insert one row.
        sql(QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM k WHERE i<%1) "
                           "INSERT INTO DConformita (Commissionato) SELECT printf('Cliente %04d', i) FROM k")
                .arg(n));
    }
    // Queues the answer to the filter dialog, one condition "Commissionato da:" "uguale a" value,
    // and returns at once. It must therefore run before the click on BtnCerca.
    void answerFilter(const QString& value)
    {
        // The value is captured by copy because the lambda runs after answerFilter() has returned;
        // a reference to the parameter could be dangling by then.
        m_modals->onNext([=](QWidget* d) {
            QWidget* row = d->findChild<QWidget*>("Condizione1");
            auto* fieldBox = row->findChild<QComboBox*>("CmbCampo");
            fieldBox->setCurrentIndex(fieldBox->findText(QStringLiteral("Commissionato da:")));
            auto* opBox = row->findChild<QComboBox*>("CmbOperatore");
            opBox->setCurrentIndex(opBox->findText(QStringLiteral("uguale a")));
            type(row, "TxtValore", value);
            click(d, "BtnOK");
        });
    }

private slots:
    void init()
    {
        // The folder comes first, so the database is in place before a test runs any statement or
        // opens the screen.
        m_folder = std::make_unique<TestFolder>();
        m_quiet = std::make_unique<Datovia::QuietHeartbeat>();
        m_boxes = std::make_unique<MsgBoxRecorder>(plat::vbYes);
        m_modals = std::make_unique<ModalDriver>();
    }
    void cleanup()
    {
        // The same test object serves all the tests, so the pointer is also cleared below to keep
        // the next cleanup() from closing a screen that is gone.
        if (m_screen) {
            // An enabled "Salva" is the sign of an open edit. It has to be cancelled first, since
            // close() is refused while editing and the screen would live on into the next test.
            if (isEnabled(m_screen, "BtnSalva"))
                click(m_screen, "BtnAnnulla");
            m_screen->close();
            settle();
            m_screen = nullptr;
        }
        // Released in the reverse of the order in init(), with the folder last, after the screen
        // that works on its database has been closed.
        m_modals.reset();
        m_boxes.reset();
        m_quiet.reset();
        m_folder.reset();
    }

    // The row clicked is the declaration modified; "Modifica" then "Salva"
    // with nothing changed writes back exactly what was stored, every
    // text and every check box.
    void unchangedSaveKeepsTheRow()
    {
        addRows(3);
        QStringList sets;
        int n = 0;
        // Builds one SET clause covering every declared field, so a column that the card fails to
        // load or write back shows up as a difference.
        for (const DeclarationField& f : declarationFields()) {
            // A maxLength above 0 marks a text field, and 0 a check box. Texts become d' plus the
            // column name cut to the limit, for example d'Commissionato; the apostrophe tests the
            // quoting. Check boxes get 0, 1, 0, 1 in turn, as n advances only for them, so that
            // neighbouring boxes differ.
            const QString value = f.maxLength > 0
                                      ? QStringLiteral("d'%1").arg(QLatin1String(f.column)).left(f.maxLength)
                                      : QString::number(n++ % 2);
            // Apostrophes are doubled for the SQL literal, so d'X is written 'd''X' and stored as
            // d'X. The replacement works on a copy because replace() changes the string in place.
            sets << QStringLiteral("[%1]='%2'").arg(QLatin1String(f.column), QString(value).replace("'", "''"));
        }
        sql(QStringLiteral("update DConformita set %1 where ID=2").arg(sets.join(u',')));
        // Reads all three rows, not just the edited one, so a save that lands on a neighbour is
        // caught as well.
        const auto stored = [&] {
            QStringList out;
            for (int id = 1; id <= 3; ++id)
                out << m_folder->storedRow(QStringLiteral("DConformita"), QStringLiteral("ID=%1").arg(id));
            return out;
        };
        const QStringList before = stored();
        open();
        clickTab(1);
        // Row 2 is the declaration with ID 2, the one filled in above. Being the middle row, it
        // tells a correct pick from code that takes the first or the last.
        pickRow(list(), 2);
        click(m_screen, "BtnModifica");
        QCOMPARE(tab(), 2);
        QCOMPARE(text(m_screen, "TxtCommissionato"), QStringLiteral("d'Commissionato"));
        click(m_screen, "BtnSalva");
        QCOMPARE(m_boxes->count(), 0);
        QVERIFY(!isEnabled(m_screen, "BtnSalva"));
        QCOMPARE(stored(), before);
    }

    // Another workstation changes the declaration while it is being
    // modified here: the save writes nothing, says so, and keeps what was
    // typed.
    void saveNeverUndoesAnotherWorkstation()
    {
        addRows(1);
        open();
        clickTab(1);
        pickRow(list(), 1);
        click(m_screen, "BtnModifica");
        type(m_screen, "TxtCommissionato", "Cliente nuovo");
        // The other workstation touches DVia and CCivile, not the customer being typed here. The
        // save must still be refused, so the check cannot be limited to the fields changed on this
        // card.
        sql("update DConformita set DVia='Via Roma', CCivile='1'");
        // Taken after the foreign update and before the save, so the final comparison proves that
        // the refused save left that update whole and added nothing of its own.
        const QString after = m_folder->storedRow(QStringLiteral("DConformita"), QStringLiteral("ID=1"));
        click(m_screen, "BtnSalva");
        QCOMPARE(m_boxes->last().prompt, QStringLiteral("Il record è stato modificato da un'altra postazione: annullare e ripetere la modifica."));
        QVERIFY(isEnabled(m_screen, "BtnSalva"));
        QCOMPARE(text(m_screen, "TxtCommissionato"), QStringLiteral("Cliente nuovo"));
        QCOMPARE(m_folder->storedRow(QStringLiteral("DConformita"), QStringLiteral("ID=1")), after);
    }

    // On a display exactly 1024 pixels wide every resize gives the card's
    // own controls 10-point fonts; elsewhere they follow the scaling.
    void cardFontsOnA1024Display_data()
    {
        QTest::addColumn<int>("displayWidth");
        QTest::addColumn<bool>("tenPoints");
        QTest::newRow("1024 wide") << 1024 << true;
        QTest::newRow("1280 wide") << 1280 << false;
        // One pixel below 1024 must already follow the scaling, which together with the 1280 row
        // shows that the rule is an exact width and not a threshold.
        QTest::newRow("1023 wide") << 1023 << false;
    }
    void cardFontsOnA1024Display()
    {
        QFETCH(int, displayWidth);
        QFETCH(bool, tenPoints);
        // Set up before open(), so the screen is created with this display width already in force.
        FixedScreen display(QSize(displayWidth, 768));
        open();
        // Grows the window by 30 percent, so that fonts following the scaling end above 10 points
        // and can be told from the fixed ones. Multiplying comes first because 13 / 10 alone is 1
        // in integer arithmetic.
        s()->resize(s()->width() * 13 / 10, s()->height() * 13 / 10);
        settle();
        // Direct children only: widgets nested inside the card's controls are left out of the
        // check.
        const QList<QWidget*> card = control(s(), "Cont1")->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        // Without this an empty or nearly empty list would let the loop below pass while checking
        // next to nothing.
        QVERIFY(card.size() > 20);
        for (QWidget* c : card) {
            const double points = c->font().pointSizeF();
            QVERIFY2(tenPoints ? points == 10 : points > 10, qPrintable(c->objectName() + ' ' + QString::number(points)));
        }
        // Controls of the list page and the button column keep the scaling.
        QVERIFY(control(s(), "BtnChiudi")->font().pointSizeF() > 10);
    }

    // With no declarations the screen opens on the card, read-only, and every button that needs a
    // row or an open edit is off.
    void emptyRegister()
    {
        open();
        QCOMPARE(tab(), 2);
        // The name doubles as the failure message, so a failing run tells which control was
        // enabled.
        for (const char* off : {"BtnModifica", "BtnElimina", "Command1", "Command2", "BtnSalva", "BtnAnnulla"})
            QVERIFY2(!isEnabled(s(), off), off);
        QVERIFY(control<FText>(s(), "TxtSottoscritto")->isReadOnly());
        QCOMPARE(text(s(), "BtnCerca"), QString("Filtro non attivo"));
    }

    // The card is written whole and read back as typed; ticks each from
    // its own column.
    void saveAndLoad_data()
    {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("street");
        QTest::addColumn<QStringList>("ticks");
        QTest::newRow("plain, no ticks") << "Rossi Mario" << "Roma" << QStringList{};
        QTest::newRow("apostrophes") << "D'Amico & figli" << "dell'arte" << QStringList{"CImpianto", "CCopia"};
        // Ticks CRiferimento without CCopia, while the apostrophes row does the reverse with
        // CCopia. A mix-up between the two columns would pass if they were only ever ticked
        // together.
        QTest::newRow("last two apart") << "Bianchi" << "" << QStringList{"CRiferimento"};
        QTest::newRow("every box")
            << "Verdi" << "Po"
            << QStringList{"CImpianto",  "CTrasformazione", "CAmpliamento", "CManutenzione", "CIndustriale",
                           "CCivile",    "CCommercio",      "CAltro",       "CRispettato",   "CSeguito",
                           "CInstallato", "CControllato",   "CProgetto",    "CRelazione",    "CSchema",
                           "CRiferimento", "CCopia"};
    }
    void saveAndLoad()
    {
        QFETCH(QString, customer);
        QFETCH(QString, street);
        QFETCH(QStringList, ticks);
        open();
        click(s(), "BtnNuovo");
        QVERIFY(s()->newRecord());
        // The tabs are locked during an edit, so a test has to save or cancel before it calls
        // clickTab().
        QVERIFY(!isEnabled(s(), "TabStrip1"));
        type(s(), "TxtCommissionato", customer);
        type(s(), "TxtDVia", street);
        for (const QString& b : ticks)
            tick(b.toLatin1().constData(), true);
        click(s(), "BtnSalva");
        // Saving a new declaration moves to the list, whereas saving a modification stays on the
        // card, as modifyAndCancel() checks.
        QCOMPARE(tab(), 1);
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(sql("select count(*) from DConformita"), QString("1"));
        QCOMPARE(sql("select Commissionato from DConformita"), customer);
        QCOMPARE(sql("select DVia from DConformita"), street);
        QCOMPARE(sql("select DScala from DConformita"), QString(""));
        // The column names the place in the table and the control names the box on the card.
        // Matching ticks by control but reading by column proves that the two are paired
        // correctly, for unticked boxes too, which must hold "0".
        for (const DeclarationField& f : declarationFields())
            if (f.maxLength == 0)
                QCOMPARE(sql(QStringLiteral("select [%1] from DConformita").arg(QLatin1String(f.column))),
                         ticks.contains(QLatin1String(f.control)) ? QString("1") : QString("0"));
        // List column 1 holds the customer and column 0 the ID.
        QCOMPARE(column(list(), 1), QStringList{customer});
        for (const char* on : {"BtnNuovo", "BtnModifica", "BtnElimina", "BtnCerca", "TabStrip1"})
            QVERIFY2(isEnabled(s(), on), on);

        // Load it again through a fresh card.
        clickTab(2);
        QCOMPARE(text(s(), "TxtCommissionato"), customer);
        QCOMPARE(text(s(), "TxtDVia"), street);
        for (const DeclarationField& f : declarationFields())
            if (f.maxLength == 0)
                QCOMPARE(ticked(f.control), ticks.contains(QLatin1String(f.control)) ? 1 : 0);
    }

    // The limits differ from box to box, even between the two provinces, 5 for TxtProv and 10 for
    // TxtDProv.
    void maxLengths_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("max");
        QTest::newRow("seat number") << "TxtNCivico" << 5;
        QTest::newRow("seat province") << "TxtProv" << 5;
        QTest::newRow("premises province") << "TxtDProv" << 10;
        QTest::newRow("seat street") << "TxtViaSede" << 30;
        QTest::newRow("sector") << "TxtSettore" << 40;
        QTest::newRow("owner") << "TxtProp" << 50;
    }
    void maxLengths()
    {
        QFETCH(QString, box);
        QFETCH(int, max);
        open();
        click(s(), "BtnNuovo");
        // Sixty characters exceed the largest limit tested, 50, so each box has to cut the input:
        // TxtNCivico keeps 5 of them.
        type(s(), box, QString(60, QLatin1Char('x')));
        QCOMPARE(text(s(), box).size(), max);
    }

    void modifyAndCancel()
    {
        sql("insert into DConformita (Commissionato, Sottoscritto, CCopia) values ('Primo', 'Io', '1')");
        open();
        // With a row in the table, open() shows it on the card straight away, so "Modifica" can be
        // clicked without picking anything in the list.
        QCOMPARE(text(s(), "TxtCommissionato"), QString("Primo"));
        click(s(), "BtnModifica");
        type(s(), "TxtCommissionato", "Cambiato");
        tick("CCopia", false);
        click(s(), "BtnAnnulla");
        // Cancelling brings back the stored text and the stored tick, and returns the buttons to
        // their state outside an edit.
        QCOMPARE(text(s(), "TxtCommissionato"), QString("Primo"));
        QCOMPARE(ticked("CCopia"), 1);
        QVERIFY(isEnabled(s(), "BtnModifica"));
        QVERIFY(isEnabled(s(), "BtnElimina"));

        click(s(), "BtnModifica");
        type(s(), "TxtCommissionato", "Secondo");
        click(s(), "BtnSalva");
        QCOMPARE(tab(), 2);
        QVERIFY(control<FText>(s(), "TxtCommissionato")->isReadOnly());
        QCOMPARE(sql("select Commissionato from DConformita"), QString("Secondo"));
        // Sottoscritto was not typed in, so it shows that the save carries the untouched fields
        // along instead of blanking them.
        QCOMPARE(sql("select Sottoscritto from DConformita"), QString("Io"));
        QCOMPARE(sql("select count(*) from DConformita"), QString("1"));
        clickTab(1);
        QCOMPARE(column(list(), 1), QStringList{"Secondo"});
    }

    // "Nuovo..." during a modification turns it into a new declaration.
    void newDuringModify()
    {
        sql("insert into DConformita (Commissionato) values ('Primo')");
        open();
        click(s(), "BtnModifica");
        click(s(), "BtnNuovo");
        QCOMPARE(text(s(), "TxtCommissionato"), QString());
        type(s(), "TxtCommissionato", "Nuovo");
        click(s(), "BtnSalva");
        QCOMPARE(sql("select count(*) from DConformita"), QString("2"));
        // If the screen still held the ID of the row being modified, the save would overwrite
        // "Primo" and leave one row instead of two.
        QCOMPARE(sql("select Commissionato from DConformita where ID=1"), QString("Primo"));
    }

    // A page holds 500 rows. Exactly 500 must not offer a next page, which would be empty; 501
    // must offer one with a single row.
    void paging_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("next");
        QTest::newRow("500") << 500 << false;
        QTest::newRow("501") << 501 << true;
    }
    void paging()
    {
        QFETCH(int, rows);
        QFETCH(bool, next);
        addRows(rows);
        open();
        clickTab(1);
        QCOMPARE(list()->itemCount(), 500);
        QCOMPARE(isEnabled(s(), "Command2"), next);
        QVERIFY(!isEnabled(s(), "Command1"));
        if (next) {
            click(s(), "Command2");
            QCOMPARE(column(list(), 1), QStringList{"Cliente 0501"});
            QVERIFY(isEnabled(s(), "Command1"));
            // Leaving for the card and returning starts the list again from its first page, so the
            // back button is off once more.
            clickTab(2);
            clickTab(1);
            QCOMPARE(list()->itemCount(), 500);
            QVERIFY(!isEnabled(s(), "Command1"));
        }
    }

    void pagingBackAndForth()
    {
        // Makes pages of 500, 500 and 1, so the middle page has neighbours on both sides and must
        // enable both buttons.
        addRows(1001);
        open();
        clickTab(1);
        click(s(), "Command2");
        click(s(), "Command2");
        QCOMPARE(list()->itemCount(), 1);
        click(s(), "Command1");
        QCOMPARE(list()->itemCount(), 500);
        QStringList shown = column(list(), 1);
        // The list shows rows by the text of the ID, where "1000" comes before "501". Sorting by
        // customer here makes first and last the true ends of the page, 0501 and 1000.
        shown.sort();
        QCOMPARE(shown.first(), QString("Cliente 0501"));
        QCOMPARE(shown.last(), QString("Cliente 1000"));
        QVERIFY(isEnabled(s(), "Command1"));
        QVERIFY(isEnabled(s(), "Command2"));
        click(s(), "Command1");
        QVERIFY(!isEnabled(s(), "Command1"));
    }

    // The rows sort by the ID's text until the customer header is clicked.
    void sortByText()
    {
        // The customer number falls as the ID rises: 2 gives C18, 9 gives C11 and 10 gives C10.
        // Customer order is then 10, 9, 2, which differs from both the text order and the numeric
        // order of the IDs.
        for (int id : {2, 9, 10})
            sql(QStringLiteral("insert into DConformita (ID, Commissionato) values (%1, 'C%2')").arg(id).arg(20 - id));
        open();
        clickTab(1);
        QCOMPARE(column(list(), 0), (QStringList{"10", "2", "9"}));
        // The header signal is emitted directly, and the ascending customer order is expected
        // after the second one.
        emit list()->columnClicked(1);
        emit list()->columnClicked(1);
        settle();
        QCOMPARE(column(list(), 1), (QStringList{"C10", "C11", "C18"}));
    }

    void filterToggle()
    {
        sql("insert into DConformita (Commissionato) values ('Rossi'), ('Bianchi'), ('Rossi')");
        open();
        answerFilter("Rossi");
        click(s(), "BtnCerca");
        QCOMPARE(text(s(), "BtnCerca"), QString("Filtro attivo"));
        QCOMPARE(tab(), 1);
        QCOMPARE(column(list(), 1), (QStringList{"Rossi", "Rossi"}));
        // The same button switches the filter off again, and all three rows return.
        click(s(), "BtnCerca");
        QCOMPARE(text(s(), "BtnCerca"), QString("Filtro non attivo"));
        QCOMPARE(s()->listTail(), QString(" order by Commissionato"));
        // The statement adds the ID after the customer, which gives equal customers a fixed order;
        // equalCustomersPageOnce() depends on it.
        QVERIFY(s()->listSql().endsWith(" order by Commissionato, ID"));
        QCOMPARE(list()->itemCount(), 3);
    }

    // "left" is the number of rows that must remain. It is compared as text with the table and as
    // a number with the list, so both have to agree after either answer.
    void deleteRow_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("left");
        QTest::newRow("yes") << int(plat::vbYes) << "1";
        QTest::newRow("no") << int(plat::vbNo) << "2";
    }
    void deleteRow()
    {
        QFETCH(int, answer);
        QFETCH(QString, left);
        sql("insert into DConformita (Commissionato) values ('A'), ('B')");
        open();
        clickTab(1);
        pickRow(list(), 1);
        // Queued before the click because the question is raised and answered inside it.
        m_boxes->answerNext(answer);
        click(s(), "BtnElimina");
        QCOMPARE(m_boxes->last().prompt, QString("Si desidera eliminare il record selezionato?\n1 - A"));
        QCOMPARE(m_boxes->last().title, QString("Quillon 2"));
        QCOMPARE(sql("select count(*) from DConformita"), left);
        QCOMPARE(list()->itemCount(), left.toInt());
    }

    // One screen while it is loaded; "Chiudi" lets the next Main load anew.
    void oneSharedScreen()
    {
        open();
        QVariant again;
        Dichiarazione().Main(again);
        QCOMPARE(plat::widgetFor(again.toLongLong()), static_cast<QWidget*>(s()));
        // QPointer turns null by itself when the widget is destroyed, so it can prove the deletion
        // where a plain pointer could not.
        QPointer<QWidget> first = s();
        click(s(), "BtnChiudi");
        settle();
        // Deferred deletions wait for the event loop; sending them here makes the destruction
        // happen before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
        // The widget is gone, so the pointer is cleared before open() replaces it; should that
        // fail early, cleanup() would not touch freed memory.
        m_screen = nullptr;
        open();
        QVERIFY(s());
    }

    // Equal customers page in ID order: no row shows twice across pages.
    void equalCustomersPageOnce()
    {
        // 600 equal names spread over two pages, 500 and 100, so the customer alone cannot decide
        // which rows belong to which page.
        sql("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM k WHERE i<600) "
            "INSERT INTO DConformita (Commissionato) SELECT 'Stesso' FROM k");
        open();
        click(s(), "BtnCerca");
        click(s(), "BtnCerca");
        QStringList ids = column(list(), 0);
        click(s(), "Command2");
        ids += column(list(), 0);
        // A row shown on both pages would collapse here, and a skipped one would be missing, so
        // only a clean split gives 600 different IDs.
        ids.removeDuplicates();
        QCOMPARE(ids.size(), 600);
    }

    // A write the database refuses is reported and leaves the edit open
    // with what was typed.
    void failedSaveKeepsEdit()
    {
        open();
        click(s(), "BtnNuovo");
        type(s(), "TxtCommissionato", "Perso?");
        sql("DROP TABLE DConformita");
        // Drops anything recorded so far, so that the count below speaks only for the save.
        m_boxes->clear();
        click(s(), "BtnSalva");
        QVERIFY(m_boxes->count() >= 1);
        QVERIFY(isEnabled(s(), "BtnSalva"));
        QCOMPARE(text(s(), "TxtCommissionato"), QString("Perso?"));
        QVERIFY(!control<FText>(s(), "TxtCommissionato")->isReadOnly());
        click(s(), "BtnAnnulla");
    }

    // Another workstation deleted the declaration being changed.
    void declarationDeletedElsewhere()
    {
        sql("insert into DConformita (Commissionato, Sottoscritto, CCopia) values ('Primo', 'Io', '1')");
        open();
        click(s(), "BtnModifica");
        type(s(), "TxtCommissionato", "Cambiato");
        sql("delete from DConformita");
        m_boxes->clear();
        click(s(), "BtnSalva");
        // The whole list of prompts is compared, so exactly one message must appear, and not the
        // one used for a changed record.
        QCOMPARE(m_boxes->prompts(), QStringList{"Il record non esiste più: è stato eliminato da un'altra postazione."});
        QCOMPARE(m_boxes->last().title, QString("Quillon 2"));
        QVERIFY(isEnabled(s(), "BtnSalva"));
        QCOMPARE(text(s(), "TxtCommissionato"), QString("Cambiato"));
        click(s(), "BtnAnnulla");
    }

    // From the list tab the card prints as it was last loaded.
    void printFromList()
    {
        PrinterRecorder printer;
        sql("insert into DConformita (Sottoscritto) values ('Stampato')");
        open();
        clickTab(1);
        click(s(), "Command3");
        QCOMPARE(printer.count(), 1);
        QVERIFY(printer.texts().contains("Il sottoscritto Stampato"));
    }

    // The refusal leaves the edit open, and cleanup() then cancels it before closing for good.
    void closeRefusedWhileEditing()
    {
        open();
        click(s(), "BtnNuovo");
        QVERIFY(!s()->close());
        QCOMPARE(m_boxes->last().prompt, QString("I dati non sono stati salvati.\n"
                                                 "Premere \"Salva\" per conservarli oppure \"Annulla\" per scartarli, poi chiudere di nuovo."));
        QCOMPARE(m_boxes->last().title, QString("Quillon 2"));
        QVERIFY(s()->isVisible());
    }

    // The card as it stands, typed or not yet saved, with its marks.
    void printDeclaration()
    {
        PrinterRecorder printer;
        open();
        click(s(), "BtnNuovo");
        type(s(), "TxtSottoscritto", "Mario Rossi");
        type(s(), "TxtNCivico", "12");
        type(s(), "TxtComune", "Padova");
        tick("CCivile", true);
        tick("CRiferimento", true);
        click(s(), "Command3");
        QCOMPARE(printer.count(), 1);
        const QStringList t = printer.texts();
        QCOMPARE(t.first(), QString("DICHIARAZIONE DI CONFORMITÀ DELL'IMPIANTO A REGOLA D'ARTE"));
        QVERIFY(t.contains("Il sottoscritto Mario Rossi"));
        // Sector and street were left blank, so the fixed words around them stand with two spaces
        // between; an empty field does not drop its label.
        QVERIFY(t.contains("operante nel settore  con sede in Via  n. 12"));
        QVERIFY(t.contains(" Comune Padova Prov  Tel. "));
        const QString S(10, QLatin1Char(' '));
        // A ticked box prints as ø and an unticked one as a plain o, with ten spaces after each
        // entry.
        QVERIFY(t.contains("o industriale" + S + "\u00f8 civile (2)" + S + "o commercio" + S + "o altro" + S));
        QVERIFY(t.contains("o schema di impianto realizzato (6)" + S +
                           "\u00f8 riferimento a dichiarazioni di conformità precedenti o parziali, già esistenti (7)"));
        QVERIFY(t.contains("Il dichiarante" + QString(56, ' ') + "Data" + QString(49, ' ') + "(timbro e firma)"));
        // The signature line adds up to 14 + 56 + 4 + 49 + 16 = 139 characters, so the last text
        // ends right after "(timbro e firma)".
        QCOMPARE(t.last().size(), 139);
        // Printing works from the card alone and must not save the new declaration as a side
        // effect.
        QCOMPARE(sql("select count(*) from DConformita"), QString("0"));
        click(s(), "Command3");
        QCOMPARE(printer.count(), 2);
    }

    // Long lines go on below instead of running past the right margin,
    // so the telephone after a long town and the numbers after a long
    // chamber of commerce are on paper.
    void printedLinesStayOnThePage()
    {
        PrinterRecorder printer;
        open();
        click(s(), "BtnNuovo");
        const QList<std::pair<const char*, QString>> typed{
            {"TxtSettore", "impianti elettrici civili e industriali"},
            {"TxtViaSede", "Circonvallazione Dante"},
            {"TxtNCivico", "123/B"},
            {"TxtComune", "San Giovanni in Persiceto"},
            {"TxtProv", "BO"},
            {"TxtTel", "051 6812345"},
            {"TxtCCIAA", "Bologna e provincia, sezione artigiani"},
            {"TxtNIscr", "BO-1234567"},
            {"TxtAlbo", "Bologna, albo provinciale delle imprese"},
            {"TxtNAlbo", "987654"},
            {"TxtProp", "Condominio Giardino delle Rose"}};
        for (const auto& [box, value] : typed)
            type(s(), box, value);
        click(s(), "Command3");
        QCOMPARE(printer.count(), 1);
        const plat::PrintDocument& doc = printer.last();
        const double right = doc.setup.printableTwips().width();
        QString all;
        for (const plat::PrintPage& page : doc.pages)
            for (const plat::PrintItem& item : page.items) {
                // The small allowance absorbs floating-point rounding for text that ends exactly
                // at the margin.
                QVERIFY2(item.rect.right() <= right + 1e-6, qPrintable(item.text));
                all += item.text + QLatin1Char(' ');
            }
        // The printed items were joined with spaces, and simplified() reduces every run of white
        // space to one. A value broken at a space and continued on the next line is therefore
        // still found whole.
        all = all.simplified();
        for (const auto& [box, value] : typed)
            QVERIFY2(all.contains(value), qPrintable(value));
        QVERIFY(all.contains("Tel. 051 6812345"));
        QVERIFY(all.contains("in edificio adibito ad uso:"));
    }

    // No printer: the declaration in the preview, kept as a PDF; a job
    // the printer refuses: a message. The card stays as it was.
    void printWithoutPrinter()
    {
        PrinterRecorder printer;
        printer.setNoPrinter(true);
        open();
        click(s(), "BtnNuovo");
        type(s(), "TxtSottoscritto", "Mario Rossi");
        type(s(), "TxtComune", "Pavia");
        m_boxes->clear();
        {
            // The recorder must exist before the click, as it answers the preview dialog and keeps
            // the PDF in the test folder. The block ends its life before the refused job is tried.
            PreviewRecorder preview(*m_modals, m_folder->file("dichiarazione.pdf"));
            click(s(), "Command3");
            QCOMPARE(preview.title(), QString::fromUtf8("Dichiarazione di conformità"));
            QVERIFY(preview.texts().contains("Il sottoscritto Mario Rossi"));
            const QString pdf = preview.pdfText();
            for (const char* shown : {"Il sottoscritto Mario Rossi", "Comune Pavia"})
                QVERIFY2(pdf.contains(QLatin1String(shown)), shown);
        }
        // Having no printer is not treated as an error: the preview stands in for the job, with no
        // message and nothing sent.
        QCOMPARE(m_boxes->count(), 0);
        QCOMPARE(printer.count(), 0);

        printer.setNoPrinter(false);
        printer.setRefuseJobs(true);
        click(s(), "Command3");
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(printer.count(), 0);
        QCOMPARE(text(s(), "TxtSottoscritto"), QString("Mario Rossi"));
        QVERIFY(isEnabled(s(), "BtnSalva"));
    }

    void legend()
    {
        PrinterRecorder printer;
        sql("insert into DConformita (Commissionato) values ('A')");
        open();
        clickTab(1);
        click(s(), "FCommand1");
        QCOMPARE(tab(), 2);
        QVERIFY(control<QWidget>(s(), "Text1")->isVisible());
        QCOMPARE(text(s(), "FCommand1"), QString("Nascondi legenda..."));
        QCOMPARE(text(s(), "Command3"), QString("Stampa legenda..."));
        const QString legend = declarationLegend();
        QCOMPARE(text(s(), "Text1"), legend);
        QVERIFY(legend.startsWith("LEGENDA\r\n\r\n(1) "));
        QVERIFY(legend.endsWith("\r\n"));
        // The text ends with a line break, so split() yields an empty last piece: 51 pieces are 50
        // lines.
        QCOMPARE(legend.split("\r\n").size(), 51);

        // "Nuovo..." blanks the box; showing again restores it, never doubled.
        click(s(), "BtnNuovo");
        QVERIFY(control<QWidget>(s(), "Text1")->isVisible());
        QCOMPARE(text(s(), "Text1"), QString());
        click(s(), "Command3");
        QCOMPARE(printer.count(), 0); // nothing drawn, nothing sent
        click(s(), "FCommand1");
        QCOMPARE(text(s(), "FCommand1"), QString("Visualizza legenda..."));
        QVERIFY(!control<QWidget>(s(), "Text1")->isVisible());
        type(s(), "TxtCommissionato", "Tenuto");
        click(s(), "FCommand1");
        // Equality with the full text shows that it was put back once and not appended to what the
        // box held.
        QCOMPARE(text(s(), "Text1"), legend);
        QCOMPARE(text(s(), "TxtCommissionato"), QString("Tenuto"));
        click(s(), "Command3");
        QCOMPARE(printer.count(), 1);
        QCOMPARE(printer.texts().first(), QString("LEGENDA"));
        QStringList printed = legend.split("\r\n");
        // Blank lines of the legend produce no printed text, so they are removed before the
        // comparison.
        printed.removeAll(QString());
        QCOMPARE(printer.texts(), printed);
        // The edit has to end first, because the tabs are disabled while it is open and the click
        // below would do nothing.
        click(s(), "BtnAnnulla");

        // The list tab hides it again.
        clickTab(1);
        QCOMPARE(text(s(), "FCommand1"), QString("Visualizza legenda..."));
        QCOMPARE(text(s(), "Command3"), QString("Stampa..."));
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, after the class.
QTEST_MAIN(TstConformity)
#include "tst_conformity.moc"
