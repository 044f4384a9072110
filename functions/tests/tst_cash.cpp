// The cash operations screen driven through its real controls over a
// private database: transfers written as two rows, edits and deletes of
// one row, the amount box, the account and counterparty pickers (stood in
// by name, confirmed or cancelled), paging and the close refusal.
#include "functions/cash/CashModule.h"
#include "functions/cash/CashScreen.h"
#include "framework/access/DataAccess.h"
#include "framework/access/Heartbeat.h"

#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/objects/Factory.h"
#include "platform/objects/Handles.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/testing/DatabaseHolder.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"
#include "platform/testing/Ui.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>

using namespace BRT2Funzioni;
using namespace plat::testing;

// A picker as the lookup tables and registries publish it, answering with
// the row set by the test (or a cancel).
class PickerStandIn : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Codice MEMBER codice)
    Q_PROPERTY(QString Nome MEMBER nome)
    Q_PROPERTY(QString Cognome MEMBER cognome)
    Q_PROPERTY(QString Descrizione MEMBER descrizione)
public:
    static inline bool confirm = true;
    static inline QString nextCode, nextName, nextSurname;
    QString codice, nome, cognome, descrizione;
    Q_INVOKABLE bool ShowSelectDialog()
    {
        if (confirm) {
            codice = nextCode;
            nome = nextName;
            cognome = nextSurname;
            descrizione = nextName;
        }
        return confirm;
    }
};

// Qt Test runs init before and cleanup after each test function, and once more for every row of a
// _data function. Each run therefore starts with a new folder, new recorders and no screen, and
// IDs in the tables can be counted from 1 in insertion order.
class TstCash : public QObject {
    Q_OBJECT

    std::unique_ptr<TestFolder> m_folder;
    // The program's own background writes kept out of the test's waits.
    std::unique_ptr<Datovia::QuietHeartbeat> m_quiet;
    // Stands in for message boxes and is built with vbYes, which is what lets the delete test get
    // past its confirmation. Tests that check exact prompts clear it just before the click they
    // are interested in.
    std::unique_ptr<MsgBoxRecorder> m_boxes;
    // Not owned here. It stays null until open() has found the window, which is how cleanup knows
    // whether there is anything to close.
    CashScreen* m_screen = nullptr;

    // Goes to the database directly and not through the screen. The tests use it to prepare rows,
    // to read back what was stored, and to play the part of another workstation while an edit is
    // open.
    QString sql(const QString& statement) { return m_folder->sql(statement); }
    // Main hands back a window handle inside a QVariant, and widgetFor turns it into the widget.
    // Tests insert their rows before calling this, because they then work on the list as it was
    // filled at opening.
    void open()
    {
        QVariant handle;
        Cassa().Main(handle);
        m_screen = qobject_cast<CashScreen*>(plat::widgetFor(handle.toLongLong()));
        QVERIFY(m_screen);
        m_screen->show();
        settle();
    }
    // The entry must match the visible text exactly: findText gives -1 for an unknown one, and
    // setCurrentIndex(-1) would clear the choice. Settling afterwards lets the screen react, for
    // example by enabling the second account for a transfer.
    void choose(const char* combo, const QString& entry)
    {
        auto* c = control<QComboBox>(m_screen, QLatin1String(combo));
        c->setCurrentIndex(c->findText(entry));
        settle();
    }
    // The answers have to be in place before the click, since the dialog is asked while the click
    // is being handled. All four are overwritten on every call, so a surname left from an earlier
    // pick cannot leak into the next one.
    void pick(const char* button, const QString& code, const QString& name, const QString& surname = {},
              bool confirm = true)
    {
        PickerStandIn::confirm = confirm;
        PickerStandIn::nextCode = code;
        PickerStandIn::nextName = name;
        PickerStandIn::nextSurname = surname;
        click(m_screen, QLatin1String(button));
        settle();
    }
    // Takes a tab number counted from 1, while tabRect counts from 0, hence the subtraction. Tab 1
    // holds the list and tab 2 the card. The click is a real mouse event in the middle of the tab,
    // so the strip's own handling runs.
    void clickTab(int index)
    {
        auto* tabs = m_screen->findChild<TabStrip*>("TabStrip1");
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index - 1).center());
        settle();
    }
    plat::ListView* list() { return control<plat::ListView>(m_screen, QStringLiteral("ListView1")); }
    // Adds rows numbered 1 to count, the number appearing both in the description and in the
    // amount: row 501 is 'mov 501' with amount 501. They all share one date, so the date cannot
    // decide the order the paging test expects.
    void addMovements(int count)
    {
        // The recursive query always yields its starting value 1, so without this return a count
        // of 0 would still insert one movement.
        if (count == 0)
            return;
        sql(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<%1) "
                           "insert into OperazioniCassa (Data, Descrizione, Operazione, Importo) "
                           "select '2026-01-01', 'mov ' || i, 'Uscita', i from n;")
                .arg(count));
    }
    // Joins twelve columns into one text for comparison. In SQL a NULL operand makes the whole ||
    // expression NULL, so the expected text can match only if no column was left NULL; an empty
    // one shows as nothing between two bars.
    QString row(const QString& where)
    {
        return sql(QStringLiteral("select Data||'|'||Descrizione||'|'||Operazione||'|'||Importo||'|'||PrimoConto||'|'||"
                                  "SecondoConto||'|'||Contropartita||'|'||Bilancio||'|'||SelConto||'|'||SelConto2||'|'||"
                                  "SelContropartita||'|'||Note from OperazioniCassa where %1")
                       .arg(where));
    }
    // Keeps the focus in the box, so a test can look at the raw text before the formatting done on
    // leaving. Any text already there is replaced: with no keys at all, the initial 0,00 becomes
    // empty.
    void typeAmount(const QString& keys)
    {
        typeStaying(control(m_screen, QStringLiteral("TxtImporto")), keys);
    }
    // Moving the focus to another control is what triggers the formatting, turning 1234,5 into
    // 1.234,50.
    void leaveAmount()
    {
        control<QPlainTextEdit>(m_screen, QStringLiteral("TxtDescrizione"))->setFocus();
        settle();
    }

