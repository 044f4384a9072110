/*
 * Lists one account's incoming or outgoing movements and prints the selected one as a receipt or
 * certificate. One class serves both documents: a ReceiptKind supplies the title, the labels and
 * the operation to filter on, and receiptReport draws a page common to both, whose captions are
 * replaced at print time. Printing reads the movement again, compares it with the selected row,
 * refuses amounts that cannot be written in words, fills Tmp through prepareReport and only then
 * sets the captions. RVersamento and APrelievo each keep their own screen in a static slot.
 */
#include "functions/cash/ReceiptScreen.h"

#include "base/shared/ScreenBuilder.h"
#include "base/shared/SingleScreen.h"
#include "base/shared/IdList.h"
#include "framework/access/DataAccess.h"
#include "framework/access/Texts.h"
#include "framework/records/RowSnapshot.h"
#include "framework/access/DbRecordset.h"
#include "framework/app/Nat.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/printing/DataReport.h"
#include "platform/text/Italian.h"
#include "platform/controls/ListView.h"
#include "platform/core/RuntimeError.h"

namespace BRT2Funzioni {

using BRT2Base::ControlSpec;
using plat::ignoreErrors;

namespace {

using K = ControlSpec;

// Extends the toolbar list from accountToolbar with the list, the filter frame and the three text
// boxes. BtnStampa_Click looks the boxes up by the names given here, and the constructor passes
// "FFrame1" to the base class, so a renamed control must be renamed there too.
QList<ControlSpec> receiptLayout(const ReceiptKind& kind)
{
    QList<ControlSpec> l = accountToolbar(QString::fromUtf8(kind.title), 615, 840, 1560);
    l << K{K::List, "ListView1", {}, 2280, 120, 9585, 5535, {}}
      << K{K::Frame, "FFrame1", {}, 2280, 5760, 7935, 1215, QStringLiteral("Filtro")}
      << K{K::Label, "Label4", "FFrame1", 120, 240, 1075, 255, QStringLiteral("Movimenti dal:")}
      << K{K::Label, "Label5", "FFrame1", 3720, 240, 240, 255, QStringLiteral("al:")}
      << K{K::Label, "Label1", "FFrame1", 120, 720, 1000, 255, QStringLiteral("Conto:")}
      << K{K::Combo, "Conto", "FFrame1", 1200, 720, 2175, 375, {}}
      << K{K::Combo, "Tipo", "FFrame1", 3960, 720, 3495, 375, {}}
      << K{K::Label, "Label2", {}, 2280, 7200, 2000, 255, QString::fromUtf8(kind.numberLabel)}
      << K{K::Box, "TxtNRicevuta", {}, 4320, 7200, 1215, 285, {}, 45}
      << K{K::Label, "Label3", {}, 6120, 7200, 1000, 255, QStringLiteral("Descrizione:")}
      << K{K::Box, "TxtDescrizione", {}, 7080, 7200, 4695, 285, {}, 45}
      << K{K::Label, "Label6", {}, 2280, 7560, 2000, 255, QString::fromUtf8(kind.personLabel)}
      << K{K::Box, "TxtVersamento", {}, 4320, 7560, 7455, 285, {}, 45};
    return l;
}

// A QPointer goes back to null by itself when its screen is destroyed, so the slot never holds a
// dangling pointer. Returning a reference lets loadOnce and resetReceiptScreens work on the slot
// itself.
QPointer<ReceiptScreen>& depositSlot()
{
    static QPointer<ReceiptScreen> screen;
    return screen;
}

QPointer<ReceiptScreen>& withdrawalSlot()
{
    static QPointer<ReceiptScreen> screen;
    return screen;
}

} // namespace

const ReceiptKind& depositKind()
{
    // The operation, "Entrata" here and "Uscita" for withdrawals, is compared with the operazione
    // column, so it must match the stored text; the other strings are only names and captions.
    static const ReceiptKind kind{"RVersamento", "Ricevuta di versamento", "Entrata", "Ricevuta n°:",
                                  "Versamento effettuato da:"};
    return kind;
}

const ReceiptKind& withdrawalKind()
{
    static const ReceiptKind kind{"APrelievo", "Attestazione di prelievo", "Uscita", "Attestazione n°:",
                                  "Prelievo effettuato da:"};
    return kind;
}

ReceiptScreen::ReceiptScreen(const ReceiptKind& kind, QWidget* parent)
    : AccountScreen(QLatin1String(kind.screenName), receiptLayout(kind),
                    {QStringLiteral("FFrame1"), 240, 1200, 2175, 3960, 2775}, parent),
      m_kind(kind)
{
}

// The account's movements of the screen's operation, whichever kind is
// chosen.
QString ReceiptScreen::movementFilter(const QString& from, const QString& to, const QString& account,
                                      const QString&) const
{
    // The period is half open: a movement dated exactly from is listed, one dated exactly to is
    // not. Only the operation is quoted here, so the dates and the account must arrive ready for
    // use in SQL. The closing semicolon means no further condition can be appended.
    return QStringLiteral(" where data >=%1 and data <%2 and primoconto=%3 and operazione='%4';")
        .arg(from, to, account, QLatin1String(m_kind.operation));
}

void ReceiptScreen::afterBook()
{
    // Rows in the list do not imply a selected one, which is why BtnStampa_Click still checks the
    // index.
    ctl("BtnStampa")->setEnabled(list()->itemCount() > 0);
}

// The amount is stored as a number: its figures in the Italian form, the
// whole part in words and the cents after a slash.
QString receiptAmount(double amount)
{
    const QString figures = plat::formatNumber(amount, QStringLiteral("#,0.00"));
    // For 1234.56 the figures are "1.234,56": the part before the comma, "1.234", goes to
    // Nat::words with its thousands point, and the part after it becomes "/56".
    const qsizetype comma = figures.indexOf(QLatin1Char(','));
    const QString whole = comma < 0 ? figures : figures.left(comma);
    const QString cents = comma < 0 ? QString() : QLatin1Char('/') + figures.mid(comma + 1);
    return QString::fromUtf8("€ ") + figures + QStringLiteral(" (") + Datovia::Nat::words(whole) + cents +
           QLatin1Char(')');
}

std::unique_ptr<plat::DataReport> receiptReport()
{
    auto report = std::make_unique<plat::DataReport>(QStringLiteral("DataReport3"));
    report->windowWidth = 10080;
    report->windowHeight = 6480;
    report->reportWidth = 9345;
    report->font = QFont(QStringLiteral("Arial"));
    report->font.setPointSizeF(8.25);
    // The whole receipt is drawn in the page header; the detail and footer sections have height 0.
    // With a single row in Tmp the header comes out once.
    plat::ReportSection& header = report->addSection(plat::ReportSection::PageHeader, QStringLiteral("Section1"), 3525);
    struct Caption {
        const char* name;
        double left, top, width, height;
        const char* caption;
        double points;
        bool bold, centred;
    };
    // The number, payer, amount and description captions are placeholders that BtnStampa_Click
    // overwrites by control name.
    const Caption captions[] = {
        {"RagioneSociale", 113, 113, 7597, 450, "Ragione sociale", 18, false, true},
        {"Indirizzo", 113, 567, 7597, 345, "Indirizzo", 12, false, true},
        {"Citta", 113, 907, 7597, 345, "Citta", 12, false, true},
        {"Label1", 113, 1928, 2495, 345, "Ricevuta n°:", 12, true, false},
        {"Label2", 113, 2268, 3165, 345, "Versamento effettuato da:", 12, true, false},
        {"Label3", 113, 2608, 2040, 345, "Importo:", 12, true, false},
        {"Label4", 113, 2948, 2715, 345, "Descrizione:", 12, true, false},
        {"NRicevuta", 3515, 1928, 5783, 330, "Label5", 12, false, false},
        {"Versamento", 3515, 2268, 5783, 345, "Label5", 12, false, false},
        {"Importo", 3515, 2608, 5783, 330, "Label5", 12, false, false},
        {"Descrizione", 3515, 2948, 5783, 345, "Label5", 12, false, false},
    };
    for (const Caption& c : captions) {
        plat::ReportControl& label = header.addLabel(QLatin1String(c.name), c.left, c.top, c.width, c.height,
                                                     QString::fromUtf8(c.caption));
        label.font = report->font;
        label.font.setPointSizeF(c.points);
        label.font.setBold(c.bold);
        if (c.centred)
            label.alignment = Qt::AlignHCenter;
    }
    report->addSection(plat::ReportSection::Detail, QStringLiteral("Command1_Dettaglio"), 0);
    report->addSection(plat::ReportSection::PageFooter, QStringLiteral("Section2"), 0);
    return report;
}

void ReceiptScreen::BtnStampa_Click()
{
    const int row = list()->selectedIndex();
    if (row < 1 || row > list()->itemCount())
        return;
    // The movement as stored now: one changed or deleted since the list
    // showed it is not printed, and the list shows the stored ones again.
    const qint64 id = BRT2Base::rowId(list(), row);
    // An empty result means the movement is no longer stored. The last column is dropped because
    // the row texts compared below do not include it; the emptiness check is needed since
    // removeLast must not run on an empty list.
    QStringList stored = BRT2Base::listedRow(*m_db, listSql(), id);
    if (!stored.isEmpty())
        stored.removeLast();
    // Must come before the comparison, so that a mere difference in display form does not count as
    // a change.
    BRT2Base::maskAsShown(list(), stored);
    if (id < 0 || stored != list()->rowTexts(row)) {
        plat::MsgBox(QString::fromUtf8(stored.isEmpty() ? Datovia::kRecordGone : Datovia::kRecordChanged),
                     plat::vbCritical | plat::vbOKOnly, QStringLiteral("Brontesa 2"));
        // A failed reload is ignored, and the loop then looks for the same ID in whatever the list
        // holds, since its position may have moved.
        ignoreErrors([&] { Libro(); });
        for (int i = 1; i <= list()->itemCount(); ++i)
            if (BRT2Base::rowId(list(), i) == id)
                list()->selectIndex(i);
        return;
    }
    // Column 5, counted from 0, is the amount. If it does not parse, the size check is skipped and
    // the receipt shows the text as it stands after the euro sign, without words.
    const QString amountText = stored.value(5);
    const auto amount = plat::parseNumber(amountText);
    if (amount && !Datovia::Nat::writable(*amount)) {
        plat::MsgBox(QStringLiteral("L'importo è troppo grande per essere scritto in lettere: "
                                    "si possono stampare importi fino a 999.999.999.999,99."),
                     plat::vbCritical, QStringLiteral("Brontesa 2"));
        return;
    }
    auto report = receiptReport();
    report->window = this;
    // The receipt shows its one movement: Tmp holds that row alone, so
    // its page comes at once whatever the book's length.
    if (!prepareReport(*report, id))
        return;
    // The report is drawn with the deposit wording, so both labels are set for either kind; a
    // withdrawal then reads "Attestazione n°:".
    report->control(QStringLiteral("Label2"))->setCaption(QString::fromUtf8(m_kind.personLabel));
    report->control(QStringLiteral("Label1"))->setCaption(QString::fromUtf8(m_kind.numberLabel));
    report->control(QStringLiteral("NRicevuta"))->setCaption(BRT2Base::controlText(ctl("TxtNRicevuta")));
    report->control(QStringLiteral("Versamento"))->setCaption(BRT2Base::controlText(ctl("TxtVersamento")));
    report->control(QStringLiteral("Importo"))
        ->setCaption(amount ? receiptAmount(*amount)
                            : QString::fromUtf8("€ ") + amountText);
    report->control(QStringLiteral("Descrizione"))->setCaption(BRT2Base::controlText(ctl("TxtDescrizione")));
    // The preview stays open beside the screen.
    plat::reported([&] { report->show(false); });
}

ReceiptScreen* RVersamento(bool load)
{
    return BRT2Base::loadOnce(depositSlot(), load, depositKind());
}

ReceiptScreen* APrelievo(bool load)
{
    return BRT2Base::loadOnce(withdrawalSlot(), load, withdrawalKind());
}

void resetReceiptScreens()
{
    // The loop goes over pointers to the slots, so the statics themselves are cleared. Deleting a
    // null pointer does nothing, so a screen that was never loaded is no special case.
    for (QPointer<ReceiptScreen>* slot : {&depositSlot(), &withdrawalSlot()}) {
        delete slot->data();
        *slot = nullptr;
    }
}

} // namespace BRT2Funzioni
