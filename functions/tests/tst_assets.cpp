// The assets register driven through its real controls over a private
// database: the proposed code, the code kept unique, the member picker
// (stood in by name, confirmed or cancelled), the value, a refused save
// that keeps the edit, paging with the row clicked being the row deleted,
// and the printed register (also past what an in-memory table holds).
#include "functions/association/AssetsScreen.h"
#include "functions/association/AssociationModule.h"
#include "functions/tests/AssociationTesting.h"

#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/objects/Factory.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/printing/ReportPreview.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTest>
#include <memory>
#include <sqlite3.h>

using namespace BRT2Funzioni;
using namespace plat::testing;

// The member picker as the base library publishes it.
class MemberPickerStandIn : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Codice MEMBER codice)
    Q_PROPERTY(QString Nome MEMBER nome)
    Q_PROPERTY(QString Cognome MEMBER cognome)
public:
    // Static because the screen creates its own picker through the factory, so a test has no
    // instance to set up. It outlives each test, which is why init() puts it back to true.
    static inline bool confirm = true;
    QString codice, nome, cognome;
    // The fields are filled before the answer is returned, even when the answer is "cancelled". A
    // caller that copied them without looking at the returned bool would therefore put the member
    // on the card, and cancelledPickAndRefusedSave() would see it. The apostrophe in the surname
    // also tests the quoting when the holder is saved.
    Q_INVOKABLE bool ShowSelectDialog()
    {
        codice = QStringLiteral("S07");
        nome = QStringLiteral("Mario");
        cognome = QStringLiteral("D'Amico");
        return confirm;
    }
};

// Each test, and each data row of a test, gets its own folder, database and recorders from init()
// and gives them back in cleanup(). The usual course is to store rows with sql(), open the screen,
// work its controls by name, then compare the controls, the recorded message boxes and the stored
// rows.
class TstAssets : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    // Answers each message box and keeps its prompt, so tests can check both what was said and how
    // many times. count() runs on through a test, so an unchanged count proves that a later step
    // said nothing.
    std::unique_ptr<MsgBoxRecorder> m_boxes;
    std::unique_ptr<ModalDriver> m_modals;
    // Plain pointer to the screen under test. cleanup() closes the screen and clears the pointer,
    // so the next test starts from null.
    AssetsScreen* m_screen = nullptr;

    // Runs on the test's private database and gives the result back as text, so counts are
    // compared with strings such as "1". The tests also use it while the screen is open, to act as
    // another workstation.
    QString sql(const QString& statement) { return m_folder->sql(statement); }
    // The tests store their starting rows before calling this. What they write after it stands for
    // a change made elsewhere while the screen is in use.
    void open()
    {
        m_screen = assoc_testing::openScreen<AssetsScreen, Beni>();
        QVERIFY(m_screen);
    }
    plat::ListView* list() { return control<plat::ListView>(m_screen, QStringLiteral("ListView1")); }
    void clickTab(int index) { assoc_testing::clickTab(m_screen, index); }

