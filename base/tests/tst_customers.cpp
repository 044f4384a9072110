/*
 * Exercises the customer registry from the outside: list and paging, card, code proposal, saving,
 * deleting, filtering, printing, pictures and links. Each test gets a new RegistryFixture, which
 * gives access to the database, the recorders for messages, dialogs, modal windows and opened
 * links, and the screen that s() returns. The usual path is to fill clienti by SQL, open the
 * screen, click controls by name, then compare widgets, messages and table. Answers for dialogs
 * and modal windows must be set before the click that opens them, because they are used while that
 * click is still running.
 */
#include "RegistryFixture.h"

#include "base/registries/Modules.h"
#include "base/registries/Screens.h"
#include "base/shared/ScreenBuilder.h"
#include "base/shared/SharedModule.h"
#include "framework/access/Heartbeat.h"
#include "platform/controls/Controls.h"
#include "platform/objects/Factory.h"
#include "platform/controls/FilterBuilder.h"
#include "platform/files/Settings.h"
#include "platform/objects/Handles.h"
#include "platform/controls/ListView.h"
#include "platform/work/LongWork.h"
#include "platform/printing/ReportPreview.h"
#include "platform/testing/FixedClock.h"
#include "platform/testing/DamagedFile.h"
#include "platform/testing/FullDisk.h"
#include "platform/testing/HeldWork.h"
#include "platform/testing/Ui.h"

#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include "platform/controls/CommonControls.h"
#include <QSignalSpy>
#include <QDir>
#include <QTest>
#include <QTimer>

#include <future>
#include <thread>

using namespace BRT2Base;
using namespace plat::testing;

class TstCustomers : public QObject {
    Q_OBJECT

    std::unique_ptr<RegistryFixture> f;
    // Reads the fixture's pointer at each call, so a test must have opened the screen first, or
    // have set f->screen itself as mainHandsOutTheLoadedScreen() does.
    PersonRegistry* s() { return f->screen; }
    PersonRegistry* openCustomers() { return f->open(customersConfig()); }
    // Tabs are numbered from 1 here: 1 is the list ("Elenco"), 2 the card ("Scheda").
    int tab() { return s()->findChild<TabStrip*>("TabStrip1")->selectedIndex(); }
    // Takes the same numbering as tab(), while tabRect() counts from 0: selectTab(2) clicks in the
    // middle of tabRect(1). It is a real mouse click, so a disabled strip ignores it, as it would
    // for a user.
    void selectTab(int index)
    {
        auto* tabs = s()->findChild<TabStrip*>("TabStrip1");
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index - 1).center());
        settle();
    }
    // The default condition "1" is true for each row in SQLite, so count() gives the whole table.
    // The number comes back as text and is compared with strings such as "2".
    QString count(const QString& where = "1") { return f->sql("select count(*) from clienti where " + where); }

    QStringList scratch(const QString& query) { return f->scratch(query); }

