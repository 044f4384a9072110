// Every lookup-table editor and the row the user chose: a save with
// nothing changed writes back exactly what was stored, a save over
// another workstation's change is refused with the edit (and its lock)
// kept, and a typed code is stored without the blanks around it. The
// editor's own save is never another workstation's (two in a row both
// write, the saved row stays shown), and "Elimina" deletes only the row
// the card shows as it shows it.
#include "EditorFixture.h"

#include "framework/access/Texts.h"
#include "framework/records/RowSnapshot.h"
#include "platform/controls/ListView.h"
#include "platform/testing/TestParts.h"
#include "platform/testing/Ui.h"
#include "tables/LookupEditor.h"
#include "tables/Statements.h"

#include <QtTest>

using namespace TabelleBRT2;
using namespace plat::testing;
using tabletest::Fixture;

namespace {

// Every row of the table, each value with its stored type.
QString storedRows(const TestFolder& folder, const QString& table)
{
    QString name = table;
    name.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    const QString columns = folder.sql(
        QStringLiteral("select group_concat('quote([' || name || '])', ' || ''|'' || ') from pragma_table_info('%1')")
            .arg(name));
    return folder.sql(
        QStringLiteral("select group_concat(r, char(10)) from (select %1 as r from [%2] order by ID)").arg(columns, name));
}

// Clicks the list row that shows text in any column.
void pickRowShowing(LookupEditor* s, const QString& text)
{
    auto* view = control<plat::ListView>(s, QStringLiteral("ListView1"));
    const QList<QStringList> shown = rows(view);
    for (int i = 0; i < shown.size(); ++i)
        if (shown.at(i).contains(text)) {
            pickRow(view, i + 1);
            return;
        }
    QFAIL(qPrintable(QStringLiteral("no row shows ") + text));
}

// A written text box of the card that is neither the code nor the rate.
const CardBox* plainBox(const EditorConfig& c)
{
    for (const CardBox* b : sql::writtenBoxes(c))
        if (b->kind == BoxKind::Flat && b->visible && b->name != c.duplicateBox && b->name != QLatin1String("TxtIva")
            && !(c.kinds && b->name == c.kinds->holder))
            return b;
    return nullptr;
}

// Rows K1 and K2 of the editor's table.
void seedTwo(const Fixture& f, const EditorConfig& c)
{
    tabletest::seedRow(f.folder, c, QStringLiteral("K1"));
    tabletest::seedRow(f.folder, c, QStringLiteral("K2"));
}

// The editor open with K2 chosen on its list.
LookupEditor* openOnSecondRow(const EditorConfig& c)
{
    LookupEditor* s = tabletest::openEditor(c.className);
    pickRowShowing(s, QStringLiteral("K2"));
    return s;
}

// The editor of the test row's class over K1 and K2, open on K2, and the
// box an edit types into; with no such box nothing is opened.
struct OnSecondRow {
    const EditorConfig& c;
    const CardBox* box;
    LookupEditor* s = nullptr;
};
OnSecondRow openForEdit(const Fixture& f)
{
    QFETCH(QString, className);
    const EditorConfig& c = *editorConfig(className);
    OnSecondRow o{c, plainBox(c)};
    if (o.box) {
        seedTwo(f, c);
        o.s = openOnSecondRow(c);
    }
    return o;
}

void editors_data()
{
    QTest::addColumn<QString>("className");
    for (const EditorConfig& c : editorConfigs())
        QTest::newRow(qPrintable(c.className)) << c.className;
}

} // namespace

class EditorRows : public QObject {
    Q_OBJECT
private slots:
    void saveWritesBackWhatWasStored_data() { editors_data(); }
    void saveWritesBackWhatWasStored()
    {
        QFETCH(QString, className);
        Fixture f;
        const EditorConfig& c = *editorConfig(className);
        seedTwo(f, c);
        const QString before = storedRows(f.folder, c.table);
        LookupEditor* s = openOnSecondRow(c);
        click(s, QStringLiteral("BtnModifica"));
        click(s, QStringLiteral("BtnSalva"));
        QCOMPARE(f.boxes.prompts(), QStringList());
        QVERIFY(!s->isEditing());
        QCOMPARE(storedRows(f.folder, c.table), before);
    }

    void changedElsewhereIsKept_data() { editors_data(); }
    void changedElsewhereIsKept()
    {
        Fixture f;
        const auto [c, box, s] = openForEdit(f);
        if (!box)
            QSKIP("no text box besides the code");
        click(s, QStringLiteral("BtnModifica"));
        type(s, box->name, QStringLiteral("di A"));
        // K2 is the row seeded last.
        f.folder.sql(QStringLiteral("update %1 set [%2] = 'di B' where ID = (select max(ID) from %1)")
                         .arg(c.table, box->column));
        click(s, QStringLiteral("BtnSalva"));
        QCOMPARE(f.boxes.prompts(), QStringList{QString::fromUtf8(Datovia::kRecordChanged)});
        QVERIFY(s->isEditing());
        QCOMPARE(s->boxText(box->name), QStringLiteral("di A"));
        QCOMPARE(s->heldLock().isEmpty(), !c.hasLock());
        QCOMPARE(f.folder.sql(QStringLiteral("select count(*) from %1 where [%2] = 'di B'").arg(c.table, box->column)),
                 QStringLiteral("1"));
    }

