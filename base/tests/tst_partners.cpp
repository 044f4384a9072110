// The partner registries (collaborators, affiliated shops, service
// centres): what they share, run over each of the three, and where each
// differs, driven on the real screens.
#include "RegistryFixture.h"

#include "base/partners/PartnerRegistries.h"
#include "base/registries/Screens.h"
#include "platform/controls/CommonControls.h"
#include "platform/objects/Factory.h"
#include "platform/objects/Handles.h"
#include "platform/objects/LateBinding.h"
#include "platform/controls/ListView.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/printing/ReportPreview.h"
#include "platform/files/Settings.h"
#include "platform/testing/Ui.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace BRT2Base;
using namespace plat::testing;

namespace {

// One row per registry: how to reach its screen, by configuration or by class name, and the texts,
// table and help page expected of it. Tests that hold for all three read these fields instead of
// naming a registry.
struct Kind {
    const char* tag;
    // A function and not a value: the configuration is asked for when a test needs it, both to
    // open a screen and to find out through personScreen() whether that screen is loaded.
    const PersonRegistryConfig& (*config)();
    const char* progId;
    const char* table;
    const char* prefix;
    const char* screen;
    const char* title;
    const char* helpPage;
    const char* reportTitle;
    // Whether the card has a Nome box. The table has a Nome column in all three cases, which the
    // round trip test checks to be NULL where the box is absent.
    bool withNome;
};

// ownListCardAndFilter_data refers to these entries as 0, 1 and 2, and the loops over them stop at
// 3, so order and number must be kept in step with both.
const Kind kKinds[] = {
    {"collaborators", collaboratorsConfig, "BRT2Base.Collaboratori", "Collaboratori", "CO", "ACollaboratori",
     "Anagrafica collaboratori", "ACollaboratori.htm", "Elenco Collaboratori", true},
    {"affiliated shops", affiliatesConfig, "BRT2Base.Affiliato", "Affiliati", "AF", "AAffiliato",
     "Anagrafica negozio affiliato", "AAffiliati.htm", "Elenco Affiliati", false},
    {"service centres", serviceCentresConfig, "BRT2Base.Assistenza", "Assistenza", "AS", "AAssistenza",
     "Anagrafica centro di assistenza", "AAssistenza.htm", "Elenco Assistenza", false},
};

// Pairs of box and table column for the card. The tests loop over this list, so a field added to
// it is typed, stored, read back and checked for its caption without a change here.
QList<CardColumn> fieldsOf(const Kind& k)
{
    return personCardColumns(k.withNome);
}

// A value of its own for each box, short enough for it, with an apostrophe.
QString valueFor(const Kind& k, const QString& box, const QString& round)
{
    // Kept to three characters: round 1 gives 1'P.
    if (box == QLatin1String("NumeroCivico"))
        return round + QStringLiteral("'P");
    if (box == QLatin1String("Codice"))
        return QLatin1String(k.prefix) + QLatin1Char('\'') + round;
    // Round 2 of RagioneSociale gives Ragio'2. Two boxes whose names agree in their first five
    // letters would get the same value, and a swap between their columns would then go unseen.
    return box.left(5) + QLatin1Char('\'') + round;
}

// For collaborators and 12 this gives CO00012, the five-digit form that the "Nuovo" button is
// expected to propose.
QString code(const Kind& k, int n)
{
    return QStringLiteral("%1%2").arg(QLatin1String(k.prefix)).arg(n, 5, 10, QLatin1Char('0'));
}

// Takes its argument by value because replace() changes the string in place; the caller's text
// stays as typed for later comparisons.
QString quoted(QString s)
{
    return s.replace(QLatin1Char('\''), QLatin1String("''"));
}

} // namespace

// Each data row gets a fresh fixture, which holds the database, the loaded screen, the recorded
// message boxes, modal dialogs and opened links. Tests put rows in first, then open the screen,
// act on its controls, and check both the screen and the table.
class TstPartners : public QObject {
    Q_OBJECT

