// The event calendar, the members' multi-select dialog, the recurring
// events wizard and the text print preview, driven through their real
// controls over a private database: events with participants saved whole
// or not at all, chronological order, the series' dates, the printouts.
#include "functions/association/AssociationModule.h"
#include "functions/association/EventWizard.h"
#include "functions/association/EventsScreen.h"
#include "functions/association/MembersDialog.h"
#include "functions/association/TextPreview.h"
#include "functions/tests/AssociationTesting.h"

#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/PrinterRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <memory>

using namespace BRT2Funzioni;
using namespace plat::testing;

// Drives the association's screens by clicking and typing in their real controls, then compares
// what they show with what SQL finds in a fresh database. Each test fills the tables, opens the
// calendar or a dialog, acts on it and checks both sides, so a screen that looks right over wrong
// rows still fails. Message boxes are recorded and answered, and modal dialogs are handled by
// callbacks that must be queued before the click that opens them, because that click returns only
// once the dialog is over. Row numbers in the list views count from 1.
Q_DECLARE_METATYPE(BRT2Funzioni::Recurrence)

class TstEvents : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    // Built with vbYes, so the question asked by "Elimina" is answered yes and the deletion goes
    // ahead without a user.
    std::unique_ptr<MsgBoxRecorder> m_boxes;
    // Handlers run in the order they were queued, one for each modal window as it appears; a
    // window opened from inside another takes the next one.
    std::unique_ptr<ModalDriver> m_modals;
    // Null until open() has run. Tests that only use a dialog or a plain function leave it null,
    // and cleanup() then skips the screen.
    EventsScreen* m_screen = nullptr;

    // Both changes the database and queries it; the result comes back as text, so numbers are
    // compared as strings such as "0" or "12".
    QString sql(const QString& statement) { return m_folder->sql(statement); }
    void open()
    {
        m_screen = assoc_testing::openScreen<EventsScreen, CEventi>();
        QVERIFY(m_screen);
    }
    plat::ListView* list() { return control<plat::ListView>(m_screen, QStringLiteral("ListView1")); }
    plat::ListView* people() { return control<plat::ListView>(m_screen, QStringLiteral("ListView2")); }
    void clickTab(int index) { assoc_testing::clickTab(m_screen, index); }
    void members()
    {
        // The order by code or first name (Anna, Bruno, Carla) differs from the order by surname
        // (Bianchi, Neri, Verdi), so a list sorted by the wrong column shows up.
        sql("insert into Soci (Codice, Nome, Cognome) values ('S01','Anna','Verdi'), ('S02','Bruno','Bianchi'), "
            "('S03','Carla','Neri');");
    }
    // The members' dialog: every member, then "OK".
    static void chooseAll(QWidget* dialog)
    {
        click(dialog, QStringLiteral("FCommand3"));
        click(dialog, QStringLiteral("FCommand1"));
    }
    // "Aggiungi...", every member; the screen's window is active again.
    void addAll()
    {
        // Queued before the click: the click on "FCommand2" runs the members' dialog to its end,
        // and a handler set afterwards would come too late.
        m_modals->onNext(chooseAll);
        click(m_screen, QStringLiteral("FCommand2"));
        QApplication::setActiveWindow(m_screen);
        settle();
    }
    // Makes the database refuse one member's code while other rows are accepted. In SQLite
    // raise(abort) undoes only the statement that failed, so rows written earlier in the same save
    // disappear only if the saving code rolls its transaction back. That is what the refusal tests
    // rely on.
    void refuseParticipant(const char* code)
    {
        sql(QStringLiteral("create trigger refuse before insert on EventiSoci when NEW.Codice = '%1' "
                           "begin select raise(abort, 'partecipante rifiutato'); end;")
                .arg(QLatin1String(code)));
    }
    // The control names are parameters because the calendar's card and the wizard name their
    // pickers differently, for example "TxtDataInizio" and "DataInizio".
    void setDates(QWidget* root, const char* startDate, const char* startTime, const char* endDate, const char* endTime,
                  QDate from, QTime at, QDate to, QTime until)
    {
        control<DTPicker>(root, QLatin1String(startDate))->setDate(from);
        control<DTTimePicker>(root, QLatin1String(startTime))->setTime(at);
        control<DTPicker>(root, QLatin1String(endDate))->setDate(to);
        control<DTTimePicker>(root, QLatin1String(endTime))->setTime(until);
    }
    // Gives the whole calendar as one string, fields split by '|' and events by '#', in ID order.
    // The amount goes through coalesce because in SQL joining NULL to text gives NULL, and
    // group_concat skips NULLs: an event without an amount would vanish from the result. The other
    // columns have no such guard and must hold a value.
    QString events()
    {
        return sql("select group_concat(e, '#') from (select luogo || '|' || [data inizio] || '|' || [data fine] || '|' "
                   "|| [ora inizio] || '|' || [ora fine] || '|' || descrizione || '|' || coalesce(importo, 'null') "
                   "as e from CalendarioEventi order by ID)");
    }
    // Gives one event's participants as code, amount and presence, such as
    // "S01|null|0#S02|15.0|1". Ordering by rowid follows the order in which the rows were written,
    // so a test also sees the order of saving.
    QString participantsOf(const QString& id)
    {
        return sql(QStringLiteral("select group_concat(p, '#') from (select Codice || '|' || coalesce(Importo, 'null') "
                                  "|| '|' || Presente as p from EventiSoci where IDE=%1 order by rowid)")
                       .arg(id));
    }
    // Puts the same start text in both dates and both times, so "2026-03-15" gives an event
    // without a time of day. The arguments go into the statement as they are: an apostrophe in the
    // place must be doubled, and participants is a ready list of quoted codes such as
    // "'S01','S02'".
    void addEvent(const char* place, const char* start, const char* participants = nullptr)
    {
        sql(QStringLiteral("insert into CalendarioEventi (luogo, [data inizio], [data fine], [ora inizio], [ora fine], "
                           "descrizione) values ('%1', '%2', '%2', '%2', '%2', 'desc %1');")
                .arg(QLatin1String(place), QLatin1String(start)));
        // The highest ID is the event inserted just above. Names are copied from Soci, so
        // members() must have run first; otherwise the select finds nobody and no participant is
        // added.
        if (participants)
            sql(QStringLiteral("insert into EventiSoci (Codice, Nome, Cognome, Importo, Presente, IDE) "
                               "select Codice, Nome, Cognome, NULL, 0, (select max(ID) from CalendarioEventi) "
                               "from Soci where Codice in (%1);")
                    .arg(QLatin1String(participants)));
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so IDs start
    // afresh and no row leaks from one case to the next.
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        m_boxes = std::make_unique<MsgBoxRecorder>(plat::vbYes);
        m_modals = std::make_unique<ModalDriver>();
    }
    // Runs after a failed test too, so it must cope with a screen left in the middle of an edit.
    void cleanup()
    {
        if (m_screen) {
            // The screen refuses to close while an edit is open, so the edit is cancelled first;
            // without this close() would leave the window up with a message box.
            if (m_screen->editing())
                click(m_screen, QStringLiteral("BtnAnnulla"));
            m_screen->close();
            settle();
        }
        // Cleared so that the next test, if it opens no screen, does not find a stale pointer
        // here.
        m_screen = nullptr;
        // Released in the reverse order of init(), the folder with its database last.
        m_modals.reset();
        m_boxes.reset();
        m_folder.reset();
    }

    // The row clicked is the event modified; "Modifica" then "Salva" with
    // nothing changed writes back exactly what was stored, its
    // participants with their amounts and presence included.
    void unchangedSaveKeepsTheRow()
    {
        members();
        // The middle event carries the awkward values: an apostrophe, an end after midnight on the
        // next day and an amount with decimals. Its neighbours would reveal a save that reached
        // the wrong row.
        sql("insert into CalendarioEventi (luogo, [data inizio], [data fine], [ora inizio], [ora fine], descrizione, "
            "categoria, importo) values "
            "('Sala', '2026-03-01', '2026-03-01', '2026-03-01 21:00:00', '2026-03-01 23:00:00', 'uno', 'Riunione', 5), "
            "('Sala dell''Oratorio', '2026-03-05', '2026-03-06', '2026-03-05 21:30:00', '2026-03-06 01:15:00', "
            "'Assemblea dei soci', 'Assemblea', 1234.5), "
            "('Piazza', '2026-03-09', '2026-03-09', '2026-03-09', '2026-03-09', 'tre', '', NULL);");
        // The pickers cannot show "no date": none is stored back.
        sql("update CalendarioEventi set [ora fine]=NULL, [data fine]=NULL where ID=2");
        // NULL, 0 and 12.5 are three different amounts here: an empty amount must not come back as
        // 0, nor 0 as empty. The S01 row of event 1 must stay apart from the S01 row of event 2.
        sql("insert into EventiSoci (Codice, Nome, Cognome, Importo, Presente, IDE) values "
            "('S01', 'Anna', 'Verdi', 12.5, 1, 2), ('S02', 'Bruno', 'Bianchi', NULL, 0, 2), "
            "('S03', 'Carla', 'Neri', 0, 1, 2), ('S01', 'Anna', 'Verdi', 3, 0, 1);");
        // Takes a snapshot of the raw rows. quote() and typeof() keep apart values that would read
        // alike as text, such as NULL and an empty string or 0 and 0.0. Sorting by event and code
        // makes the result independent of the order in which a save rewrites the participants.
        const auto stored = [&] {
            QStringList out;
            for (int id = 1; id <= 3; ++id)
                out << m_folder->storedRow(QStringLiteral("CalendarioEventi"), QStringLiteral("ID=%1").arg(id));
            out << sql("select group_concat(p, '#') from (select quote(Codice) || quote(Nome) || quote(Cognome) || "
                       "typeof(Importo) || quote(Importo) || quote(Presente) || quote(IDE) as p from EventiSoci "
                       "order by IDE, Codice)");
            return out;
        };
        const QStringList before = stored();
        open();
        clickTab(1);
        // Row 2 by start date is the event of 5 March, which has ID 2.
        pickRow(list(), 2);
        click(m_screen, QStringLiteral("BtnModifica"));
        QCOMPARE(text(m_screen, QStringLiteral("TxtLuogo")), QStringLiteral("Sala dell'Oratorio"));
        click(m_screen, QStringLiteral("BtnSalva"));
        // No box at all may appear, neither an error nor a warning about the missing end date.
        QCOMPARE(m_boxes->count(), 0);
        QVERIFY(!m_screen->editing());
        QCOMPARE(stored(), before);
    }

    // Another workstation changes the event or its participants while it
    // is being modified here: the save writes nothing, says so, and keeps
    // what was typed.
    void saveNeverUndoesAnotherWorkstation_data()
    {
        // One case changes the event's own row, the other only a participant's, so a check that
        // looked at CalendarioEventi alone would miss the second.
        QTest::addColumn<QString>("elsewhere");
        QTest::newRow("event") << "update CalendarioEventi set importo=9";
        QTest::newRow("a participant's presence") << "update EventiSoci set Presente=1 where Codice='S02'";
    }
    void saveNeverUndoesAnotherWorkstation()
    {
        // The order is the point of the test: "Modifica" loads the record, the other workstation
        // writes, and only then does "Salva" run. A change made before "Modifica" would simply be
        // loaded and raise no conflict.
        QFETCH(QString, elsewhere);
        members();
        addEvent("Sala", "2026-03-05", "'S01','S02'");
        open();
        clickTab(1);
        pickRow(list(), 1);
        click(m_screen, QStringLiteral("BtnModifica"));
        type(m_screen, QStringLiteral("TxtDescrizione"), QStringLiteral("Assemblea"));
        sql(elsewhere);
        // Taken after the other workstation's change, so the last comparison proves that this
        // change survived and that nothing of the local edit was written beside it.
        const QString after = events() + QLatin1Char('#') + participantsOf(QStringLiteral("1"));
        click(m_screen, QStringLiteral("BtnSalva"));
        QCOMPARE(m_boxes->last().prompt, QStringLiteral("Il record è stato modificato da un'altra postazione: annullare e ripetere la modifica."));
        QVERIFY(m_screen->editing());
        QCOMPARE(text(m_screen, QStringLiteral("TxtDescrizione")), QStringLiteral("Assemblea"));
        QCOMPARE(events() + QLatin1Char('#') + participantsOf(QStringLiteral("1")), after);
    }

    // Follows one event the whole way: typed in, saved, read from the tables, shown in the list
    // and loaded into the card again. Each stage has its own format for the same value.
    void newEventWithThreeParticipants()
    {
        members();
        open();
        QCOMPARE(m_screen->wizardFlag(), QStringLiteral("0"));
        click(m_screen, QStringLiteral("BtnNuovo"));
        QVERIFY(m_screen->editing());
        type(m_screen, QStringLiteral("TxtLuogo"), QStringLiteral("Sala dell'Oratorio"));
        setDates(m_screen, "TxtDataInizio", "TxtOraInizio", "TxtDataFine", "TxtOraFine", QDate(2026, 3, 5),
                 QTime(21, 0), QDate(2026, 3, 5), QTime(23, 30));
        type(m_screen, QStringLiteral("TxtDescrizione"), QStringLiteral("Assemblea dei soci"));
        // The amount is typed with a decimal comma, shown regrouped as "1.234,50" and stored as
        // the number 1234.5.
        type(m_screen, QStringLiteral("TxtImporto"), QStringLiteral("1234,5"));
        QCOMPARE(text(m_screen, QStringLiteral("TxtImporto")), QStringLiteral("1.234,50"));
        addAll();
        QCOMPARE(column(people(), 0), QStringList({"S01", "S02", "S03"}));
        QCOMPARE(column(people(), 4), QStringList({"No", "No", "No"}));
        QVERIFY(isEnabled(m_screen, QStringLiteral("CmdPresente")));
        // The presence button and the amount due act on the selected participant, so only S02 may
        // change; the saved rows of S01 and S03 confirm it below.
        pickRow(people(), 2);
        click(m_screen, QStringLiteral("CmdPresente"));
        type(m_screen, QStringLiteral("TxtImportoDovuto"), QStringLiteral("15"));
        QCOMPARE(people()->rowTexts(2), QStringList({"S02", "Bruno", "Bianchi", "15,00", "Sì"}));
        click(m_screen, QStringLiteral("BtnSalva"));

        QVERIFY(!m_screen->editing());
        QCOMPARE(events(), QStringLiteral("Sala dell'Oratorio|2026-03-05|2026-03-05|2026-03-05 21:00:00|"
                                          "2026-03-05 23:30:00|Assemblea dei soci|1234.5"));
        const QString id = sql("select ID from CalendarioEventi");
        // An amount never entered is stored as NULL and not as 0, while presence is always 0 or 1.
        QCOMPARE(participantsOf(id), QStringLiteral("S01|null|0#S02|15.0|1#S03|null|0"));
        QCOMPARE(list()->rowTexts(1), QStringList({"05/03/2026", "Sala dell'Oratorio", "Assemblea dei soci"}));

        // Loaded again, as stored.
        click(m_screen, QStringLiteral("BtnModifica"));
        // The end time was stored as "2026-03-05 23:30:00", date included; the picker must get
        // only its time part back.
        QCOMPARE(control<DTTimePicker>(m_screen, QStringLiteral("TxtOraFine"))->time(), QTime(23, 30));
        QCOMPARE(text(m_screen, QStringLiteral("TxtImporto")), QStringLiteral("1.234,50"));
        QCOMPARE(column(people(), 4), QStringList({"No", "Sì", "No"}));
        QCOMPARE(column(people(), 3), QStringList({"", "15,00", ""}));
    }

    // Dates are ISO text, so the list runs in time order across years.
    void chronologicalAcrossYears()
    {
        // Inserted out of order on purpose. Sorted as the displayed text, 01/11/2026 and
        // 02/01/2027 would come before 15/03/2026; sorted as ISO text, "2026-12-30 20:00:00"
        // rightly falls before "2027-01-02".
        addEvent("Gennaio", "2027-01-02");
        addEvent("Dicembre", "2026-12-30 20:00:00");
        addEvent("Marzo", "2026-03-15");
        addEvent("Novembre", "2026-11-01");
        open();
        clickTab(1);
        QCOMPARE(column(list(), 1), QStringList({"Marzo", "Novembre", "Dicembre", "Gennaio"}));
        // The time of day appears only for the event that was stored with one.
        QCOMPARE(column(list(), 0), QStringList({"15/03/2026", "01/11/2026", "30/12/2026 20:00:00", "02/01/2027"}));
        // The row clicked is the event loaded.
        pickRow(list(), 3);
        // Tab 2 holds the card of the event picked on tab 1; row 3 is "Dicembre", though it was
        // the second inserted.
        clickTab(2);
        QCOMPARE(text(m_screen, QStringLiteral("TxtLuogo")), QStringLiteral("Dicembre"));
    }

    // One refused participant: nothing of the new event is written, the
    // edit stays open with what was typed.
    void refusedStatementInNewEvent()
    {
        // The trigger is in place before the save, which therefore fails on S03 after the place
        // and the other two members have been accepted by the screen.
        members();
        refuseParticipant("S03");
        open();
        click(m_screen, QStringLiteral("BtnNuovo"));
        type(m_screen, QStringLiteral("TxtLuogo"), QStringLiteral("Palestra"));
        m_modals->onNext(chooseAll);
        click(m_screen, QStringLiteral("FCommand2"));
        click(m_screen, QStringLiteral("BtnSalva"));
        // All the recorded prompts are searched, so the test does not depend on which box carries
        // the database's own message.
        QVERIFY(m_boxes->prompts().join(QLatin1Char('|')).contains(QStringLiteral("partecipante rifiutato")));
        QVERIFY(m_screen->editing());
        QCOMPARE(text(m_screen, QStringLiteral("TxtLuogo")), QStringLiteral("Palestra"));
        // The three participants must still be in the list on screen, or a second "Salva" would
        // store an event without them.
        QCOMPARE(people()->itemCount(), 3);
        QCOMPARE(sql("select count(*) from CalendarioEventi"), QStringLiteral("0"));
        QCOMPARE(sql("select count(*) from EventiSoci"), QStringLiteral("0"));
    }

    // An edit refused halfway leaves the event and its participants as
    // they were.
    void refusedStatementInEdit()
    {
        // The event already has S01 and S02, and choosing every member adds only S03, the code the
        // trigger refuses.
        members();
        addEvent("Palestra", "2026-05-01", "'S01','S02'");
        refuseParticipant("S03");
        open();
        click(m_screen, QStringLiteral("BtnModifica"));
        type(m_screen, QStringLiteral("TxtLuogo"), QStringLiteral("Teatro"));
        m_modals->onNext(chooseAll);
        click(m_screen, QStringLiteral("FCommand2"));
        click(m_screen, QStringLiteral("BtnSalva"));
        QVERIFY(m_screen->editing());
        QCOMPARE(text(m_screen, QStringLiteral("TxtLuogo")), QStringLiteral("Teatro"));
        QCOMPARE(sql("select luogo from CalendarioEventi"), QStringLiteral("Palestra"));
        // Both participants must still be there with their values: a save that clears the old rows
        // before writing the new ones has to restore them too.
        QCOMPARE(participantsOf(sql("select ID from CalendarioEventi")), QStringLiteral("S01|null|0#S02|null|0"));
    }

    // "Wizard..." during an edit refills the list; "Salva" still writes
    // the event that was loaded.
    void saveAfterWizardWritesLoadedEvent()
    {
        // "Secondo" is loaded for editing from row 2, so that the list's selection and the event
        // in the card can part ways once the wizard closes.
        addEvent("Primo", "2026-01-10");
        addEvent("Secondo", "2026-02-10");
        open();
        clickTab(1);
        pickRow(list(), 2);
        click(m_screen, QStringLiteral("BtnModifica"));
        type(m_screen, QStringLiteral("TxtLuogo"), QStringLiteral("Secondo, spostato"));
        // In the wizard "FCommand3" cancels, so the series writes nothing and only the refilling
        // of the list is left to test.
        m_modals->onNext([](QWidget* wizard) { click(wizard, QStringLiteral("FCommand3")); });
        click(m_screen, QStringLiteral("FCommand3"));
        QCOMPARE(m_screen->wizardFlag(), QStringLiteral("0"));
        // The refilled list now selects row 1, "Primo", while the card still holds "Secondo". A
        // save that took its ID from the selection would overwrite the wrong event.
        QCOMPARE(list()->selectedIndex(), 1);
        click(m_screen, QStringLiteral("BtnSalva"));
        QCOMPARE(sql("select group_concat(luogo, '|') from (select luogo from CalendarioEventi order by ID)"),
                 QStringLiteral("Primo|Secondo, spostato"));
    }

    // Deleted by another workstation while edited here: told, and the
    // edit stays; nothing is written.
    void editOfEventDeletedElsewhere()
    {
        members();
        addEvent("Palestra", "2026-05-01", "'S01'");
        open();
        click(m_screen, QStringLiteral("BtnModifica"));
        type(m_screen, QStringLiteral("TxtLuogo"), QStringLiteral("Teatro"));
        // The event goes after "Modifica" has loaded it, so the save finds no row to update.
        sql("delete from EventiSoci; delete from CalendarioEventi;");
        click(m_screen, QStringLiteral("BtnSalva"));
        QCOMPARE(m_boxes->last().title, QStringLiteral("Marvessa"));
        QVERIFY(m_screen->editing());
        // S01 is still listed on the screen; writing it now would leave a participant that belongs
        // to no event.
        QCOMPARE(sql("select count(*) from EventiSoci"), QStringLiteral("0"));
    }

    // The second event is deleted and the first must keep its own participant, which shows that
    // the deletion is limited to one event's rows.
    void deleteRemovesParticipants()
    {
        members();
        addEvent("Primo", "2026-01-10", "'S01'");
        addEvent("Secondo", "2026-02-10", "'S02','S03'");
        open();
        clickTab(1);
        pickRow(list(), 2);
        click(m_screen, QStringLiteral("BtnElimina"));
        QCOMPARE(m_boxes->last().title, QStringLiteral("Marvessa"));
        QCOMPARE(sql("select group_concat(luogo) from CalendarioEventi"), QStringLiteral("Primo"));
        QCOMPARE(sql("select group_concat(Codice) from EventiSoci"), QStringLiteral("S01"));
    }

    // "Elimina" during an edit deletes the event selected; the edit stays
    // open on the event the card then shows, and "Salva" writes that one,
    // never a copy of it. With no event left the edit ends.
    void deleteDuringAnEdit_data()
    {
        // Both ways of starting an edit are tried, each with another event left afterwards and
        // with none.
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("lastOne");
        QTest::newRow("Modifica") << "BtnModifica" << false;
        QTest::newRow("Nuovo...") << "BtnNuovo" << false;
        QTest::newRow("Modifica, the last event") << "BtnModifica" << true;
        QTest::newRow("Nuovo..., the last event") << "BtnNuovo" << true;
    }
    // The typed "Teatro" belongs to the edit that the deletion overtakes, and it must not end up
    // in any event.
    void deleteDuringAnEdit()
    {
        QFETCH(QString, command);
        QFETCH(bool, lastOne);
        members();
        addEvent("Primo", "2026-01-10", "'S01'");
        if (!lastOne)
            addEvent("Secondo", "2026-02-10", "'S02'");
        open();
        clickTab(1);
        pickRow(list(), 1);
        click(m_screen, command);
        type(m_screen, QStringLiteral("TxtLuogo"), QStringLiteral("Teatro"));
        click(m_screen, QStringLiteral("BtnElimina"));
        // The question describes the stored record, "Primo", and not the text just typed in the
        // card.
        QCOMPARE(m_boxes->last().prompt, QStringLiteral("Si desidera eliminare il record selezionato?\n10/01/2026 - Primo - desc Primo"));
        QCOMPARE(sql("select count(*) from CalendarioEventi where luogo='Primo'"), QStringLiteral("0"));
        if (lastOne) {
            QVERIFY(!m_screen->editing());
            QVERIFY(!isEnabled(m_screen, QStringLiteral("BtnModifica")));
            QCOMPARE(sql("select count(*) from CalendarioEventi"), QStringLiteral("0"));
            return;
        }
        QVERIFY(m_screen->editing());
        // The card has moved on to the remaining event and "Teatro" is gone. Saving must now
        // update "Secondo", even when the edit began with "Nuovo...".
        QCOMPARE(text(m_screen, QStringLiteral("TxtLuogo")), QStringLiteral("Secondo"));
        type(m_screen, QStringLiteral("TxtLuogo"), QStringLiteral("Secondo, spostato"));
        click(m_screen, QStringLiteral("BtnSalva"));
        QVERIFY(!m_screen->editing());
        // A single name in the result proves that the row was updated: an insert would have left
        // two events.
        QCOMPARE(sql("select group_concat(luogo, '|') from CalendarioEventi"), QStringLiteral("Secondo, spostato"));
        QCOMPARE(sql("select group_concat(Codice) from EventiSoci"), QStringLiteral("S02"));
    }

    // The buttons are checked on opening and again after a cancelled "Nuovo...", because ending an
    // edit must not enable them while there is still no event.
    void emptyCalendarHasNothingToModify()
    {
        open();
        QVERIFY(!isEnabled(m_screen, QStringLiteral("BtnModifica")));
        QVERIFY(!isEnabled(m_screen, QStringLiteral("BtnElimina")));
        click(m_screen, QStringLiteral("BtnNuovo"));
        click(m_screen, QStringLiteral("BtnAnnulla"));
        QVERIFY(!isEnabled(m_screen, QStringLiteral("BtnModifica")));
        QVERIFY(!isEnabled(m_screen, QStringLiteral("BtnElimina")));
    }

    // The window must survive close() during an edit and say how to get out of it; cleanup() then
    // cancels the edit so that it can close.
    void closeRefusedWhileEditing()
    {
        open();
        click(m_screen, QStringLiteral("BtnNuovo"));
        m_screen->close();
        settle();
        QCOMPARE(m_boxes->last().prompt, QStringLiteral("I dati non sono stati salvati.\n"
                                                        "Premere \"Salva\" per conservarli oppure \"Annulla\" per scartarli, poi chiudere di nuovo."));
        QCOMPARE(m_boxes->last().title, QStringLiteral("Marvessa"));
        QVERIFY(m_screen->isVisible());
    }

    // Each list holds the dates expected for pass 0, 1, 2 and so on, the first being the starting
    // date itself; its length decides how many passes are checked.
    void seriesDates_data()
    {
        // A column of this type needs the Q_DECLARE_METATYPE at the top, since Qt Test keeps its
        // data by metatype.
        QTest::addColumn<Recurrence>("recurrence");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QList<QDate>>("dates");
        const QDate d(2026, 3, 5);
        // With no recurrence, whether "never" or none chosen, every pass falls on the starting
        // date.
        QTest::newRow("never") << Recurrence::Never << d << QList<QDate>{d, d, d};
        QTest::newRow("none chosen") << Recurrence::None << d << QList<QDate>{d, d};
        QTest::newRow("daily") << Recurrence::Daily << d << QList<QDate>{d, QDate(2026, 3, 6), QDate(2026, 3, 7)};
        QTest::newRow("weekly") << Recurrence::Weekly << d << QList<QDate>{d, QDate(2026, 3, 12), QDate(2026, 3, 19)};
        QTest::newRow("monthly across the year") << Recurrence::Monthly << QDate(2026, 11, 5)
                                                 << QList<QDate>{QDate(2026, 11, 5), QDate(2026, 12, 5), QDate(2027, 1, 5)};
        // February is cut to the 28th, but March returns to the 31st: each date is counted from
        // the first one. Stepping from the previous date would stay on the 28th for the rest of
        // the series.
        QTest::newRow("monthly from the 31st")
            << Recurrence::Monthly << QDate(2027, 1, 31)
            << QList<QDate>{QDate(2027, 1, 31), QDate(2027, 2, 28), QDate(2027, 3, 31), QDate(2027, 4, 30)};
    }
    void seriesDates()
    {
        QFETCH(Recurrence, recurrence);
        QFETCH(QDate, first);
        QFETCH(QList<QDate>, dates);
        for (int pass = 0; pass < dates.size(); ++pass)
            QCOMPARE(seriesDate(first, recurrence, pass), dates.at(pass));
    }

    // Four monthly events from the 31st, each with the same participants.
    void wizardMonthlySeries()
    {
        members();
        open();
        // Runs inside the click on the calendar's "FCommand3" further down. The members' dialog
        // opens from within this handler and is served by chooseAll, so both must be queued
        // beforehand and in this order.
        m_modals->onNext([this](QWidget* w) {
            QCOMPARE(static_cast<EventWizard*>(w)->page(), 0);
            setDates(w, "DataInizio", "OraInizio", "DataFine", "OraFine", QDate(2027, 1, 31), QTime(21, 0),
                     QDate(2027, 1, 31), QTime(23, 0));
            // "FCommand2" moves to the next page, and on the last page it writes the series.
            click(w, QStringLiteral("FCommand2"));
            type(w, QStringLiteral("TxtRpt"), QStringLiteral("4"));
            control<FCombo>(w, QStringLiteral("CmbRicorrenza"))->setCurrentIndex(3);
            type(w, QStringLiteral("TxtImporto"), QStringLiteral("10"));
            click(w, QStringLiteral("FCommand2"));
            type(w, QStringLiteral("TxtLuogo"), QStringLiteral("Sala dell'Oratorio"));
            type(w, QStringLiteral("TxtDescrizione"), QStringLiteral("Prove del coro"));
            click(w, QStringLiteral("FCommand2"));
            // Opens the members' dialog over the wizard; the wizard's own list must then hold the
            // three members.
            click(w, QStringLiteral("FCommand4"));
            QCOMPARE(control<plat::ListView>(w, QStringLiteral("ListView1"))->itemCount(), 3);
            // The flag is "1" for as long as the wizard is open and must be back to "0" once it
            // has closed.
            QCOMPARE(m_screen->wizardFlag(), QStringLiteral("1"));
            click(w, QStringLiteral("FCommand2"));
        });
        m_modals->onNext(chooseAll);
        click(m_screen, QStringLiteral("FCommand3"));
        QCOMPARE(m_screen->wizardFlag(), QStringLiteral("0"));
        // Date and time columns are compared together because both have to move with the series: a
        // time left at 2027-01-31 in a later event would show here.
        QCOMPARE(sql("select group_concat(d, '|') from (select [data inizio] || ' ' || [ora inizio] as d "
                     "from CalendarioEventi order by ID)"),
                 QStringLiteral("2027-01-31 2027-01-31 21:00:00|2027-02-28 2027-02-28 21:00:00|"
                                "2027-03-31 2027-03-31 21:00:00|2027-04-30 2027-04-30 21:00:00"));
        // Four events with three participants each make 12 rows, spread over four different
        // events.
        QCOMPARE(sql("select count(*) from EventiSoci"), QStringLiteral("12"));
        QCOMPARE(sql("select count(distinct IDE) from EventiSoci"), QStringLiteral("4"));
        // distinct folds the four events into one entry only if they all share the place and the
        // amount.
        QCOMPARE(sql("select group_concat(distinct luogo || '/' || importo) from CalendarioEventi"),
                 QStringLiteral("Sala dell'Oratorio/10.0"));
        clickTab(1);
        QCOMPARE(list()->itemCount(), 4);
        // The calendar's own participants were not touched.
        QCOMPARE(people()->itemCount(), 0);
    }

    // A count that is no whole number is refused and the wizard stays;
    // 0 writes nothing and closes.
    void wizardCounts_data()
    {
        // "2,5" has a decimal comma and "-1" a sign; neither is accepted as a count, and an empty
        // box is not read as 0.
        QTest::addColumn<QString>("count");
        QTest::addColumn<bool>("refused");
        QTest::newRow("fraction") << "2,5" << true;
        QTest::newRow("empty") << "" << true;
        QTest::newRow("sign") << "-1" << true;
        QTest::newRow("zero") << "0" << false;
    }
    void wizardCounts()
    {
        QFETCH(QString, count);
        QFETCH(bool, refused);
        open();
        bool stillOpen = false;
        m_modals->onNext([&](QWidget* w) {
            // Three clicks lead from page 0 to the last page; the fourth, after the count is set,
            // tries to finish.
            for (int i = 0; i < 3; ++i)
                click(w, QStringLiteral("FCommand2"));
            // Set as a whole and not key by key, so the value reaches the check made on finishing
            // even if the box would refuse some of its keys.
            control<FText>(w, QStringLiteral("TxtRpt"))->setText(count);
            click(w, QStringLiteral("FCommand2"));
            // Read inside the handler, while the modal window is still running; after the outer
            // click has returned, the wizard is over in either case.
            stillOpen = w->isVisible();
        });
        const int before = m_boxes->count();
        click(m_screen, QStringLiteral("FCommand3"));
        QCOMPARE(stillOpen, refused);
        // A message must appear exactly when the count is refused; 0 closes the wizard without a
        // word.
        QCOMPARE(m_boxes->count() > before, refused);
        if (refused)
            QVERIFY(m_boxes->last().prompt.contains(QStringLiteral("\"Ripetizioni\"")));
        QCOMPARE(sql("select count(*) from CalendarioEventi"), QStringLiteral("0"));
    }

    // The amount takes every amount with its separators, typed key by key
    // as shown, and stores it; a key past its room is refused naming the
    // field, never dropped without a word.
    void wizardAmountTypedWhole_data()
    {
        // The longest amount, "-9.999.999.999.999,99", takes 21 characters: 13 digits, four
        // points, the sign, the comma and two decimals. The last row types one more, so the 22nd
        // key is refused and the first 21 remain. Its 15 significant digits still fit a double, so
        // the stored value can be compared as exact text.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");  // what the box holds once typed
        QTest::addColumn<QString>("stored"); // empty: the wizard refuses
        QTest::newRow("millions with separators") << "1.234.567,89" << "1.234.567,89" << "1234567.89";
        QTest::newRow("largest amount") << "9.999.999.999.999,99" << "9.999.999.999.999,99" << "9999999999999.99";
        QTest::newRow("negative largest amount") << "-9.999.999.999.999,99" << "-9.999.999.999.999,99"
                                                 << "-9999999999999.99";
        QTest::newRow("one key past the room") << "-9.999.999.999.999,991" << "-9.999.999.999.999,99"
                                               << "-9999999999999.99";
    }
    // Typed key by key, because the separators and the limit are dealt with during typing; the
    // text held is read before the wizard moves on.
    void wizardAmountTypedWhole()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        open();
        QString held;
        m_modals->onNext([&](QWidget* w) {
            click(w, QStringLiteral("FCommand2"));
            type(w, QStringLiteral("TxtRpt"), QStringLiteral("1"));
            type(w, QStringLiteral("TxtImporto"), typed);
            held = text(w, QStringLiteral("TxtImporto"));
            // Typing took place on page 1, so two clicks reach the last page and the third writes
            // the event.
            for (int i = 0; i < 3; ++i)
                click(w, QStringLiteral("FCommand2"));
        });
        const int before = m_boxes->count();
        click(m_screen, QStringLiteral("FCommand3"));
        QCOMPARE(held, shown);
        // More typed than shown means that a key was refused: exactly one message is due, and the
        // event is still stored with the amount that fitted.
        if (typed.size() > shown.size()) {
            QCOMPARE(m_boxes->count(), before + 1);
            QVERIFY2(m_boxes->last().prompt.startsWith(QStringLiteral("Il campo \"Importo partecipazione\" ammette al "
                                                                     "massimo 21 caratteri")),
                     qPrintable(m_boxes->last().prompt));
        } else {
            QCOMPARE(m_boxes->count(), before);
        }
        QCOMPARE(sql("select group_concat(importo) from CalendarioEventi"), stored);
    }

    // A refused statement in any pass leaves none of the series written.
    void refusedStatementInSeries()
    {
        // The members chosen for the series include S03, which the trigger refuses. The event rows
        // already written by then must go as well, not only the participants.
        members();
        refuseParticipant("S03");
        open();
        bool stillOpen = false;
        m_modals->onNext([&](QWidget* w) {
            click(w, QStringLiteral("FCommand2"));
            type(w, QStringLiteral("TxtRpt"), QStringLiteral("3"));
            control<FCombo>(w, QStringLiteral("CmbRicorrenza"))->setCurrentIndex(1);
            click(w, QStringLiteral("FCommand2"));
            click(w, QStringLiteral("FCommand2"));
            click(w, QStringLiteral("FCommand4"));
            click(w, QStringLiteral("FCommand2"));
            stillOpen = w->isVisible();
        });
        m_modals->onNext(chooseAll);
        click(m_screen, QStringLiteral("FCommand3"));
        // The wizard stays open after the error, so what was entered for the series is not lost.
        QVERIFY(stillOpen);
        QVERIFY(m_boxes->prompts().join(QLatin1Char('|')).contains(QStringLiteral("partecipante rifiutato")));
        QCOMPARE(sql("select count(*) from CalendarioEventi"), QStringLiteral("0"));
        QCOMPARE(sql("select count(*) from EventiSoci"), QStringLiteral("0"));
    }

    // Codes already listed keep their row; a cancelled dialog adds nothing;
    // the connection goes when the dialog closes.
    void membersDialog()
    {
        // "s01" beside "S01" checks that codes are compared by case: they are two members, and
        // both must be added.
        members();
        sql("insert into Soci (Codice, Nome, Cognome) values ('s01','anna','minuscola');");
        // Declared outside the block below, so the same list serves the cancelled dialog and then
        // the confirmed one.
        plat::ListView target;
        for (const char* header : {"Codice", "Nome", "Cognome", "Importo", "Presente"})
            target.addColumnHeader(QLatin1String(header));
        target.addRows({{"S02", "Bruno", "Bianchi", "7,00", "Sì"}});
        {
            MembersDialog dialog(&target);
            dialog.Form_Load();
            QVERIFY(dialog.connected());
            click(&dialog, QStringLiteral("FCommand3"));
            // Cancels with every member selected, the case in which a dialog that adds rows too
            // early would be caught.
            click(&dialog, QStringLiteral("FCommand2"));
            // Checked while the dialog object still exists, so it is the closing that releases the
            // connection and not the destructor.
            QVERIFY(!dialog.connected());
        }
        QCOMPARE(target.itemCount(), 1);
        MembersDialog dialog(&target);
        dialog.Form_Load();
        click(&dialog, QStringLiteral("FCommand3"));
        click(&dialog, QStringLiteral("FCommand1"));
        QVERIFY(!dialog.connected());
        // S02 was there already and keeps its place, its amount and its presence; the others
        // follow it as new rows with an empty amount and "No".
        QCOMPARE(column(&target, 0), QStringList({"S02", "S01", "S03", "s01"}));
        QCOMPARE(target.rowTexts(1), QStringList({"S02", "Bruno", "Bianchi", "7,00", "Sì"}));
        QCOMPARE(target.rowTexts(2), QStringList({"S01", "Anna", "Verdi", "", "No"}));
    }

    // Cancelling is enough to release the connection, and it is checked while the wizard object is
    // still alive.
    void wizardReleasesConnection()
    {
        EventWizard wizard;
        wizard.Form_Load();
        QVERIFY(wizard.connected());
        click(&wizard, QStringLiteral("FCommand3"));
        QVERIFY(!wizard.connected());
    }

    void printLayouts()
    {
        const QString list = eventListText({{"05/03/2026", "Sala dell'Oratorio del paese", "Assemblea generale dei soci"}});
        const QStringList lines = list.split(QStringLiteral("\r\n"));
        // Seven lines that each end in a line break give eight pieces, the last one empty.
        QCOMPARE(lines.size(), 8); // the last line ends too
        QCOMPARE(lines.at(1), QStringLiteral("Calendario eventi"));
        // A margin of 9 and columns of 20, 20 and 21 make lines of 70 characters.
        QCOMPARE(lines.at(3), QString(9, QLatin1Char(' ')) + QStringLiteral("Luogo").leftJustified(20)
                                  + QStringLiteral("Data inizio").leftJustified(20) + QStringLiteral("Descrizione").leftJustified(21));
        // Place and description too long for their columns go on below in
        // them, clear of the date.
        QCOMPARE(lines.at(5), QString(9, QLatin1Char(' ')) + QStringLiteral("Sala dell'Oratorio").leftJustified(20)
                                  + QStringLiteral("05/03/2026").leftJustified(20) + QStringLiteral("Assemblea generale").leftJustified(21));
        // "Sala dell'Oratorio" has 18 characters, and " del" would make 22 in a column of 20, so
        // the break falls between words. The rest of the place is padded to 40, across its own
        // column and the empty date column, which puts "dei soci" under the description.
        QCOMPARE(lines.at(6), QString(9, QLatin1Char(' ')) + QStringLiteral("del paese").leftJustified(40)
                                  + QStringLiteral("dei soci").leftJustified(21));
        // With no participants the heading still prints: five ended lines and the empty piece
        // after the last.
        const QString none = participantsText(QStringLiteral("Assemblea a Sala dal 05/03/2026 al 05/03/2026"), {});
        QCOMPARE(none.split(QStringLiteral("\r\n")).size(), 6);
    }

    // "Stampa lista..." shows the participants by first name in the
    // preview; its text, changed there, is what prints, inside the page.
    void participantsPrintedFromPreview()
    {
        // Renaming S01 to "Zeno" makes the order by first name (Bruno, Carla, Zeno) differ from
        // the order by code, which starts with S01.
        members();
        sql("update Soci set Nome = 'Zeno' where Codice = 'S01';");
        addEvent("Palestra", "2026-05-01", "'S01','S02','S03'");
        PrinterRecorder printer;
        open();
        clickTab(1);
        clickTab(2);
        QString shown;
        m_modals->onNext([&](QWidget* w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Anteprima di stampa"));
            shown = text(w, QStringLiteral("Text1"));
            auto* box = control<TextBox>(w, QStringLiteral("Text1"));
            // Adds 70 characters, the width of the layouts' lines, mostly the broad letter W. The
            // closing Z shows whether the end of the line was printed or cut off.
            box->setText(box->text() + QString(69, QLatin1Char('W')) + QStringLiteral("Z"));
            // Printing leaves the preview open, so two clicks give the two printouts counted
            // below; "FCommand2" then closes it.
            click(w, QStringLiteral("FCommand1"));
            click(w, QStringLiteral("FCommand1"));
            click(w, QStringLiteral("FCommand2"));
        });
        click(m_screen, QStringLiteral("FCommand5"));
        QVERIFY(shown.startsWith(QStringLiteral("\r\ndesc Palestra a Palestra dal 01/05/2026 al 01/05/2026\r\n")));
        const QStringList lines = shown.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.at(5).trimmed().left(5), QStringLiteral("Bruno"));
        QCOMPARE(lines.at(7).trimmed().left(4), QStringLiteral("Zeno"));
        // The order by first name belongs to the printout alone; the list on screen stays as it
        // was.
        QCOMPARE(column(people(), 0), QStringList({"S01", "S02", "S03"}));
        QCOMPARE(printer.count(), 2);
        QVERIFY(printer.texts().join(QString()).contains(QStringLiteral("WWWZ")));
        QString cut;
        // On failure cut holds what did not fit, and it becomes the test's message.
        QVERIFY2(assoc_testing::fitsPage(printer.last(), &cut), qPrintable(cut));
    }

    // Without a printer "Stampa..." tells why and the window stays;
    // "Salva PDF..." still keeps the printout.
    void previewWithoutPrinter()
    {
        // The recorders and the file name must be ready before showText, which returns only after
        // the preview's handler has run.
        PrinterRecorder printer;
        printer.setNoPrinter(true);
        DialogRecorder dialogs;
        const QString pdf = m_folder->file(QStringLiteral("calendario.pdf"));
        dialogs.answerText(pdf);
        m_modals->onNext([](QWidget* w) {
            click(w, QStringLiteral("FCommand1"));
            QVERIFY(w->isVisible());
            click(w, QStringLiteral("FCommand3"));
        });
        TextPreview::showText(QStringLiteral("riga\r\n"));
        QCOMPARE(m_boxes->last().title, QStringLiteral("Quillon 2"));
        QCOMPARE(m_boxes->last().icon(), int(plat::vbExclamation));
        QVERIFY(!m_boxes->last().prompt.isEmpty());
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The first four bytes are enough to tell that a real PDF was written and not an empty or
        // plain text file.
        QVERIFY(file.read(4) == "%PDF");
    }
};

// Creates the QApplication that the widgets need and runs the private slots. The class is declared
// in a .cpp file, so the moc output included below supplies its meta-object; without it the
// program does not link.
QTEST_MAIN(TstEvents)
#include "tst_events.moc"