    // "Modifica", "Salva", "Modifica", "Salva": both write, and the card
    // keeps showing the row saved.
    void savesTwiceInARow_data() { editors_data(); }
    void savesTwiceInARow()
    {
        Fixture f;
        const auto [c, box, s] = openForEdit(f);
        if (!box)
            QSKIP("no text box besides the code");
        const QString id = s->currentId();
        for (const QString& typed : {QStringLiteral("uno"), QStringLiteral("due")}) {
            click(s, QStringLiteral("BtnModifica"));
            type(s, box->name, typed);
            click(s, QStringLiteral("BtnSalva"));
            QCOMPARE(f.boxes.prompts(), QStringList());
            QVERIFY(!s->isEditing());
            QCOMPARE(f.folder.sql(QStringLiteral("select [%1] from %2 where ID = %3").arg(box->column, c.table, id)),
                     typed);
            QCOMPARE(s->currentId(), id);
            QCOMPARE(s->boxText(box->name), typed);
        }
    }

    // "Elimina" on a row another workstation changed or deleted since the
    // card showed it: nothing deleted, the message of a save, the card
    // as stored; "Elimina" again deletes the row now shown.
    void deleteFromStaleCard_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<bool>("deleted");
        for (const EditorConfig& c : editorConfigs()) {
            QTest::addRow("%s, changed", qPrintable(c.className)) << c.className << false;
            QTest::addRow("%s, deleted", qPrintable(c.className)) << c.className << true;
        }
    }
    void deleteFromStaleCard()
    {
        QFETCH(bool, deleted);
        Fixture f;
        const auto [c, box, s] = openForEdit(f);
        if (!box)
            QSKIP("no text box besides the code");
        const QString id = s->currentId();
        f.folder.sql(deleted ? QStringLiteral("delete from %1 where ID = %2").arg(c.table, id)
                             : QStringLiteral("update %1 set [%2] = 'di B' where ID = %3").arg(c.table, box->column, id));
        const QString rows = f.folder.sql(QStringLiteral("select count(*) from %1").arg(c.table));
        click(s, QStringLiteral("BtnElimina"));
        const QString why = QString::fromUtf8(deleted ? Datovia::kRecordGone : Datovia::kRecordChanged);
        QCOMPARE(f.boxes.prompts().last(), why);
        QCOMPARE(f.boxes.last().icon(), int(plat::vbCritical));
        QCOMPARE(f.folder.sql(QStringLiteral("select count(*) from %1").arg(c.table)), rows);
        QCOMPARE(f.folder.sql(QStringLiteral("select count(*) from ID")), QStringLiteral("0")); // no lock left
        if (!deleted) {
            QCOMPARE(s->currentId(), id);
            QCOMPARE(s->boxText(box->name), QStringLiteral("di B"));
        }

        f.boxes.clear();
        const QString shown = s->currentId();
        click(s, QStringLiteral("BtnElimina"));
        QVERIFY(!f.boxes.prompts().contains(why));
        QCOMPARE(f.folder.sql(QStringLiteral("select count(*) from %1 where ID = %2").arg(c.table, shown)),
                 QStringLiteral("0"));
        QCOMPARE(f.folder.sql(QStringLiteral("select count(*) from %1").arg(c.table)),
                 QString::number(rows.toInt() - 1));
    }

    void codesAreTrimmed_data() { editors_data(); }
    void codesAreTrimmed()
    {
        QFETCH(QString, className);
        Fixture f;
        const EditorConfig& c = *editorConfig(className);
        if (c.duplicateBox.isEmpty())
            QSKIP("no code");
        tabletest::seedRow(f.folder, c, QStringLiteral("K1"));
        LookupEditor* s = tabletest::openEditor(className);
        click(s, QStringLiteral("BtnNuovo"));
        for (const CardBox* b : sql::writtenBoxes(c))
            if (b->kind == BoxKind::Flat && b->visible && b->name != c.duplicateBox)
                type(s, b->name, b->name == QLatin1String("TxtIva") ? QStringLiteral("22") : QStringLiteral("x"));
        type(s, c.duplicateBox, QStringLiteral("K1 "));
        click(s, QStringLiteral("BtnSalva"));
        QCOMPARE(f.boxes.prompts(), QStringList{c.duplicateMessage});
        QCOMPARE(f.folder.sql(QStringLiteral("select count(*) from %1").arg(c.table)), QStringLiteral("1"));
        type(s, c.duplicateBox, QStringLiteral(" K2  "));
        click(s, QStringLiteral("BtnSalva"));
        QCOMPARE(f.boxes.count(), 1);
        QCOMPARE(f.folder.sql(QStringLiteral("select count(*) from %1 where [%2] = 'K2'").arg(c.table, c.duplicateColumn)),
                 QStringLiteral("1"));
    }
};

BRONTESA_TEST_MAIN_IN_PARTS(EditorRows)
#include "tst_editor_rows.moc"
