// The lookup-table editors driven through their real screens: the
// differences between the editors, the states, record locks shared with
// another workstation, refusals, the row cap, kinds and printing.
#include "EditorFixture.h"

#include "framework/access/DataAccess.h"
#include "framework/access/RunningPrograms.h"
#include "framework/access/Heartbeat.h"
#include "platform/system/Account.h"
#include "platform/objects/Factory.h"
#include "platform/controls/ListView.h"
#include "platform/testing/TestParts.h"
#include "platform/testing/DatabaseHolder.h"
#include "platform/testing/PreviewRecorder.h"
#include "platform/testing/PrinterRecorder.h"
#include "platform/testing/Ui.h"
#include "tables/Modules.h"

#include <QtTest>

using namespace TabelleBRT2;
using namespace plat::testing;
using tabletest::Fixture;

namespace {

// Rows of this list count from 1 in pickRow, itemText and selectedIndex, while rows() gives an
// ordinary list counted from 0.
plat::ListView* list(QWidget* screen)
{
    return control<plat::ListView>(screen, QStringLiteral("ListView1"));
}

// Joins the Lock values with '|'. A lock text is the table name followed directly by the row's ID,
// such as Nazioni1. Over no rows group_concat gives NULL, which the tests meet as an empty string,
// so an empty result means that no lock is held.
QString lockRows(const TestFolder& folder)
{
    return folder.sql(QStringLiteral("select group_concat(Lock, '|') from ID"));
}

// The refusal expected while user Prova holds the lock; the tests that compare with it first put a
// lock under that name on the row.
const QString kLocked = QStringLiteral("Il record selezionato è bloccato dall'utente Prova");

} // namespace

// Each test builds its own Fixture, so rows, locks and recorded messages do not carry over from
// one run to the next. A slot with a matching _data slot runs once for each row of that table.
class Editors : public QObject {
    Q_OBJECT
private slots:
    void configurations_data();
    void configurations();
    void states_data();
    void states();
    void lockAcrossWorkstations();
    void lockNamesItsHolder();
    void emptyRowRefused_data();
    void emptyRowRefused();
    void deleteLeavesNoLock();
    void editEndsReleaseTheLock_data();
    void editEndsReleaseTheLock();
    void listIgnoresClicksDuringAnEdit();
    void apostrophesAndDuplicates();
    void vatRates();
    void refusedSaveKeepsTheEdit_data();
    void refusedSaveKeepsTheEdit();
    void rowGoneOrDatabaseBusy_data();
    void rowGoneOrDatabaseBusy();
    void firstFiveHundredRows();
    void warehouseCauseKinds();
    void budgetItems();
    void groupKinds();
    void tiesKeepListAndRowsInStep();
    void carriersRoundTrip();
    void printedLists_data();
    void printedLists();
    void secondMainKeepsTheScreen();
    void hostMenu();
};

// One row per editor, with the traits in which the editors differ. An empty lockTable means that
// "Modifica" opens the edit without writing a lock. openUnlocked is about the card right after
// loading, and newStaysEnabled about BtnNuovo once it has been clicked.
void Editors::configurations_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("lockTable");
    QTest::addColumn<bool>("confirms");
    QTest::addColumn<bool>("openUnlocked");
    QTest::addColumn<bool>("newStaysEnabled");
    QTest::newRow("nations") << "TNazioni" << "Nazioni" << true << false << false;
    QTest::newRow("VAT rates") << "AliquoteIva" << "" << true << false << false;
    QTest::newRow("banks") << "TBanche" << "banche" << true << false << false;
    QTest::newRow("cash desks") << "TCasse" << "Casse" << true << false << false;
    QTest::newRow("payment methods") << "ModalitaDiPagamento" << "ModalitaDiPagamento" << true << false << false;
    QTest::newRow("units") << "UMisura" << "UnitaDiMisura" << false << true << false;
    QTest::newRow("transport means") << "MezziDiTrasporto" << "MezziDiTrasporto" << false << true << false;
    QTest::newRow("goods aspect") << "AspettoEsterioreBeni" << "AspettoEsterioreBeni" << false << true << true;
    QTest::newRow("transport causes") << "CausaliDelTrasporto" << "CausaliDelTrasporto" << false << true << false;
    QTest::newRow("freight terms") << "TPorto" << "Porto" << false << true << false;
    QTest::newRow("carriers") << "TVettori" << "Vettori" << false << true << false;
    QTest::newRow("warehouse causes") << "CausaliDiMagazzino" << "Causalidimagazzino" << true << false << false;
    QTest::newRow("budget items") << "VociBilancio" << "" << true << false << false;
    // The lock text keeps the brackets of the table name: for row 1 it is [Categorie beni]1.
    QTest::newRow("goods categories") << "CatBeni" << "[Categorie beni]" << false << true << true;
    // The one editor here that asks nothing before deleting and yet opens with its card locked;
    // the others without a question open unlocked.
    QTest::newRow("groups") << "CatSoci" << "" << false << false << true;
}

// Walks one editor through a whole session: open, edit, new, cancel, delete, close. The steps
// build on each other, so a check relies on the state left by the step before it and their order
// matters.
void Editors::configurations()
{
    QFETCH(QString, className);
    QFETCH(QString, lockTable);
    QFETCH(bool, confirms);
    QFETCH(bool, openUnlocked);
    QFETCH(bool, newStaysEnabled);
    Fixture f;
    const EditorConfig& config = *editorConfig(className);
    tabletest::seedRow(f.folder, config, QStringLiteral("A1"));
    tabletest::seedRow(f.folder, config, QStringLiteral("B2"));

    LookupEditor* screen = tabletest::openEditor(className);
    QVERIFY(screen);
    QCOMPARE(screen->objectName(), config.screen);
    QCOMPARE(text(screen, QStringLiteral("Label1")), config.title);
    QCOMPARE(list(screen)->itemCount(), 2);
    // The cards differ only at this point. After "Annulla" further down the card must be locked in
    // every editor, whatever openUnlocked says.
    QCOMPARE(tabletest::cardLocked(screen), !openUnlocked);
    const QString id = screen->currentId();
    QVERIFY(!id.isEmpty());

    click(screen, QStringLiteral("BtnModifica"));
    // With lockTable Casse and ID 1 the expected text is Casse1. An editor without a lock table
    // must leave the lock table empty, although its card unlocks just the same.
    QCOMPARE(lockRows(f.folder), lockTable.isEmpty() ? QString() : lockTable + id);
    QVERIFY(!tabletest::cardLocked(screen));

    // Clicked while the edit is still open, so "Nuovo..." has to end that edit and give its lock
    // back before the new card starts.
    click(screen, QStringLiteral("BtnNuovo"));
    QCOMPARE(isEnabled(screen, QStringLiteral("BtnNuovo")), newStaysEnabled);
    QCOMPARE(lockRows(f.folder), QString());
    click(screen, QStringLiteral("BtnAnnulla"));
    QVERIFY(tabletest::cardLocked(screen));

    // Drops earlier messages, so that the count below belongs to "Elimina" alone.
    f.boxes.clear();
    const auto* rows = screen->findChild<plat::ListView*>();
    QVERIFY(rows);
    // Read before the click, because the question quotes this first-column text and the row is
    // gone from the list afterwards.
    const QString named = rows->itemText(rows->selectedIndex());
    QVERIFY(!named.isEmpty());
    click(screen, QStringLiteral("BtnElimina"));
    QCOMPARE(f.boxes.count(), confirms ? 1 : 0);
    if (confirms) {
        // The question names the row chosen.
        QCOMPARE(f.boxes.last().prompt, QStringLiteral("Si desidera eliminare il record selezionato?\n") + named);
        QCOMPARE(f.boxes.last().style, plat::vbYesNo | plat::vbQuestion);
        QCOMPARE(f.boxes.last().title, QStringLiteral("Brontesa 2"));
    }
    // The fixture's recorder answers Yes, so editors that ask and editors that do not both end
    // with one of the two seeded rows.
    QCOMPARE(list(screen)->itemCount(), 1);
    QCOMPARE(lockRows(f.folder), QString());

    click(screen, QStringLiteral("BtnChiudi"));
    settle();
    QVERIFY(!loadedScreen(className));
}

