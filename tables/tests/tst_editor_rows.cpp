// Every lookup-table editor and the row the user chose: a save with
// nothing changed writes back exactly what was stored, a save over
// another workstation's change is refused with the edit (and its lock)
// kept, and a typed code is stored without the blanks around it.
#include "EditorFixture.h"

#include "framework/RowSnapshot.h"
#include "platform/ListView.h"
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
        tabletest::seedRow(f.folder, c, QStringLiteral("K1"));
        tabletest::seedRow(f.folder, c, QStringLiteral("K2"));
        const QString before = storedRows(f.folder, c.table);
        LookupEditor* s = tabletest::openEditor(className);
        pickRowShowing(s, QStringLiteral("K2"));
        click(s, QStringLiteral("BtnModifica"));
        click(s, QStringLiteral("BtnSalva"));
        QCOMPARE(f.boxes.prompts(), QStringList());
        QVERIFY(!s->isEditing());
        QCOMPARE(storedRows(f.folder, c.table), before);
    }

    void changedElsewhereIsKept_data() { editors_data(); }
    void changedElsewhereIsKept()
    {
        QFETCH(QString, className);
        Fixture f;
        const EditorConfig& c = *editorConfig(className);
        const CardBox* box = plainBox(c);
        if (!box)
            QSKIP("no text box besides the code");
        tabletest::seedRow(f.folder, c, QStringLiteral("K1"));
        tabletest::seedRow(f.folder, c, QStringLiteral("K2"));
        LookupEditor* s = tabletest::openEditor(className);
        pickRowShowing(s, QStringLiteral("K2"));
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

QTEST_MAIN(EditorRows)
#include "tst_editor_rows.moc"