    std::unique_ptr<RegistryFixture> f;
    // Set by open(), or by hand in mainByProgrammaticName, so it must not be used before either.
    // Once linksAndClosing has closed the screen it asks personScreen() instead of this pointer.
    PersonRegistry* s() { return f->screen; }
    const Kind& kind()
    {
        QFETCH(int, kindIndex);
        return kKinds[kindIndex];
    }
    PersonRegistry* open(const Kind& k) { return f->open(k.config()); }
    // Tabs count from 1: 1 is the list, "Elenco", and 2 is the card, "Scheda".
    int tab() { return s()->findChild<TabStrip*>("TabStrip1")->selectedIndex(); }
    void selectTab(int index)
    {
        auto* tabs = s()->findChild<TabStrip*>("TabStrip1");
        // tabRect() counts from 0, hence the subtraction: selectTab(2) clicks the middle of
        // rectangle 1. A real click is sent, so the screen reacts as it does to a user.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index - 1).center());
        settle();
    }
    // The count comes back as text, which is why the tests compare it with strings such as "2".
    QString count(const Kind& k) { return f->sql(QStringLiteral("select count(*) from %1").arg(k.table)); }
    // One row per partner registry; more columns may follow.
    static void addKindColumn() { QTest::addColumn<int>("kindIndex"); }
    // For tests that vary only by registry. Those with more columns call addKindColumn()
    // themselves and build their own rows, with kindIndex as the first value.
    static void kindRows()
    {
        addKindColumn();
        for (int i = 0; i < 3; ++i)
            QTest::newRow(kKinds[i].tag) << i;
    }
    QStringList scratch(const QString& query) { return f->scratch(query); }

private slots:
    // A new fixture for every data row, so rows, recorded boxes and links of one case cannot be
    // counted in the next.
    void init() { f = std::make_unique<RegistryFixture>(); }
    void cleanup() { f.reset(); }

    void mainByProgrammaticName_data() { kindRows(); }
    void mainByProgrammaticName()
    {
        const Kind& k = kind();
        f->addPeople(k.table, k.prefix, 1, 2);
        std::unique_ptr<QObject> module(plat::createObject(QString::fromLatin1(k.progId)));
        QVERIFY(module);
        // Main returns the window handle through its argument: the list goes in with 0 and the
        // handle is read from its first element afterwards.
        QVariantList args{QVariant(qint64(0))};
        plat::callByName(module.get(), "Main", args);
        const qint64 handle = args.value(0).toLongLong();
        // The cast gives null when the handle belongs to a widget of another class, so the check
        // below covers both a missing window and a wrong one.
        auto* screen = qobject_cast<PersonRegistry*>(plat::widgetFor(handle));
        QVERIFY(screen);
        // The screen was not opened through the fixture here, so it is handed over; tab() below
        // reads it from there.
        f->screen = screen;
        QCOMPARE(screen->objectName(), QString(k.screen));
        // Main only loads the screen; showing it is left to the caller.
        QVERIFY(!screen->isVisible());
        QCOMPARE(text(screen, "Label1"), QString(k.title));
        // It opens on the card of the first row, in the browse state.
        QCOMPARE(tab(), 2);
        QCOMPARE(text(screen, "Codice"), code(k, 1));
        QVERIFY(isEnabled(screen, "BtnModifica"));
        QVERIFY(!isEnabled(screen, "BtnSalva"));
        // Loading the screen also changes the HelpFile setting, so that it ends in this registry's
        // page, such as ::/ACollaboratori.htm.
        QVERIFY(plat::GetSetting(plat::kAppName, "Generale", "HelpFile").endsWith(QString("::/") + k.helpPage));
        // Another instance of the class hands out the same loaded screen.
        std::unique_ptr<QObject> again(plat::createObject(QString::fromLatin1(k.progId)));
        QVariantList args2{QVariant(qint64(0))};
        plat::callByName(again.get(), "Main", args2);
        QCOMPARE(args2.value(0).toLongLong(), handle);
        // The other partner screens are not loaded by it.
        for (const Kind& other : kKinds)
            if (&other != &k)
                QVERIFY(personScreen(other.config(), false) == nullptr);
    }

    void emptyTable_data() { kindRows(); }
    void emptyTable()
    {
        const Kind& k = kind();
        open(k);
        QCOMPARE(tab(), 2);
        QCOMPARE(text(s(), "Codice"), QString());
        // BtnNuovo is not in the list: on an empty table adding a row is still possible, and
        // roundTripThroughInsertAndUpdate starts that way.
        for (const char* off : {"BtnModifica", "BtnElimina", "Command1", "Command2", "BtnSalva"})
            QVERIFY2(!isEnabled(s(), off), off);
        QCOMPARE(f->list()->itemCount(), 0);
    }