private slots:
    void init() { f = std::make_unique<RegistryFixture>(); }
    // QTest calls this after a failed test too, so no screen or database is carried into the next
    // one.
    void cleanup() { f.reset(); }

    void mainHandsOutTheLoadedScreen()
    {
        f->addPeople("clienti", "CL", 1, 3);
        QVariant handle = 0;
        Clienti().Main(handle);
        auto* screen = qobject_cast<PersonRegistry*>(plat::widgetFor(handle.toLongLong()));
        QVERIFY(screen);
        QCOMPARE(screen->objectName(), QString("Form2"));
        // Main loads the screen but leaves showing it to the caller.
        QVERIFY(!screen->isVisible());
        QVariant again = 0;
        Clienti().Main(again);
        // Asking a second time gives the same handle: the open screen is reused, not doubled.
        QCOMPARE(again, handle);
        // Hands the screen to the fixture, so that s() and tab() work on it from here on.
        f->screen = screen;
        // Opens on the card of the first customer by code, read-only.
        QCOMPARE(tab(), 2);
        QCOMPARE(text(screen, "Codice"), QString("CL00001"));
        QCOMPARE(text(screen, "Cognome"), QString("Cognome1"));
        QVERIFY(isLocked(screen->findChild<QWidget*>("Cognome")));
        QVERIFY(!isEnabled(screen, "BtnSalva"));
        QVERIFY(isEnabled(screen, "BtnModifica"));
    }

    void helpPageAndScaling()
    {
        f->addPeople("clienti", "CL", 1, 1);
        // The page is kept in memory as the screen opens: no settings file
        // is written and synced on the window's thread.
        plat::SaveSetting("Tessaro", "Generale", "HelpFile", "altra pagina");
        // Counted after the SaveSetting() above, so that only what the opening of the screen does
        // is measured.
        const int syncs = plat::settingsSyncs();
        openCustomers();
        QVERIFY(plat::GetSetting("Tessaro", "Generale", "HelpFile").endsWith("Guida.chm::/AClienti.htm"));
        QCOMPARE(plat::settingsSyncs(), syncs);
        QWidget* note = s()->findChild<QWidget*>("Note");
        const QRect before = s()->findChild<QWidget*>("Codice")->geometry();
        s()->resize(s()->width() * 2, s()->height() * 2);
        settle();
        const QRect after = s()->findChild<QWidget*>("Codice")->geometry();
        // Two pixels of slack allow for rounding when sizes and positions are scaled to whole
        // pixels.
        QVERIFY(qAbs(after.width() - 2 * before.width()) <= 2);
        QVERIFY(qAbs(after.left() - 2 * before.left()) <= 2);
        // The note keeps its margin inside the card.
        QWidget* card = s()->findChild<QWidget*>("Cont1");
        // The left margin x() is expected on the right as well: with a margin of 10 in a card 400
        // wide, the note would be 380 wide.
        QCOMPARE(note->width(), card->width() - 2 * note->x());
    }

    void clearFormEmptiesBoxesChecksAndOptionsOnly()
    {
        f->addPeople("clienti", "CL", 1, 1);
        openCustomers();
        // The check box and the option button are added by the test, one on the card and one
        // inside a frame, so clearing must reach controls at both depths. Being children of those
        // widgets, they are deleted with them.
        auto* check = new FCheck(s()->findChild<QWidget*>("Cont1"));
        check->setValue(1);
        auto* option = new FOption(s()->findChild<QWidget*>("Frame1"));
        option->setValue(true);
        // Given a value on purpose, to show below that ClearForm() leaves this box as it is.
        setControlText(s()->findChild<QWidget*>("TxtGruppo"), "Privati");
        ClearForm(s());
        QCOMPARE(text(s(), "Codice"), QString());
        QCOMPARE(text(s(), "Nazione"), QString()); // inside a frame
        QCOMPARE(text(s(), "Note"), QString());    // a plain text box
        QCOMPARE(check->value(), 0);
        QVERIFY(!option->isChecked());
        QCOMPARE(text(s(), "TxtGruppo"), QString("Privati"));
        // A caption is text as well, so this makes sure that clearing does not empty the buttons.
        QCOMPARE(text(s(), "BtnNuovo"), QString("Nuovo..."));
    }

    // Which controls each step leaves enabled; "Stampa elenco",
    // "Stampa etichette", "Immagine:" and "Chiudi" stay on throughout.
    void buttonStates_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("on");
        // The two lists share no name and together cover the nine controls checked in
        // buttonStates(). Each step therefore has to switch the whole set from one list to the
        // other.
        const QStringList browse{"BtnNuovo", "BtnModifica", "BtnElimina", "BtnCerca", "TabStrip1"};
        const QStringList edit{"BtnSalva", "BtnAnnulla", "BtnSeleziona1", "BtnImg"};
        QTest::newRow("loaded") << QStringList{} << browse;
        QTest::newRow("Nuovo...") << QStringList{"BtnNuovo"} << edit;
        QTest::newRow("Modifica") << QStringList{"BtnModifica"} << edit;
        QTest::newRow("Annulla") << QStringList{"BtnModifica", "BtnAnnulla"} << browse;
        QTest::newRow("Salva") << QStringList{"BtnModifica", "BtnSalva"} << browse;
    }

    void buttonStates()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, on);
        f->addPeople("clienti", "CL", 1, 2);
        openCustomers();
        // The steps are clicked in order on a freshly opened screen: the "Annulla" row presses
        // BtnModifica, then BtnAnnulla, and must end where "loaded" began.
        for (const QString& step : steps)
            click(s(), step);
        const QStringList all{"BtnNuovo", "BtnModifica", "BtnSalva",      "BtnAnnulla", "BtnElimina",
                              "BtnCerca", "TabStrip1",   "BtnSeleziona1", "BtnImg"};
        // Comparing both ways catches a control left enabled by mistake as well as one left
        // disabled.
        for (const QString& name : all)
            QVERIFY2(isEnabled(s(), name) == on.contains(name), qPrintable(name));
        for (const char* always : {"Command3", "Command4", "FCommand1", "BtnChiudi"})
            QVERIFY2(isEnabled(s(), always), always);
    }

    void emptyTable()
    {
        // No customers are added, so there is nothing to change, delete or page through, and the
        // buttons for these must be off.
        openCustomers();
        QCOMPARE(text(s(), "Codice"), QString());
        QVERIFY(!isEnabled(s(), "BtnModifica"));
        QVERIFY(!isEnabled(s(), "BtnElimina"));
        QVERIFY(!isEnabled(s(), "Command2"));
        selectTab(1);
        // With no row there is no card to open, so the double click must leave the list showing.
        QTest::mouseDClick(f->list()->viewport(), Qt::LeftButton);
        QCOMPARE(tab(), 1);
    }

    // A double click on the list opens the card of the selected row,
    // also when it lands below the rows.
    void doubleClickOpensTheCard_data()
    {
        QTest::addColumn<bool>("onRow");
        QTest::newRow("on a row") << true;
        QTest::newRow("below the rows") << false;
    }

    void doubleClickOpensTheCard()
    {
        QFETCH(bool, onRow);
        f->addPeople("clienti", "CL", 1, 3);
        openCustomers();
        selectTab(1);
        plat::ListView* list = f->list();
        const QRect second = list->itemRect(2);
        // Selects row 2 with a single click first. The double click below the rows must then open
        // this selection, whatever lies under the pointer.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
        // Five pixels above the bottom edge of the viewport, which is free space as long as the
        // three rows do not fill the list.
        const QPoint at = onRow ? second.center() : QPoint(second.center().x(), list->viewport()->height() - 5);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(tab(), 2);
        QCOMPARE(text(s(), "Codice"), QString("CL00002"));
    }

    void codeProposal_data()
    {
        // The rows describe how a new code is found: take the codes made of CL and five digits,
        // and add one to the last of them. Codes of another shape, such as CLX, CL1 or CLABCDE,
        // and codes with another prefix, such as FO00009, do not count. When no code qualifies,
        // the proposal is CL00000.
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("expected");
        QStringList series;
        // Pads the number with zeros to five digits, so 7 becomes CL00007 and the series ends at
        // CL00041.
        for (int i = 0; i <= 41; ++i)
            series << QStringLiteral("CL%1").arg(i, 5, 10, QLatin1Char('0'));
        QTest::newRow("empty table") << QStringList{} << "CL00000";
        QTest::newRow("CL00000 to CL00041") << series << "CL00042";
        // CL00099 is inserted last but CL01000 is the higher code, so the proposal follows the
        // order of the codes and not that of insertion.
        QTest::newRow("CL00099 with CL01000") << QStringList{"CL01000", "CL00099"} << "CL01001";
        QTest::newRow("CLX sorts last") << QStringList{"CL00007", "CLX"} << "CL00008";
        QTest::newRow("CL99999 passed over") << QStringList{"CL99999", "CL99998"} << "CL99999";
        QTest::newRow("none qualifies") << QStringList{"CL1", "CLABCDE"} << "CL00000";
        QTest::newRow("other prefixes ignored") << QStringList{"FO00009", "CL00002"} << "CL00003";
    }
    void codeProposal()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, expected);
        // Each row is stored with its code alone, since the proposal looks at nothing else.
        for (const QString& c : codes)
            f->sql(QStringLiteral("insert into clienti (Codice) values ('%1')").arg(c));
        openCustomers();
        click(s(), "BtnNuovo");
        QCOMPARE(text(s(), "Codice"), expected);
        QVERIFY(isEnabled(s(), "BtnSalva"));
        // The tabs are off while a new customer is being entered, so the user cannot leave the
        // card halfway. The code box is unlocked because the proposal may be overtyped.
        QVERIFY(!isEnabled(s(), "TabStrip1"));
        QVERIFY(!isLocked(s()->findChild<QWidget*>("Codice")));
    }

    // 40,000 customers: the proposal follows the last code, past what an
    // in-memory table holds.
    void codeProposalPastTheTableCapacity()
    {
        // One recursive statement counts from 1 to 40000 and pads each number to five digits,
        // giving CL00001 to CL40000. This is far quicker than inserting row by row.
        f->sql(QStringLiteral("with recursive k(i) as (select 1 union all select i+1 from k where i < 40000) "
                              "insert into clienti (Codice) select printf('CL%05d', i) from k;"));
        openCustomers();
        click(s(), "BtnNuovo");
        QCOMPARE(text(s(), "Codice"), QStringLiteral("CL40001"));
    }

    void pagingOver1001Rows()
    {
        // 1001 rows make two full pages of 500 and a last page with a single row, so the first, a
        // middle and a partly filled page are all visited.
        f->addPeople("clienti", "CL", 1, 1001);
        openCustomers();
        selectTab(1);
        QCOMPARE(f->list()->itemCount(), 500);
        QCOMPARE(f->list()->itemText(1), QString("CL00001"));
        QCOMPARE(f->list()->itemText(500), QString("CL00500"));
        // Command1 goes back a page and Command2 goes forward. On the first page there is nothing
        // to go back to.
        QVERIFY(!isEnabled(s(), "Command1"));
        QVERIFY(isEnabled(s(), "Command2"));
        click(s(), "Command2");
        QCOMPARE(f->list()->itemCount(), 500);
        QCOMPARE(f->list()->itemText(1), QString("CL00501"));
        QCOMPARE(f->list()->itemText(500), QString("CL01000"));
        QVERIFY(isEnabled(s(), "Command1"));
        QVERIFY(isEnabled(s(), "Command2"));
        click(s(), "Command2");
        // Only row 1001 is left for the third page, so the list is compared whole and the forward
        // button must go off.
        QCOMPARE(column(f->list(), 0), QStringList{"CL01001"});
        QVERIFY(!isEnabled(s(), "Command2"));
        click(s(), "Command1");
        QCOMPARE(f->list()->itemText(1), QString("CL00501"));
        click(s(), "Command1");
        QCOMPARE(f->list()->itemText(1), QString("CL00001"));
        QVERIFY(!isEnabled(s(), "Command1"));
        QVERIFY(isEnabled(s(), "Command2"));
        // "Scheda" then "Elenco" from a later page starts again at row 1.
        click(s(), "Command2");
        selectTab(2);
        selectTab(1);
        QCOMPARE(f->list()->itemText(1), QString("CL00001"));
        QVERIFY(!isEnabled(s(), "Command1"));
        // The offset has to go back to 0 along with the rows; otherwise the next click on Command2
        // would skip a page.
        QCOMPARE(s()->pageOffset(), 0);
    }

    // Back from the card, the page shown is kept while nothing changed:
    // no rows read again, first row selected as after a fill. A change
    // by another workstation, or saved on the card, is read again.
    void returnFromCardKeepsAnUnchangedPage()
    {
        f->addPeople("clienti", "CL", 1, 30);
        // The program's own beats are writes too: none comes while the
        // page is looked at (a beat kept out by a read is tried again a
        // second later, waited for as well).
        const Datovia::QuietHeartbeat quiet;
        openCustomers();
        // Waits for a beat already under way, so that the page read next is not made out of date
        // by the program's own write.
        Datovia::settleHeartbeat();
        // Going to the card and back reads the page once more now that the beats are quiet. This
        // is the page that the later returns are measured against.
        selectTab(2);
        selectTab(1);
        plat::ListView* list = f->list();
        pickRow(list, 3);
        // Filling the list again resets its model, so the spy counts refills. It is attached after
        // the fill above and therefore starts at 0.
        QSignalSpy resets(list->model(), &QAbstractItemModel::modelReset);
        selectTab(2);
        QCOMPARE(text(s(), "Codice"), QString("CL00003"));
        selectTab(1);
        QCOMPARE(resets.count(), 0);
        // Row 3 was picked before, yet row 1 is selected: a page that is kept still starts from
        // its first row.
        QCOMPARE(list->selectedIndex(), 1);
        QCOMPARE(list->itemCount(), 30);

        // Written past the screen, straight into the database, as another workstation would do it.
        f->sql("update clienti set [Ragione sociale] = 'Altra postazione' where Codice = 'CL00002'");
        selectTab(2);
        selectTab(1);
        // How many resets a refill takes is not fixed here; what matters is that there was one.
        QVERIFY(resets.count() > 0);
        // Rows are counted from 1 and columns from 0: column 0 is the code, 1 Ragione sociale, 3
        // Cognome.
        QCOMPARE(list->itemText(2, 1), QString("Altra postazione"));

        // Row 4 is CL00004, because the codes run without gaps and the change above did not touch
        // them.
        pickRow(list, 4);
        selectTab(2);
        click(s(), "BtnModifica");
        type(s(), "Cognome", "Salvato");
        click(s(), "BtnSalva");
        selectTab(1);
        QCOMPARE(f->sql("select Cognome from clienti where Codice = 'CL00004'"), QString("Salvato"));
        QVERIFY(plat::testing::column(list, 3).contains("Salvato"));
    }

    void exactlyOnePage()
    {
        // Exactly 500 rows fill the page and leave nothing after it. A screen that took a full
        // page as a sign of more rows would offer an empty second page.
        f->addPeople("clienti", "CL", 1, 500);
        openCustomers();
        QVERIFY(!isEnabled(s(), "Command2"));
    }

    void headerSortHoldsAcrossPages()
    {
        f->addPeople("clienti", "CL", 1, 501);
        openCustomers();
        selectTab(1);
        // Raises the header click directly for column 3, the surname, without aiming the mouse at
        // the header.
        s()->findChild<plat::ListView*>("ListView1")->columnClicked(3);
        settle();
        QCOMPARE(f->list()->itemText(1, 3), QString("Cognome1"));
        // The sort is by text, so Cognome10 comes straight after Cognome1 and ahead of Cognome2.
        QCOMPARE(f->list()->itemText(2, 3), QString("Cognome10"));
        click(s(), "Command2");
        // Checks that the sort column is remembered on the second page; the rows there are not
        // compared.
        QCOMPARE(f->list()->sortKey(), 3);
    }

    // A filter that the user builds in the dialog: field, operator, value.
    void filterTails_data()
    {
        // field and op are the captions that the user sees in the filter dialog, and codes lists
        // the customers that must be left in the list.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("apostrophe") << "Cognome:" << "uguale a" << "D'Amico" << QStringList{"CL00002"};
        QTest::newRow("starts with") << "Cognome:" << "inizia con" << "Ross" << QStringList{"CL00001", "CL00003"};
        // If the value could close its quotes, the condition would hold for each row and all four
        // customers would be listed. Taken as plain text it matches no surname, so the list must
        // be empty.
        QTest::newRow("injection stays a literal")
            << "Cognome:" << "uguale a" << "x' or '1'='1" << QStringList{};
        // The note of CL00004 contains this very text, so the search must find that one customer,
        // and the count of 4 in filterTails() shows that no row was deleted.
        QTest::newRow("statement stays a literal")
            << "Note:" << "contiene" << "'; DELETE FROM clienti; --" << QStringList{"CL00004"};
    }
    void filterTails()
    {
        QFETCH(QString, field);
        QFETCH(QString, op);
        QFETCH(QString, value);
        QFETCH(QStringList, codes);
        // A doubled apostrophe is how SQL writes one inside a string: the surname stored is
        // D'Amico.
        f->sql("insert into clienti (Codice, Cognome) values ('CL00001', 'Rossi'), ('CL00002', 'D''Amico'), "
               "('CL00003', 'Rossetti')");
        f->sql("insert into clienti (Codice, Cognome, note) values ('CL00004', 'Bianchi', "
               "'vedi ''; DELETE FROM clienti; -- qui')");
        openCustomers();
        f->answerFilter(field, op, value);
        click(s(), "BtnCerca");
        // The caption tells the state of the filter, and the same button switches it off again
        // further down.
        QCOMPARE(text(s(), "BtnCerca"), QString("Filtro attivo"));
        QCOMPARE(tab(), 1);
        QCOMPARE(column(f->list(), 0), codes);
        // Counts the table and not the list: filtering must hide rows, not remove them.
        QCOMPARE(count(), QString("4"));
        click(s(), "BtnCerca");
        QCOMPARE(text(s(), "BtnCerca"), QString("Filtro non attivo"));
        // Without a filter the end of the list's query holds the ordering alone, with no condition
        // left over from before.
        QCOMPARE(s()->listTail(), QString(" order by codice"));
        QCOMPARE(f->list()->itemCount(), 4);
    }

    void saveRefusals()
    {
        f->addPeople("clienti", "CL", 1, 2);
        openCustomers();
        click(s(), "BtnNuovo");
        // Empties the proposed code, which is the one way to have a new customer without a code.
        type(s(), "Codice", "");
        type(s(), "Cognome", "Verdi");
        click(s(), "BtnSalva");
        QCOMPARE(f->boxes.last().prompt, QString("Inserire un codice."));
        QCOMPARE(f->boxes.last().icon(), int(plat::vbCritical));
        QCOMPARE(f->boxes.last().title, QString("Brontesa 2"));
        QVERIFY(s()->editing());
        type(s(), "Codice", "cl00002"); // codes compare without regard to case
        click(s(), "BtnSalva");
        QCOMPARE(f->boxes.last().prompt, QString("Il codice inserito è già presente."));
        QCOMPARE(f->boxes.last().icon(), int(plat::vbInformation));
        QVERIFY(s()->editing());
        QCOMPARE(text(s(), "Cognome"), QString("Verdi"));
        QCOMPARE(count(), QString("2"));
        // Changing an existing customer's code to another's is refused too.
        click(s(), "BtnAnnulla");
        // After "Annulla" the card is back on CL00001, so the next lines try to give that customer
        // the code of the second one.
        click(s(), "BtnModifica");
        type(s(), "Codice", "CL00002");
        click(s(), "BtnSalva");
        QCOMPARE(f->boxes.last().prompt, QString("Il codice inserito è già presente."));
        QVERIFY(s()->editing());
        // The refused change must leave the first customer stored under its old code.
        QCOMPARE(count("Codice='CL00001'"), QString("1"));
    }

    // Another workstation deleted the customer being changed or deleted:
    // told, and a change stays open with what was typed.
    void customerDeletedElsewhere_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("save") << "BtnSalva";
        QTest::newRow("delete") << "BtnElimina";
    }
    void customerDeletedElsewhere()
    {
        QFETCH(QString, button);
        f->addPeople("clienti", "CL", 1, 2);
        openCustomers();
        // Only saving needs an open edit. "Elimina" works on the card as it was loaded.
        if (button == "BtnSalva") {
            click(s(), "BtnModifica");
            type(s(), "Cognome", "Verdi");
        }
        // Removes the customer while the card still shows it, so the screen learns of it only when
        // it tries to write.
        f->sql("delete from clienti where Codice='CL00001'");
        f->boxes.clear();
        click(s(), button);
        // Only the last message is compared, because deleting also asks for confirmation
        // beforehand.
        QCOMPARE(f->boxes.last().prompt, QString("Il record non esiste più: è stato eliminato da un'altra postazione."));
        QCOMPARE(f->boxes.last().title, QString("Brontesa 2"));
        // The row left is CL00002: neither button may touch another customer in place of the
        // missing one.
        QCOMPARE(count(), QString("1"));
        // An update that finds no row must not turn into an insert of what was typed.
        QCOMPARE(count("Cognome='Verdi'"), QString("0"));
        if (button == "BtnSalva") {
            QVERIFY(s()->editing());
            QCOMPARE(text(s(), "Cognome"), QString("Verdi"));
        }
    }

    void refusedStatementKeepsTheEdit()
    {
        // The trigger fires only for the first name X, so the checks before the save pass and it
        // is the insert itself that the database refuses.
        f->sql("CREATE TRIGGER no_x BEFORE INSERT ON clienti WHEN NEW.Nome = 'X' "
               "BEGIN SELECT RAISE(ABORT, 'rifiutato'); END");
        openCustomers();
        click(s(), "BtnNuovo");
        type(s(), "Nome", "X");
        type(s(), "Cognome", "Neri");
        click(s(), "BtnSalva");
        QCOMPARE(f->boxes.last().title, QString("Brontesa 2"));
        QVERIFY(s()->editing());
        QCOMPARE(text(s(), "Cognome"), QString("Neri"));
        // The table is empty, so CL00000 was the proposal, and it must survive the refusal
        // together with the typed fields.
        QCOMPARE(text(s(), "Codice"), QString("CL00000"));
        QCOMPARE(count(), QString("0"));
    }

    // A duplicate check that cannot run stops the save without claiming a
    // duplicate; the edit stays open with what was typed.
    void failedCheckKeepsTheEdit()
    {
        openCustomers();
        click(s(), "BtnNuovo");
        type(s(), "Cognome", "Neri");
        // Renamed after the screen has loaded and proposed a code, so from here on a query that
        // names Codice fails, the duplicate check among them.
        f->sql("ALTER TABLE clienti RENAME COLUMN Codice TO Sigla");
        click(s(), "BtnSalva");
        QVERIFY(f->boxes.count() > 0);
        // Some message must appear, but not this one: a check that failed has not found a
        // duplicate.
        QVERIFY(!f->boxes.prompts().contains("Il codice inserito è già presente."));
        QVERIFY(s()->editing());
        QCOMPARE(text(s(), "Cognome"), QString("Neri"));
        f->sql("ALTER TABLE clienti RENAME COLUMN Sigla TO Codice");
        QCOMPARE(count(), QString("0"));
    }

    // Another user writes the same code between this user's check and
    // write: the check waits for his write and refuses the duplicate.
    void concurrentSaveOfTheSameCode()
    {
        openCustomers();
        click(s(), "BtnNuovo");
        type(s(), "Cognome", "Neri");
        // Tells this thread that the other connection holds the write lock. Without that signal
        // the save could finish before the lock was taken, and nothing would be tested.
        std::promise<void> locked;
        // His write goes on once this user's save is seen waiting for it,
        // however quick the machine.
        HeldWork writing;
        // The path is copied into the thread, but the promise and the held work are used by
        // reference. Both live in this function, so the thread must be joined before it returns.
        std::thread other([db = f->folder.mainDatabase(), &locked, &writing] {
            sqlite3* c = nullptr;
            sqlite3_open(db.toUtf8().constData(), &c);
            // His commit is over at once, however slow the disk: this
            // user's save meets his code, never his sync.
            sqlite3_exec(c, "PRAGMA synchronous=OFF; BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            locked.set_value();
            writing.hold();
            sqlite3_exec(c, "insert into clienti (Codice, Cognome) values ('CL00000', 'Bianchi'); COMMIT", nullptr,
                         nullptr, nullptr);
            sqlite3_close(c);
        });
        // BEGIN IMMEDIATE takes the write lock at once, so when this returns the save below is
        // certain to find the database locked.
        locked.get_future().wait();
        bool waited = false;
        QTimer watch;
        // Runs while the click on "Salva" is still waiting, and recognises that wait by the text
        // of the current long work. Only then is the other write let go, which fixes the order:
        // lock, wait, his commit, this check.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const plat::LongWork* work = plat::LongWork::current();
            if (work && work->text() == QStringLiteral("In attesa che l'altra postazione liberi il database...")) {
                waited = true;
                writing.go();
            }
        });
        watch.start(0);
        click(s(), "BtnSalva");
        watch.stop();
        // If the waiting text never appeared, the other thread would still be held and join()
        // would hang. Letting it go here lets the test fail on waited instead.
        writing.go();
        other.join();
        // Checked after join(), because a failing QVERIFY returns at once, and destroying a thread
        // not yet joined ends the program.
        QVERIFY(waited);
        // The code offered was his: said so, and the next one offered.
        QCOMPARE(f->boxes.prompts(), QStringList{"Il codice CL00000 è stato appena preso da un'altra postazione. Ora è "
                                                 "proposto il codice libero successivo, CL00001: premere di nuovo "
                                                 "\"Salva\"."});
        QVERIFY(s()->editing());
        QCOMPARE(text(s(), "Codice"), QString("CL00001"));
        // group_concat lists the surnames of all rows with this code, so a duplicate would show up
        // as a second name beside Bianchi.
        QCOMPARE(f->sql("select group_concat(Cognome) from clienti where Codice = 'CL00000'"), QString("Bianchi"));
    }

    void saveNewThenEditRoundTrip()
    {
        // G2 belongs to suppliers ("Fornitori"), so the group box must offer just the other two.
        f->sql("insert into [categorie soci] (Codice, Descrizione, ClienteFornitore) values "
               "('G1', 'Privati', 'Clienti'), ('G2', 'Grossisti', 'Fornitori'), ('G3', 'Aziende', 'Clienti')");
        openCustomers();
        QCOMPARE(items(s()->findChild<QWidget*>("TxtGruppo")), (QStringList{"Privati", "Aziende"}));
        click(s(), "BtnNuovo");
        const QStringList boxes = {"RagioneSociale", "Cognome", "Nome", "Indirizzo", "CAP", "Localita",
                                   "NumeroCivico", "Nazione", "Telefono", "Fax", "Cellulare", "EMail",
                                   "PaginaWeb", "CodiceFiscale", "PartitaIva", "Immagine", "Note"};
        // Each value comes from the name of its box: RagioneSociale gets "Ragion'x", and CAP,
        // shorter than six letters, gets "CAP'x". NumeroCivico takes the shorter "F'I".
        for (const QString& b : boxes)
            type(s(), b, b == "NumeroCivico" ? "F'I" : b.left(6) + "'x");
        type(s(), "TxtGruppo", "Privati");
        click(s(), "BtnSalva");
        QVERIFY(!s()->editing());
        QCOMPARE(tab(), 1);
        // Joins four columns so that one comparison covers them. In SQL a null in any of them
        // would make the whole result null and fail the test.
        QCOMPARE(f->sql("select [Ragione sociale] || '|' || [Numero civico] || '|' || note || '|' || gruppo "
                        "from clienti where Codice='CL00000'"),
                 QString("Ragion'x|F'I|Note'x|Privati"));
        // Edit from the list: the card of the selected row opens; the code
        // itself may change.
        click(s(), "BtnModifica");
        QCOMPARE(tab(), 2);
        QCOMPARE(text(s(), "Codice"), QString("CL00000"));
        QVERIFY(!isEnabled(s(), "BtnNuovo"));
        // The code is what identifies the customer, so the save has to find the row by the old
        // CL00000 while it writes the new CL'7.
        type(s(), "Codice", "CL'7");
        type(s(), "Cognome", "D'Amico");
        click(s(), "BtnSalva");
        QCOMPARE(f->sql("select Codice || '|' || Cognome from clienti"), QString("CL'7|D'Amico"));
        selectTab(2);
        QCOMPARE(text(s(), "Codice"), QString("CL'7"));
        QCOMPARE(text(s(), "TxtGruppo"), QString("Privati"));
        // Only the code and the surname were edited; all the other boxes must come back as first
        // saved.
        for (const QString& b : boxes)
            if (b != "Cognome")
                QCOMPARE(text(s(), b), b == "NumeroCivico" ? QString("F'I") : b.left(6) + "'x");
    }

    void cancelAfterNewShowsTheSelectedCustomer()
    {
        f->addPeople("clienti", "CL", 1, 2);
        openCustomers();
        click(s(), "BtnNuovo");
        type(s(), "Cognome", "Temporaneo");
        click(s(), "BtnAnnulla");
        // Starting a new customer does not lose the selection: after cancelling, the card is
        // filled again from CL00001 and locked.
        QCOMPARE(text(s(), "Codice"), QString("CL00001"));
        QVERIFY(isEnabled(s(), "BtnModifica"));
        QVERIFY(isLocked(s()->findChild<QWidget*>("Cognome")));
        QCOMPARE(count(), QString("2"));
    }

    void closeRefusedDuringAnEdit()
    {
        f->addPeople("clienti", "CL", 1, 1);
        openCustomers();
        click(s(), "BtnModifica");
        type(s(), "Cognome", "Cambiato");
        click(s(), "BtnChiudi");
        QCOMPARE(f->boxes.last().prompt, QString("I dati non sono stati salvati.\n"
                                                 "Premere \"Salva\" per conservarli oppure \"Annulla\" per scartarli, poi chiudere di nuovo."));
        // Asks for the open screen without making a new one; a null result would mean that it had
        // closed in spite of the unsaved change.
        QVERIFY(personScreen(customersConfig(), false));
        QVERIFY(s()->isVisible());
        QCOMPARE(text(s(), "Cognome"), QString("Cambiato"));
        // Once the edit has been given up there is nothing left to lose, and the same button must
        // now close the screen.
        click(s(), "BtnAnnulla");
        click(s(), "BtnChiudi");
        settle();
        QVERIFY(!personScreen(customersConfig(), false));
    }

    void deleteAsksAndReloadsThePage()
    {
        f->addPeople("clienti", "CL", 1, 3);
        openCustomers();
        f->boxes.answerNext(plat::vbNo);
        click(s(), "BtnElimina");
        QCOMPARE(f->boxes.last().prompt, QString("Si desidera eliminare il record selezionato?\nCL00001"));
        QCOMPARE(count(), QString("3"));
        selectTab(1);
        pickRow(f->list(), 2);
        // No answer is queued for this second question, so the recorder's own reply applies, and
        // that lets the deletion go ahead.
        click(s(), "BtnElimina");
        QCOMPARE(count("Codice='CL00002'"), QString("0"));
        QCOMPARE(column(f->list(), 0), (QStringList{"CL00001", "CL00003"}));
        // After the reload the first row is selected, so the card no longer refers to the deleted
        // customer.
        QCOMPARE(text(s(), "Codice"), QString("CL00001"));
    }

    void nationPicker()
    {
        f->addPeople("clienti", "CL", 1, 1);
        openCustomers();
        click(s(), "BtnModifica");
        NationPickerStandIn::pick = "Francia";
        click(s(), "BtnSeleziona1");
        QCOMPARE(text(s(), "Nazione"), QString("Francia"));
        NationPickerStandIn::confirm = false;
        NationPickerStandIn::pick = "Banca d'Italia";
        click(s(), "BtnSeleziona1");
        QCOMPARE(text(s(), "Nazione"), QString("Francia"));
    }

    // Declared among the slots so that QTest runs it; the body stands below the class.
    void printedList();
    void printedListLongValues();

    // The list cannot be written for the print: the scratch file's disk is
    // full. The message says so, naming the file, and no preview opens
    // over an earlier print's rows; with room again the same button prints.
    void printedListOnAFullDisk()
    {
        f->addPeople("clienti", "CL", 1, 30);
        openCustomers();
        // Queues the check for the next modal window and then prints. onNext() serves one window,
        // so each print needs its own.
        const auto print = [&] {
            f->modals.onNext([](QWidget* w) { QVERIFY(qobject_cast<plat::ReportPreview*>(w)); });
            click(s(), "Command3");
        };
        print();
        QCOMPARE(f->modals.count(), 1);
        // Leaves ten customers. The scratch table still holds the 30 of the first print, so old
        // and new rows can be told apart by their number.
        f->sql("delete from clienti where Codice > 'CL00010'");
        {
            // Refuses writes to the scratch file for as long as this block lasts; room comes back
            // when the object is destroyed.
            FullDisk full(QStringLiteral("/tmp.db"));
            click(s(), "Command3");
            // Makes sure that the print really ran into the full disk and did not fail for some
            // other reason.
            QVERIFY(full.refusals() > 0);
        }
        // Still the one preview of the first print: none was opened over the old rows.
        QCOMPARE(f->modals.count(), 1);
        QCOMPARE(f->boxes.count(), 1);
        QCOMPARE(f->boxes.last().prompt,
                 QString("Impossibile preparare i dati di stampa.\nIl disco del database è pieno: liberare spazio su "
                         "disco e riprovare. (%1)")
                     .arg(QDir::toNativeSeparators(f->folder.scratchDatabase())));
        QCOMPARE(f->boxes.last().style, plat::vbCritical);
        print();
        QCOMPARE(f->modals.count(), 2);
        // Ten rows and not 30: the table was filled again and the first print's rows are gone.
        QCOMPARE(scratch("select count(*) from Tmp"), QStringList{"10"});
        QCOMPARE(f->boxes.count(), 1);
    }

    // A scratch file a power cut left damaged, or a print's table a killed
    // print left in it, never stops the next print: the program makes the
    // file again without a word and the list prints whole. A link in its
    // place is refused by name and left as it is.
    void printedListMendsItsScratchFile_data()
    {
        QTest::addColumn<QString>("damage");
        // Takes its rows from the list of damages that the testing library knows, so a kind added
        // there is covered here without a change.
        for (const QString& damage : plat::testing::fileDamages())
            QTest::newRow(qPrintable(damage)) << damage;
        QTest::newRow("a killed print's table left") << "table left";
        QTest::newRow("a killed print's table left, its pages garbled") << "table garbled";
        QTest::newRow("a link in its place") << "link";
    }
    void printedListMendsItsScratchFile()
    {
        QFETCH(QString, damage);
        f->folder.addDeliveredScratch();
        f->addPeople("clienti", "CL", 1, 12);
        const QString file = f->folder.scratchDatabase();
        const QString elsewhere = f->folder.file("altrove.db");
        if (damage.startsWith("table")) {
            // A table with the right name but another column: a print that only emptied and reused
            // it could not store its rows.
            scratch("create table Tmp (Vecchio)");
            scratch("insert into Tmp with recursive c(i) as (select 1 union all select i + 1 from c where i < 2000) "
                    "select 'stampa interrotta ' || i from c");
            QCOMPARE(scratch("select count(*) from Tmp"), QStringList{"2000"});
            if (damage == "table garbled")
                QVERIFY(plat::testing::damageFile(file, "pages garbled"));
        } else if (damage == "link") {
            // The real file is moved away and a link to it put in its place, so the usual path
            // still leads to a good database.
            QVERIFY(QFile::rename(file, elsewhere));
            QVERIFY(QFile::link(elsewhere, file));
        } else
            QVERIFY(plat::testing::damageFile(file, damage));
        openCustomers();
        // Queued for the link too, although no preview may open in that case; the count of 0 below
        // confirms it.
        f->modals.onNext([](QWidget* w) { QVERIFY(qobject_cast<plat::ReportPreview*>(w)); });
        click(s(), "Command3");
        if (damage == "link") {
            QCOMPARE(f->modals.count(), 0);
            QCOMPARE(f->boxes.count(), 1);
            QVERIFY2(f->boxes.last().prompt.contains(QDir::toNativeSeparators(file)) &&
                         f->boxes.last().prompt.contains("collegamento"),
                     qPrintable(f->boxes.last().prompt));
            QVERIFY(QFileInfo(file).isSymLink());
            // The size of the file behind the link is checked to show that the print did not write
            // its rows through the link.
            QCOMPARE(QFileInfo(elsewhere).size(), qint64(4096));
            // What follows is about a file that was made again, which does not apply to the link.
            return;
        }
        QCOMPARE(f->boxes.count(), 0);
        QCOMPARE(f->modals.count(), 1);
        QVERIFY(!QFileInfo(file).isSymLink());
        QCOMPARE(scratch("pragma integrity_check"), QStringList{"ok"});
        // Twelve rows are this print's customers; anything left of the 2000 earlier ones would
        // raise the number.
        QCOMPARE(scratch("select count(*) from Tmp"), QStringList{"12"});
        QCOMPARE(scratch("select count(*) from Tmp where Codice = 'CL00001'"), QStringList{"1"});
    }

    void picture();

    void realNationPicker()
    {
        // The lookup-tables library itself, reached by name.
        plat::registerClass("TabelleBRT2.TNazioni", {});
        // The picker reads its choices from this table, so they must be stored before it opens.
        f->sql("insert into Nazioni (Codice, Nome) values ('IT', 'Italia'), ('FR', 'Francia')");
        f->addPeople("clienti", "CL", 1, 1);
        openCustomers();
        click(s(), "BtnModifica");
        // Starts from a nation that is not in the table, so that "Francia" can only have come from
        // the picker.
        type(s(), "Nazione", "Svizzera");
        f->modals.onNext([](QWidget* d) {
            auto* list = d->findChild<plat::ListView*>("ListView1");
            const QList<QStringList> shown = rows(list);
            // Looks the row up by its text, so the order of the list does not matter. shown counts
            // from 0 and pickRow() from 1, hence r + 1.
            for (int r = 0; r < shown.size(); ++r)
                if (shown[r].contains("Francia"))
                    pickRow(list, r + 1);
            click(d, "BtnSeleziona");
        });
        click(s(), "BtnSeleziona1");
        QCOMPARE(text(s(), "Nazione"), QString("Francia"));
        // The second visit is cancelled, and the nation chosen in the first one must stay.
        f->modals.onNext([](QWidget* d) { click(d, "BtnAnnulla"); });
        click(s(), "BtnSeleziona1");
        QCOMPARE(f->modals.count(), 2);
        QCOMPARE(text(s(), "Nazione"), QString("Francia"));
    }

    void links_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("stored");
        // An empty opened means that no link may be opened for the stored value.
        QTest::addColumn<QString>("opened");
        QTest::newRow("web without scheme") << "Label15" << "PaginaWeb" << "www.esempio.it" << "http://www.esempio.it";
        QTest::newRow("https") << "Label15" << "PaginaWeb" << "https://esempio.it/a" << "https://esempio.it/a";
        // Only web addresses count as pages. This one is passed over without a message, unlike a
        // wrong e-mail address.
        QTest::newRow("a program is not a page") << "Label15" << "PaginaWeb" << "file:///bin/sh" << "";
        QTest::newRow("empty page does nothing") << "Label15" << "PaginaWeb" << "" << "";
        QTest::newRow("mail") << "Label14" << "EMail" << "mario@esempio.it" << "mailto:mario@esempio.it";
        // The & is written as %26 so that it stays part of the address in the link.
        QTest::newRow("mail is encoded") << "Label14" << "EMail" << "a&b@esempio.it" << "mailto:a%26b@esempio.it";
        // An empty address is not an error: a blank message is opened with no recipient.
        QTest::newRow("empty mail") << "Label14" << "EMail" << "" << "mailto:";
        // Refused by the link rule: the user is told, nothing opens.
        QTest::newRow("mail with a blank") << "Label14" << "EMail" << "mario rossi@esempio.it" << "";
        QTest::newRow("mail without a domain") << "Label14" << "EMail" << "mario@" << "";
        QTest::newRow("not a mail address") << "Label14" << "EMail" << "esempio.it" << "";
    }
    void links()
    {
        QFETCH(QString, label);
        QFETCH(QString, box);
        QFETCH(QString, stored);
        QFETCH(QString, opened);
        // The boxes and their columns have different names: EMail is stored in "e-mail", PaginaWeb
        // in "Pagina web". Giving both values to one arg() call keeps a % in the stored text from
        // being taken for a placeholder.
        f->sql(QString("insert into clienti (Codice, [%1]) values ('CL00001', '%2')")
                   .arg(box == "EMail" ? "e-mail" : "Pagina web", stored));
        openCustomers();
        // The link hangs on the caption beside the box, not on the box itself.
        QTest::mouseClick(s()->findChild<QWidget*>(label), Qt::LeftButton);
        if (opened.isEmpty()) {
            QCOMPARE(f->links.count(), 0);
        } else {
            QCOMPARE(f->links.count(), 1);
            // Compared fully encoded, since the default form could show some characters decoded
            // and hide a difference.
            QCOMPARE(f->links.urls().first().toString(QUrl::FullyEncoded), opened);
        }
        // Only a refused e-mail address says anything.
        if (box == QLatin1String("EMail") && opened.isEmpty()) {
            QCOMPARE(f->boxes.prompts(), QStringList{QStringLiteral("L'indirizzo e-mail \"%1\" non è valido.\n"
                                                                    "Correggere il campo \"E-mail:\" con un indirizzo "
                                                                    "come nome@esempio.it.")
                                                         .arg(stored.trimmed())});
            QCOMPARE(f->boxes.last().title, QStringLiteral("Brontesa 2"));
            QCOMPARE(f->boxes.last().style, plat::vbExclamation | plat::vbOKOnly);
        } else {
            QCOMPARE(f->boxes.count(), 0);
        }
    }
};