// Points in the life of the nations editor at which the same facts are compared: the button
// states, the card's lock, the code shown and an enabled "Chiudi". The values travel through the
// test table as int, which needs no metatype registration.
enum Scenario { FirstLoad, EmptyTable, New, EditLocked, EditRefused, Saved, SaveDuplicate, Cancelled, DeletedLast };

// The digits follow the order of buttonStates: Nuovo, Modifica, Salva, Annulla, Elimina. So 11001
// is browsing with a row shown, 10001 browsing an empty table, 00110 a new card and 10110 an edit
// of a stored row.
void Editors::states_data()
{
    QTest::addColumn<int>("scenario");
    QTest::addColumn<QString>("buttons");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("card");
    QTest::newRow("after the first load") << int(FirstLoad) << "11001" << true << "A1";
    // Without a row "Modifica" is off, while "Elimina" stays enabled; the same state returns when
    // the last row has been deleted.
    QTest::newRow("empty table") << int(EmptyTable) << "10001" << true << "";
    QTest::newRow("Nuovo") << int(New) << "00110" << false << "";
    // BtnNuovo stays on during an edit of a stored row, which is what lets it end such an edit
    // directly.
    QTest::newRow("Modifica, lock taken") << int(EditLocked) << "10110" << false << "A1";
    QTest::newRow("Modifica, lock refused") << int(EditRefused) << "11001" << true << "A1";
    // The row just saved stays shown.
    QTest::newRow("Salva done") << int(Saved) << "11001" << true << "C3";
    // A refused save leaves the buttons as they were after "Nuovo..." and keeps the typed b2 in
    // the box, so the user can correct it.
    QTest::newRow("Salva refused") << int(SaveDuplicate) << "00110" << false << "b2";
    QTest::newRow("Annulla") << int(Cancelled) << "11001" << true << "A1";
    QTest::newRow("Elimina of the last row") << int(DeletedLast) << "10001" << true << "";
}

// Seeds what the scenario needs, carries out its action and then makes the checks common to all
// scenarios. FirstLoad and EmptyTable have no action and take the default branch.
void Editors::states()
{
    QFETCH(int, scenario);
    QFETCH(QString, buttons);
    QFETCH(bool, locked);
    QFETCH(QString, card);
    Fixture f;
    const EditorConfig& config = *editorConfig(QStringLiteral("TNazioni"));
    if (scenario != EmptyTable)
        tabletest::seedRow(f.folder, config, QStringLiteral("A1"));
    // SaveDuplicate needs B2 as the code to collide with. For Saved it is the second row, so that
    // the new C3 makes three.
    if (scenario == SaveDuplicate || scenario == Saved)
        tabletest::seedRow(f.folder, config, QStringLiteral("B2"));
    LookupEditor* s = tabletest::openEditor(QStringLiteral("TNazioni"));

    switch (scenario) {
    case New:
        click(s, QStringLiteral("BtnNuovo"));
        break;
    case EditLocked:
        click(s, QStringLiteral("BtnModifica"));
        break;
    case EditRefused:
        // Plays the other workstation by inserting its lock directly, for the very row the screen
        // shows. It must be there before the click, since "Modifica" is where the lock is tried.
        f.folder.sql(QStringLiteral("insert into ID (Lock, UserName, [Date]) values ('Nazioni%1', 'Prova', 'x')")
                         .arg(s->currentId()));
        click(s, QStringLiteral("BtnModifica"));
        QCOMPARE(f.boxes.prompts(), QStringList{kLocked});
        QCOMPARE(f.boxes.last().style, int(plat::vbInformation));
        QCOMPARE(f.boxes.last().title, QStringLiteral("Brontesa"));
        break;
    case Saved:
        click(s, QStringLiteral("BtnNuovo"));
        type(s, QStringLiteral("TxtCodice"), QStringLiteral("C3"));
        type(s, QStringLiteral("TxtNome"), QStringLiteral("Cile"));
        click(s, QStringLiteral("BtnSalva"));
        QCOMPARE(f.folder.sql(QStringLiteral("select count(*) from Nazioni")), QStringLiteral("3"));
        break;
    case SaveDuplicate:
        click(s, QStringLiteral("BtnNuovo"));
        // Differs from the stored B2 in case alone, so the refusal shows that codes are compared
        // without regard to case.
        type(s, QStringLiteral("TxtCodice"), QStringLiteral("b2"));
        type(s, QStringLiteral("TxtNome"), QStringLiteral("Bolivia"));
        click(s, QStringLiteral("BtnSalva"));
        QCOMPARE(f.boxes.prompts(), QStringList{QStringLiteral("Il codice inserito è già presente.")});
        QCOMPARE(f.boxes.last().title, QStringLiteral("Brontesa"));
        QCOMPARE(f.boxes.last().style, int(plat::vbInformation));
        break;
    case Cancelled:
        click(s, QStringLiteral("BtnModifica"));
        type(s, QStringLiteral("TxtNome"), QStringLiteral("cambiato"));
        click(s, QStringLiteral("BtnAnnulla"));
        // Still the seeded text, key plus box name, so "cambiato" never reached the table.
        QCOMPARE(f.folder.sql(QStringLiteral("select Nome from Nazioni")), QStringLiteral("A1-TxtNome"));
        break;
    case DeletedLast:
        click(s, QStringLiteral("BtnElimina"));
        // "0" is the ID of an empty card: once the last row is gone the screen must not keep the
        // ID of the deleted one.
        QCOMPARE(s->currentId(), QStringLiteral("0"));
        break;
    default:
        break;
    }
    QCOMPARE(tabletest::buttonStates(s), buttons);
    QCOMPARE(tabletest::cardLocked(s), locked);
    QCOMPARE(text(s, QStringLiteral("TxtCodice")), card);
    QVERIFY(isEnabled(s, QStringLiteral("BtnChiudi")));
}