private slots:
    void init()
    {
        m_folder = std::make_unique<TestFolder>();
        m_quiet = std::make_unique<Datovia::QuietHeartbeat>();
        m_boxes = std::make_unique<MsgBoxRecorder>(plat::vbYes);
        for (const char* id : {"TabelleBRT2.TBanche", "TabelleBRT2.TCasse", "BRT2Base.SelezionaClienti",
                               "BRT2Base.SelezionaFornitori"})
            plat::registerClass(QLatin1String(id), [] { return new PickerStandIn; });
        // A test that ends with a cancelled pick leaves this static at false, and the next test
        // would then see its pickers cancelled.
        PickerStandIn::confirm = true;
    }
    void cleanup()
    {
        // This runs after a failed test too, possibly in the middle of an edit. An open edit makes
        // the screen refuse to close, so it is cancelled first.
        if (m_screen) {
            if (m_screen->editing())
                click(m_screen, QStringLiteral("BtnAnnulla"));
            m_screen->close();
            settle();
        }
        // The teardown goes from the screen outwards: the recorder stays until the window has
        // closed, so that a box raised by closing is still caught, and the folder with the
        // database goes last.
        m_screen = nullptr;
        m_boxes.reset();
        m_quiet.reset();
        m_folder.reset();
    }

    // Follows a transfer from an empty card to the two stored rows. The typed movement is kept as
    // Giroconto, and a matching Entrata is written with the two accounts exchanged, so that each
    // row names in PrimoConto the account it concerns.
    void transferWritesBothRowsInOneGo()
    {
        sql("insert into [Voci di bilancio] (Denominazione, [Entrata/Uscita]) values ('Vendite', 'Entrata');");
        open();
        click(m_screen, QStringLiteral("BtnNuovo"));
        QCOMPARE(text(m_screen, QStringLiteral("TxtImporto")), QStringLiteral("0,00"));
        // With one budget item stored, the box has two entries for a new movement. Choosing a
        // transfer disables it and leaves a single entry, and both stored rows end up with an
        // empty Bilancio.
        QCOMPARE(control<QComboBox>(m_screen, QStringLiteral("TxtBilancio"))->count(), 2);
        control<DTPicker>(m_screen, QStringLiteral("TxtData"))->setDate(QDate(2026, 3, 5));
        // The apostrophe is deliberate test data: it would break a statement that pasted the text
        // between SQL quotes without doubling it.
        type(m_screen, QStringLiteral("TxtDescrizione"), QStringLiteral("Versamento dell'incasso"));
        choose("TxtSelOperazione", QStringLiteral("Giroconto"));
        QVERIFY(isEnabled(m_screen, QStringLiteral("FCommand2")));
        QVERIFY(!isEnabled(m_screen, QStringLiteral("TxtBilancio")));
        QCOMPARE(control<QComboBox>(m_screen, QStringLiteral("TxtBilancio"))->count(), 1);
        typeAmount(QStringLiteral("1234,5"));
        leaveAmount();
        QCOMPARE(text(m_screen, QStringLiteral("TxtImporto")), QStringLiteral("1.234,50"));
        choose("TxtSelConto", QStringLiteral("Banca"));
        pick("FCommand1", QStringLiteral("B1"), QStringLiteral("Banca Uno"));
        choose("TxtSelConto2", QStringLiteral("Cassa"));
        pick("FCommand2", QStringLiteral("C1"), QStringLiteral("Cassa negozio"));
        choose("TxtSelFornitore", QStringLiteral("Altro"));
        QVERIFY(!isEnabled(m_screen, QStringLiteral("FCommand3")));
        type(m_screen, QStringLiteral("TxtContropartita"), QStringLiteral("Banco"));
        click(m_screen, QStringLiteral("BtnSalva"));

        // The first account is written with "(Cod." and the second with "(cod.". The mirrored row
        // carries both texts over unchanged, so the spelling travels with the account: C1 keeps
        // its lower-case form even when it becomes PrimoConto. The account kinds Banca and Cassa
        // are exchanged along with them.
        QCOMPARE(row("Operazione='Giroconto'"),
                 QStringLiteral("2026-03-05|Versamento dell'incasso|Giroconto|1234.5|(Cod. B1) Banca Uno|"
                                "(cod. C1) Cassa negozio|Banco||Banca|Cassa|Altro|"));
        QCOMPARE(row("Operazione='Entrata'"),
                 QStringLiteral("2026-03-05|Versamento dell'incasso|Entrata|1234.5|(cod. C1) Cassa negozio|"
                                "(Cod. B1) Banca Uno|Banco||Cassa|Banca|Altro|"));
        // The amount is typed with a decimal comma but must reach the table as a number, not as
        // text.
        QCOMPARE(sql("select typeof(Importo) from OperazioniCassa limit 1"), QStringLiteral("real"));
        QVERIFY(!m_screen->editing());
        QCOMPARE(list()->itemCount(), 2);
        QCOMPARE(column(list(), 0), QStringList({QStringLiteral("05/03/2026"), QStringLiteral("05/03/2026")}));
        QCOMPARE(text(m_screen, QStringLiteral("TxtDescrizione")), QStringLiteral("Versamento dell'incasso"));
    }

    // Once stored, the two rows of a transfer are independent movements: changing the first to
    // Uscita must not touch its Entrata counterpart, and deleting the second must leave the first.
    void changeAndDeleteTouchOneRow()
    {
        sql("insert into OperazioniCassa (Data, Descrizione, Operazione, Importo, PrimoConto, SelConto) values "
            "('2026-02-01', 'giro', 'Giroconto', 10, '(Cod. B1) Banca', 'Banca'), "
            "('2026-02-01', 'giro', 'Entrata', 10, '(cod. C1) Cassa', 'Cassa');");
        open();
        pickRow(list(), 1);
        click(m_screen, QStringLiteral("BtnModifica"));
        QVERIFY(m_screen->editing());
        QCOMPARE(text(m_screen, QStringLiteral("TxtImporto")), QStringLiteral("10,00"));
        choose("TxtSelOperazione", QStringLiteral("Uscita"));
        click(m_screen, QStringLiteral("BtnSalva"));
        // The inner select fixes the order by ID before the values are joined, so the result shows
        // which row changed and not just that one did.
        QCOMPARE(sql("select group_concat(Operazione, ',') from (select Operazione from OperazioniCassa order by ID)"),
                 QStringLiteral("Uscita,Entrata"));

        clickTab(1);
        pickRow(list(), 2);
        click(m_screen, QStringLiteral("BtnElimina"));
        // The question identifies the movement by its date in display form and its description.
        // The recorded Yes then lets the delete go on, and only the row changed earlier remains.
        QCOMPARE(m_boxes->last().prompt, QStringLiteral("Si desidera eliminare il record selezionato?\n01/02/2026 - giro"));
        QCOMPARE(sql("select group_concat(Operazione, ',') from OperazioniCassa"), QStringLiteral("Uscita"));
    }

    // The card shows the movement the user clicked as stored, and
    // "Modifica" then "Salva" with nothing changed writes back exactly
    // what was stored, date included.
    void unchangedSaveKeepsTheRow_data()
    {
        QTest::addColumn<QString>("values"); // Data, Descrizione, Operazione, Importo, ... as SQL
        QTest::addColumn<QString>("shownDate");
        // This row gathers the texts most easily altered on the way through the controls: a
        // doubled SQL quote, three spaces after a code, and a CR LF inside the note. The budget
        // item Vendite is inserted by the test as an income item, so that the box can offer it.
        QTest::newRow("income on a budget item")
            << "'2026-02-01', 'incasso d''oggi', 'Entrata', 1234.5, '(Cod. B1) Banca Uno', '', "
               "'(cod. C1)   Mario Rossi', 'Vendite', 'Banca', 'Banca', 'Cliente', 'nota\r\ndue'"
            << "01/02/2026";
        QTest::newRow("transfer") << "'2025-11-30', 'giro', 'Giroconto', 10, '(Cod. B1) Banca Uno', "
                                     "'(cod. C2) Cassa', 'Banco', '', 'Banca', 'Cassa', 'Altro', ''"
                                  << "30/11/2025";
        // A leap day and an amount below one, where a slip in reading the date or the decimals
        // would show at once.
        QTest::newRow("expense, cents") << "'2024-02-29', 'spesa', 'Uscita', 0.5, '(cod. C2) Cassa', '', "
                                           "'(cod. F1)   Forniture', '', 'Cassa', 'Banca', 'Fornitore', ''"
                                        << "29/02/2024";
        // The picker cannot show "no date": none is stored back.
        QTest::newRow("no date") << "NULL, 'senza data', 'Uscita', 3, '(cod. C2) Cassa', '', '', '', 'Cassa', "
                                    "'Banca', 'Altro', ''"
                                 << "";
    }
    void unchangedSaveKeepsTheRow()
    {
        QFETCH(QString, values);
        QFETCH(QString, shownDate);
        // The budget item must exist before the screen opens, or the stored name Vendite would
        // have no matching entry to come back from.
        sql("insert into [Voci di bilancio] (Denominazione, [Entrata/Uscita]) values ('Vendite', 'Entrata');");
        // Another movement first: the one clicked is the second row.
        sql("insert into OperazioniCassa (Data, Descrizione, Operazione, Importo) values "
            "('2026-12-14', 'altro', 'Uscita', 99);");
        sql(QStringLiteral("insert into OperazioniCassa (Data, Descrizione, Operazione, Importo, PrimoConto, "
                           "SecondoConto, Contropartita, Bilancio, SelConto, SelConto2, SelContropartita, Note) "
                           "values (%1);")
                .arg(values));
        // The database is new and the other movement went in first, so the row under test has ID
        // 2.
        const QString where = QStringLiteral("ID=2");
        // Both rows are captured before the screen opens. The second snapshot shows that saving
        // the clicked row leaves its neighbour alone.
        const QString before = m_folder->storedRow(QStringLiteral("OperazioniCassa"), where);
        const QString other = m_folder->storedRow(QStringLiteral("OperazioniCassa"), QStringLiteral("ID=1"));
        open();
        pickRow(list(), 2);
        QCOMPARE(list()->itemText(2, 0), shownDate);
        // An empty shownDate gives an invalid QDate, so the picker checks below are skipped for
        // the row without a date. The comparison of the stored row still requires its NULL to come
        // back.
        const QDate date = QDate::fromString(shownDate, QStringLiteral("dd/MM/yyyy"));
        // The date is checked twice, first while merely viewing the card and again after entering
        // the edit. The neighbour is dated 14 December 2026, unlike any tested row, so a picker
        // still showing the first movement would be noticed.
        clickTab(2);
        if (date.isValid())
            QCOMPARE(control<DTPicker>(m_screen, QStringLiteral("TxtData"))->date(), date);
        clickTab(1);
        pickRow(list(), 2);
        click(m_screen, QStringLiteral("BtnModifica"));
        if (date.isValid())
            QCOMPARE(control<DTPicker>(m_screen, QStringLiteral("TxtData"))->date(), date);
        click(m_screen, QStringLiteral("BtnSalva"));
        QCOMPARE(m_boxes->count(), 0);
        QVERIFY(!m_screen->editing());
        QCOMPARE(m_folder->storedRow(QStringLiteral("OperazioniCassa"), where), before);
        QCOMPARE(m_folder->storedRow(QStringLiteral("OperazioniCassa"), QStringLiteral("ID=1")), other);
    }

    // Another workstation changes the movement while it is being modified
    // here: the save writes nothing, says so, and keeps what was typed.
    void saveNeverUndoesAnotherWorkstation()
    {
        sql("insert into OperazioniCassa (Data, Descrizione, Operazione, Importo, PrimoConto, SelConto) values "
            "('2026-02-01', 'spesa', 'Uscita', 10, '(Cod. B1) Banca', 'Banca');");
        open();
        pickRow(list(), 1);
        click(m_screen, QStringLiteral("BtnModifica"));
        type(m_screen, QStringLiteral("TxtDescrizione"), QStringLiteral("spesa mia"));
        // The other workstation changes the amount and the note, while only the description is
        // edited here. The save is refused even though the two changes touch different columns, so
        // the check concerns the whole row and not just the edited fields.
        sql("update OperazioniCassa set Importo=12.5, Note='altra postazione'");
        // Taken after the foreign update: this is the state that the refused save must leave in
        // place.
        const QString after = m_folder->storedRow(QStringLiteral("OperazioniCassa"), QStringLiteral("ID=1"));
        click(m_screen, QStringLiteral("BtnSalva"));
        QCOMPARE(m_boxes->last().prompt, QStringLiteral("Il record è stato modificato da un'altra postazione: annullare e ripetere la modifica."));
        QVERIFY(m_screen->editing());
        QCOMPARE(text(m_screen, QStringLiteral("TxtDescrizione")), QStringLiteral("spesa mia"));
        QCOMPARE(m_folder->storedRow(QStringLiteral("OperazioniCassa"), QStringLiteral("ID=1")), after);
    }

    // A large amount shows with its exact cents and saving the card again
    // leaves it as it was, however often.
    // A movement names the account it moves (a transfer both): "Salva"
    // without one says which, writes nothing and keeps the edit open.
    void saveWithoutAccountRefused_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("first");  // the accounts picked: code or nothing
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("stored");    // a change of a stored movement
        QTest::addColumn<QString>("field");
        QTest::newRow("new income, no account") << "Entrata" << "" << "" << false << "Conto movimentato";
        QTest::newRow("new transfer, no second account") << "Giroconto" << "B1" << "" << false
                                                         << "Conto movimentato 2";
        // With both accounts missing only the first is named. The checks stop at the first empty
        // field, so the user gets one message at a time.
        QTest::newRow("new transfer, neither") << "Giroconto" << "" << "" << false << "Conto movimentato";
        QTest::newRow("stored movement without one") << "Uscita" << "" << "" << true << "Conto movimentato";
    }
    void saveWithoutAccountRefused()
    {
        QFETCH(QString, operation);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, stored);
        QFETCH(QString, field);
        if (stored)
            sql("insert into OperazioniCassa (Data, Descrizione, Operazione, Importo) values "
                "('2026-02-01', 'senza conto', 'Uscita', 10);");
        open();
        // quote turns a NULL account into the word NULL. Without it the joined value would itself
        // be NULL and group_concat would skip the row, hiding exactly the movements without an
        // account that this test is about.
        const QString before = sql("select group_concat(quote(PrimoConto) || Descrizione) from OperazioniCassa");
        if (stored) {
            pickRow(list(), 1);
            click(m_screen, QStringLiteral("BtnModifica"));
        } else {
            click(m_screen, QStringLiteral("BtnNuovo"));
        }
        type(m_screen, QStringLiteral("TxtDescrizione"), QStringLiteral("Spesa"));
        choose("TxtSelOperazione", operation);
        typeAmount(QStringLiteral("20,00"));
        leaveAmount();
        if (!first.isEmpty())
            pick("FCommand1", first, QStringLiteral("Banca Uno"));
        if (!second.isEmpty())
            pick("FCommand2", second, QStringLiteral("Cassa"));
        // Only the boxes raised by the save should remain, because the comparison is with a list
        // of one element and so also fails on a second message.
        m_boxes->clear();
        click(m_screen, QStringLiteral("BtnSalva"));
        QCOMPARE(m_boxes->prompts(),
                 QStringList{QStringLiteral("Scegliere un valore nel campo \"%1\" con il pulsante \"...\" accanto.")
                                 .arg(field)});
        QCOMPARE(m_boxes->last().title, QStringLiteral("Brontesa 2"));
        QCOMPARE(m_boxes->last().icon(), int(plat::vbCritical));
        QVERIFY(m_screen->editing());
        QCOMPARE(text(m_screen, QStringLiteral("TxtDescrizione")), QStringLiteral("Spesa"));
        QCOMPARE(sql("select group_concat(quote(PrimoConto) || Descrizione) from OperazioniCassa"), before);
        // Once the account is chosen the movement is saved.
        pick("FCommand1", QStringLiteral("B1"), QStringLiteral("Banca Uno"));
        if (operation == QLatin1String("Giroconto"))
            pick("FCommand2", QStringLiteral("C1"), QStringLiteral("Cassa"));
        m_boxes->clear();
        click(m_screen, QStringLiteral("BtnSalva"));
        QCOMPARE(m_boxes->count(), 0);
        QVERIFY(!m_screen->editing());
        // A transfer counts twice: both rows share the description, and the mirrored one has the
        // second account as its PrimoConto. An income, or the change of a stored movement, leaves
        // exactly one such row.
        QCOMPARE(sql("select count(*) from OperazioniCassa where Descrizione = 'Spesa' and PrimoConto <> ''"),
                 QString::number(operation == QLatin1String("Giroconto") ? 2 : 1));
    }

    void largeAmountKeepsItsCents_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // The first two amounts have thirteen whole digits and two decimals, the third fifteen
        // whole digits. Fifteen significant digits is as far as a double is guaranteed to give
        // back the same decimal text.
        QTest::newRow("fifteen digits") << "1234567890123.45" << "1.234.567.890.123,45";
        QTest::newRow("a trillion and a cent") << "1000000000000.01" << "1.000.000.000.000,01";
        QTest::newRow("fifteen nines") << "999999999999999" << "999.999.999.999.999,00";
    }
    void largeAmountKeepsItsCents()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        sql(QStringLiteral("insert into OperazioniCassa (Data, Descrizione, Operazione, Importo, PrimoConto, SelConto) "
                           "values ('2026-02-01', 'grande', 'Entrata', %1, '(Cod. B1) Banca', 'Banca');")
                .arg(stored));
        // The reference is what the database itself reports and not the text of the test row,
        // since quote may write the same number differently.
        const QString before = sql("select quote(Importo) from OperazioniCassa");
        open();
        // Repeating the save exposes a rounding error that would grow with each round.
        for (int i = 0; i < 3; ++i) {
            pickRow(list(), 1);
            click(m_screen, QStringLiteral("BtnModifica"));
            QCOMPARE(text(m_screen, QStringLiteral("TxtImporto")), shown);
            // Types back the displayed text with its separators, so the save has to read
            // 1.234.567.890.123,45 as the same number it came from instead of reusing the loaded
            // value.
            type(m_screen, QStringLiteral("TxtImporto"), text(m_screen, QStringLiteral("TxtImporto")));
            click(m_screen, QStringLiteral("BtnSalva"));
            QVERIFY(!m_screen->editing());
            QCOMPARE(sql("select quote(Importo) from OperazioniCassa"), before);
        }
    }

    // Another workstation holds the database, or has deleted the row:
    // told in Italian, the edit stays open, nothing is written.
    void saveRefusedByTheDatabase_data()
    {
        QTest::addColumn<bool>("busy");
        QTest::addColumn<QString>("message");
        QTest::newRow("busy") << true
                              << "Il database è in uso da un'altra postazione: riprovare tra qualche istante.\n"
                                 "Il movimento \"spesa nuova\" non è stato salvato.";
        QTest::newRow("deleted elsewhere") << false
                                           << "Il record non esiste più: è stato eliminato da un'altra postazione.";
    }
    void saveRefusedByTheDatabase()
    {
        QFETCH(bool, busy);
        QFETCH(QString, message);
        // Shortens the wait on a locked database so that the busy case is reported quickly. The
        // setting is static and would outlive this test, so it is put back to 5000 at the end.
        Datovia::DataAccess::setBusyTimeout(50);
        sql("insert into OperazioniCassa (Data, Descrizione, Operazione, Importo, PrimoConto, SelConto) values "
            "('2026-02-01', 'spesa', 'Uscita', 10, '(Cod. B1) Banca', 'Banca');");
        open();
        pickRow(list(), 1);
        click(m_screen, QStringLiteral("BtnModifica"));
        type(m_screen, QStringLiteral("TxtDescrizione"), QStringLiteral("spesa nuova"));
        std::unique_ptr<DatabaseHolder> other;
        // The lock is taken, or the row deleted, only after the edit has begun, so that it is the
        // save and not the loading that runs into it.
        if (busy)
            other = std::make_unique<DatabaseHolder>(m_folder->mainDatabase());
        else
            sql("delete from OperazioniCassa");
        m_boxes->clear();
        click(m_screen, QStringLiteral("BtnSalva"));
        QCOMPARE(m_boxes->prompts(), QStringList{message});
        QVERIFY(m_screen->editing());
        QCOMPARE(text(m_screen, QStringLiteral("TxtDescrizione")), QStringLiteral("spesa nuova"));
        // Releases the lock before reading back, and so that the second save below can go through.
        other.reset();
        // Zero in both cases. For the deleted row this also shows that the save did not insert the
        // movement again.
        QCOMPARE(sql("select count(*) from OperazioniCassa where Descrizione='spesa nuova'"), QStringLiteral("0"));
        // Since the edit kept its text, pressing the button again is enough once the database is
        // free; nothing is retyped.
        if (busy) {
            click(m_screen, QStringLiteral("BtnSalva"));
            QCOMPARE(sql("select Descrizione from OperazioniCassa"), QStringLiteral("spesa nuova"));
        }
        Datovia::DataAccess::setBusyTimeout(5000);
    }

    // Amounts of any sign and size are stored as typed.
    void amountNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("negative") << "-3,5" << "-3.5";
        QTest::newRow("huge") << "1.000.000.000.000" << "1000000000000.0";
    }
    void amountNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        sql("insert into OperazioniCassa (Data, Descrizione, Operazione, Importo, PrimoConto, SelConto) values "
            "('2026-02-01', 'spesa', 'Uscita', 10, '(Cod. B1) Banca', 'Banca'), "
            "('2026-02-02', 'altra', 'Uscita', 20, '(Cod. B1) Banca', 'Banca');");
        open();
        pickRow(list(), 1);
        click(m_screen, QStringLiteral("BtnModifica"));
        // Puts the text in at once instead of key by key, so what is tested is how the save reads
        // the number, sign and thousands separators included.
        control<QPlainTextEdit>(m_screen, QStringLiteral("TxtImporto"))->setPlainText(typed);
        click(m_screen, QStringLiteral("BtnSalva"));
        QVERIFY(!m_screen->editing());
        // Importo = 20 evaluates to 0 or 1, so the edited row comes first whatever its new amount
        // and the untouched one last: typing -3,5 gives "-3.5,20.0". Sorting by the amount itself
        // would change the order from case to case.
        QCOMPARE(sql("select group_concat(quote(Importo)) from (select Importo from OperazioniCassa order by "
                     "Importo = 20)"),
                 stored + QStringLiteral(",20.0"));
    }

    void amountBox_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("left");
        // Each row gives the keys, the text while the focus is still in the box, and the text
        // after leaving it. Letters are dropped during typing, so 1a2b already reads 12, while
        // decimals and thousands separators are added only on leaving.
        QTest::newRow("digits and comma") << "12,5" << "12,5" << "12,50";
        QTest::newRow("letters dropped") << "1a2b" << "12" << "12,00";
        QTest::newRow("empty becomes zero") << "" << "" << "0,00";
        QTest::newRow("thousands") << "1000000" << "1000000" << "1.000.000,00";
    }
    void amountBox()
    {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(QString, left);
        open();
        click(m_screen, QStringLiteral("BtnNuovo"));
        typeAmount(keys);
        QCOMPARE(text(m_screen, QStringLiteral("TxtImporto")), shown);
        leaveAmount();
        QCOMPARE(text(m_screen, QStringLiteral("TxtImporto")), left);
    }

    void pickers_data()
    {
        QTest::addColumn<QString>("kindCombo");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("expected");
        // Accounts are written as "(Cod. X) name" with one space, counterparties as "(cod. X)"
        // followed by three spaces, the name, a space and the surname. With both names empty the
        // separators remain, which is why F9 is followed by four spaces.
        QTest::newRow("cash desk") << "TxtSelConto" << "Cassa" << "FCommand1" << "TxtConto" << "C7" << "Cassa 2" << ""
                                   << "(Cod. C7) Cassa 2";
        QTest::newRow("bank") << "TxtSelConto" << "Banca" << "FCommand1" << "TxtConto" << "B2" << "Banca Due" << ""
                              << "(Cod. B2) Banca Due";
        QTest::newRow("customer") << "TxtSelFornitore" << "Cliente" << "FCommand3" << "TxtContropartita" << "CL1"
                                  << "Mario" << "Rossi" << "(cod. CL1)   Mario Rossi";
        QTest::newRow("supplier without names") << "TxtSelFornitore" << "Fornitore" << "FCommand3"
                                                << "TxtContropartita" << "F9" << "" << "" << "(cod. F9)    ";
    }
    void pickers()
    {
        QFETCH(QString, kindCombo);
        QFETCH(QString, kind);
        QFETCH(QString, button);
        QFETCH(QString, box);
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, surname);
        QFETCH(QString, expected);
        open();
        click(m_screen, QStringLiteral("BtnNuovo"));
        // The temporary byte array lives until the end of the whole call, so the pointer passed to
        // choose stays valid while it is used.
        choose(kindCombo.toLatin1().constData(), kind);
        pick(button.toLatin1().constData(), code, name, surname);
        QCOMPARE(text(m_screen, box), expected);
        // A cancelled dialog leaves what was picked.
        pick(button.toLatin1().constData(), QStringLiteral("X"), QStringLiteral("Altro nome"), {}, false);
        QCOMPARE(text(m_screen, box), expected);
    }

    void paging_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QList<int>>("pages");
        // A page holds 500 rows. Exactly 500 must not offer an empty second page, and an empty
        // table still counts as one page with no rows.
        QTest::newRow("1200") << 1200 << QList<int>{500, 500, 200};
        QTest::newRow("exactly 500") << 500 << QList<int>{500};
        QTest::newRow("empty") << 0 << QList<int>{0};
    }
    void paging()
    {
        QFETCH(int, rows);
        QFETCH(QList<int>, pages);
        addMovements(rows);
        open();
        clickTab(1);
        // Here p counts from 0, so page p starts with movement p * 500 + 1: 1, 501 and 1001 for
        // 1200 rows. Command1 is available from the second page on and Command2 until the last but
        // one, so the loop ends on the last page.
        for (int p = 0; p < pages.size(); ++p) {
            QCOMPARE(list()->itemCount(), pages[p]);
            if (rows > 0)
                QCOMPARE(list()->itemText(1, 1), QStringLiteral("mov %1").arg(p * 500 + 1));
            QCOMPARE(isEnabled(m_screen, QStringLiteral("Command1")), p > 0);
            QCOMPARE(isEnabled(m_screen, QStringLiteral("Command2")), p < pages.size() - 1);
            if (p < pages.size() - 1)
                click(m_screen, QStringLiteral("Command2"));
        }
        QCOMPARE(isEnabled(m_screen, QStringLiteral("BtnModifica")), rows > 0);
        // The card of a page row is the row's own movement.
        if (rows > 0) {
            // The last page is still showing, so list row 1 is not the first movement stored. For
            // 1200 rows it must map to the ID of 'mov 1001', which catches a lookup that ignores
            // the page offset.
            pickRow(list(), 1);
            QCOMPARE(m_screen->rowId(1), sql(QStringLiteral("select ID from OperazioniCassa where Descrizione='mov %1'")
                                                 .arg((pages.size() - 1) * 500 + 1))
                                             .toLongLong());
        }
    }

    // Nothing is typed here: having an edit open is enough for the refusal. The edit is left open
    // on purpose, and cleanup cancels it before closing.
    void closeRefusedWhileEditing()
    {
        open();
        click(m_screen, QStringLiteral("BtnNuovo"));
        click(m_screen, QStringLiteral("BtnChiudi"));
        QCOMPARE(m_boxes->last().prompt, QStringLiteral("I dati non sono stati salvati.\n"
                                                        "Premere \"Salva\" per conservarli oppure \"Annulla\" per scartarli, poi chiudere di nuovo."));
        QVERIFY(m_screen->isVisible());
        QVERIFY(m_screen->editing());
    }

    void refusedTransferWritesNeitherRow()
    {
        // The second row of a transfer is refused: the first must not stay.
        sql("create trigger refuse before insert on OperazioniCassa when new.Operazione='Entrata' "
            "begin select raise(abort, 'rifiutato'); end;");
        open();
        click(m_screen, QStringLiteral("BtnNuovo"));
        type(m_screen, QStringLiteral("TxtDescrizione"), QStringLiteral("giro"));
        choose("TxtSelOperazione", QStringLiteral("Giroconto"));
        pick("FCommand1", QStringLiteral("B1"), QStringLiteral("Banca"));
        pick("FCommand2", QStringLiteral("C1"), QStringLiteral("Cassa"));
        click(m_screen, QStringLiteral("BtnSalva"));
        QCOMPARE(sql("select count(*) from OperazioniCassa"), QStringLiteral("0"));
        QVERIFY(m_boxes->count() >= 1);
        // The edit stays open with what was typed.
        QVERIFY(m_screen->editing());
        QCOMPARE(text(m_screen, QStringLiteral("TxtDescrizione")), QStringLiteral("giro"));
    }

    void filterOnAndOff()
    {
        // Two descriptions begin with Affitto but only one contains "d'uff", so the filter must
        // match the whole fragment, apostrophe included.
        sql("insert into OperazioniCassa (Data, Descrizione, Operazione, Importo) values "
            "('2026-01-02','Affitto d''ufficio','Uscita',500), ('2026-01-03','Incasso','Entrata',80), "
            "('2026-01-01','Affitto box','Uscita',90);");
        open();
        ModalDriver modals;
        QStringList offered, operations;
        // The handler has to be registered before the button is clicked, because the click does
        // not return until the dialog is closed. It runs within that click, so capturing the local
        // lists by reference is sound.
        modals.onNext([&](QWidget* d) {
            QWidget* row = d->findChild<QWidget*>("Condizione1");
            auto* fieldBox = row->findChild<QComboBox*>("CmbCampo");
            for (int i = 0; i < fieldBox->count(); ++i)
                offered << fieldBox->itemText(i);
            // Selecting Operazione is what fills CmbValore, so its choices are read before the
            // field is switched to Descrizione, whose value is typed in TxtValore.
            fieldBox->setCurrentIndex(fieldBox->findText(QStringLiteral("Operazione:")));
            auto* choices = row->findChild<QComboBox*>("CmbValore");
            for (int i = 0; i < choices->count(); ++i)
                operations << choices->itemText(i);
            fieldBox->setCurrentIndex(fieldBox->findText(QStringLiteral("Descrizione:")));
            auto* opBox = row->findChild<QComboBox*>("CmbOperatore");
            opBox->setCurrentIndex(opBox->findText(QStringLiteral("contiene")));
            type(row, "TxtValore", QStringLiteral("d'uff"));
            click(d, "BtnOK");
        });
        click(m_screen, QStringLiteral("BtnCerca"));
        QCOMPARE(text(m_screen, QStringLiteral("BtnCerca")), QStringLiteral("Filtro attivo"));
        QCOMPARE(column(list(), 1), QStringList{QStringLiteral("Affitto d'ufficio")});
        // The filterable fields of a movement, the operation among its three kinds.
        offered.removeAll(QString());
        QCOMPARE(offered, (QStringList{"Data registrazione:", "Descrizione:", "Operazione:", "Conto movimentato:",
                                       "Conto movimentato 2:", "Contropartita:", "Note:"}));
        operations.removeAll(QString());
        QCOMPARE(operations, (QStringList{"Entrata", "Uscita", "Giroconto"}));
        // With a filter active the same button removes it. No new dialog handler is registered, as
        // none is expected this time, and the empty listTail shows that no condition is left
        // behind.
        click(m_screen, QStringLiteral("BtnCerca"));
        QCOMPARE(text(m_screen, QStringLiteral("BtnCerca")), QStringLiteral("Filtro non attivo"));
        QCOMPARE(m_screen->listTail(), QString());
        QCOMPARE(list()->itemCount(), 3);
    }

    void cancelKeepsTheStoredMovement()
    {
        sql("insert into OperazioniCassa (Data, Descrizione, Operazione, Importo) values ('2026-01-02','uno','Uscita',5);");
        open();
        // No row is picked first: opening the screen already makes the only movement the current
        // one, so it can be modified straight away.
        click(m_screen, QStringLiteral("BtnModifica"));
        type(m_screen, QStringLiteral("TxtDescrizione"), QStringLiteral("cambiata"));
        click(m_screen, QStringLiteral("BtnAnnulla"));
        QVERIFY(!m_screen->editing());
        QCOMPARE(sql("select Descrizione from OperazioniCassa"), QStringLiteral("uno"));
        // Leaving the edit also restores the state of the controls: a new movement can be started,
        // and the operation can no longer be changed.
        QVERIFY(isEnabled(m_screen, QStringLiteral("BtnNuovo")));
        QVERIFY(!isEnabled(m_screen, QStringLiteral("TxtSelOperazione")));
    }

    void deleteOnAnEmptyListAsksNothing()
    {
        open();
        QVERIFY(!isEnabled(m_screen, QStringLiteral("BtnModifica")));
        click(m_screen, QStringLiteral("BtnElimina"));
        // Without a current movement the click ends before the confirmation. The recorder would
        // have answered Yes, so an unwanted question would show up here as a count of one.
        QCOMPARE(m_boxes->count(), 0);
    }

    // Each call to Main must create another window rather than bring back the existing one. The
    // second is not held in m_screen, so cleanup would not close it and the test does so itself.
    void everyMainOpensItsOwnScreen()
    {
        open();
        CashScreen* first = m_screen;
        QVariant handle;
        Cassa().Main(handle);
        auto* second = qobject_cast<CashScreen*>(plat::widgetFor(handle.toLongLong()));
        QVERIFY(second && second != first);
        sql("insert into OperazioniCassa (Data, Descrizione, Operazione, Importo) values ('2026-01-02','x','Uscita',1);");
        QCOMPARE(first->findChild<plat::ListView*>(QStringLiteral("ListView1"))->itemCount(), 0);
        second->close();
    }
};

// Supplies main with the application object the widgets need and runs the private slots as tests.
// Classes with Q_OBJECT are defined in this source file, so their generated moc code has to be
// included after them.
QTEST_MAIN(TstCash)
#include "tst_cash.moc"