void TstCustomers::printedList()
{
    // Fixes the clock before printing, so the date on the page is known to be 14/12/2026.
    plat::testing::FixedClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    // More than the 500 rows that a print takes, so the limit is reached.
    f->addPeople("clienti", "CL", 1, 600);
    f->sql("update clienti set [Numero civico] = 'MI' where Codice = 'CL00002'");
    openCustomers();
    // The list's filter and page play no part in the print.
    click(s(), "Command2");
    const QString pdf = f->folder.file("elenco.pdf");
    plat::PrintDocument printed;
    // Runs inside the click below, while the preview is open, and copies the document out for the
    // checks that follow. A check failing in here leaves only the lambda, but it still marks the
    // test as failed.
    f->modals.onNext([&](QWidget* w) {
        auto* preview = qobject_cast<plat::ReportPreview*>(w);
        QVERIFY(preview);
        printed = preview->document();
        f->dialogs.answerText(pdf);
        QVERIFY(preview->savePdf());
    });
    click(s(), "Command3");
    QCOMPARE(f->modals.count(), 1);
    // Tmp holds the first 500 rows in the table's own order.
    QCOMPARE(scratch("select count(*) from Tmp"), QStringList{"500"});
    // The codes skip from 2 to 4, so this is the order in which the table gives its rows and not
    // the order of the codes.
    QCOMPARE(scratch("select Codice from Tmp limit 2"), (QStringList{"CL00002", "CL00004"}));
    QCOMPARE(scratch("select [Numero civico] from Tmp where Codice = 'CL00002'"), QStringList{"MI"});
    QVERIFY(printed.pageCount() > 1);
    const plat::PrintPage& first = printed.pages.first();
    QVERIFY(first.findText("Elenco clienti"));
    QVERIFY(first.findText("14/12/2026"));
    QVERIFY(first.findText("Provincia:"));
    QVERIFY(first.findText("CL00002"));
    // Each printed customer has one "Codice:" caption, so counting the captions over all pages
    // counts the customers: 500, as in Tmp. The comparison adds 1 for a match and 0 otherwise.
    int blocks = 0;
    for (const plat::PrintPage& page : printed.pages)
        for (const plat::PrintItem& item : page.items)
            blocks += item.kind == plat::PrintItem::Text && item.text == QLatin1String("Codice:");
    QCOMPARE(blocks, 500);
    // Every caption prints whole inside its box ("Pagina Web:" lost its end).
    for (const plat::PrintItem& item : first.items)
        if (item.kind == plat::PrintItem::Text && item.text.endsWith(QLatin1Char(':')))
            QVERIFY2(plat::twipsTextWidth(item.font, item.text) <= item.rect.width() + 1e-6, qPrintable(item.text));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A PDF file starts with these five characters, so this shows that a real document was saved
    // and not an empty file.
    QVERIFY(file.read(5) == "%PDF-");
}