// A second DataAccess on the same database acts as the other workstation. LockRecord returns "0"
// when it has taken the lock and a refusal text when someone else holds it. The lock first belongs
// to the other side and then to the screen, so both directions are covered.
void Editors::lockAcrossWorkstations()
{
    Fixture f;
    const EditorConfig& config = *editorConfig(QStringLiteral("TCasse"));
    tabletest::seedRow(f.folder, config, QStringLiteral("A1"));
    LookupEditor* s = tabletest::openEditor(QStringLiteral("TCasse"));
    const QString id = s->currentId();
    Datovia::DataAccess other;
    other.Connect();

    // Another workstation edits the row: no edit and no delete here.
    QCOMPARE(other.LockRecord(QStringLiteral("Prova"), QStringLiteral("Casse"), id, QStringLiteral("x")),
             QStringLiteral("0"));
    click(s, QStringLiteral("BtnModifica"));
    QCOMPARE(f.boxes.prompts(), QStringList{kLocked});
    QCOMPARE(tabletest::buttonStates(s), QStringLiteral("11001"));
    f.boxes.clear();
    click(s, QStringLiteral("BtnElimina"));
    // The question comes first and is answered Yes; only then is the lock tried. The refusal is
    // therefore the second message, and the row survives.
    QCOMPARE(f.boxes.prompts(),
             (QStringList{QStringLiteral("Si desidera eliminare il record selezionato?\nA1"), kLocked}));
    QCOMPARE(f.folder.sql(QStringLiteral("select count(*) from Casse")), QStringLiteral("1"));
    // Given back here, or the screen's next "Modifica" would be refused as well.
    other.UnLockRecord(QStringLiteral("Casse"), id);

    // Here the edit holds the row; the other workstation is refused until
    // "Salva" has written it.
    click(s, QStringLiteral("BtnModifica"));
    QVERIFY(other.LockRecord(QStringLiteral("Prova"), QStringLiteral("Casse"), id, QStringLiteral("x")) !=
            QLatin1String("0"));
    type(s, QStringLiteral("TxtDescrizione"), QStringLiteral("Cassa centrale"));
    click(s, QStringLiteral("BtnSalva"));
    QCOMPARE(f.folder.sql(QStringLiteral("select Descrizione from Casse")), QStringLiteral("Cassa centrale"));
    // The save must drop the lock in the table and in the screen's own record of it. A row left in
    // the table would keep blocking others, and an ID left in the screen would claim a lock that
    // is gone.
    QCOMPARE(lockRows(f.folder), QString());
    QCOMPARE(s->heldLock(), QString());
}

// The refusal names who holds the row: the login the editing program runs
// as; another workstation's user with that workstation, since several may
// run under one login.
void Editors::lockNamesItsHolder()
{
    Fixture f;
    const EditorConfig& config = *editorConfig(QStringLiteral("TPorto"));
    tabletest::seedRow(f.folder, config, QStringLiteral("A1"));
    tabletest::seedRow(f.folder, config, QStringLiteral("B2"));
    LookupEditor* s = tabletest::openEditor(QStringLiteral("TPorto"));
    const QString refusal = QStringLiteral("Il record selezionato è bloccato dall'utente ");

    click(s, QStringLiteral("BtnModifica"));
    QVERIFY(s->isEditing());
    // Guards the comparison below: with an empty login, an empty UserName would pass too.
    QVERIFY(!plat::loginName().isEmpty());
    QCOMPARE(f.folder.sql(QStringLiteral("select UserName from ID")), plat::loginName());
    Datovia::DataAccess other;
    other.Connect();
    // Asked for as mario, yet the refusal carries the login that holds the lock: the text is built
    // from the stored holder, not from the name passed in.
    QCOMPARE(other.LockRecord(QStringLiteral("mario"), QStringLiteral("Porto"), s->currentId(), QStringLiteral("x")),
             refusal + plat::loginName());
    click(s, QStringLiteral("BtnAnnulla"));

    // A user of another workstation, whose program is still running,
    // holds the second row.
    pickRow(list(s), 2);
    // Lists program banco2/77/1 as running before its lock is inserted. The Programma column of
    // that lock repeats the same text, which ties the lock to the running program.
    QVERIFY(Datovia::running::write(f.folder.mainDatabase(), {QStringLiteral("banco2/77/1"), QStringLiteral("banco2"),
                                                              77, QStringLiteral("2026-12-14T08:17:00.000Z")}));
    f.folder.sql(QStringLiteral("insert into ID (Lock, UserName, [Date], Postazione, Programma) "
                                "values ('Porto%1', 'mario', 'x', 'banco2', 'banco2/77/1')")
                     .arg(s->currentId()));
    f.boxes.clear();
    click(s, QStringLiteral("BtnModifica"));
    // The lock carries the workstation banco2, so the refusal names it after the user.
    QCOMPARE(f.boxes.prompts(), QStringList{refusal + QStringLiteral("mario sulla postazione banco2")});
    QVERIFY(!s->isEditing());
}

// A row is not saved without its code and the name the other screens pick
// it by: "Salva" names the first box left empty (blanks are empty) and puts
// the focus there; typed in, the row is saved.
void Editors::emptyRowRefused_data()
{
    // typed alternates box names and texts. named holds the labels in the order in which the
    // refusals must come, one for each press of "Salva", because the test fills the named box
    // before it tries again.
    QTest::addColumn<QString>("className");
    QTest::addColumn<QStringList>("typed"); // box, text, ... before "Salva"
    QTest::addColumn<QStringList>("named"); // the fields refused, in turn
    QTest::addColumn<bool>("all");          // every field of the card is required
    // Two labels mean two refusals: Codice at first, then Descrizione once the code has been
    // filled in.
    QTest::newRow("Porto, nothing typed") << "TPorto" << QStringList{} << QStringList{"Codice", "Descrizione"} << true;
    QTest::newRow("Porto, code only") << "TPorto" << QStringList{"TxtCodice", "FR"} << QStringList{"Descrizione"} << true;
    QTest::newRow("Porto, blank description")
        << "TPorto" << QStringList{"TxtCodice", "FR", "TxtDescrizione", "   "} << QStringList{"Descrizione"} << true;
    QTest::newRow("Porto, description only")
        << "TPorto" << QStringList{"TxtDescrizione", "Franco"} << QStringList{"Codice"} << true;
    QTest::newRow("Nazioni") << "TNazioni" << QStringList{"TxtCodice", "IT"} << QStringList{"Nome"} << true;
    QTest::newRow("Unità di misura") << "UMisura" << QStringList{"TxtCodice", "pz"} << QStringList{"Nome"} << true;
    // A bank has fields that may stay empty, so all is false here and the message opens with the
    // sentence about the required fields instead of the one about all fields.
    QTest::newRow("Banche, details without a name")
        << "TBanche" << QStringList{"TxtCodice", "01", "TxtABI", "12345"} << QStringList{"Denominazione"} << false;
    QTest::newRow("Vettori") << "TVettori" << QStringList{"TxtCodice", "V1", "TxtTelefono", "011"}
                             << QStringList{"Ragione sociale"} << false;
    QTest::newRow("Gruppi") << "CatSoci" << QStringList{"TxtCodice", "G1"} << QStringList{"Nome gruppo"} << true;
    // Only the description is refused although nothing was typed: in this editor TxtCodice holds
    // the kind, which "Nuovo..." has already set to Carico.
    QTest::newRow("Causali di magazzino") << "CausaliDiMagazzino" << QStringList{} << QStringList{"Descrizione"} << true;
    QTest::newRow("Voci di bilancio") << "VociBilancio" << QStringList{} << QStringList{"Denominazione"} << true;
    QTest::newRow("Aliquote Iva") << "AliquoteIva" << QStringList{} << QStringList{"Codice", "Descrizione", "Iva %"} << true;
}