    void codeProposal_data()
    {
        addKindColumn();
        QTest::addColumn<QStringList>("numbers"); // codes as prefix + the text
        QTest::addColumn<QString>("expected");
        for (int i = 0; i < 3; ++i) {
            // Returns a pointer because a lambda's deduced return type drops the reference, and
            // the values must be streamed into the row that newRow() made. The callers dereference
            // it.
            auto row = [&](const char* name) {
                return &QTest::newRow(qPrintable(QString("%1: %2").arg(kKinds[i].tag, name)));
            };
            *row("none") << i << QStringList{} << "00000";
            *row("after the last") << i << QStringList{"00001", "00007"} << "00008";
            *row("short code sorts last") << i << QStringList{"00003", "12"} << "00004";
            *row("letters pass over") << i << QStringList{"00002", "ABCDE"} << "00003";
            *row("only a short code") << i << QStringList{"12"} << "00000";
            *row("successor too long") << i << QStringList{"99998", "99999"} << "99999";
            *row("other letter case") << i << QStringList{"~00004"} << "00005";
        }
    }
    // The proposal is one more than the highest code that has the registry's prefix, five digits
    // and a five-digit successor. With CO00003 and CO12 the short code sorts last as text but is
    // passed over, which gives CO00004; COABCDE is passed over in the same way.
    void codeProposal()
    {
        const Kind& k = kind();
        QFETCH(QStringList, numbers);
        QFETCH(QString, expected);
        for (const QString& n : numbers) {
            // "~" stands for the prefix in small letters.
            const QString c = n.startsWith(u'~') ? QString(k.prefix).toLower() + n.mid(1) : QString(k.prefix) + n;
            // Goes in before the screen is opened. The "~" case stores co00004 and still expects
            // CO00005, so the prefix is matched without regard to case and proposed in capitals.
            f->sql(QStringLiteral("insert into %1 (Codice) values ('%2')").arg(k.table, c));
        }
        // Codes of another series play no part.
        f->sql(QStringLiteral("insert into %1 (Codice) values ('XY00041')").arg(k.table));
        // XY00041 is higher than the numbers in most cases, so counting it would give 00042 in
        // place of the expected number.
        open(k);
        click(s(), "BtnNuovo");
        QCOMPARE(text(s(), "Codice"), QString(k.prefix) + expected);
        QVERIFY(s()->editing());
        // While an edit is open the tabs are locked, so the list cannot be reached before saving
        // or cancelling.
        QVERIFY(!isEnabled(s(), "TabStrip1"));
        QCOMPARE(s()->focusWidget(), s()->findChild<QWidget*>("RagioneSociale"));
    }

    void saveRefusals_data()
    {
        addKindColumn();
        QTest::addColumn<bool>("modify");
        QTest::addColumn<int>("codeNumber"); // the code typed: number n of the series, 0 = none
        QTest::addColumn<bool>("smallLetters");
        QTest::addColumn<bool>("writeFails");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        // Expected in three of the five cases, each time because the code typed differs from the
        // one the edit began with and already exists when case is ignored.
        const QString taken = QStringLiteral("Il codice inserito è già presente.");
        for (int i = 0; i < 3; ++i) {
            // Gives a pointer for the same reason as in codeProposal_data: the row itself has to
            // be filled, not a copy.
            auto row = [&](const char* name) {
                return &QTest::newRow(qPrintable(QString("%1: %2").arg(kKinds[i].tag, name)));
            };
            *row("new, empty code") << i << false << 0 << false << false << "Inserire un codice." << "Brontesa 2";
            *row("new, code taken in other letters") << i << false << 2 << true << false << taken << "Brontesa 2";
            *row("code changed into another's") << i << true << 2 << false << false << taken << "Brontesa 2";
            *row("only the letter case changed") << i << true << 1 << true << false << taken << "Brontesa 2";
            *row("the database refuses") << i << true << 1 << false << true << "" << "Brontesa 2";
        }
    }
    // Two people are stored and the screen opens on code 1. "Code changed into another's" types
    // code 2 over it, and "only the letter case changed" types co00001 over CO00001, which is
    // refused as well because the row's own code counts as a match.
    void saveRefusals()
    {
        const Kind& k = kind();
        QFETCH(bool, modify);
        QFETCH(int, codeNumber);
        QFETCH(bool, smallLetters);
        QFETCH(bool, writeFails);
        QFETCH(QString, message);
        QFETCH(QString, title);
        f->addPeople(k.table, k.prefix, 1, 2);
        // The trigger aborts any update, so the write fails after the screen's own checks have
        // passed. It does not act on inserts, which is why this case modifies a row.
        if (writeFails)
            f->sql(QStringLiteral("CREATE TRIGGER no_upd BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'rifiutato'); END")
                       .arg(k.table));
        open(k);
        QCOMPARE(text(s(), "Codice"), code(k, 1));
        click(s(), modify ? "BtnModifica" : "BtnNuovo");
        // Number 0 gives an empty text, which replaces the code that "Nuovo" has proposed.
        QString typed = codeNumber > 0 ? code(k, codeNumber) : QString();
        if (smallLetters)
            typed = typed.toLower();
        type(s(), "Codice", typed);
        type(s(), "RagioneSociale", "Ditta d'oggi");
        click(s(), "BtnSalva");
        QCOMPARE(f->boxes.count(), 1);
        QCOMPARE(f->boxes.last().title, title);
        // An empty message in the data means that the wording is not compared; only the number of
        // boxes and the title are.
        if (!message.isEmpty())
            QCOMPARE(f->boxes.last().prompt, message);
        // The edit stays open with what was typed; nothing is written.
        QVERIFY(s()->editing());
        QCOMPARE(text(s(), "RagioneSociale"), QString("Ditta d'oggi"));
        QCOMPARE(text(s(), "Codice"), typed);
        QCOMPARE(count(k), QString("2"));
        // The doubled apostrophe makes the pattern match Ditta d'oggi, so a count of 0 shows that
        // neither an insert nor an update went through.
        QCOMPARE(f->sql(QStringLiteral("select count(*) from %1 where [Ragione sociale] like 'Ditta d''%'").arg(k.table)),
                 QString("0"));
    }

