// The device intake register "Ricezione apparecchiature", driven on the
// real screen: codes, saving and its refusals, the four picks, paging,
// sorting, filter, deletion, closing, and the printed card and list.
#include "RepairFixture.h"

#include "base/repairs/IntakeScreen.h"
#include "base/repairs/RepairModules.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/controls/ListView.h"
#include "platform/files/Settings.h"
#include "platform/testing/PreviewRecorder.h"
#include "platform/testing/PrinterRecorder.h"
#include "platform/testing/Ui.h"

#include <QTest>
#include <memory>

using namespace BRT2Base;
using namespace plat::testing;

namespace {

// Same order as the ten text columns of kColumns, from Apparecchio to Collaboratore. roundTrip
// builds the expected row by walking this array, so an entry moved here without moving its column
// makes a correct save look wrong.
const char* const kBoxes[] = {"TxtApparecchio", "TxtModello",    "TxtNote",      "TxtCNome",
                              "TxtCIndirizzo",  "TxtCTelefono",  "TxtCCellulare", "TxtAssistenza",
                              "TxtAffiliato",   "TxtCollaboratore"};
// Fourteen columns, matched by position with the fourteen values in insert and with the expected
// row in roundTrip. A column added here needs a value in both.
const char* const kColumns = "Codice, [data ricezione], [data consegna], Apparecchio, Modello, Note, CNome, "
                             "cindirizzo, ctelefono, CCellulare, [Centro assistenza], [Negozio affiliato], "
                             "Collaboratore, descrizione";

} // namespace

// Each test fills the table through SQL, opens the real screen, drives it by control name and then
// compares both the controls and the stored rows. List rows and tabs count from 1 (tab 1 the list,
// tab 2 the card), while list columns count from 0.
class TstIntake : public QObject {
    Q_OBJECT

    std::unique_ptr<RepairFixture> f;
    // Set by open(), or by closeDuringEdit from intakeScreen. Nothing here deletes it, and it must
    // not be used after the screen has closed.
    AApparecchiature* s = nullptr;

    // Rows meant to be on the screen from the start are inserted before this call. SQL run after
    // it plays the part of another workstation.
    void open() { s = RepairFixture::show(intakeScreen()); }
    int tab() { return RepairFixture::tab(s); }
    plat::ListView* list() { return f->list(s); }
    // Stores one device with a fixed delivery date, 2026-12-20, and fixed details. The customer's
    // name is made from the code: AP00001 belongs to "Cliente AP00001". The received date goes in
    // unquoted, so it must be a plain ISO date, while code, device and fault may hold apostrophes.
    void insert(const QString& code, const QString& received = "2026-12-01", const QString& device = "Radio",
                const QString& fault = "Non si accende")
    {
        // All five values go into a single arg() call, which replaces the markers in one pass.
        // With chained calls, a percent sign and digit inside a device or fault text would be
        // taken for a marker.
        f->sql(QStringLiteral("insert into apparecchiature (%1) values ('%2', '%3', '2026-12-20', '%4', 'M1', "
                              "'nota', 'Cliente %2', 'Via Roma 1', '0123', '333', 'Centro', 'Negozio', 'Collab', "
                              "'%5')")
                   .arg(QLatin1String(kColumns), RepairFixture::quoted(code), received, RepairFixture::quoted(device), RepairFixture::quoted(fault)));
    }

private slots:
    // Qt Test runs this before each test function and again for each data row, so no row sees the
    // records or message boxes of the one before.
    void init()
    {
        f = std::make_unique<RepairFixture>();
        s = nullptr;
    }
    // Runs after a failed test too, so the fixture is gone before init builds the next one.
    void cleanup() { f.reset(); }