// Presses "Salva" once for each missing field and checks after each refusal that the table is
// still empty and the edit still open. One more press, with every named field filled, must then
// store exactly one row.
void Editors::emptyRowRefused()
{
    QFETCH(QString, className);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, named);
    QFETCH(bool, all);
    Fixture f;
    const EditorConfig& config = *editorConfig(className);
    LookupEditor* s = tabletest::openEditor(className);
    click(s, QStringLiteral("BtnNuovo"));
    // Steps through the pairs; the test on i + 1 keeps a name without a text from being read past
    // the end.
    for (int i = 0; i + 1 < typed.size(); i += 2)
        type(s, typed.at(i), typed.at(i + 1));
    const QString intro = all ? QStringLiteral("Compilare tutti i campi.") : QStringLiteral("Compilare i campi obbligatori.");
    for (const QString& field : named) {
        // Cleared in each round, so that prompts() holds this round's refusal and no earlier one.
        f.boxes.clear();
        click(s, QStringLiteral("BtnSalva"));
        QCOMPARE(f.boxes.prompts(), QStringList{intro + QStringLiteral("\nIl campo \"%1\" è vuoto: inserire un valore "
                                                                       "e premere \"Salva\".")
                                                            .arg(field)});
        QCOMPARE(f.boxes.last().title, QStringLiteral("Brontesa 2"));
        QCOMPARE(f.folder.sql(QStringLiteral("select count(*) from %1").arg(config.table)), QStringLiteral("0"));
        QVERIFY(s->isEditing());
        // The named box has the focus: what is typed next goes there.
        QWidget* box = s->focusWidget();
        QVERIFY(box);
        // Turns the focused widget back into its card entry. The card's label is the field name
        // with a colon, so Codice in the message is "Codice:" there.
        const CardBox* shown = config.box(box->objectName());
        QVERIFY2(shown && shown->label == field + QLatin1Char(':'), qPrintable(box->objectName()));
        // The text 7 fits each box refused here, the VAT rate included, since it is a number
        // between 0 and 100. The next press can then fail only on another field.
        type(s, box->objectName(), QStringLiteral("7"));
    }
    f.boxes.clear();
    click(s, QStringLiteral("BtnSalva"));
    QCOMPARE(f.boxes.prompts(), QStringList{});
    QCOMPARE(f.folder.sql(QStringLiteral("select count(*) from %1").arg(config.table)), QStringLiteral("1"));
    QVERIFY(!s->isEditing());
}

// Each row is a button that ends an edit; the empty name means unloading the library while the
// edit is still open.
void Editors::editEndsReleaseTheLock_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("Salva") << "BtnSalva";
    QTest::newRow("Annulla") << "BtnAnnulla";
    QTest::newRow("Nuovo...") << "BtnNuovo";
    QTest::newRow("Chiudi") << "BtnChiudi";
    QTest::newRow("unload") << "";
}

void Editors::editEndsReleaseTheLock()
{
    QFETCH(QString, ending);
    Fixture f;
    tabletest::seedRow(f.folder, *editorConfig(QStringLiteral("TBanche")), QStringLiteral("A1"));
    LookupEditor* s = tabletest::openEditor(QStringLiteral("TBanche"));
    click(s, QStringLiteral("BtnModifica"));
    // Proves that the lock was taken. Without this, the empty result at the end would also pass if
    // "Modifica" had never written one.
    QCOMPARE(lockRows(f.folder), QStringLiteral("banche") + s->currentId());
    if (ending.isEmpty())
        resetLibrary();
    else
        click(s, ending);
    // After "Chiudi" or the unload the screen may be gone, so from here on the test looks at the
    // database and no longer at s.
    settle();
    QCOMPARE(lockRows(f.folder), QString());
}

void Editors::listIgnoresClicksDuringAnEdit()
{
    Fixture f;
    const EditorConfig& config = *editorConfig(QStringLiteral("ModalitaDiPagamento"));
    tabletest::seedRow(f.folder, config, QStringLiteral("A1"));
    tabletest::seedRow(f.folder, config, QStringLiteral("B2"));
    LookupEditor* s = tabletest::openEditor(QStringLiteral("ModalitaDiPagamento"));
    // Kept to show that the click on the second row does not move the card.
    const QString first = s->currentId();
    click(s, QStringLiteral("BtnModifica"));
    type(s, QStringLiteral("TxtDescrizione"), QStringLiteral("Bonifico"));
    // Comes with text typed but not yet saved. Following the click would throw that text away and
    // leave the lock on a row the card no longer shows.
    pickRow(list(s), 2);
    QCOMPARE(s->currentId(), first);
    QCOMPARE(text(s, QStringLiteral("TxtDescrizione")), QStringLiteral("Bonifico"));
    // The highlight has to stay on the row being edited, or the list and the card would point at
    // different rows.
    QCOMPARE(list(s)->selectedIndex(), 1);
    click(s, QStringLiteral("BtnSalva"));
    QCOMPARE(f.folder.sql(QStringLiteral("select Descrizione from ModalitaDiPagamento where Codice = 'A1'")),
             QStringLiteral("Bonifico"));
    // B2 still has its seeded text, so the save went to the edited row and not to the one clicked
    // in between.
    QCOMPARE(f.folder.sql(QStringLiteral("select Descrizione from ModalitaDiPagamento where Codice = 'B2'")),
             QStringLiteral("B2-TxtDescrizione"));
    // After the edit the list follows clicks again.
    pickRow(list(s), 2);
    QCOMPARE(text(s, QStringLiteral("TxtCodice")), QStringLiteral("B2"));
}