    // Saving the unchanged code runs no duplicate check, even where another
    // row carries the same code.
    void unchangedCodeIsNotLookedUp_data() { kindRows(); }
    void unchangedCodeIsNotLookedUp()
    {
        const Kind& k = kind();
        // The table accepts two rows with the same code. A lookup on saving would find the other
        // one and raise the box that this test expects not to see.
        f->sql(QStringLiteral("insert into %1 (Codice, Cognome) values ('%2', 'A'), ('%2', 'B')").arg(k.table, code(k, 5)));
        open(k);
        click(s(), "BtnModifica");
        type(s(), "Cognome", "Nuovo");
        click(s(), "BtnSalva");
        QCOMPARE(f->boxes.count(), 0);
        QVERIFY(!s()->editing());
        QCOMPARE(tab(), 1);
        // Both rows change because the update finds its row by code, and the two share it.
        QCOMPARE(f->sql(QStringLiteral("select count(*) from %1 where Cognome = 'Nuovo'").arg(k.table)), QString("2"));
    }

    // Every box with its own value and an apostrophe, stored in its own
    // column by the insert and again by the update; the shops and centres
    // leave Nome alone.
    void roundTripThroughInsertAndUpdate_data() { kindRows(); }
    void roundTripThroughInsertAndUpdate()
    {
        const Kind& k = kind();
        const QList<CardColumn> fields = fieldsOf(k);
        // Looks the row up by that round's code, CO'1 and then CO'2 for collaborators. The second
        // round therefore also shows that the code itself was changed by the update. A failed
        // comparison leaves only the lambda.
        auto expectStored = [&](const QString& round) {
            for (const CardColumn& field : fields) {
                const QString stored = f->sql(QStringLiteral("select %1 from %2 where Codice='%3'")
                                                  .arg(QString::fromUtf8(field.column), k.table,
                                                       quoted(valueFor(k, "Codice", round))));
                QCOMPARE(stored, valueFor(k, QLatin1String(field.box), round));
            }
        };
        open(k);
        QCOMPARE(hasControl(s(), "Nome"), k.withNome);
        click(s(), "BtnNuovo");
        // Codice is among the fields, so the proposed code is replaced by the value with the
        // apostrophe.
        for (const CardColumn& field : fields)
            type(s(), field.box, valueFor(k, field.box, "1"));
        click(s(), "BtnSalva");
        QCOMPARE(f->boxes.count(), 0);
        QVERIFY(!s()->editing());
        // Back on the list from its first row, the new row selected.
        QCOMPARE(tab(), 1);
        QCOMPARE(f->list()->selectedIndex(), 1);
        QCOMPARE(f->list()->itemText(1), valueFor(k, "Codice", "1"));
        expectStored("1");

        // Saving has moved the screen to the list, so the card is brought back before the second
        // edit.
        selectTab(2);
        click(s(), "BtnModifica");
        for (const CardColumn& field : fields)
            type(s(), field.box, valueFor(k, field.box, "2"));
        click(s(), "BtnSalva");
        QCOMPARE(f->boxes.count(), 0);
        QVERIFY(!s()->editing());
        // Still one row: the second save changed the first row although its code is new, and did
        // not add another.
        QCOMPARE(count(k), QString("1"));
        expectStored("2");
        // SQLite answers 1 for a true condition. Having no Nome box, these registries must leave
        // the column NULL, not write an empty text.
        if (!k.withNome)
            QCOMPARE(f->sql(QStringLiteral("select Nome is null from %1").arg(k.table)), QString("1"));
        // The card shows what was stored.
        selectTab(2);
        for (const CardColumn& field : fields)
            QCOMPARE(text(s(), field.box), valueFor(k, field.box, "2"));
    }