    // The codes passed over all sort as text after the one that counts: "AP1" after "AP00007",
    // "AP0000X" after "AP00003", "AP99999" after "AP00005". Simply taking the greatest text would
    // therefore propose a wrong code in each of these rows.
    void codeProposal_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("empty table") << QStringList{} << "AP00000";
        QTest::newRow("next after the highest") << QStringList{"AP00041", "AP00002"} << "AP00042";
        QTest::newRow("short code passed over") << QStringList{"AP00007", "AP1"} << "AP00008";
        QTest::newRow("not a number passed over") << QStringList{"AP00003", "AP0000X"} << "AP00004";
        QTest::newRow("no successor passed over") << QStringList{"AP00005", "AP99999"} << "AP00006";
        // AP41 lacks the five digits, so no code qualifies and the lowest one present is counted
        // on as it is: 41 gives 42, with no zeros added.
        QTest::newRow("none qualifies: from the lowest") << QStringList{"AP41"} << "AP42";
    }
    void codeProposal()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, proposed);
        for (const QString& c : codes)
            insert(c);
        open();
        click(s, "BtnNuovo");
        QCOMPARE(text(s, "Codice"), proposed);
        // A literal date: the test holds only while the screen takes 14 December 2026 as today,
        // the same day printCard expects on a new record.
        QCOMPARE(control<DTPicker>(s, "DRicezione")->date(), QDate(2026, 12, 14));
        QCOMPARE(control<DTPicker>(s, "DConsegna")->date(), QDate(2026, 12, 14));
        QCOMPARE(text(s, "TxtGuasto"), QString());
        // The edit: pickers and dates open, the filter and the tabs closed.
        for (const char* on : {"BtnSalva", "BtnAnnulla", "FCommand1", "FCommand2", "FCommand3", "FCommand4",
                               "DRicezione", "DConsegna", "Command3", "Command4", "BtnChiudi"})
            QVERIFY2(isEnabled(s, on), on);
        for (const char* off : {"BtnNuovo", "BtnModifica", "BtnElimina", "BtnCerca", "TabStrip1"})
            QVERIFY2(!isEnabled(s, off), off);
    }

    // The browse state locks the card, its dates and its picks.
    void browseState()
    {
        insert("AP00001");
        open();
        // With a record stored, the screen opens on the card and not on the list. Tests that need
        // a list row therefore change tab first.
        QCOMPARE(tab(), 2);
        QCOMPARE(text(s, "Codice"), QString("AP00001"));
        QCOMPARE(control<DTPicker>(s, "DRicezione")->date(), QDate(2026, 12, 1));
        QCOMPARE(control<DTPicker>(s, "DConsegna")->date(), QDate(2026, 12, 20));
        // The text boxes are checked for being locked and the buttons and dates for being
        // disabled: two different states, so isEnabled would not tell whether a box can be typed
        // in.
        QVERIFY(control<FText>(s, "TxtModello")->isLocked());
        QVERIFY(control<TextBox>(s, "TxtGuasto")->isLocked());
        for (const char* off : {"FCommand1", "FCommand2", "FCommand3", "FCommand4", "DRicezione", "DConsegna",
                                "BtnSalva", "BtnAnnulla"})
            QVERIFY2(!isEnabled(s, off), off);
        // Both print buttons work here and during an edit, as codeProposal checks. Printing does
        // not depend on the record being saved.
        for (const char* on : {"BtnNuovo", "BtnModifica", "BtnElimina", "BtnCerca", "Command3", "Command4"})
            QVERIFY2(isEnabled(s, on), on);
        // Opening the screen also sets the help page in the application's settings. Only the end
        // of the path is compared, because the folder depends on where the program runs.
        QCOMPARE(plat::GetSetting(plat::kAppName, "Generale", "HelpFile").endsWith("AClienti.htm"), true);
    }

    // Everything typed is stored as typed, the dates ISO; an edit that
    // changes the code rewrites the row it started from.
    void roundTrip()
    {
        open();
        click(s, "BtnNuovo");
        // The apostrophe runs through the code, the ten boxes and the fault text, so a value put
        // into an SQL statement without quoting would break the save or the later lookup.
        type(s, "Codice", "AP'7");
        control<DTPicker>(s, "DRicezione")->setDate(QDate(2026, 3, 2));
        // The delivery date is earlier than the received one. The save takes it without a message,
        // so no order between the two dates is enforced.
        control<DTPicker>(s, "DConsegna")->setDate(QDate(2026, 2, 1));
        QStringList typed;
        for (const char* box : kBoxes) {
            // Four letters of the box name and a running number make each value different: "Appa
            // l'0", "Mode l'1", "CInd l'4". Two columns swapped by the save or by the load then
            // show up in the comparison.
            typed << QStringLiteral("%1 l'%2").arg(QLatin1String(box).mid(3, 4)).arg(typed.size());
            type(s, box, typed.last());
        }
        type(s, "TxtGuasto", "Il display dell'unità\r\nsi spegne");
        click(s, "BtnSalva");
        QCOMPARE(f->boxes.count(), 0);
        QCOMPARE(tab(), 1);
        // Each expected value carries its storage class, so the test also fixes that dates are
        // stored as text in ISO form and not as numbers.
        QStringList expected{"text:AP'7", "text:2026-03-02", "text:2026-02-01"};
        for (const QString& t : typed)
            expected << "text:" + t;
        expected << "text:Il display dell'unità\r\nsi spegne";
        QCOMPARE(f->row("apparecchiature", kColumns, "AP'7"), expected);
        // The list shows six of the fourteen columns: typed.at(0) is the device and typed.at(3)
        // the customer's name. Dates appear as day/month/year here, though stored in ISO form.
        QCOMPARE(list()->rowTexts(1), (QStringList{"AP'7", "02/03/2026", "01/02/2026", typed.at(0), typed.at(3),
                                                   "Il display dell'unità\r\nsi spegne"}));
        RepairFixture::selectTab(s, 2);
        for (int i = 0; i < typed.size(); ++i)
            QCOMPARE(text(s, kBoxes[i]), typed.at(i));

        click(s, "BtnModifica");
        // The screen keeps the code the edit began with. Once the box says AP'8, this is the only
        // link to the stored row AP'7.
        QCOMPARE(s->oldCode(), QString("AP'7"));
        type(s, "Codice", "AP'8");
        type(s, "TxtModello", "nuovo");
        click(s, "BtnSalva");
        // One row proves that the old one was rewritten. A save that looked for AP'8 would have
        // found nothing to update, and one that inserted would have left two rows.
        QCOMPARE(f->sql("select count(*) from apparecchiature"), QString("1"));
        QCOMPARE(f->row("apparecchiature", "Modello", "AP'8"), QStringList{"text:nuovo"});
    }

    // The row clicked in the list is the device modified; "Modifica" then
    // "Salva" with nothing changed writes back exactly what was stored.
    void unchangedSaveKeepsTheRow()
    {
        insert("AP00001");
        // Differs from its neighbours in date, device and fault, and holds an apostrophe and a
        // line break. A save that took its values from the wrong row or altered the text would
        // change the comparison.
        insert("AP00002", "2025-06-30", "Radio d'epoca", "Gracchia\r\ne si spegne");
        insert("AP00003");
        // A missing delivery date is the hard case: the picker still shows some date, and a save
        // that simply wrote the picker's value would replace the NULL.
        f->sql("update apparecchiature set [data consegna]=NULL where codice='AP00002'");
        const auto stored = [&](const char* code) {
            return f->folder.storedRow("apparecchiature", QStringLiteral("codice='%1'").arg(QLatin1String(code)));
        };
        // The neighbours are captured too, so the final comparison also catches a save that
        // reaches beyond the chosen row.
        const QStringList before{stored("AP00001"), stored("AP00002"), stored("AP00003")};
        open();
        RepairFixture::clickTab(s, 1);
        pickRow(list(), 2);
        click(s, "BtnModifica");
        QCOMPARE(text(s, "Codice"), QString("AP00002"));
        QCOMPARE(control<DTPicker>(s, "DRicezione")->date(), QDate(2025, 6, 30));
        click(s, "BtnSalva");
        QCOMPARE(f->boxes.count(), 0);
        QVERIFY(!s->editing());
        QCOMPARE((QStringList{stored("AP00001"), stored("AP00002"), stored("AP00003")}), before);
    }

    // Another workstation changes the device while it is being modified
    // here, also with the card already shown: the save writes nothing,
    // says so, and keeps what was typed.
    void saveNeverUndoesAnotherWorkstation()
    {
        insert("AP00001");
        open();
        RepairFixture::clickTab(s, 2);
        // This change comes before "Modifica", which reads the row again: the edit starts from
        // 0999 and not from the number the card was showing.
        f->sql("update apparecchiature set CTelefono='0999' where codice='AP00001'");
        click(s, "BtnModifica");
        QCOMPARE(text(s, "TxtCTelefono"), QString("0999"));
        type(s, "TxtModello", "M2");
        // This one comes after "Modifica" and touches a different column from the one typed here.
        // The save is still refused, so the check covers the row as a whole and not just the
        // fields both sides changed.
        f->sql("update apparecchiature set Apparecchio='Televisore' where codice='AP00001'");
        // Taken after the other workstation's update, so the last comparison proves that its
        // change survived and that nothing typed here was written.
        const QString after = f->folder.storedRow("apparecchiature", "codice='AP00001'");
        click(s, "BtnSalva");
        QCOMPARE(f->boxes.prompts(),
                 QStringList{"Il record è stato modificato da un'altra postazione: annullare e ripetere la modifica."});
        QVERIFY(s->editing());
        QCOMPARE(text(s, "TxtModello"), QString("M2"));
        QCOMPARE(f->folder.storedRow("apparecchiature", "codice='AP00001'"), after);
    }

    // A code is stored without the blanks around it, and a blank more
    // makes no second device with the same code.
    void codesAreTrimmed()
    {
        insert("AP00001");
        open();
        click(s, "BtnNuovo");
        type(s, "Codice", "AP00001 ");
        click(s, "BtnSalva");
        QCOMPARE(f->boxes.prompts(), QStringList{"Il codice inserito è già presente."});
        QVERIFY(s->editing());
        type(s, "Codice", "  AP00002 ");
        click(s, "BtnSalva");
        QVERIFY(!s->editing());
        // quote() puts each code between apostrophes, so a blank left at either end would be
        // visible in the result.
        QCOMPARE(f->sql("select group_concat(quote(codice), ',') from (select codice from apparecchiature "
                        "order by codice)"),
                 QString("'AP00001','AP00002'"));
    }

    void saveRefusals_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("icon");
        QTest::newRow("new, empty code") << false << "" << "Inserire un codice." << int(plat::vbCritical);
        QTest::newRow("edit, empty code") << true << "" << "Inserire un codice." << int(plat::vbCritical);
        // Typed in lower case against the stored AP00002: the check for duplicates ignores case.
        QTest::newRow("new, code present") << false << "ap00002" << "Il codice inserito è già presente."
                                           << int(plat::vbInformation);
        // The edit begins on AP00001 and takes the code of the other row. Saving under the
        // record's own code is no duplicate, as unchangedSaveKeepsTheRow shows.
        QTest::newRow("edit, code of another") << true << "AP00002" << "Il codice inserito è già presente."
                                               << int(plat::vbInformation);
    }
    void saveRefusals()
    {
        QFETCH(bool, edit);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(int, icon);
        insert("AP00001");
        insert("AP00002");
        open();
        click(s, edit ? "BtnModifica" : "BtnNuovo");
        // The marker "cambiato" goes in before the refused save. Counting the rows that hold it
        // tells whether anything was written, by insert or by update.
        type(s, "TxtModello", "cambiato");
        type(s, "Codice", code);
        click(s, "BtnSalva");
        QCOMPARE(f->boxes.prompts(), QStringList{message});
        QCOMPARE(f->boxes.last().icon(), icon);
        QCOMPARE(f->boxes.last().title, QString("Brontesa 2"));
        QVERIFY(s->editing());
        QCOMPARE(f->sql("select count(*) from apparecchiature"), QString("2"));
        QCOMPARE(f->sql("select count(*) from apparecchiature where Modello='cambiato'"), QString("0"));
        // A code of blanks is no code once trimmed.
        type(s, "Codice", " ");
        click(s, "BtnSalva");
        // The recorder was not cleared, so it holds both refusals in order. The edit stayed open
        // after the first, which is what let the second save be tried.
        QCOMPARE(f->boxes.prompts(), (QStringList{message, "Inserire un codice."}));
        QVERIFY(s->editing());
        QCOMPARE(f->sql("select count(*) from apparecchiature where Modello='cambiato'"), QString("0"));
    }

    // The picks compose their texts; a cancelled pick leaves them.
    void picks_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("progId");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("cap");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("expected");
        const QStringList customer{"TxtCNome", "TxtCIndirizzo", "TxtCTelefono", "TxtCCellulare"};
        QTest::newRow("customer with company")
            << "FCommand2" << "BRT2Base.SelezionaClienti" << "Rossi Elettronica" << "10100" << true << customer
            << QStringList{"Rossi Elettronica Mario Rossi", "Via d'Azeglio 3 10100 Torino TO", "011 555", "333 1"};
        // The two empty values behave differently: without a company the name starts directly with
        // "Mario", while an empty postal code leaves its separator, hence two blanks before
        // "Torino".
        QTest::newRow("customer without company, postal code")
            << "FCommand2" << "BRT2Base.SelezionaClienti" << "" << "" << true << customer
            << QStringList{"Mario Rossi", "Via d'Azeglio 3  Torino TO", "011 555", "333 1"};
        QTest::newRow("service centre") << "FCommand1" << "BRT2Base.SelezionaAssistenza" << "Assist srl" << "" << true
                                        << QStringList{"TxtAssistenza"} << QStringList{"Assist srl - Rossi"};
        // The shop's text is company, " - " and surname. The separator stays even when the company
        // is empty, so the result begins with a blank.
        QTest::newRow("affiliated shop") << "FCommand3" << "BRT2Base.SelezionaAffiliati" << "" << "" << true
                                         << QStringList{"TxtAffiliato"} << QStringList{" - Rossi"};
        // The company "X" is offered but does not appear: a collaborator is written as first name
        // and surname only.
        QTest::newRow("collaborator") << "FCommand4" << "BRT2Base.SelezionaCollaboratori" << "X" << "" << true
                                      << QStringList{"TxtCollaboratore"} << QStringList{"Mario Rossi"};
        QTest::newRow("customer cancelled") << "FCommand2" << "BRT2Base.SelezionaClienti" << "X" << "" << false
                                            << customer << QStringList{"a mano", "a mano", "a mano", "a mano"};
        QTest::newRow("centre cancelled") << "FCommand1" << "BRT2Base.SelezionaAssistenza" << "X" << "" << false
                                          << QStringList{"TxtAssistenza"} << QStringList{"a mano"};
    }
    void picks()
    {
        QFETCH(QString, button);
        QFETCH(QString, progId);
        QFETCH(QString, company);
        QFETCH(QString, cap);
        QFETCH(bool, confirm);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, expected);
        // One set of answers serves all four pickers, and each pick takes the fields it needs. The
        // values must be in place before the button is clicked.
        PickerStandIn::values = {{"Codice", "CL1"},        {"RagioneSociale", company}, {"Nome", "Mario"},
                                 {"Cognome", "Rossi"},     {"Indirizzo", "Via d'Azeglio 3"}, {"CAP", cap},
                                 {"Localita", "Torino"},   {"Provincia", "TO"},        {"Telefono", "011 555"},
                                 {"Cellulare", "333 1"}};
        PickerStandIn::confirm = confirm;
        open();
        click(s, "BtnNuovo");
        // The boxes are filled by hand first, so the same comparison shows a confirmed pick
        // replacing the text and a cancelled one leaving it.
        for (const QString& b : boxes)
            type(s, b, "a mano");
        click(s, button);
        // Exactly one picker, the one belonging to the button, was opened. The list of shown
        // pickers must therefore start empty for each data row.
        QCOMPARE(PickerStandIn::shown, QStringList{progId});
        QStringList shown;
        for (const QString& b : boxes)
            shown << text(s, b);
        QCOMPARE(shown, expected);
    }

    // 1001 rows: the third page holds row 1001 alone; a sort column chosen
    // by a header click stays for other pages, a filter and the list tab.
    void pagingAndSorting()
    {
        // The device number falls as the code rises: AP00001 has "Dev 1999", AP00500 "Dev 1500",
        // AP01000 "Dev 1000". Sorting by device thus reverses the order by code within the first
        // two pages.
        f->addRows("apparecchiature", "AP", 1001, "Apparecchio", "'Dev ' || (2000 - i)");
        open();
        QCOMPARE(list()->itemCount(), 500);
        QStringList headers;
        for (int c = 0; c < list()->columnHeaderCount(); ++c)
            headers << list()->columnHeaderText(c);
        QCOMPARE(headers, (QStringList{"Codice", "Data ricezione", "Data consegna", "Apparecchio", "Cliente",
                                       "Descrizione"}));
        QVERIFY(!isEnabled(s, "Command1"));
        QVERIFY(isEnabled(s, "Command2"));
        click(s, "Command2");
        click(s, "Command2");
        QCOMPARE(column(list(), 0), QStringList{"AP01001"});
        QVERIFY(!isEnabled(s, "Command2"));
        QVERIFY(isEnabled(s, "Command1"));
        click(s, "Command1");
        QCOMPARE(list()->itemCount(), 500);
        // Rows 501-1000 sorted by device: the highest code first.
        emit list()->columnClicked(3);
        QCOMPARE(list()->itemText(1), QString("AP01000"));
        // Back on the first page the top row is AP00500. The sort arranges the rows of a page and
        // does not move rows between pages; sorted as a whole, the table would show AP01000 here.
        click(s, "Command1");
        QCOMPARE(list()->itemText(1), QString("AP00500"));
        QVERIFY(!isEnabled(s, "Command1"));
        // Leaving the list and coming back keeps both the page and the sort column. Checking the
        // first and the last row covers the entire order.
        RepairFixture::selectTab(s, 2);
        RepairFixture::selectTab(s, 1);
        QCOMPARE(list()->itemText(1), QString("AP00500"));
        QCOMPARE(list()->itemText(500), QString("AP00001"));
    }

    // The filter over a date compares the stored date; releasing it
    // returns to every row.
    void filter()
    {
        insert("AP00001", "2026-12-01");
        insert("AP00002", "2026-12-14");
        insert("AP00003", "2026-12-14");
        open();
        // Prepares the answer for the filter dialog, which the next click opens. The date is typed
        // as day/month/year and must match the stored 2026-12-14.
        filterOn(f->modals, "Data ricezione:", "uguale a", "14/12/2026");
        click(s, "BtnCerca");
        QCOMPARE(tab(), 1);
        QCOMPARE(text(s, "BtnCerca"), QString("Filtro attivo"));
        QCOMPARE(column(list(), 0), (QStringList{"AP00002", "AP00003"}));
        filterOn(f->modals, "Codice", "uguale a", "nessuno");
        // With a filter active, the first click only releases it and the second opens the dialog
        // with the new answer. One click fewer would leave all three rows listed.
        click(s, "BtnCerca");
        click(s, "BtnCerca");
        QCOMPARE(list()->itemCount(), 0);
        // With no row left there is no current record, so modifying and deleting are closed and
        // the card is emptied instead of keeping the last device shown.
        QVERIFY(!isEnabled(s, "BtnModifica"));
        QVERIFY(!isEnabled(s, "BtnElimina"));
        QCOMPARE(text(s, "Codice"), QString());
        click(s, "BtnCerca");
        QCOMPARE(text(s, "BtnCerca"), QString("Filtro non attivo"));
        QCOMPARE(list()->itemCount(), 3);
    }

    void deletion_data()
    {
        QTest::addColumn<int>("onTab");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("gone");
        // The apostrophe sorts before the digits, so AP'01 is row 1 and AP00002 row 2.
        QTest::newRow("list row with apostrophe") << 1 << 1 << "AP'01";
        QTest::newRow("card") << 2 << 2 << "AP00002";
    }
    void deletion()
    {
        QFETCH(int, onTab);
        QFETCH(int, row);
        QFETCH(QString, gone);
        insert("AP'01");
        insert("AP00002");
        open();
        RepairFixture::selectTab(s, 1);
        pickRow(list(), row);
        // Read before the deletion, since the row is gone afterwards. The question must name the
        // code chosen in the list even when "Elimina" is pressed from the card.
        const QString chosen = list()->itemText(list()->selectedIndex());
        RepairFixture::selectTab(s, onTab);
        click(s, "BtnElimina");
        QVERIFY2(f->boxes.prompts() == QStringList{"Si desidera eliminare il record selezionato?\n" + chosen},
                 qPrintable(f->boxes.prompts().join(u'|')));
        QCOMPARE(f->sql("select count(*) from apparecchiature where codice='" + RepairFixture::quoted(gone) + "'"), QString("0"));
        QCOMPARE(f->sql("select count(*) from apparecchiature"), QString("1"));
        // After the deletion the card moves to the device that is left, whichever of the two rows
        // was removed.
        QCOMPARE(text(s, "Codice"), list()->itemText(1));
    }

    void closeDuringEdit()
    {
        insert("AP00001");
        Apparecchiature module;
        QVariant first, second;
        // Calling Main twice must give the same object: the module keeps one screen and does not
        // open a second.
        module.Main(first);
        module.Main(second);
        QCOMPARE(first, second);
        // With false, the function returns the screen already open and does not create one. The
        // last check of this test relies on that, as it expects null after closing.
        s = intakeScreen(false);
        click(s, "BtnNuovo");
        click(s, "BtnChiudi");
        QCOMPARE(f->boxes.prompts(), QStringList{"I dati non sono stati salvati.\n"
                                                 "Premere \"Salva\" per conservarli oppure \"Annulla\" per scartarli, poi chiudere di nuovo."});
        // The close was refused, so the screen is still there and the edit can be cancelled.
        QVERIFY(intakeScreen(false));
        click(s, "BtnAnnulla");
        QCOMPARE(text(s, "Codice"), QString("AP00001"));
        QVERIFY(isEnabled(s, "BtnModifica"));
        click(s, "BtnChiudi");
        settle();
        QVERIFY(!intakeScreen(false));
    }

    // Folding: a line breaks after the word that takes it past the width;
    // every word keeps its blank; typed breaks stay inside words.
    void cutString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("folded");
        QTest::newRow("empty") << "" << 5 << "";
        // The blank after each word counts: "uno " is 4, "uno due " is 8 and passes 5, so the
        // break follows "due". A line may thus be longer than the width.
        QTest::newRow("two lines") << "uno due tre" << 5 << "uno due \r\ntre ";
        // Exactly 8 characters with the final blank. Only going past the width causes a break, not
        // reaching it.
        QTest::newRow("fits") << "uno due" << 8 << "uno due ";
        // A word is not split. The break after it comes even when nothing follows, so the result
        // ends with an empty line.
        QTest::newRow("long word") << "abcdefghij" << 5 << "abcdefghij \r\n";
        QTest::newRow("two blanks give an empty word") << "a  b" << 80 << "a  b ";
        // "abcd\r\nef" is a single word of 8 characters, and its blank makes 9. The typed break
        // does not restart the count, so another break follows "ef".
        QTest::newRow("typed break counts on") << "abcd\r\nef gh" << 8 << "abcd\r\nef \r\ngh ";
    }
    void cutString()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, folded);
        QCOMPARE(CutString(text, width), folded);
    }

    // Dates not stored print empty, whatever the pickers show.
    void printCardWithoutDates()
    {
        insert("AP00001");
        f->sql("update apparecchiature set [data ricezione] = NULL, [data consegna] = NULL");
        open();
        PrinterRecorder printer;
        click(s, "Command3");
        QCOMPARE(printer.count(), 1);
        const QStringList texts = printer.texts();
        // The label is printed with its trailing blank and no date; the line itself is not left
        // out.
        QVERIFY(texts.contains(QString("Data ricezione: ")));
        QVERIFY(texts.contains(QString("Data consegna: ")));
    }

    // The card: the company block, the record as shown (an edit too), the
    // fault folded at 80; fonts as the headings change them.
    void printCard()
    {
        f->sql("update azienda set [Ragione sociale]='Lab d''Elia', Indirizzo='Via Po 1', cap='10100', "
               "comune='Torino', ncivico='TO', [Codice fiscale]='CF1', [Partita iva]='PI1', Telefono='011', "
               "Fax='012', Cellulare='333', [E-mail]='a@b.it', [Pagina Web]='www.b.it'");
        // Made for the fold at 80: the 70 letters and a blank give 71, "fine " 76, "della " 82, so
        // the break follows "della" and "descrizione" goes to a second line.
        insert("AP00001", "2026-12-01", "Radio", QString(70, 'x') + " fine della descrizione");
        open();
        PrinterRecorder printer;
        click(s, "Command3");
        QCOMPARE(f->boxes.count(), 0);
        QCOMPARE(printer.texts(),
                 (QStringList{"Lab d'Elia", "Via Po 1", "10100 Torino TO", "Codice fiscale: CF1 Partita IVA: PI1",
                              "Telefono: 011 Fax: 012 Cellulare: 333", "E-Mail: a@b.it Pagina Web: www.b.it",
                              "Ricezione apparecchiatura", "Codice: AP00001", "Data ricezione: 01/12/2026",
                              "Data consegna: 20/12/2026", "Apparecchio: Radio", "Modello: M1", "Note: nota",
                              "Cliente", "Nome: Cliente AP00001", "Indirizzo: Via Roma 1", "Telefono: 0123",
                              "Cellulare: 333", "Note interne", "Centro assistenza: Centro",
                              "Negozio affiliato: Negozio", "Collaboratore: Collab", "Descrizione guasto",
                              QString(70, 'x') + " fine della ", "descrizione "}));
        // Read before the next print, after which last() would mean another job.
        const plat::PrintPage& page = printer.last().pages.first();
        const plat::PrintItem* company = page.findText("Lab d'Elia");
        QVERIFY(company->font.bold());
        QCOMPARE(company->font.pointSizeF(), 10.0);
        QVERIFY(!page.findText("Via Po 1")->font.bold());
        const plat::PrintItem* heading = page.findText("Ricezione apparecchiatura");
        QCOMPARE(heading->font.family(), QString("Arial"));
        QCOMPARE(heading->font.pointSizeF(), 12.0);
        QVERIFY(heading->font.bold());
        QVERIFY(!page.findText("Codice: AP00001")->font.bold());
        QCOMPARE(page.findText("Codice: AP00001")->font.pointSizeF(), 10.0);
        // Four empty lines under the company block, one under a heading.
        const double line = page.findText("Via Po 1")->rect.height();
        // Measured from the top of one line to the top of the other, so the distance is the text
        // line itself plus four empty ones.
        QCOMPARE(heading->rect.top() - page.findText("E-Mail: a@b.it Pagina Web: www.b.it")->rect.top(), 5 * line);

        // A record being created prints its proposed code and today.
        click(s, "BtnNuovo");
        // Nothing has been saved yet: the card is printed from the controls, not from the table.
        click(s, "Command3");
        QVERIFY(printer.texts().contains("Codice: AP00002"));
        QVERIFY(printer.texts().contains("Data ricezione: 14/12/2026"));

        // No printer: the card in the preview, kept as a PDF.
        printer.setNoPrinter(true);
        {
            // Must exist before the click, because the preview opens during it. The block ends the
            // recorder before the printer is put back.
            PreviewRecorder preview(f->modals, f->folder.file("ricezione.pdf"));
            click(s, "Command3");
            QCOMPARE(preview.title(), QString("Ricezione apparecchiatura AP00002"));
            QVERIFY(preview.texts().contains("Codice: AP00002"));
            const QString pdf = preview.pdfText();
            for (const char* shown : {"Lab d'Elia", "Codice: AP00002", "Data ricezione: 14/12/2026"})
                QVERIFY2(pdf.contains(QLatin1String(shown)), shown);
        }
        QCOMPARE(f->boxes.count(), 0);
        // A printer that refuses the job: the message.
        printer.setNoPrinter(false);
        // The printer has to be present again first; without one, the click would take the preview
        // path and the refusal would not be reached.
        printer.setRefuseJobs(true);
        click(s, "Command3");
        QCOMPARE(f->boxes.prompts(),
                 QStringList{"Impossibile stampare, controllare le impostazioni della stampante."});
        QCOMPARE(f->boxes.last().icon(), int(plat::vbCritical));
        // The two jobs are the stored card and the new one. Neither the preview nor the refused
        // job is counted.
        QCOMPARE(printer.count(), 2);
    }

    // The list: the rows as the list shows them, the description folded
    // at 65 behind its label; an empty list prints only the heading.
    void printList()
    {
        // Inserted in the reverse order of the codes, so the expected text proves that the print
        // follows the list's order and not the order of insertion.
        insert("AP00002", "2026-12-02", "Tv", "breve");
        // Without the label, 60 letters and a blank are 61 and "ancora " brings it to 68, past 65,
        // so the break comes after "ancora". Were the 13 characters of the label counted, "ancora"
        // would fall to a second line.
        insert("AP00001", "2026-12-01", "Radio", QString(60, 'y') + " ancora");
        open();
        PrinterRecorder printer;
        click(s, "Command4");
        QCOMPARE(printer.texts(),
                 (QStringList{"Ricezione apparecchiature", "Codice: AP00001", "Data ricezione: 01/12/2026",
                              "Data consegna: 20/12/2026", "Apparecchio: Radio", "Cliente: Cliente AP00001",
                              "Descrizione: " + QString(60, 'y') + " ancora ", "Codice: AP00002",
                              "Data ricezione: 02/12/2026", "Data consegna: 20/12/2026", "Apparecchio: Tv",
                              "Cliente: Cliente AP00002", "Descrizione: breve "}));
        QCOMPARE(printer.last().pages.first().findText("Ricezione apparecchiature")->font.pointSizeF(), 12.0);

        filterOn(f->modals, "Codice", "uguale a", "nessuno");
        click(s, "BtnCerca");
        click(s, "Command4");
        // The texts are those of the latest job alone; nothing of the two devices printed before
        // remains.
        QCOMPARE(printer.texts(), QStringList{"Ricezione apparecchiature"});

        printer.setNoPrinter(true);
        click(s, "BtnCerca"); // the filter off: both rows again
        {
            PreviewRecorder preview(f->modals, f->folder.file("elenco.pdf"));
            click(s, "Command4");
            QCOMPARE(preview.title(), QString("Ricezione apparecchiature"));
            const QString pdf = preview.pdfText();
            for (const char* shown : {"Codice: AP00002", "Apparecchio: Tv", "Cliente: Cliente AP00002"})
                QVERIFY2(pdf.contains(QLatin1String(shown)), shown);
        }
        QCOMPARE(f->boxes.count(), 0);
        printer.setNoPrinter(false);
        printer.setRefuseJobs(true);
        click(s, "Command4");
        // The wording is that of the printed card except for the three dots at the end, and it is
        // compared exactly.
        QCOMPARE(f->boxes.prompts(),
                 QStringList{"Impossibile stampare, controllare le impostazioni della stampante..."});
    }
};

// Supplies main() with the application object the controls need. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstIntake)
#include "tst_intake.moc"
