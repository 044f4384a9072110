// Another workstation changing a record through its screen, as a user
// does: picks the row on "Elenco", "Modifica", types, "Salva"; prints
// "done" and the message boxes it met. With delete-customer or
// delete-article it picks the row and presses "Elimina" instead.
//   registry_writer customer <code>     Nome and Telefono
//   registry_writer article <code>      Costo base and Modello
//   registry_writer pricelist <item>    the markup of one article of the
//                                       first price list
//   registry_writer pricelist-row <list>/<item>   the markup of one item
//   registry_writer tariff-row <list>/<item>      row of that price list,
//                                       or that tariff, chosen on "Elenco"
//   registry_writer renumber <code>     the article gets the code AR00009
//                                       and a new article takes <code>
//   registry_writer job <code>          the job closed ("Chiusa"), with
//                                       its description
#include "base/articles/ArticlesModule.h"
#include "base/articles/ArticlesScreen.h"
#include "base/articles/PriceListModule.h"
#include "base/articles/PriceListScreen.h"
#include "base/registries/PersonRegistry.h"
#include "base/registries/Screens.h"
#include "base/repairs/JobScreen.h"
#include "base/repairs/RepairModules.h"
#include "base/services/ServiceModules.h"
#include "platform/controls/CommonControls.h"
#include "platform/testing/OtherWorkstation.h"
#include "platform/testing/Ui.h"

#include <QTest>

using namespace plat::testing;

namespace {

void showListTab(QWidget* screen)
{
    auto* tabs = control<TabStrip>(screen, QStringLiteral("TabStrip1"));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    settle();
}

// Shows the screen and picks the row of code on "Elenco"; false when no
// row shows code.
bool pickListed(QWidget* screen, const QString& code)
{
    screen->show();
    showListTab(screen);
    return pickRowShowing(screen, QStringLiteral("ListView1"), 0, code);
}

// The same, then "Modifica".
bool editListed(QWidget* screen, const QString& code)
{
    if (!pickListed(screen, code))
        return false;
    click(screen, QStringLiteral("BtnModifica"));
    return true;
}

bool make(const QByteArray& mode, const QString& code)
{
    QWidget* screen = nullptr;
    if (mode == "delete-customer" || mode == "delete-article") {
        if (mode == "delete-customer")
            screen = BRT2Base::personScreen(BRT2Base::customersConfig());
        else
            screen = BRT2Base::articlesScreen();
        if (!pickListed(screen, code))
            return false;
        click(screen, QStringLiteral("BtnElimina"));
        return true;
    }
    if (mode == "customer") {
        screen = BRT2Base::personScreen(BRT2Base::customersConfig());
        if (!editListed(screen, code))
            return false;
        type(screen, QStringLiteral("Nome"), QStringLiteral("Nome di B"));
        type(screen, QStringLiteral("Telefono"), QStringLiteral("02 555 0101"));
    } else if (mode == "article") {
        screen = BRT2Base::articlesScreen();
        if (!editListed(screen, code))
            return false;
        type(screen, QStringLiteral("CostoBase"), QStringLiteral("99,5"));
        type(screen, QStringLiteral("Modello"), QStringLiteral("Modello di B"));
    } else if (mode == "pricelist") {
        screen = BRT2Base::FListini();
        screen->show();
        click(screen, QStringLiteral("BtnModifica"));
        if (!pickRowShowing(screen, QStringLiteral("ListView2"), 0, code))
            return false;
        type(screen, QStringLiteral("Ricarico"), QStringLiteral("75"));
    } else if (mode == "pricelist-row" || mode == "tariff-row") {
        screen = mode == "tariff-row" ? static_cast<QWidget*>(BRT2Base::FTariffe())
                                      : static_cast<QWidget*>(BRT2Base::FListini());
        const QString list = code.section(QLatin1Char('/'), 0, 0), item = code.section(QLatin1Char('/'), 1);
        if (!editListed(screen, list) || !pickRowShowing(screen, QStringLiteral("ListView2"), 0, item))
            return false;
        type(screen, QStringLiteral("Ricarico"), QStringLiteral("75"));
    } else if (mode == "renumber") {
        screen = BRT2Base::articlesScreen();
        if (!editListed(screen, code))
            return false;
        type(screen, QStringLiteral("Codice"), QStringLiteral("AR00009"));
        click(screen, QStringLiteral("BtnSalva"));
        click(screen, QStringLiteral("BtnNuovo"));
        type(screen, QStringLiteral("Codice"), code);
        type(screen, QStringLiteral("Modello"), QStringLiteral("nuovo di B"));
    } else if (mode == "job") {
        screen = BRT2Base::jobScreen();
        if (!editListed(screen, code))
            return false;
        click(screen, QStringLiteral("FCommand4"));
        type(screen, QStringLiteral("TxtDescrizione"), QStringLiteral("Lavoro di B"));
    } else {
        return false;
    }
    click(screen, QStringLiteral("BtnSalva"));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    return runWorkstation(argc, argv, make);
}