    // "Elimina" takes the card's code on "Scheda" and the selected row's
    // on "Elenco"; a code with an apostrophe goes like any other.
    void deleteFromEitherTab_data()
    {
        addKindColumn();
        QTest::addColumn<int>("fromTab");
        // Six cases: each registry, once from the list and once from the card.
        for (int i = 0; i < 3; ++i)
            for (int t : {1, 2})
                QTest::newRow(qPrintable(QString("%1 on tab %2").arg(kKinds[i].tag).arg(t))) << i << t;
    }
    void deleteFromEitherTab()
    {
        const Kind& k = kind();
        QFETCH(int, fromTab);
        // For collaborators CO'X, stored last but shown first, so its place in the list differs
        // from its place in the table.
        const QString odd = QString(k.prefix) + "'X";
        f->sql(QStringLiteral("insert into %1 (Codice) values ('%2'), ('%3'), ('%4')")
                   .arg(k.table, code(k, 1), code(k, 2), quoted(odd)));
        open(k);
        selectTab(1);
        // The apostrophe sorts before the digits.
        pickRow(f->list(), 1);
        QCOMPARE(f->list()->itemText(1), odd);
        // Going to the card loads the row selected in the list, so both cases delete the same
        // record.
        if (fromTab == 2) {
            selectTab(2);
            QCOMPARE(text(s(), "Codice"), odd);
        }
        click(s(), "BtnElimina");
        // The question carries the code on its second line, unescaped, as the user knows it.
        QCOMPARE(f->boxes.last().prompt, QString("Si desidera eliminare il record selezionato?\n") + odd);
        QCOMPARE(count(k), QString("2"));
        QCOMPARE(f->sql(QStringLiteral("select count(*) from %1 where Codice='%2'").arg(k.table, quoted(odd))), QString("0"));
        QCOMPARE(tab(), fromTab);
        // After the delete the card holds the first row that is left, code 1, also when the delete
        // was made from the list.
        QCOMPARE(text(s(), "Codice"), code(k, 1));
    }

    // Pages of 500 rows cut from the table's own order (no order clause
    // before the filter is used), each shown by code; no row is skipped.
    void paging_data() { kindRows(); }
    void paging()
    {
        const Kind& k = kind();
        // The fixture inserts the even codes first.
        f->addPeople(k.table, k.prefix, 1, 1001);
        open(k);
        selectTab(1);
        // The tail is what the screen adds to its list query; empty means that no order is asked
        // for yet.
        QCOMPARE(s()->listTail(), QString());
        // Of 1001 rows the evens 2 to 1000 come first and fill page one, the odds 1 to 999 fill
        // page two, and 1001 is alone on page three. Within a page the rows are sorted, hence the
        // first and last codes given here.
        const QStringList firsts{code(k, 2), code(k, 1), code(k, 1001)};
        const QStringList lasts{code(k, 1000), code(k, 999), code(k, 1001)};
        QStringList seen;
        for (int page = 0; page < 3; ++page) {
            if (page > 0) {
                QVERIFY(isEnabled(s(), "Command2"));
                click(s(), "Command2");
            }
            // Command1 goes back and Command2 goes on; going back is closed on the first page
            // only.
            QCOMPARE(isEnabled(s(), "Command1"), page > 0);
            QCOMPARE(f->list()->itemText(1), firsts[page]);
            QCOMPARE(f->list()->itemText(f->list()->itemCount()), lasts[page]);
            seen << column(f->list(), 0);
        }
        QVERIFY(!isEnabled(s(), "Command2"));
        QCOMPARE(seen.size(), 1001);
        // The count stays 1001 after duplicates are removed, so no row was shown twice and none
        // was left out.
        seen.removeDuplicates();
        QCOMPARE(seen.size(), 1001);
        click(s(), "Command1");
        QCOMPARE(f->list()->itemCount(), 500);
        QCOMPARE(f->list()->itemText(1), code(k, 1));
        QVERIFY(isEnabled(s(), "Command2"));
        click(s(), "Command1");
        QCOMPARE(f->list()->itemText(1), code(k, 2));
        QVERIFY(!isEnabled(s(), "Command1"));
        // "Elenco" from the third page starts again on the first one.
        click(s(), "Command2");
        click(s(), "Command2");
        QCOMPARE(f->list()->itemCount(), 1);
        // Switching to the card and back reloads the list from its start, which drops the page
        // reached before.
        selectTab(2);
        selectTab(1);
        QCOMPARE(f->list()->itemCount(), 500);
        QCOMPARE(f->list()->itemText(1), code(k, 2));
        QVERIFY(!isEnabled(s(), "Command1"));
        QVERIFY(isEnabled(s(), "Command2"));
        // Once the filter has been switched off the pages follow the codes.
        click(s(), "BtnCerca"); // the filter dialog, cancelled
        // This second click switches the filter off, and from then on the query has an order. Row
        // 500 of the first page is now code 500; in the table's own order it was code 1000.
        click(s(), "BtnCerca");
        QCOMPARE(s()->listTail(), QString(" order by codice"));
        QCOMPARE(f->list()->itemText(500), code(k, 500));
    }

