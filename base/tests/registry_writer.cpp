// Another workstation changing a record through its screen, as a user
// does: picks the row on "Elenco", "Modifica", types, "Salva"; prints
// "done" and the message boxes it met.
//   registry_writer customer <code>     Nome and Telefono
//   registry_writer article <code>      Costo base and Modello
//   registry_writer pricelist <item>    the markup of one article of the
//                                       first price list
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
#include "platform/CommonControls.h"
#include "platform/ListView.h"
#include "platform/testing/DialogRecorder.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/Ui.h"

#include <QApplication>
#include <QTest>
#include <cstdio>

using namespace plat::testing;

namespace {

void showListTab(QWidget* screen)
{
    auto* tabs = control<TabStrip>(screen, QStringLiteral("TabStrip1"));
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    settle();
}

bool pickText(QWidget* screen, const QString& list, const QString& code)
{
    auto* view = control<plat::ListView>(screen, list);
    const int row = int(column(view, 0).indexOf(code)) + 1;
    if (row < 1)
        return false;
    pickRow(view, row);
    return true;
}

// Shows the screen, picks the row of code on "Elenco" and presses
// "Modifica"; false when no row shows code.
bool editListed(QWidget* screen, const QString& code)
{
    screen->show();
    showListTab(screen);
    if (!pickText(screen, QStringLiteral("ListView1"), code))
        return false;
    click(screen, QStringLiteral("BtnModifica"));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const QByteArray mode = argv[1];
    const QString code = QString::fromLocal8Bit(argv[2]);
    MsgBoxRecorder boxes(plat::vbYes);
    ModalDriver modals;
    QWidget* screen = nullptr;
    if (mode == "customer") {
        screen = BRT2Base::personScreen(BRT2Base::customersConfig());
        if (!editListed(screen, code))
            return 3;
        type(screen, QStringLiteral("Nome"), QStringLiteral("Nome di B"));
        type(screen, QStringLiteral("Telefono"), QStringLiteral("02 555 0101"));
    } else if (mode == "article") {
        screen = BRT2Base::articlesScreen();
        if (!editListed(screen, code))
            return 3;
        type(screen, QStringLiteral("CostoBase"), QStringLiteral("99,5"));
        type(screen, QStringLiteral("Modello"), QStringLiteral("Modello di B"));
    } else if (mode == "pricelist") {
        screen = BRT2Base::FListini();
        screen->show();
        click(screen, QStringLiteral("BtnModifica"));
        if (!pickText(screen, QStringLiteral("ListView2"), code))
            return 3;
        type(screen, QStringLiteral("Ricarico"), QStringLiteral("75"));
    } else if (mode == "renumber") {
        screen = BRT2Base::articlesScreen();
        if (!editListed(screen, code))
            return 3;
        type(screen, QStringLiteral("Codice"), QStringLiteral("AR00009"));
        click(screen, QStringLiteral("BtnSalva"));
        click(screen, QStringLiteral("BtnNuovo"));
        type(screen, QStringLiteral("Codice"), code);
        type(screen, QStringLiteral("Modello"), QStringLiteral("nuovo di B"));
    } else if (mode == "job") {
        screen = BRT2Base::jobScreen();
        if (!editListed(screen, code))
            return 3;
        click(screen, QStringLiteral("FCommand4"));
        type(screen, QStringLiteral("TxtDescrizione"), QStringLiteral("Lavoro di B"));
    } else {
        return 2;
    }
    click(screen, QStringLiteral("BtnSalva"));
    std::printf("done %s\n", qPrintable(boxes.prompts().join(QLatin1Char('|'))));
    std::fflush(stdout);
    return 0;
}