// Follows the codes C'I and IT through "Nuovo..." and "Modifica". Apostrophes must come back
// unchanged from the table, and the duplicate check must ignore case, refuse another row's code
// and accept the row's own.
void Editors::apostrophesAndDuplicates()
{
    Fixture f;
    LookupEditor* s = tabletest::openEditor(QStringLiteral("TNazioni"));
    click(s, QStringLiteral("BtnNuovo"));
    type(s, QStringLiteral("TxtCodice"), QStringLiteral("C'I"));
    type(s, QStringLiteral("TxtNome"), QStringLiteral("Costa d'Avorio"));
    click(s, QStringLiteral("BtnSalva"));
    // The stored text has single apostrophes: the doubling belongs to the SQL statement and does
    // not reach the table.
    QCOMPARE(f.folder.sql(QStringLiteral("select Codice || '|' || Nome from Nazioni")),
             QStringLiteral("C'I|Costa d'Avorio"));
    QCOMPARE(text(s, QStringLiteral("TxtNome")), QStringLiteral("Costa d'Avorio"));

    // The same code in other letters is the same code.
    click(s, QStringLiteral("BtnNuovo"));
    type(s, QStringLiteral("TxtCodice"), QStringLiteral("c'i"));
    type(s, QStringLiteral("TxtNome"), QStringLiteral("Altra"));
    click(s, QStringLiteral("BtnSalva"));
    QCOMPARE(f.boxes.prompts(), QStringList{QStringLiteral("Il codice inserito è già presente.")});
    QCOMPARE(text(s, QStringLiteral("TxtNome")), QStringLiteral("Altra"));
    QVERIFY(s->isEditing());
    // The refused card is still open with its name, so a new code is all that the next save needs.
    type(s, QStringLiteral("TxtCodice"), QStringLiteral("IT"));
    click(s, QStringLiteral("BtnSalva"));
    QCOMPARE(f.folder.sql(QStringLiteral("select count(*) from Nazioni")), QStringLiteral("2"));

    // An edit keeps its own code, and is refused another row's. (The row
    // just saved, IT, stays shown: C'I is chosen on the list.)
    f.boxes.clear();
    QCOMPARE(text(s, QStringLiteral("TxtCodice")), QStringLiteral("IT"));
    // C'I is listed before IT and is therefore row 1.
    pickRow(list(s), 1);
    click(s, QStringLiteral("BtnModifica"));
    type(s, QStringLiteral("TxtNome"), QStringLiteral("Côte d'Ivoire"));
    click(s, QStringLiteral("BtnSalva"));
    // The edited row still has the code C'I, which the table also holds. Finding itself there must
    // not count as a duplicate, or no row could be saved under its own code.
    QCOMPARE(f.boxes.count(), 0);
    QCOMPARE(f.folder.sql(QStringLiteral("select Nome from Nazioni where Codice = 'C''I'")),
             QStringLiteral("Côte d'Ivoire"));
    click(s, QStringLiteral("BtnModifica"));
    type(s, QStringLiteral("TxtCodice"), QStringLiteral("it"));
    click(s, QStringLiteral("BtnSalva"));
    QCOMPARE(f.boxes.prompts(), QStringList{QStringLiteral("Il codice inserito è già presente.")});
    QVERIFY(s->isEditing());
    // heldLock gives the ID of the row this screen has locked. A refused save must keep it,
    // because the edit goes on and another workstation could otherwise change the row meanwhile.
    QCOMPARE(s->heldLock(), s->currentId());
    click(s, QStringLiteral("BtnAnnulla"));
}

void Editors::vatRates()
{
    Fixture f;
    LookupEditor* s = tabletest::openEditor(QStringLiteral("AliquoteIva"));
    click(s, QStringLiteral("BtnNuovo"));
    type(s, QStringLiteral("TxtCodice"), QStringLiteral("22"));
    type(s, QStringLiteral("TxtDescrizione"), QStringLiteral("Ordinaria"));
    click(s, QStringLiteral("BtnSalva"));
    // The empty field named, and what to do.
    QCOMPARE(f.boxes.prompts(), QStringList{QStringLiteral("Compilare tutti i campi.\nIl campo \"Iva %\" è vuoto: "
                                                           "inserire un valore e premere \"Salva\".")});
    QCOMPARE(f.boxes.last().title, QStringLiteral("Brontesa 2"));
    QCOMPARE(f.boxes.last().style, int(plat::vbInformation));
    QCOMPARE(f.folder.sql(QStringLiteral("select count(*) from AliquoteIva")), QStringLiteral("0"));
    // The state of a new card: the refusal left the edit open, with "Salva" and "Annulla" as the
    // enabled buttons.
    QCOMPARE(tabletest::buttonStates(s), QStringLiteral("00110"));

    // Typed with a decimal comma, stored with a dot and shown with a comma again: 22,5 becomes
    // 22.5 in the table and returns to the box as 22,5.
    type(s, QStringLiteral("TxtIva"), QStringLiteral("22,5"));
    click(s, QStringLiteral("BtnSalva"));
    QCOMPARE(f.folder.sql(QStringLiteral("select Iva from AliquoteIva")), QStringLiteral("22.5"));
    QCOMPARE(text(s, QStringLiteral("TxtIva")), QStringLiteral("22,5"));
    // The VAT editor takes no lock.
    click(s, QStringLiteral("BtnModifica"));
    QCOMPARE(lockRows(f.folder), QString());
    // The usual edit state even though nothing was locked, so the buttons do not depend on a lock
    // having been written.
    QCOMPARE(tabletest::buttonStates(s), QStringLiteral("10110"));
    click(s, QStringLiteral("BtnAnnulla"));
}

// refusal is a fragment of the message, because the full text also holds the field name, which the
// test looks for separately.
void Editors::refusedSaveKeepsTheEdit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<bool>("byKeys"); // false: a text the keys do not take, set as code may leave it
    QTest::newRow("words") << "ventidue" << "non contiene un numero valido" << false;
    // The box's keys take a dot, but the rate is read with a decimal comma. So 22.5 is refused
    // here, while 22,5 is stored in vatRates.
    QTest::newRow("dot decimal") << "22.5" << "non contiene un numero valido" << true;
    QTest::newRow("percent sign") << "10%" << "non contiene un numero valido" << false;
    // Reads as a number and so passes the first check; it fails on the range of 0 to 100 instead.
    QTest::newRow("above 100") << "225" << "deve essere compreso tra 0 e 100" << true;
    QTest::newRow("negative") << "-1" << "deve essere compreso tra 0 e 100" << true;
    // Blanks count as an empty field and get the message for one, not the message for an
    // unreadable number.
    QTest::newRow("one blank") << " " << "Inserire un valore nel campo" << false;
    QTest::newRow("blanks") << "   " << "Inserire un valore nel campo" << false;
}

void Editors::refusedSaveKeepsTheEdit()
{
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    QFETCH(bool, byKeys);
    Fixture f;
    tabletest::seedRow(f.folder, *editorConfig(QStringLiteral("AliquoteIva")), QStringLiteral("A1"));
    LookupEditor* s = tabletest::openEditor(QStringLiteral("AliquoteIva"));
    click(s, QStringLiteral("BtnModifica"));
    // Texts that the box would not accept from the keyboard are set directly. Typed, they could
    // leave something other than typed in the box, and the later comparison would fail for the
    // wrong reason.
    if (byKeys)
        type(s, QStringLiteral("TxtIva"), typed);
    else
        setTextBypassingKeys(s, QStringLiteral("TxtIva"), typed);
    click(s, QStringLiteral("BtnSalva"));
    // A rate that does not read as a percentage is refused in Italian,
    // naming the field, before anything is written; the edit stays with
    // what was typed.
    QCOMPARE(f.boxes.count(), 1);
    QCOMPARE(f.boxes.last().title, QStringLiteral("Brontesa 2"));
    QVERIFY2(f.boxes.last().prompt.contains(QStringLiteral("campo \"Iva %\"")) &&
                 f.boxes.last().prompt.contains(refusal),
             qPrintable(f.boxes.last().prompt));
    QVERIFY(s->isEditing());
    QCOMPARE(text(s, QStringLiteral("TxtIva")), typed);
    // seedRow stored the rate as 22, which the column gives back as 22.0. Finding it again shows
    // that the refused save wrote nothing.
    QCOMPARE(f.folder.sql(QStringLiteral("select Iva from AliquoteIva")), QStringLiteral("22.0"));
}