    // Deleting the only row of the last page leaves that page empty; the
    // way back stays open and the way on closed.
    void deleteTheLastPagesOnlyRow_data() { kindRows(); }
    // Of 501 rows the evens and the odds up to 499 fill page one, and 501, stored last, is alone
    // on page two.
    void deleteTheLastPagesOnlyRow()
    {
        const Kind& k = kind();
        f->addPeople(k.table, k.prefix, 1, 501);
        open(k);
        selectTab(1);
        click(s(), "Command2");
        QCOMPARE(column(f->list(), 0), QStringList{code(k, 501)});
        pickRow(f->list(), 1);
        click(s(), "BtnElimina");
        QCOMPARE(count(k), QString("500"));
        QCOMPARE(f->list()->itemCount(), 0);
        // The offset is not moved back by the delete: the screen stays on its second page, now
        // with no rows.
        QCOMPARE(s()->pageOffset(), 500);
        QVERIFY(!isEnabled(s(), "Command2"));
        QVERIFY(isEnabled(s(), "Command1"));
        // Nothing shown, nothing to modify or delete.
        QVERIFY(!isEnabled(s(), "BtnModifica"));
        QVERIFY(!isEnabled(s(), "BtnElimina"));
        click(s(), "Command1");
        QCOMPARE(f->list()->itemCount(), 500);
        QVERIFY(!isEnabled(s(), "Command1"));
        // The 500 rows left fill one page exactly, so there is nothing to go on to.
        QVERIFY(!isEnabled(s(), "Command2"));
    }

    // A filter that matches nothing: an empty list, nothing to modify or
    // delete, a blank card; a save while it holds reloads the filtered list.
    void filterMatchingNothing_data() { kindRows(); }
    void filterMatchingNothing()
    {
        const Kind& k = kind();
        f->addPeople(k.table, k.prefix, 1, 3);
        open(k);
        // The action has to be registered before the click on BtnCerca that opens the dialog.
        f->modals.onNext([&](QWidget* d) {
            // The controls are looked up inside the first condition's own row and not in the whole
            // dialog.
            QWidget* row = d->findChild<QWidget*>("Condizione1");
            auto* fieldBox = row->findChild<QComboBox*>("CmbCampo");
            // findText() gives -1 for a text that is not there, which would leave the box with no
            // choice, so these texts must match the dialog's wording exactly.
            fieldBox->setCurrentIndex(fieldBox->findText("Codice"));
            auto* opBox = row->findChild<QComboBox*>("CmbOperatore");
            opBox->setCurrentIndex(opBox->findText("uguale a"));
            type(row, "TxtValore", "nessuno");
            click(d, "BtnOK");
        });
        click(s(), "BtnCerca");
        QCOMPARE(f->list()->itemCount(), 0);
        QVERIFY(!isEnabled(s(), "BtnModifica"));
        QVERIFY(!isEnabled(s(), "BtnElimina"));
        QCOMPARE(text(s(), "Codice"), QString());
        click(s(), "BtnNuovo");
        // The proposal looks at the whole table and not at the filtered list: codes 1 to 3 exist,
        // so 4 comes next even though the list is empty.
        QCOMPARE(text(s(), "Codice"), code(k, 4));
        click(s(), "BtnSalva");
        QCOMPARE(f->boxes.count(), 0);
        QCOMPARE(count(k), QString("4"));
        QCOMPARE(tab(), 1);
        // The new row is in the table but its code is not "nessuno", so the reloaded list stays
        // empty and index 0 means that nothing is selected.
        QCOMPARE(f->list()->itemCount(), 0);
        QCOMPARE(f->list()->selectedIndex(), 0);
    }

    // "Stampa elenco": the first 500 rows of the table, in its own order,
    // whatever the page and filter, every column into Tmp, under the title.
    void printedList_data() { kindRows(); }
    // Of 600 rows the 300 even codes were stored first, so the 500 printed are those and the odds
    // 1 to 399. Tmp therefore starts with codes 2 and 4.
    void printedList()
    {
        const Kind& k = kind();
        f->addPeople(k.table, k.prefix, 1, 600);
        f->sql(QStringLiteral("update %1 set note = 'dell''ultimo', [Numero civico] = 'MI' where Codice = '%2'")
                   .arg(k.table, code(k, 2)));
        // A note longer than a scratch column's 255 characters prints whole.
        const QString longNote = QString(300, QLatin1Char('n')) + QStringLiteral("fine");
        f->sql(QStringLiteral("update %1 set note = '%2' where Codice = '%3'").arg(k.table, longNote, code(k, 4)));
        open(k);
        // Goes to the second page first, so a print that started from the page on view would not
        // begin with code 2.
        click(s(), "Command2");
        const plat::PrintDocument printed = f->printList();
        QCOMPARE(f->modals.count(), 1);
        QCOMPARE(scratch("select count(*) from Tmp"), QStringList{"500"});
        QCOMPARE(scratch("select Codice from Tmp limit 2"), (QStringList{code(k, 2), code(k, 4)}));
        // Joining with || gives NULL if either side is NULL, so one comparison covers both
        // columns.
        QCOMPARE(scratch(QString("select note || '/' || [Numero civico] from Tmp where Codice = '%1'").arg(code(k, 2))),
                 QStringList{"dell'ultimo/MI"});
        QCOMPARE(scratch(QString("select note from Tmp where Codice = '%1'").arg(code(k, 4))), QStringList{longNote});
        // The report's Nome column is there for every registry.
        QCOMPARE(scratch("select count(*) from pragma_table_info('Tmp') where name = 'Nome'"), QStringList{"1"});
        QVERIFY(!printed.pages.isEmpty());
        const plat::PrintPage& first = printed.pages.first();
        QVERIFY(first.findText(k.reportTitle));
        QVERIFY(first.findText(code(k, 2)));
        QVERIFY(first.findText("dell'ultimo"));
    }