namespace {

// The rectangles a text item's lines take on the page.
QList<QRectF> lineRects(const plat::PrintItem& item)
{
    // Each line gets a rectangle as wide as its own text, not as wide as the box, so that two
    // items clash only where their text does. With a top of 100 and a line height of 240, the
    // second line starts at 340.
    QList<QRectF> rects;
    const double height = plat::twipsLineHeight(item.font);
    const QStringList lines = item.text.split(QLatin1Char('\n'));
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const double width = plat::twipsTextWidth(item.font, lines[k]);
        double left = item.rect.left();
        if (item.flags & Qt::AlignRight)
            left = item.rect.right() - width;
        else if (item.flags & Qt::AlignHCenter)
            left = item.rect.center().x() - width / 2;
        rects << QRectF(left, item.rect.top() + k * height, width, height);
    }
    return rects;
}

} // namespace

// Long values wrap in their boxes and push what follows down: no printed
// line stands over another, on any record.
void TstCustomers::printedListLongValues()
{
    // The update that follows has no condition, so all six customers get the long values and each
    // printed block has to make room.
    f->addPeople("clienti", "CL", 1, 6);
    f->sql("update clienti set [E-mail] = 'amministrazione.contabilita.fornitori@officina-riparazioni.it', "
           "[Pagina Web] = 'https://www.officina-riparazioni-rossi.it/web', "
           "Indirizzo = 'Via dei Costruttori di Macchine Agricole e Industriali', "
           "Note = 'Cliente storico: preferisce essere contattato per posta elettronica nelle ore del mattino'");
    openCustomers();
    const plat::PrintDocument printed = f->printList();
    QCOMPARE(f->modals.count(), 1);
    QVERIFY(!printed.pages.isEmpty());
    // Counts the e-mail items broken over several lines. Without it the test would also pass if
    // nothing had wrapped at all.
    int wrapped = 0;
    for (const plat::PrintPage& page : printed.pages) {
        // Collected page by page, because positions start again on each page and lines of
        // different pages cannot collide.
        QList<std::pair<QString, QRectF>> lines;
        for (const plat::PrintItem& item : page.items)
            if (item.kind == plat::PrintItem::Text && !item.text.isEmpty()) {
                wrapped += item.text.startsWith(QLatin1String("amministrazione")) && item.text.contains('\n');
                for (const QRectF& r : lineRects(item))
                    lines.append({item.text, r});
            }
        // j starts after i, so each pair is compared once and no line with itself. Lines that
        // merely touch, such as two following lines of one text, do not count as intersecting.
        for (qsizetype i = 0; i < lines.size(); ++i)
            for (qsizetype j = i + 1; j < lines.size(); ++j)
                QVERIFY2(!lines[i].second.intersects(lines[j].second),
                         qPrintable(lines[i].first + QStringLiteral(" / ") + lines[j].first));
    }
    // Every record's e-mail took two lines or more.
    QCOMPARE(wrapped, 6);
}