void Editors::firstFiveHundredRows()
{
    Fixture f;
    // Makes 501 rows, one more than the list shows. The numbers are padded to four digits so that
    // the order of the texts is that of the numbers: P0002 comes before P0010, while P2 would come
    // after P10.
    f.folder.sql(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < 501) "
                                "insert into Porto (Codice, Descrizione) select printf('P%04d', i), 'x' from n"));
    LookupEditor* s = tabletest::openEditor(QStringLiteral("TPorto"));
    QCOMPARE(list(s)->itemCount(), 500);
    // The last row shown is P0500, so the one left out is P0501, the highest code, and not some
    // row in the middle.
    QCOMPARE(list(s)->itemText(500), QStringLiteral("P0500"));
    // Picks the very last row, where a list and a row buffer of different lengths would first
    // disagree.
    pickRow(list(s), 500);
    QCOMPARE(text(s, QStringLiteral("TxtCodice")), QStringLiteral("P0500"));
}

// The kind is kept as text in TxtCodice and switched by two buttons. The button of the current
// kind is the disabled one, so the enabled states tell which kind is chosen.
void Editors::warehouseCauseKinds()
{
    Fixture f;
    // The kind is stored as carico in lower case, which is not the exact text the editor looks
    // for.
    f.folder.sql(QStringLiteral("insert into CausaliDiMagazzino (CaricoScarico, Descrizione) values ('carico', 'Reso')"));
    LookupEditor* s = tabletest::openEditor(QStringLiteral("CausaliDiMagazzino"));
    // Only "Carico" exactly is a load.
    QCOMPARE(s->boxText(QStringLiteral("TxtCodice")), QStringLiteral("Scarico"));
    // Scarico is current, so its button FCommand2 is off and FCommand1 is free to switch to
    // Carico.
    QVERIFY(isEnabled(s, QStringLiteral("FCommand1")));
    QVERIFY(!isEnabled(s, QStringLiteral("FCommand2")));

    click(s, QStringLiteral("BtnNuovo"));
    QVERIFY(!isEnabled(s, QStringLiteral("FCommand1")));
    // A new cause starts as Carico. The kind needs no typing, so the focus goes straight to the
    // description.
    QCOMPARE(s->boxText(QStringLiteral("TxtCodice")), QStringLiteral("Carico"));
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
             QStringLiteral("TxtDescrizione"));
    type(s, QStringLiteral("TxtDescrizione"), QStringLiteral("Acquisto"));
    click(s, QStringLiteral("BtnSalva"));
    QCOMPARE(f.folder.sql(QStringLiteral("select count(*) from CausaliDiMagazzino where CaricoScarico = 'Carico' "
                                         "and Descrizione = 'Acquisto'")),
             QStringLiteral("1"));

    // A kind chosen while browsing is written by "Modifica" and "Salva".
    pickRow(list(s), 2);
    // Row 2 must be the saved Acquisto; the row inserted at the start would show Scarico here.
    QCOMPARE(s->boxText(QStringLiteral("TxtCodice")), QStringLiteral("Carico"));
    // Clicked before "Modifica", while the card is only being browsed. Opening the edit must not
    // put the stored kind back over this choice, or the save below would write Carico again.
    click(s, QStringLiteral("FCommand2"));
    click(s, QStringLiteral("BtnModifica"));
    click(s, QStringLiteral("BtnSalva"));
    QCOMPARE(f.folder.sql(QStringLiteral("select CaricoScarico from CausaliDiMagazzino where Descrizione = 'Acquisto'")),
             QStringLiteral("Scarico"));
    std::unique_ptr<QObject> module(plat::createObject(QStringLiteral("TabelleBRT2.CausaliDiMagazzino")));
    // This module object never opened a screen, yet it returns the kind just saved: the value is
    // kept outside the object that called Main.
    QCOMPARE(module->property("Codice").toString(), QStringLiteral("Scarico"));
}

void Editors::budgetItems()
{
    Fixture f;
    f.folder.sql(QStringLiteral("insert into [Voci di bilancio] (Denominazione, [Entrata/Uscita]) values "
                                "('Affitto', 'Uscita'), ('Vendite', 'Entrata')"));
    LookupEditor* s = tabletest::openEditor(QStringLiteral("VociBilancio"));
    // Vendite was inserted second but is listed first. value(0) is the top row and gives an empty
    // list, not a crash, when nothing is shown.
    QCOMPARE(rows(list(s)).value(0), (QStringList{QStringLiteral("Vendite"), QStringLiteral("Entrata")}));
    QCOMPARE(list(s)->columnHeaderText(1), QStringLiteral("Entrata/Uscita"));
    // Frame1 starts enabled after the first load, unlike after a save or "Annulla" further down,
    // where it has to be disabled.
    QVERIFY(isEnabled(s, QStringLiteral("Frame1")));

    click(s, QStringLiteral("BtnNuovo"));
    // Matches the stored Affitto without regard to case. This editor compares the name instead of
    // a code, so the refusal has its own wording.
    type(s, QStringLiteral("TxtDenominazione"), QStringLiteral("affitto"));
    click(s, QStringLiteral("BtnSalva"));
    QCOMPARE(f.boxes.prompts(), QStringList{QStringLiteral("La Denominazione inserita è già presente.")});
    QCOMPARE(f.boxes.last().title, QStringLiteral("Brontesa"));
    // Still enabled, since the refused save leaves the new item open for correction.
    QVERIFY(isEnabled(s, QStringLiteral("Frame1")));
    type(s, QStringLiteral("TxtDenominazione"), QStringLiteral("Quote sociali"));
    click(s, QStringLiteral("BtnSalva"));
    // A new item for which no kind is clicked is stored as Entrata.
    QCOMPARE(f.folder.sql(QStringLiteral("select [Entrata/Uscita] from [Voci di bilancio] "
                                         "where Denominazione = 'Quote sociali'")),
             QStringLiteral("Entrata"));
    QVERIFY(!isEnabled(s, QStringLiteral("Frame1")));
    // No lock is taken.
    click(s, QStringLiteral("BtnModifica"));
    QVERIFY(isEnabled(s, QStringLiteral("Frame1")));
    QCOMPARE(lockRows(f.folder), QString());
    click(s, QStringLiteral("BtnAnnulla"));
    QVERIFY(!isEnabled(s, QStringLiteral("Frame1")));
}