    // The card's links work in either state; closing during an edit is
    // refused until the edit ends.
    void linksAndClosing_data() { kindRows(); }
    void linksAndClosing()
    {
        const Kind& k = kind();
        f->sql(QStringLiteral("insert into %1 (Codice, [Pagina web]) values ('%2', 'www.esempio.it')")
                   .arg(k.table, code(k, 1)));
        open(k);
        // Label15 belongs to the web page and Label14 to the e-mail; the order of the clicks is
        // the order in which the links are recorded.
        QTest::mouseClick(s()->findChild<QWidget*>("Label15"), Qt::LeftButton);
        QTest::mouseClick(s()->findChild<QWidget*>("Label14"), Qt::LeftButton);
        QCOMPARE(f->links.count(), 2);
        QCOMPARE(f->links.urls().at(0).toString(), QString("http://www.esempio.it"));
        QCOMPARE(f->links.urls().at(1).toString(), QString("mailto:"));
        click(s(), "BtnModifica");
        // The link uses what the box holds now, not what is stored: with the box emptied the click
        // opens nothing, and the count stays at 2.
        type(s(), "PaginaWeb", "");
        QTest::mouseClick(s()->findChild<QWidget*>("Label15"), Qt::LeftButton);
        QCOMPARE(f->links.count(), 2);
        click(s(), "BtnChiudi");
        settle();
        // With false the call only looks for a screen that is already loaded and gives null when
        // there is none, so it can be used to see whether the screen closed.
        QVERIFY(personScreen(k.config(), false) != nullptr);
        QCOMPARE(f->boxes.last().prompt, QString("I dati non sono stati salvati.\n"
                                                 "Premere \"Salva\" per conservarli oppure \"Annulla\" per scartarli, poi chiudere di nuovo."));
        click(s(), "BtnAnnulla");
        // "Annulla" puts the stored address back in the box and ends the edit, after which the
        // same close button succeeds.
        QCOMPARE(text(s(), "PaginaWeb"), QString("www.esempio.it"));
        click(s(), "BtnChiudi");
        settle();
        QVERIFY(personScreen(k.config(), false) == nullptr);
    }

    // The host's menu offers the three registries, each opening its screen.
    void hostMenu()
    {
        QStringList entries;
        for (const plat::ModuleEntry& m : plat::installedModules())
            if (m.library == QLatin1String("libBRT2Base.so") && m.menu.startsWith(QLatin1String("Anagrafiche/")))
                entries << m.progId + QLatin1Char(' ') + m.menu;
        // Only the presence of these three is required; other entries under the same menu do not
        // fail the test.
        for (const QString& expected : {QStringLiteral("BRT2Base.Collaboratori Anagrafiche/Collaboratori"),
                                        QStringLiteral("BRT2Base.Affiliato Anagrafiche/Negozi affiliati"),
                                        QStringLiteral("BRT2Base.Assistenza Anagrafiche/Centri assistenza")})
            QVERIFY2(entries.contains(expected), qPrintable(expected));
        for (const Kind& k : kKinds) {
            std::unique_ptr<QObject> module(plat::createObject(QString::fromLatin1(k.progId)));
            QVariantList args{QVariant(qint64(0))};
            plat::callByName(module.get(), "Main", args);
            QWidget* screen = plat::widgetFor(args.value(0).toLongLong());
            QVERIFY(screen);
            QCOMPARE(screen->objectName(), QString(k.screen));
        }
    }