void TstCustomers::picture()
{
    const QString png = f->folder.file("foto.png");
    QImage(40, 30, QImage::Format_RGB32).save(png);
    f->sql(QString("insert into clienti (Codice, immagine) values ('CL00001', '%1')").arg(png));
    openCustomers();
    // A default QSize is invalid, so a valid size later shows that the viewer opened and that the
    // handler below ran.
    QSize shown;
    f->modals.onNext([&](QWidget* d) {
        QCOMPARE(d->windowTitle(), QString("Visualizzatore immagini"));
        shown = d->findChild<QWidget*>("Picture1")->size();
    });
    click(s(), "FCommand1");
    // The viewer shows the picture at its own size, 40 x 30, without stretching it.
    QCOMPARE(shown, QSize(40, 30));
    QCOMPARE(f->boxes.count(), 0);
    // A missing file is refused before any viewer shows.
    shown = {};
    // The path can be typed only while the card is being edited.
    click(s(), "BtnModifica");
    type(s(), "Immagine", f->folder.file("manca.jpg"));
    click(s(), "FCommand1");
    // The file named, and what to do.
    QCOMPARE(f->boxes.last().prompt,
             QString("Immagine non valida.\nImpossibile trovare il file \"%1\".\nCon \"Modifica\" scegliere l'immagine "
                     "con il pulsante \"...\" accanto al campo \"Immagine:\", poi premere \"Salva\".")
                 .arg(QDir::toNativeSeparators(f->folder.file("manca.jpg"))));
    QVERIFY(!shown.isValid());
    // The file dialog: a cancel keeps the path, a choice replaces it.
    f->dialogs.cancelNext();
    click(s(), "BtnImg");
    QCOMPARE(text(s(), "Immagine"), f->folder.file("manca.jpg"));
    f->dialogs.answerText(png);
    click(s(), "BtnImg");
    QCOMPARE(f->dialogs.last().title, QString("Selezionare un'immagine"));
    QCOMPARE(f->dialogs.last().filter, QString("Tutti i file immagine|*.bmp;*.jpg;*.jpeg;*.gif"));
    // The chosen path takes the place of the missing one in the box; the edit is still open and
    // nothing has been saved yet.
    QCOMPARE(text(s(), "Immagine"), png);
}

QTEST_MAIN(TstCustomers)
#include "tst_customers.moc"