void Editors::groupKinds()
{
    Fixture f;
    // G1 has a kind that one of the buttons stands for; G2 has one that none of them offers.
    f.folder.sql(QStringLiteral("insert into [Categorie soci] (Codice, Descrizione, ClienteFornitore) values "
                                "('G1', 'Rivenditori', 'Fornitori'), ('G2', 'Vari', 'Altro')"));
    LookupEditor* s = tabletest::openEditor(QStringLiteral("CatSoci"));
    QCOMPARE(list(s)->columnHeaderText(1), QStringLiteral("Nome gruppo"));
    QCOMPARE(list(s)->columnHeaderText(2), QStringLiteral("Tipologia"));
    QVERIFY(list(s)->flatHeaders());
    // The first row is G1, so the button of its kind, Fornitori, is the disabled one.
    QVERIFY(!isEnabled(s, QStringLiteral("FCommand2")));
    // An unknown kind is kept and the buttons stay as they were.
    pickRow(list(s), 2);
    QCOMPARE(s->boxText(QStringLiteral("Text1")), QStringLiteral("Altro"));
    QVERIFY(!isEnabled(s, QStringLiteral("FCommand2")));
    click(s, QStringLiteral("BtnModifica"));
    click(s, QStringLiteral("BtnSalva"));
    // Saving without a change must not turn the unknown kind into one that the buttons offer.
    QCOMPARE(f.folder.sql(QStringLiteral("select ClienteFornitore from [Categorie soci] where Codice = 'G2'")),
             QStringLiteral("Altro"));
    // The reload keeps the flat headers.
    QVERIFY(list(s)->flatHeaders());
    // "Nuovo..." chooses customers; "Elimina" asks nothing.
    click(s, QStringLiteral("BtnNuovo"));
    type(s, QStringLiteral("TxtCodice"), QStringLiteral("G3"));
    type(s, QStringLiteral("TxtDescrizione"), QStringLiteral("Privati"));
    click(s, QStringLiteral("BtnSalva"));
    QCOMPARE(f.folder.sql(QStringLiteral("select ClienteFornitore from [Categorie soci] where Codice = 'G3'")),
             QStringLiteral("Clienti"));
    f.boxes.clear();
    click(s, QStringLiteral("BtnElimina"));
    QCOMPARE(f.boxes.count(), 0);
    // Three groups were stored by now, so two left means that exactly one went, without a
    // question.
    QCOMPARE(f.folder.sql(QStringLiteral("select count(*) from [Categorie soci]")), QStringLiteral("2"));
}

// If the list and the rows behind the card were sorted separately, tied rows could fall in a
// different order in each, and a click would show a row other than the one chosen.
void Editors::tiesKeepListAndRowsInStep()
{
    Fixture f;
    // Causes are listed by kind alone: many rows tie.
    for (const char* d : {"Zeta", "Alfa", "Emme", "Beta", "Kappa"})
        f.folder.sql(QStringLiteral("insert into CausaliDiMagazzino (CaricoScarico, Descrizione) values ('Carico', '%1')")
                         .arg(QLatin1String(d)));
    LookupEditor* s = tabletest::openEditor(QStringLiteral("CausaliDiMagazzino"));
    for (int i = 1; i <= 5; ++i) {
        pickRow(list(s), i);
        // Compares the card with the clicked row's own text, so the order among the ties is left
        // open. Column 1 is the second column: columns count from 0, rows from 1.
        QCOMPARE(text(s, QStringLiteral("TxtDescrizione")), list(s)->itemText(i, 1));
    }
}

void Editors::carriersRoundTrip()
{
    Fixture f;
    LookupEditor* s = tabletest::openEditor(QStringLiteral("TVettori"));
    click(s, QStringLiteral("BtnNuovo"));
    const EditorConfig& config = s->config();
    // Each box gets its own name with an apostrophe and an x, so TxtNCivico gets TxtNCivico'x. A
    // value put in the wrong column or an apostrophe not doubled would show up at once.
    for (const CardBox& b : config.card)
        type(s, b.name, b.name == QLatin1String("TxtCodice") ? QStringLiteral("V'1") : b.name + QStringLiteral("'x"));
    click(s, QStringLiteral("BtnSalva"));
    QCOMPARE(f.folder.sql(QStringLiteral("select NCivico from Vettori")), QStringLiteral("TxtNCivico'x"));
    for (const CardBox& b : config.card)
        QCOMPARE(text(s, b.name), b.name == QLatin1String("TxtCodice") ? QStringLiteral("V'1") : b.name + QStringLiteral("'x"));
    std::unique_ptr<QObject> module(plat::createObject(QStringLiteral("TabelleBRT2.TVettori")));
    // The property returns the text of TxtDescrizione: for a carrier, box and property have
    // different names for the same value.
    QCOMPARE(module->property("RagioneSociale").toString(), QStringLiteral("TxtDescrizione'x"));
}

// lines holds the start of the expected text without the empty line that the list functions put
// after the title, because the recorders' texts are compared without it.
void Editors::printedLists_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("lines");
    // seedRow puts the bare key A1 in the code and the key plus box name in the name, hence
    // A1-TxtRSociale.
    QTest::newRow("banks") << "TBanche" << "FCommand1"
                           << QStringList{QStringLiteral("Elenco banche"),
                                          QStringLiteral("Codice:     A1"),
                                          QStringLiteral("Denominazione:       A1-TxtRSociale")};
    // Entrata is the first kind of this editor's configuration, the one seedRow stores.
    QTest::newRow("budget items") << "VociBilancio" << "FCommand3"
                                  << QStringList{QStringLiteral("Elenco voci di bilancio"),
                                                 QStringLiteral("Denominazione:     A1"),
                                                 QStringLiteral("Entrata/Uscita:    Entrata")};
}

// Prints the same list three times from one open screen: to a printer, without any printer, and to
// a printer that refuses the job. Each recorder lives in its own block, so its settings end before
// the next case begins.
void Editors::printedLists()
{
    QFETCH(QString, className);
    QFETCH(QString, button);
    QFETCH(QStringList, lines);
    Fixture f;
    tabletest::seedRow(f.folder, *editorConfig(className), QStringLiteral("A1"));
    LookupEditor* s = tabletest::openEditor(className);
    {
        PrinterRecorder printer;
        click(s, button);
        QCOMPARE(printer.count(), 1);
        // mid cuts the recorded text down to the lines under test; the bank's remaining fields
        // follow them and are not compared.
        QCOMPARE(printer.texts().mid(0, lines.size()), lines);
        QCOMPARE(f.boxes.count(), 0);
    }
    {
        // No printer: the list in the preview, kept as a PDF.
        PrinterRecorder printer;
        printer.setNoPrinter(true);
        // The recorder works through this driver, and both have to exist before the click that
        // opens the preview.
        ModalDriver modals;
        PreviewRecorder preview(modals, f.folder.file(QStringLiteral("elenco.pdf")));
        click(s, button);
        QCOMPARE(preview.texts().mid(0, lines.size()), lines);
        // section with -1 takes what follows the last blank: A1-TxtRSociale for the banks, Entrata
        // for the budget items. A single word is looked for, so the way the PDF spaces its lines
        // does not matter.
        QVERIFY(preview.pdfText().contains(lines.last().section(QLatin1Char(' '), -1)));
        QCOMPARE(f.boxes.count(), 0);
    }
    {
        PrinterRecorder printer;
        printer.setRefuseJobs(true);
        click(s, button);
        // A refused job ends in a message, while the case without a printer above goes to the
        // preview and shows none.
        QCOMPARE(f.boxes.prompts(),
                 QStringList{QStringLiteral("Impossibile stampare, controllare le impostazioni della stampante...")});
        QCOMPARE(f.boxes.last().style, int(plat::vbCritical));
        QCOMPARE(f.boxes.last().title, QStringLiteral("Brontesa 2"));
    }
}