    // Where the registries differ: the list's columns, the card's name
    // boxes and captions, and the filter's fields.
    void ownListCardAndFilter_data()
    {
        addKindColumn();
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QString>("cognomeCaption");
        QTest::addColumn<QStringList>("filterFields");
        // The collaborators' list shows Nome before Cognome, and their filter has no company name
        // field. The other two registries show Cognome under the caption "Denominazione" and share
        // one set of filter fields.
        QTest::newRow("collaborators") << 0 << QStringList{"Codice", "Ragione sociale", "Nome", "Cognome"} << "Cognome:"
                                       << QStringList{"Codice", "Nome:", "Cognome:", "Codice fiscale:", "Partita iva:",
                                                      "Note:"};
        const QStringList named{"Codice", "Ragione sociale:", "Denominazione:", "Partita iva:", "Note:"};
        QTest::newRow("affiliated shops") << 1 << QStringList{"Codice", "Ragione sociale", "Denominazione"}
                                          << "Denominazione:" << named;
        QTest::newRow("service centres") << 2 << QStringList{"Codice", "Ragione sociale", "Denominazione"}
                                         << "Denominazione:" << named;
    }
    void ownListCardAndFilter()
    {
        const Kind& k = kind();
        QFETCH(QStringList, headers);
        QFETCH(QString, cognomeCaption);
        QFETCH(QStringList, filterFields);
        f->sql(QStringLiteral("insert into %1 (Codice, [Ragione sociale], Cognome, Nome) values "
                              "('%2', 'Rossi SNC', 'Bottega d''Arte', 'Mario'), ('%3', 'Bianchi', 'Centro', 'Luca')")
                   .arg(k.table, code(k, 1), code(k, 2)));
        open(k);
        selectTab(1);
        QStringList shown;
        for (int c = 0; c < f->list()->columnHeaderCount(); ++c)
            shown << f->list()->columnHeaderText(c);
        QCOMPARE(shown, headers);
        // Cognome is the last column in all three lists, whatever its caption, so the last text of
        // the first row is the surname or shop name.
        QCOMPARE(f->list()->rowTexts(1).last(), QString("Bottega d'Arte"));
        QCOMPARE(text(s(), "LblCognome"), cognomeCaption);
        QCOMPARE(hasControl(s(), "Nome"), k.withNome);
        QCOMPARE(hasControl(s(), "TxtGruppo"), false);
        QCOMPARE(hasControl(s(), "Command4"), false);
        // Every caption stands level with its box (the notes have theirs above).
        for (const CardColumn& field : fieldsOf(k)) {
            if (QLatin1String(field.box) == QLatin1String("Note"))
                continue;
            // A caption is named Lbl plus the name of its box, except for the two that act as
            // links, which are found as Label14 and Label15.
            const QString label = QLatin1String(field.box) == QLatin1String("EMail")       ? QString("Label14")
                                  : QLatin1String(field.box) == QLatin1String("PaginaWeb") ? QString("Label15")
                                                                                           : QString("Lbl") + field.box;
            // A box without a caption under that name is passed over, so this loop does not prove
            // that each box has one.
            if (!hasControl(s(), label))
                continue;
            QWidget* box = control(s(), field.box);
            QWidget* caption = control(s(), label);
            // Checked first because geometry() is relative to the parent; heights under different
            // parents could not be compared.
            QCOMPARE(caption->parentWidget(), box->parentWidget());
            // The centres may differ by up to three pixels, which allows for a caption and a box
            // of different heights.
            QVERIFY2(qAbs(caption->geometry().center().y() - box->geometry().center().y()) <= 3, field.box);
        }
        // The filter offers the registry's own fields; the name field
        // searches Cognome, its value quoted.
        QStringList offered;
        f->modals.onNext([&](QWidget* d) {
            QWidget* row = d->findChild<QWidget*>("Condizione1");
            auto* fieldBox = row->findChild<QComboBox*>("CmbCampo");
            for (int i = 0; i < fieldBox->count(); ++i)
                offered << fieldBox->itemText(i);
            // The filter uses the same wording as the card's caption, so the value from the data
            // row picks the right field for each registry.
            fieldBox->setCurrentIndex(fieldBox->findText(cognomeCaption));
            auto* opBox = row->findChild<QComboBox*>("CmbOperatore");
            opBox->setCurrentIndex(opBox->findText("inizia con"));
            // Ends in an apostrophe, which has to reach the query as part of the value. Row 1
            // holds Bottega d'Arte and matches; row 2 holds Centro and does not.
            type(row, "TxtValore", "Bottega d'");
            click(d, "BtnOK");
        });
        click(s(), "BtnCerca");
        QCOMPARE(offered, filterFields);
        // The button's own caption tells that a filter holds; the next click on it would switch
        // the filter off, as in paging().
        QCOMPARE(text(s(), "BtnCerca"), QString("Filtro attivo"));
        QCOMPARE(column(f->list(), 0), QStringList{code(k, 1)});
    }
};

// As in the picker tests, this supplies main(), and the moc file has to be included here because
// the class is declared in this source.
QTEST_MAIN(TstPartners)
#include "tst_partners.moc"