private slots:
    // Qt Test runs this before each test function and again before each data row, so no row sees
    // the assets stored by the one before.
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        // The standing answer is yes, so the question asked by "Elimina" lets the deletion go
        // ahead without the test doing anything more.
        m_boxes = std::make_unique<MsgBoxRecorder>(plat::vbYes);
        m_modals = std::make_unique<ModalDriver>();
        plat::registerClass(QStringLiteral("BRT2Base.SelezionaSoci"), [] { return new MemberPickerStandIn; });
        MemberPickerStandIn::confirm = true;
    }
    // Qt Test runs this after a failed test too, so it can't assume how far the test got: the
    // screen may be null, or still in the middle of an edit.
    void cleanup()
    {
        if (m_screen) {
            // Tests of a refused save end with the edit still open, so it is cancelled before the
            // screen is closed.
            if (m_screen->editing())
                click(m_screen, QStringLiteral("BtnAnnulla"));
            m_screen->close();
            settle();
        }
        m_screen = nullptr;
        // Released in the reverse of the order in init(): the folder with the database goes last,
        // when the screen and the recorders are done with.
        m_modals.reset();
        m_boxes.reset();
        m_folder.reset();
    }

    // Each row lists the codes stored beforehand, in the order they are inserted, and the code
    // "Nuovo..." must then offer: one more than the highest code made of BE and five digits, or
    // BE00000 when there is none.
    void proposedCode_data()
    {
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("proposal");
        QTest::newRow("none") << QStringList{} << "BE00000";
        // The higher code is inserted first, so a proposal built on the last row stored would give
        // BE00008 instead of BE00013.
        QTest::newRow("BE00007 and BE00012") << QStringList{"BE00012", "BE00007"} << "BE00013";
        // As text "BE12" sorts after "BE00012", since '1' comes after '0' in the third place.
        // Taking the greatest text without checking its form would pick the wrong code to count
        // from.
        QTest::newRow("BE12 passed over") << QStringList{"BE00012", "BE12"} << "BE00013";
        // "BE0001X" also sorts after "BE00010" as text, but its tail is no number. The count goes
        // on from 10, giving BE00011.
        QTest::newRow("BE0001X passed over") << QStringList{"BE00010", "BE0001X"} << "BE00011";
        // The end of the five-digit range. BE99999 is not counted from, so 99998 + 1 gives BE99999
        // again, a code already stored. This is the one row where the save must be refused.
        QTest::newRow("BE99999 passed over") << QStringList{"BE99998", "BE99999"} << "BE99999";
        // The 50 belongs to another prefix, so the proposal follows BE00001 and is BE00002, not
        // BE00051.
        QTest::newRow("other prefixes ignored") << QStringList{"AR00050", "BE00001"} << "BE00002";
    }
    void proposedCode()
    {
        QFETCH(QStringList, codes);
        QFETCH(QString, proposal);
        for (const QString& c : codes)
            sql(QStringLiteral("insert into Beni (Codice) values ('%1');").arg(c));
        open();
        click(m_screen, QStringLiteral("BtnNuovo"));
        QCOMPARE(text(m_screen, QStringLiteral("TxtCodice")), proposal);
        // A proposal already taken is refused when saved.
        click(m_screen, QStringLiteral("BtnSalva"));
        // True for the BE99999 row alone. In the other rows the save goes through with nothing
        // typed, which also shows that a code is enough to store an asset.
        const bool taken = codes.contains(proposal);
        QCOMPARE(m_screen->editing(), taken);
        if (taken)
            QCOMPARE(m_boxes->last().prompt, QStringLiteral("Il codice inserito è già presente."));
    }

    // "Nuovo..." offers BE00002; another workstation stores an asset under
    // it, on its own connection, before "Salva". The save says the code
    // was just taken by another workstation and offers BE00003, under
    // which "Salva" pressed again saves. BE00001, stored before and typed,
    // gets the plain refusal.
    void anOfferedCodeTakenMeanwhile_data()
    {
        // Chooses between two refusals that look alike in the database, a code already present,
        // but need different words: one was offered by the screen, the other was typed by the
        // user.
        QTest::addColumn<bool>("typed");
        QTest::newRow("the code offered") << false;
        QTest::newRow("a stored code typed") << true;
    }
    // Both rows start from BE00001 stored and BE00002 offered. They part when the typed row
    // overwrites the offer, while the other leaves it in the box and has it taken behind the
    // screen's back.
    void anOfferedCodeTakenMeanwhile()
    {
        QFETCH(bool, typed);
        sql("insert into Beni (Codice, Descrizione) values ('BE00001', 'Leggio');");
        open();
        click(m_screen, QStringLiteral("BtnNuovo"));
        QCOMPARE(text(m_screen, QStringLiteral("TxtCodice")), QStringLiteral("BE00002"));
        if (typed)
            type(m_screen, QStringLiteral("TxtCodice"), QStringLiteral("BE00001"));
        else
            sql("insert into Beni (Codice, Descrizione) values ('BE00002', 'Altro');");
        click(m_screen, QStringLiteral("BtnSalva"));
        // One box for one press of "Salva": the clash is told once, as information and not as an
        // error, and the edit stays open in both rows.
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().icon(), int(plat::vbInformation));
        QVERIFY(m_screen->editing());
        // The inner select fixes the order before group_concat joins the codes, so the result can
        // be compared as one string.
        const char* codes = "select group_concat(Codice, ' ') from (select Codice from Beni order by Codice)";
        if (typed) {
            QCOMPARE(m_boxes->last().prompt, QStringLiteral("Il codice inserito è già presente."));
            QCOMPARE(text(m_screen, QStringLiteral("TxtCodice")), QStringLiteral("BE00001"));
            // BE00001 alone: the refused save stored nothing, neither under the typed code nor
            // under the BE00002 offered at first.
            QCOMPARE(sql(codes), QStringLiteral("BE00001"));
            return;
        }
        QCOMPARE(m_boxes->last().prompt,
                 QStringLiteral("Il codice BE00002 è stato appena preso da un'altra postazione. Ora è proposto il "
                                "codice libero successivo, BE00003: premere di nuovo \"Salva\"."));
        QCOMPARE(text(m_screen, QStringLiteral("TxtCodice")), QStringLiteral("BE00003"));
        click(m_screen, QStringLiteral("BtnSalva"));
        // Still the single box from the first press, so the second save went through without a
        // word.
        QCOMPARE(m_boxes->count(), 1);
        QVERIFY(!m_screen->editing());
        QCOMPARE(sql(codes), QStringLiteral("BE00001 BE00002 BE00003"));
    }

    // A code is stored without the blanks around it: "BE00001 " beside
    // "BE00001" is the same code, refused as taken.
    void codesAreTrimmed_data()
    {
        // The typed text keeps its blanks up to "Salva"; what counts is the code compared with the
        // stored ones and the code written.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // "" when refused as taken
        QTest::newRow("trailing blank on a taken code") << "BE00001 " << "";
        QTest::newRow("leading blank on a taken code") << " BE00001" << "";
        QTest::newRow("new code with blanks") << " BE00005 " << "BE00005";
    }
    void codesAreTrimmed()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        sql("insert into Beni (Codice, Descrizione) values ('BE00001', 'Leggio');");
        open();
        click(m_screen, QStringLiteral("BtnNuovo"));
        type(m_screen, QStringLiteral("TxtCodice"), typed);
        click(m_screen, QStringLiteral("BtnSalva"));
        // An empty expected code marks the rows that must be refused. There the table must still
        // hold its one asset, which shows that the blanks didn't make a second code out of the
        // first.
        if (stored.isEmpty()) {
            QCOMPARE(m_boxes->last().prompt, QStringLiteral("Il codice inserito è già presente."));
            QVERIFY(m_screen->editing());
            QCOMPARE(sql("select count(*) from Beni"), QStringLiteral("1"));
        } else {
            QVERIFY(!m_screen->editing());
            // quote() puts each code between apostrophes, so a blank left at either end would show
            // in the comparison: 'BE00005' and not ' BE00005 '.
            QCOMPARE(sql("select group_concat(quote(Codice), ',') from (select Codice from Beni order by Codice)"),
                     QStringLiteral("'BE00001','%1'").arg(stored));
        }
    }

    // The row clicked is the asset modified; "Modifica" then "Salva" with
    // nothing changed writes back exactly what was stored.
    void unchangedSaveKeepsTheRow()
    {
        sql("insert into [Categorie beni] (Codice, Descrizione) values ('CB00000', 'Strumenti');");
        // The values are those that a trip through the controls could change: an apostrophe, a
        // line break inside the notes, a price with decimals and empty texts. The neighbours
        // BE00001 and BE00003 are there to show a write that lands on the wrong row.
        sql("insert into Beni (Codice, Descrizione, Locazione, Prezzo, Categoria, Note) values "
            "('BE00001', 'Leggio', '(S01) Anna Neri', 12, 'Strumenti', ''), "
            "('BE00002', 'Pianoforte d''epoca', '(S07) Mario D''Amico', 1234.5, 'Strumenti', "
            "'accordato' || char(13,10) || 'a marzo'), "
            "('BE00003', 'Sedia', '', 0.5, 'Strumenti', 'n');");
        // Reads a row by its ID. The table is new, so the three assets have IDs 1 to 3 in the
        // order inserted.
        const auto stored = [&](int id) { return m_folder->storedRow(QStringLiteral("Beni"), QStringLiteral("ID=%1").arg(id)); };
        // Taken before the screen opens, so a change made just by opening the screen or choosing a
        // row would show up too.
        const QStringList before{stored(1), stored(2), stored(3)};
        open();
        clickTab(1);
        // Rows are counted from 1, so this is BE00002, the one with the awkward values.
        pickRow(list(), 2);
        click(m_screen, QStringLiteral("BtnModifica"));
        QCOMPARE(text(m_screen, QStringLiteral("TxtCodice")), QStringLiteral("BE00002"));
        // The stored 1234.5 is shown in Italian form, with a dot for thousands and two decimals.
        // The save has to read that text back as 1234.5 for the final comparison to hold.
        QCOMPARE(text(m_screen, QStringLiteral("TxtPrezzo")), QStringLiteral("1.234,50"));
        click(m_screen, QStringLiteral("BtnSalva"));
        // No box at all: a save with nothing changed must not be taken for a clash with another
        // workstation or with its own code.
        QCOMPARE(m_boxes->count(), 0);
        QVERIFY(!m_screen->editing());
        QCOMPARE((QStringList{stored(1), stored(2), stored(3)}), before);
    }

    // Another workstation changes the asset while it is being modified
    // here: the save writes nothing, says so, and keeps what was typed.
    void saveNeverUndoesAnotherWorkstation()
    {
        sql("insert into Beni (Codice, Descrizione, Prezzo) values ('BE00001', 'Leggio', 12);");
        open();
        clickTab(1);
        pickRow(list(), 1);
        click(m_screen, QStringLiteral("BtnModifica"));
        // The description is changed here, the price and the holder elsewhere. The two changes
        // touch different columns, yet the save must still be refused, since the row is no longer
        // the one that was read.
        type(m_screen, QStringLiteral("TxtDescrizione"), QStringLiteral("Leggio grande"));
        sql("update Beni set Prezzo=15, Locazione='(S02) Bruno Bianchi'");
        // Read after the other workstation's change, so the last comparison shows that the price
        // of 15 and the new holder are still there and that the typed description was not written.
        const QString after = m_folder->storedRow(QStringLiteral("Beni"), QStringLiteral("ID=1"));
        click(m_screen, QStringLiteral("BtnSalva"));
        QCOMPARE(m_boxes->last().prompt, QStringLiteral("Il record è stato modificato da un'altra postazione: annullare e ripetere la modifica."));
        QVERIFY(m_screen->editing());
        QCOMPARE(text(m_screen, QStringLiteral("TxtDescrizione")), QStringLiteral("Leggio grande"));
        QCOMPARE(m_folder->storedRow(QStringLiteral("Beni"), QStringLiteral("ID=1")), after);
    }

    void newAssetHeldByAMember()
    {
        sql("insert into [Categorie beni] (Codice, Descrizione) values ('CB00000', 'Strumenti'), ('CB00001', 'Arredi');");
        open();
        click(m_screen, QStringLiteral("BtnNuovo"));
        type(m_screen, QStringLiteral("TxtDescrizione"), QStringLiteral("Pianoforte verticale"));
        click(m_screen, QStringLiteral("SelSoci"));
        // The holder is kept as one text built from the picker's three fields: the code in
        // brackets, then name and surname.
        QCOMPARE(text(m_screen, QStringLiteral("TxtLocazione")), QStringLiteral("(S07) Mario D'Amico"));
        type(m_screen, QStringLiteral("TxtPrezzo"), QStringLiteral("1234,5"));
        // The amount takes its full form as soon as it has been typed, before any save: 1234,5
        // becomes 1.234,50.
        QCOMPARE(text(m_screen, QStringLiteral("TxtPrezzo")), QStringLiteral("1.234,50"));
        auto* category = control<QComboBox>(m_screen, QStringLiteral("TxtCategoria"));
        // Two entries for the two stored categories, with no blank one added.
        QCOMPARE(category->count(), 2);
        // Index 0 is "Strumenti", as the stored row shows below. The list doesn't go by
        // description, or "Arredi" would come first.
        category->setCurrentIndex(0);
        type(m_screen, QStringLiteral("TxtNote"), QStringLiteral("In sala prove"));
        click(m_screen, QStringLiteral("BtnSalva"));
        QVERIFY(!m_screen->editing());
        // typeof shows that the price went in as a number; the formatted text "1.234,50" would
        // come out as text. A null in any column would make the whole joined result null, so each
        // field is known to be filled.
        QCOMPARE(sql("select Codice||'|'||Descrizione||'|'||Locazione||'|'||Prezzo||'|'||typeof(Prezzo)||'|'||"
                     "Categoria||'|'||Note from Beni"),
                 QStringLiteral("BE00000|Pianoforte verticale|(S07) Mario D'Amico|1234.5|real|Strumenti|In sala prove"));
        QCOMPARE(text(m_screen, QStringLiteral("TxtPrezzo")), QStringLiteral("1.234,50"));
    }

    // A value pasted with its currency sign is read; one with a dot for the
    // comma is refused with the reader's message and leaves the box as it was.
    void pastedValueGoesThroughTheReader()
    {
        open();
        click(m_screen, QStringLiteral("BtnNuovo"));
        type(m_screen, QStringLiteral("TxtDescrizione"), QStringLiteral("Leggio"));
        QWidget* value = control(m_screen, QStringLiteral("TxtPrezzo"));
        // The value shown at the start is read, not assumed, since the check is that a refused
        // paste leaves the box as it was.
        const QString shown = text(m_screen, QStringLiteral("TxtPrezzo"));
        // Ctrl+A comes first so that the paste replaces the whole value. Without it the clipboard
        // text would be added to what the box already shows.
        auto paste = [&](const QString& clip) {
            QApplication::clipboard()->setText(clip);
            focusByClick(value);
            QTest::keyClick(value, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(value, Qt::Key_V, Qt::ControlModifier);
        };
        paste(QStringLiteral("12.50"));
        // The refusal comes with the paste itself: the box has not been left yet and nothing has
        // been saved.
        QCOMPARE(m_boxes->count(), 1);
        QVERIFY2(m_boxes->last().prompt.startsWith(QStringLiteral("Il campo \"Valore\" non contiene un numero valido.")),
                 qPrintable(m_boxes->last().prompt));
        QCOMPARE(m_boxes->last().title, QStringLiteral("Marvessa"));
        QCOMPARE(text(m_screen, QStringLiteral("TxtPrezzo")), shown);
        paste(QStringLiteral("12,50 €"));
        // Leaving the box is what brings the amount to its final form, so the currency sign is
        // gone before the text is compared.
        leaveByTab(value);
        QCOMPARE(text(m_screen, QStringLiteral("TxtPrezzo")), QStringLiteral("12,50"));
        click(m_screen, QStringLiteral("BtnSalva"));
        // The one box is the refusal of 12.50; the good paste and the save added none.
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(sql("select Prezzo from Beni"), QStringLiteral("12.5"));
    }

    // A cancelled pick writes nothing; a refused save keeps every typed value.
    void cancelledPickAndRefusedSave()
    {
        sql("insert into Beni (Codice, Descrizione, Locazione) values ('BE00000', 'Leggio', '(S01) Anna Verdi'), "
            "('BE00001', 'Mixer', '');");
        open();
        clickTab(1);
        pickRow(list(), 2);
        click(m_screen, QStringLiteral("BtnModifica"));
        QCOMPARE(text(m_screen, QStringLiteral("TxtCodice")), QStringLiteral("BE00001"));
        // The picker still fills in its fields, but now answers false. The typed "Magazzino"
        // survives only if the screen heeds that answer.
        MemberPickerStandIn::confirm = false;
        type(m_screen, QStringLiteral("TxtLocazione"), QStringLiteral("Magazzino"));
        click(m_screen, QStringLiteral("SelSoci"));
        QCOMPARE(text(m_screen, QStringLiteral("TxtLocazione")), QStringLiteral("Magazzino"));
        // The code of the other asset, so the check for a unique code must refuse it during a
        // modification as well as for a new asset.
        type(m_screen, QStringLiteral("TxtCodice"), QStringLiteral("BE00000"));
        type(m_screen, QStringLiteral("TxtDescrizione"), QStringLiteral("Mixer 8 canali"));
        click(m_screen, QStringLiteral("BtnSalva"));
        QCOMPARE(m_boxes->last().prompt, QStringLiteral("Il codice inserito è già presente."));
        QCOMPARE(m_boxes->last().title, QStringLiteral("Marvessa"));
        QVERIFY(m_screen->editing());
        QCOMPARE(text(m_screen, QStringLiteral("TxtDescrizione")), QStringLiteral("Mixer 8 canali"));
        QCOMPARE(sql("select Descrizione from Beni where Codice='BE00001'"), QStringLiteral("Mixer"));
        // Its own code again: saved.
        type(m_screen, QStringLiteral("TxtCodice"), QStringLiteral("BE00001"));
        // The check has to leave out the row being modified. Otherwise BE00001 would clash with
        // itself and no asset could be saved under its own code.
        click(m_screen, QStringLiteral("BtnSalva"));
        QVERIFY(!m_screen->editing());
        // The values typed before the refusal are the ones written now, so the user had nothing to
        // type again.
        QCOMPARE(sql("select Descrizione||'|'||Locazione from Beni where Codice='BE00001'"),
                 QStringLiteral("Mixer 8 canali|Magazzino"));
    }

    // A value the column refuses: the edit stays open.
    void refusedWriteKeepsEdit()
    {
        // The trigger makes the database itself refuse the insert, with a text of its own. This
        // tests a failure that the screen's own checks can't foresee.
        sql("create trigger refuse before insert on Beni begin select raise(abort, 'bene rifiutato'); end;");
        open();
        click(m_screen, QStringLiteral("BtnNuovo"));
        type(m_screen, QStringLiteral("TxtDescrizione"), QStringLiteral("Leggio"));
        click(m_screen, QStringLiteral("BtnSalva"));
        // The prompts are joined and searched, so the test asks that the database's reason reaches
        // the user without fixing the words around it or the box it appears in.
        QVERIFY(m_boxes->prompts().join(QLatin1Char('|')).contains(QStringLiteral("bene rifiutato")));
        QVERIFY(m_screen->editing());
        QCOMPARE(text(m_screen, QStringLiteral("TxtDescrizione")), QStringLiteral("Leggio"));
    }

    // Goes through a register one asset longer than a page, then deletes from the second page,
    // where a row's place in the list is no longer its place in the register.
    void pagingAndDelete()
    {
        // Numbers 1 to 501, with printf padding them to five digits: BE00001 to BE00501. With 500
        // rows a page, one asset is left for the second.
        sql("with recursive n(i) as (select 1 union all select i+1 from n where i<501) "
            "insert into Beni (Codice, Descrizione) select printf('BE%05d', i), 'bene ' || i from n;");
        open();
        clickTab(1);
        QCOMPARE(list()->itemCount(), 500);
        QVERIFY(isEnabled(m_screen, QStringLiteral("Command2")));
        click(m_screen, QStringLiteral("Command2"));
        QCOMPARE(column(list(), 0), QStringList({"BE00501"}));
        // The last page offers no way forward, only back.
        QVERIFY(!isEnabled(m_screen, QStringLiteral("Command2")));
        QVERIFY(isEnabled(m_screen, QStringLiteral("Command1")));
        // Row 1 here is BE00501. If the page were forgotten, row 1 would mean BE00001 and the
        // wrong asset would be deleted.
        pickRow(list(), 1);
        click(m_screen, QStringLiteral("BtnElimina"));
        QCOMPARE(m_boxes->last().prompt, QStringLiteral("Si desidera eliminare il record selezionato?\nBE00501"));
        QCOMPARE(sql("select count(*) from Beni where Codice='BE00501'"), QStringLiteral("0"));
        // 501 less one: the deletion took the chosen asset and no other.
        QCOMPARE(sql("select count(*) from Beni"), QStringLiteral("500"));
    }

    // "Elimina" during an edit deletes the asset selected; the edit goes
    // on with the asset the card then shows, and "Salva" writes that one:
    // no refusal of a code the user never typed, no copy of it. With no
    // asset left the edit ends.
    void deleteDuringAnEdit_data()
    {
        // The edit can be a modification or a new asset. "Elimina" must behave the same in both,
        // since it works on the row selected in the list and not on what is on the card.
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("lastOne");
        QTest::newRow("Modifica") << "BtnModifica" << false;
        QTest::newRow("Nuovo...") << "BtnNuovo" << false;
        QTest::newRow("Modifica, the last asset") << "BtnModifica" << true;
        QTest::newRow("Nuovo..., the last asset") << "BtnNuovo" << true;
    }
    void deleteDuringAnEdit()
    {
        QFETCH(QString, command);
        QFETCH(bool, lastOne);
        // BE00012 is stored first, so it is row 1 of the list although its code is the higher one.
        // Deleting it leaves BE00007 to take its place on the card.
        sql("insert into Beni (Codice, Descrizione) values ('BE00012', 'Mixer');");
        if (!lastOne)
            sql("insert into Beni (Codice, Descrizione, Prezzo) values ('BE00007', 'Leggio', 12);");
        open();
        clickTab(1);
        pickRow(list(), 1);
        QCOMPARE(list()->itemText(1), QStringLiteral("BE00012"));
        click(m_screen, command);
        type(m_screen, QStringLiteral("TxtDescrizione"), QStringLiteral("Mixer 8 canali"));
        click(m_screen, QStringLiteral("BtnElimina"));
        QCOMPARE(m_boxes->last().prompt, QStringLiteral("Si desidera eliminare il record selezionato?\nBE00012"));
        QCOMPARE(sql("select count(*) from Beni where Codice='BE00012'"), QStringLiteral("0"));
        if (lastOne) {
            // With no asset left there is nothing to save into, so the edit ends, both buttons go
            // off and the card is emptied.
            QVERIFY(!m_screen->editing());
            QVERIFY(!isEnabled(m_screen, QStringLiteral("BtnSalva")));
            QVERIFY(!isEnabled(m_screen, QStringLiteral("BtnModifica")));
            QCOMPARE(text(m_screen, QStringLiteral("TxtCodice")), QString());
            QCOMPARE(sql("select count(*) from Beni"), QStringLiteral("0"));
            return;
        }
        QCOMPARE(text(m_screen, QStringLiteral("TxtCodice")), QStringLiteral("BE00007"));
        // The text typed for the deleted asset is gone and the card shows the stored description,
        // so a later "Salva" can't carry "Mixer 8 canali" over to BE00007.
        QCOMPARE(text(m_screen, QStringLiteral("TxtDescrizione")), QStringLiteral("Leggio"));
        QVERIFY(m_screen->editing());
        // Boxes so far, the deletion's question among them. Comparing what comes after this point
        // with an empty list makes a failing test print the unwanted prompts.
        const int asked = m_boxes->count();
        type(m_screen, QStringLiteral("TxtDescrizione"), QStringLiteral("Leggio grande"));
        click(m_screen, QStringLiteral("BtnSalva"));
        QCOMPARE(m_boxes->prompts().mid(asked), QStringList());
        QVERIFY(!m_screen->editing());
        // One row, with the new description: the save updated BE00007 and did not insert a second
        // asset, even where the edit began with "Nuovo...".
        QCOMPARE(sql("select group_concat(Codice||'|'||Descrizione, ',') from Beni"),
                 QStringLiteral("BE00007|Leggio grande"));
        QCOMPARE(text(m_screen, QStringLiteral("TxtCodice")), QStringLiteral("BE00007"));
    }

    // The whole register through Tmp into the report, five lines an asset.
    void printedRegister()
    {
        sql("insert into Beni (Codice, Descrizione, Locazione, Prezzo, Categoria) values "
            "('BE00000', 'Leggio', '(S01) Anna Verdi', 12.5, 'Arredi'), ('BE00001', 'Mixer', '', 1234.5, 'Strumenti');");
        open();
        plat::PrintDocument shown;
        QString caption;
        // Set before the click, because the preview is modal and the click doesn't come back until
        // it has been dealt with. The document is copied out while the preview still exists.
        m_modals->onNext([&](QWidget* w) {
            auto* preview = qobject_cast<plat::ReportPreview*>(w);
            QVERIFY(preview);
            shown = preview->document();
            caption = w->windowTitle();
        });
        click(m_screen, QStringLiteral("FCommand2"));
        QCOMPARE(caption, QStringLiteral("Stampa"));
        QStringList texts;
        for (const plat::PrintPage& page : shown.pages)
            texts << page.texts();
        // The amounts are looked for as printed, 12,50 and 1.234,50, and not as stored.
        for (const char* expected : {"Codice:", "BE00000", "Leggio", "(S01) Anna Verdi", "12,50", "Arredi", "BE00001",
                                     "1.234,50", "Strumenti"})
            QVERIFY2(texts.contains(QString::fromUtf8(expected)), expected);
        // Receives the text that doesn't fit the page, so a failure names it.
        QString cut;
        QVERIFY2(assoc_testing::fitsPage(shown, &cut), qPrintable(cut));
    }

    // More assets than an in-memory table holds (7 000 x 5 fields > 32 767
    // values): every one reaches Tmp and the printed register.
    void printedRegisterPastTableCapacity()
    {
        constexpr int kAssets = 7000;
        // Counts from 0 to 6999, so the codes run from BE00000 to BE06999 and there are 7 000 of
        // them. The half in each price keeps the amounts from being whole numbers.
        sql(QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n where i < %1) "
                           "insert into Beni (Codice, Descrizione, Locazione, Prezzo, Categoria) "
                           "select printf('BE%05d', i), 'Bene ' || i, '', i + 0.5, 'Arredi' from n;")
                .arg(kAssets - 1));
        open();
        plat::PrintDocument shown;
        // If no report preview comes up, the document stays empty and the count of printed codes
        // fails at the end.
        m_modals->onNext([&](QWidget* w) {
            if (auto* preview = qobject_cast<plat::ReportPreview*>(w))
                shown = preview->document();
        });
        QElapsedTimer clock;
        clock.start();
        click(m_screen, QStringLiteral("FCommand2"));
        // Written to the log for information; no time limit is checked.
        qInfo("register of %d assets printed in %lld ms", kAssets, clock.elapsed());

        sqlite3* tmp = nullptr;
        // Tmp is in the scratch database, not in the one that sql() works on, so it is opened here
        // on a connection of its own, for reading.
        QCOMPARE(sqlite3_open_v2(m_folder->scratchDatabase().toUtf8().constData(), &tmp, SQLITE_OPEN_READONLY, nullptr),
                 SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        // Three figures for three mistakes: the count shows rows lost, the distinct count shows
        // rows written twice, and the greatest code shows whether the end was reached.
        QCOMPARE(sqlite3_prepare_v2(tmp, "select count(*), count(distinct Data), max(Data) from Tmp", -1, &st, nullptr),
                 SQLITE_OK);
        QCOMPARE(sqlite3_step(st), SQLITE_ROW);
        const int rows = sqlite3_column_int(st, 0), distinct = sqlite3_column_int(st, 1);
        // The text belongs to the statement and is gone after sqlite3_finalize, so it is copied
        // into a QString first.
        const QString last = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
        // Finalized before closing: sqlite3_close refuses to close a connection that still has a
        // statement open.
        sqlite3_finalize(st);
        sqlite3_close(tmp);
        QCOMPARE(rows, kAssets);
        QCOMPARE(distinct, kAssets);
        QCOMPARE(last, QStringLiteral("BE06999"));

        int printed = 0;
        bool lastPrinted = false;
        for (const plat::PrintPage& page : shown.pages)
            for (const QString& t : page.texts()) {
                // Counts the codes alone. The comparison heeds capitals, so descriptions such as
                // "Bene 12" don't match "BE".
                printed += t.startsWith(QLatin1String("BE")) ? 1 : 0;
                lastPrinted = lastPrinted || t == QLatin1String("BE06999");
            }
        QCOMPARE(printed, kAssets);
        QVERIFY(lastPrinted);
    }
};

// Supplies main() with an application object. The moc file included after it is needed because the
// classes with Q_OBJECT are declared in this source and not in a header.
QTEST_MAIN(TstAssets)
#include "tst_assets.moc"