void Editors::secondMainKeepsTheScreen()
{
    Fixture f;
    LookupEditor* first = tabletest::openEditor(QStringLiteral("UMisura"));
    LookupEditor* second = tabletest::openEditor(QStringLiteral("UMisura"));
    // While the screen is open, a second Main hands back the same one, so an edit in progress is
    // not doubled.
    QCOMPARE(first, second);
    click(first, QStringLiteral("BtnChiudi"));
    settle();
    LookupEditor* third = tabletest::openEditor(QStringLiteral("UMisura"));
    // Checked for existence only. A new screen may get the address of the closed one, so comparing
    // it with first would prove nothing.
    QVERIFY(third);
}

void Editors::hostMenu()
{
    Fixture f;
    QStringList entries;
    // The installed modules may belong to several libraries, so the list is narrowed down by the
    // file name of this one.
    for (const plat::ModuleEntry& m : plat::installedModules())
        if (m.library == QLatin1String("libBRT2Tabelle.so"))
            entries << m.progId + QLatin1Char(' ') + m.menu;
    // One entry for each row of configurations_data; an editor added to the library changes this
    // number and needs a row there.
    QCOMPARE(entries.size(), 15);
    QCOMPARE(entries.first(), QStringLiteral("TabelleBRT2.TNazioni Tabelle/Nazioni"));
    QVERIFY(entries.contains(QStringLiteral("TabelleBRT2.CatSoci Tabelle/Gruppi")));
    // Every entry opens its editor.
    for (const QString& entry : entries) {
        // Cuts TNazioni out of "TabelleBRT2.TNazioni Tabelle/Nazioni": first the part before the
        // blank, then the part after the dot.
        const QString className = entry.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('.'), 1);
        QVERIFY2(tabletest::openEditor(className), qPrintable(className));
    }
}

// "Elimina" holds the row's lock only while it deletes: nothing is left
// in the lock table to refuse a later edit of a row with that ID.
void Editors::deleteLeavesNoLock()
{
    Fixture f;
    const EditorConfig& config = *editorConfig(QStringLiteral("TCasse"));
    tabletest::seedRow(f.folder, config, QStringLiteral("A1"));
    // The second row gives "Modifica" something to open once the first has been deleted.
    tabletest::seedRow(f.folder, config, QStringLiteral("A2"));
    LookupEditor* s = tabletest::openEditor(QStringLiteral("TCasse"));
    click(s, QStringLiteral("BtnElimina"));
    QCOMPARE(f.folder.sql(QStringLiteral("select count(*) from Casse")), QStringLiteral("1"));
    QCOMPARE(lockRows(f.folder), QString());
    click(s, QStringLiteral("BtnModifica"));
    // Only the question about A1 is recorded. A lock left behind could have added a refusal when
    // "Modifica" was clicked, and "Salva" would then not be enabled.
    QCOMPARE(f.boxes.prompts(), QStringList{QStringLiteral("Si desidera eliminare il record selezionato?\nA1")});
    QVERIFY(isEnabled(s, QStringLiteral("BtnSalva")));
}

BRONTESA_TEST_MAIN_IN_PARTS(Editors)
#include "tst_editors.moc"

// Every editor: a row deleted by another workstation, or a database held
// by one, is told; the edit stays open with what was typed.
void Editors::rowGoneOrDatabaseBusy_data()
{
    // Two rows per editor, for the two ways in which a save can meet another workstation: the row
    // is gone, or the database is held.
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("busy");
    for (const EditorConfig& c : editorConfigs()) {
        QTest::newRow(qPrintable(c.className + QStringLiteral(" gone"))) << c.className << false;
        QTest::newRow(qPrintable(c.className + QStringLiteral(" busy"))) << c.className << true;
    }
}

void Editors::rowGoneOrDatabaseBusy()
{
    QFETCH(QString, className);
    QFETCH(bool, busy);
    Fixture f;
    // Shortens the wait for a held database, so that the busy rows do not slow the run down. The
    // setting is static and outlives this screen, which is why the last line sets it to 5000.
    Datovia::DataAccess::setBusyTimeout(50);
    const EditorConfig& config = *editorConfig(className);
    tabletest::seedRow(f.folder, config, QStringLiteral("A1"));
    tabletest::seedRow(f.folder, config, QStringLiteral("B2"));
    LookupEditor* s = tabletest::openEditor(className);
    // The program's own heartbeat, written at the connection, is not the
    // hold met here.
    Datovia::settleHeartbeat();
    click(s, QStringLiteral("BtnModifica"));
    QVERIFY(s->isEditing());
    // The loop has no break, so the last matching box is kept. It must be visible, written to a
    // column and not the rate, because Z9 would be refused there as no percentage before the save
    // got as far as the database.
    const CardBox* typed = nullptr;
    for (const CardBox& b : config.card)
        if (b.kind == BoxKind::Flat && b.visible && !b.column.isEmpty() && !b.name.contains(QLatin1String("Iva")))
            typed = &b;
    QVERIFY(typed);
    type(s, typed->name, QStringLiteral("Z9"));
    // A pointer, so that the hold can start after the edit has been opened and end before
    // "Annulla". Started earlier, it would meet "Modifica" instead of the save.
    std::unique_ptr<DatabaseHolder> other;
    if (busy)
        other = std::make_unique<DatabaseHolder>(f.folder.mainDatabase());
    else
        f.folder.sql(QStringLiteral("delete from %1").arg(config.table));
    f.boxes.clear();
    // Read after Z9 was typed, since the code box may be the very box that received it. The busy
    // message names the record by the code now on the card, not by the stored one.
    const QString code = config.duplicateBox.isEmpty() ? QString() : text(s, config.duplicateBox);
    click(s, QStringLiteral("BtnSalva"));
    // Held: what to try again is named.
    QCOMPARE(f.boxes.prompts(),
             QStringList{busy ? QStringLiteral("Il database è in uso da un'altra postazione: riprovare tra qualche "
                                               "istante.\n") +
                                    Datovia::Unsaved::record(code)
                              : QStringLiteral("Il record non esiste più: è stato eliminato da un'altra postazione.")});
    QVERIFY(s->isEditing());
    QCOMPARE(text(s, typed->name), QStringLiteral("Z9"));
    // Lets go of the database before "Annulla", which has a lock to give back in most editors.
    // When the row was deleted instead, the pointer is null and this does nothing.
    other.reset();
    click(s, QStringLiteral("BtnAnnulla"));
    Datovia::DataAccess::setBusyTimeout(5000);
}
