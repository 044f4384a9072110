#include "RepairFixture.h"

#include "base/repairs/RepairModules.h"
#include "base/shared/SharedModule.h"
#include "platform/controls/CommonControls.h"
#include "platform/objects/Factory.h"
#include "platform/controls/ListView.h"
#include "platform/testing/Ui.h"

#include <QComboBox>
#include <QTest>
#include <sqlite3.h>

namespace {

// The constructor and the destructor both walk this list, so a name added here is both registered
// and released.
const char* const kPickers[] = {"BRT2Base.SelezionaClienti", "BRT2Base.SelezionaCollaboratori",
                                "BRT2Base.SelezionaAssistenza", "BRT2Base.SelezionaAffiliati"};

} // namespace

RepairFixture::RepairFixture(bool standInPickers)
    : standIns(standInPickers)
{
    PickerStandIn::confirm = true;
    PickerStandIn::values.clear();
    PickerStandIn::shown.clear();
    if (standIns)
        for (const char* id : kPickers)
            plat::registerClass(QLatin1String(id), [id] { return new PickerStandIn(QLatin1String(id)); });
}

RepairFixture::~RepairFixture()
{
    BRT2Base::resetRepairScreens();
    BRT2Base::resetSharedModule();
    if (standIns)
        for (const char* id : kPickers)
            plat::registerClass(QLatin1String(id), {});
    // Lets pending events run while the folder, clock and recorders still exist; they are
    // destroyed after this body.
    plat::testing::settle();
}

// Table and columns are pasted into the statement as SQL, and only the code is bound, so it may
// contain quotes. Just the first matching row is read. No match gives an empty list; a statement
// that fails to prepare does too, but also logs SQLite's message.
QStringList RepairFixture::row(const QString& table, const QString& columns, const QString& code) const
{
    QStringList out;
    sqlite3* db = nullptr;
    sqlite3_open(folder.mainDatabase().toUtf8().constData(), &db);
    sqlite3_stmt* st = nullptr;
    const QString q = QStringLiteral("select %1 from %2 where codice = ?").arg(columns, table);
    if (sqlite3_prepare_v2(db, q.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
        const QByteArray c = code.toUtf8();
        sqlite3_bind_text(st, 1, c.constData(), int(c.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                out << QStringLiteral("%1:%2").arg(
                    QString::fromLatin1(sqlite3_column_type(st, i) == SQLITE_INTEGER ? "int"
                                        : sqlite3_column_type(st, i) == SQLITE_FLOAT ? "real"
                                        : sqlite3_column_type(st, i) == SQLITE_NULL  ? "null"
                                                                                     : "text"),
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
    } else {
        qWarning("%s", sqlite3_errmsg(db));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// The extra column and value are added with a leading comma, or both left out when extraColumn is
// empty. extraValue is pasted as an SQL expression, so a text must bring its own quotes. The seed
// row means count must be at least 1; count 5 inserts 1, 3, 5, 2, 4.
void RepairFixture::addRows(const QString& table, const QString& prefix, int count, const QString& extraColumn,
                            const QString& extraValue)
{
    // Odd numbers first, then even: the table's own order is not the code order.
    folder.sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "INSERT INTO %2 (codice, descrizione%3) "
                              "SELECT '%4' || substr('00000' || i, -5), 'Descrizione ' || i%5 FROM n "
                              "ORDER BY i % 2 = 0, i;")
                   .arg(count)
                   .arg(table, extraColumn.isEmpty() ? QString() : QLatin1Char(',') + extraColumn, prefix,
                        extraColumn.isEmpty() ? QString() : QLatin1Char(',') + extraValue));
}

plat::ListView* RepairFixture::list(QWidget* screen) const
{
    return screen->findChild<plat::ListView*>(QStringLiteral("ListView1"));
}

int RepairFixture::tab(QWidget* screen)
{
    return plat::testing::control<TabStrip>(screen, QStringLiteral("TabStrip1"))->selectedIndex();
}

void RepairFixture::selectTab(QWidget* screen, int index)
{
    plat::testing::control<TabStrip>(screen, QStringLiteral("TabStrip1"))->selectTab(index);
}

// Sends a real mouse click, unlike selectTab(), which calls the strip directly. Tabs count from 1
// here and from 0 in tabRect, hence the subtraction.
void RepairFixture::clickTab(QWidget* screen, int index)
{
    auto* tabs = plat::testing::control<TabStrip>(screen, QStringLiteral("TabStrip1"));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index - 1).center());
    plat::testing::settle();
}

// Doubles each single quote, so L'Aquila becomes L''Aquila. The caller still adds the outer
// quotes.
QString RepairFixture::quoted(QString text)
{
    return text.replace(QLatin1Char('\''), QLatin1String("''"));
}

void filterOn(plat::testing::ModalDriver& modals, const QString& field, const QString& op, const QString& value)
{
    modals.onNext([=](QWidget* d) {
        QWidget* row = d->findChild<QWidget*>(QStringLiteral("Condizione1"));
        auto* fieldBox = row->findChild<QComboBox*>(QStringLiteral("CmbCampo"));
        fieldBox->setCurrentIndex(fieldBox->findText(field));
        auto* opBox = row->findChild<QComboBox*>(QStringLiteral("CmbOperatore"));
        opBox->setCurrentIndex(opBox->findText(op));
        // The value is chosen from the list when the row offers one, and typed otherwise.
        // isVisibleTo(row) asks about the box within its row, so the answer does not depend on
        // whether the dialog itself is showing yet.
        if (auto* values = row->findChild<QComboBox*>(QStringLiteral("CmbValore")); values && values->isVisibleTo(row))
            values->setCurrentIndex(values->findText(value));
        else
            plat::testing::type(row, QStringLiteral("TxtValore"), value);
        plat::testing::click(d, QStringLiteral("BtnOK"));
    });
}
