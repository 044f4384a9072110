#include "RegistryFixture.h"

#include "base/articles/ArticlesModule.h"
#include "base/articles/PriceListModule.h"
#include "base/registries/Screens.h"
#include "base/repairs/RepairModules.h"
#include "base/services/ServiceModules.h"
#include "base/shared/SharedModule.h"
#include "platform/controls/CommonControls.h"
#include "platform/objects/Factory.h"
#include "platform/controls/ListView.h"
#include "platform/printing/ReportPreview.h"
#include "platform/testing/Ui.h"

#include <QComboBox>
#include <QTest>
#include <sqlite3.h>

RegistryFixture::RegistryFixture()
{
    plat::registerClass(QStringLiteral("TabelleBRT2.TNazioni"), [] { return new NationPickerStandIn; });
    // These are static, so an answer set by an earlier test would otherwise carry over into this
    // one.
    NationPickerStandIn::confirm = true;
    NationPickerStandIn::pick.clear();
}

RegistryFixture::~RegistryFixture()
{
    // Members are destroyed after this body, so the folder and the recorders still exist while the
    // screens are reset.
    BRT2Base::resetArticlesScreen();
    BRT2Base::resetServiceScreens();
    BRT2Base::resetPriceListScreens();
    BRT2Base::resetRepairScreens();
    BRT2Base::resetScreens();
    BRT2Base::resetSharedModule();
    plat::registerClass(QStringLiteral("TabelleBRT2.TNazioni"), {});
}

// The series begins with a seed row, so count must be at least 1. The sort works on the offset i,
// not on the final number: first 1 and count 4 insert 2, 4, 1, 3. substr keeps the last five
// characters, so 7 becomes 00007 and a number above 99999 would lose its leading digits. The space
// in "i % 2" keeps QString::arg from reading it as a place marker.
void RegistryFixture::addPeople(const QString& table, const QString& prefix, int first, int count)
{
    // Odd numbers first, then even: the table's own order is not the code order.
    folder.sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "INSERT INTO %2 (Codice, [Ragione sociale], Cognome, Nome, Nazione) "
                              "SELECT '%3' || substr('00000' || (i + %4), -5), 'Ditta ' || (i + %4), "
                              "'Cognome' || (i + %4), 'Nome' || (i + %4), 'Italia' FROM n "
                              "ORDER BY i % 2 = 0, i;")
                   .arg(count - 1)
                   .arg(table, prefix)
                   .arg(first));
}

BRT2Base::PersonRegistry* RegistryFixture::open(const BRT2Base::PersonRegistryConfig& config)
{
    screen = BRT2Base::personScreen(config);
    screen->show();
    // Lets the events queued by show() run before the test touches the screen.
    QTest::qWait(0);
    return screen;
}

QWidget* RegistryFixture::inFront(QWidget* screen)
{
    screen->show();
    screen->activateWindow();
    QTest::qWait(0);
    return screen;
}

void clickTab(QWidget* screen, int index)
{
    auto* tabs = plat::testing::control<TabStrip>(screen, QStringLiteral("TabStrip1"));
    // Callers count tabs from 1 but tabRect counts from 0, so index 1 clicks the middle of
    // rectangle 0.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index - 1).center());
    plat::testing::settle();
}

void pickCode(QWidget* screen, const QString& list, const QString& code)
{
    auto* view = plat::testing::control<plat::ListView>(screen, list);
    // indexOf gives -1 for a missing code, which becomes row 0; list rows count from 1, so 0 can
    // only mean "not found".
    const int row = int(plat::testing::column(view, 0).indexOf(code)) + 1;
    // On failure this returns from pickCode alone; the calling test carries on unless it checks
    // for the failure itself.
    QVERIFY2(row > 0, qPrintable(code));
    plat::testing::pickRow(view, row);
}

plat::ListView* RegistryFixture::list() const
{
    return screen->findChild<plat::ListView*>(QStringLiteral("ListView1"));
}

// Reads over its own SQLite connection. A query that does not prepare gives an empty list, just
// like one without rows, while a NULL value still adds an empty entry.
QStringList RegistryFixture::scratch(const QString& query) const
{
    QStringList out;
    sqlite3* db = nullptr;
    sqlite3_open(folder.scratchDatabase().toUtf8().constData(), &db);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, query.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW)
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

QList<CardColumn> personCardColumns(bool withNome)
{
    QList<CardColumn> out = {{"Codice", "Codice"}, {"RagioneSociale", "[Ragione sociale]"}, {"Cognome", "Cognome"}};
    if (withNome)
        out.append(CardColumn{"Nome", "Nome"});
    // Column names with a space or a hyphen need the brackets, since these strings are meant to go
    // into SQL as they stand.
    out.append(QList<CardColumn>{{"Indirizzo", "Indirizzo"},
                                 {"NumeroCivico", "[Numero civico]"},
                                 {"CAP", "cap"},
                                 {"Localita", "località"},
                                 {"Nazione", "Nazione"},
                                 {"Telefono", "telefono"},
                                 {"Fax", "fax"},
                                 {"Cellulare", "cellulare"},
                                 {"EMail", "[e-mail]"},
                                 {"PaginaWeb", "[Pagina web]"},
                                 {"CodiceFiscale", "[Codice fiscale]"},
                                 {"PartitaIva", "[Partita Iva]"},
                                 {"Immagine", "immagine"},
                                 {"Note", "[note]"}});
    return out;
}

plat::PrintDocument RegistryFixture::printList()
{
    plat::PrintDocument printed;
    // The handler must be queued before the click, because the preview is answered while the click
    // is still being handled.
    modals.onNext([&](QWidget* w) {
        auto* preview = qobject_cast<plat::ReportPreview*>(w);
        QVERIFY(preview);
        printed = preview->document();
    });
    plat::testing::click(screen, QStringLiteral("Command3"));
    return printed;
}

void RegistryFixture::answerFilter(const QString& field, const QString& op, const QString& value)
{
    // Captures by value, since the handler runs after this function has returned and its arguments
    // may be gone.
    modals.onNext([=](QWidget* d) {
        QWidget* row = d->findChild<QWidget*>("Condizione1");
        auto* fieldBox = row->findChild<QComboBox*>("CmbCampo");
        fieldBox->setCurrentIndex(fieldBox->findText(field));
        auto* opBox = row->findChild<QComboBox*>("CmbOperatore");
        opBox->setCurrentIndex(opBox->findText(op));
        plat::testing::type(row, "TxtValore", value);
        plat::testing::click(d, "BtnOK");
    });
}
