/*
 * Supplies the filter, the totals and the print of a single-account book to AccountScreen, which
 * reads the list. movementFilter gives the WHERE clause; afterBook reuses it, as kept in
 * m_bookFilter, to have the database sum the two totals, and puts them in the locked boxes.
 * Printing follows a fixed order: build the report, let prepareReport fill Tmp, sum again, copy
 * the boxes into the report's footer, show it. The boxes therefore carry the totals from afterBook
 * to the print, and an empty "TxtEntrate" ends the print.
 */
#include "functions/cash/CashBook.h"

#include "base/shared/BaseLibrary.h"
#include "base/shared/ScreenBuilder.h"
#include "base/shared/SharedModule.h"
#include "base/shared/SingleScreen.h"
#include "framework/app/Application.h"
#include "framework/access/DataAccess.h"
#include "framework/access/DbRecordset.h"
#include "platform/work/Guard.h"
#include "platform/controls/CommonControls.h"
#include "platform/controls/Controls.h"
#include "platform/printing/DataReport.h"
#include "platform/work/LongWork.h"
#include "platform/text/CheckedNumbers.h"
#include "platform/text/Italian.h"
#include "platform/controls/ListView.h"
#include "platform/core/RuntimeError.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDate>

namespace BRT2Funzioni {

using BRT2Base::ControlSpec;
using plat::ignoreErrors;

namespace {

using K = ControlSpec;

QList<ControlSpec> bookLayout()
{
    QList<ControlSpec> l = accountToolbar(QStringLiteral("Libro cassa"), 495, 720, 1440);
    // The gaps in the 6360 row are for the two date pickers placed by the constructor: "Label4"
    // ends at 2400 + 1075 = 3475 and its picker starts at 3480; "Label5" ends at 6000 + 240 =
    // 6240, where the other picker starts. Move labels and pickers together.
    l << K{K::List, "ListView1", {}, 2280, 120, 9585, 6015, {}}
      << K{K::Label, "Label4", {}, 2400, 6360, 1075, 255, QStringLiteral("Movimenti dal:")}
      << K{K::Label, "Label5", {}, 6000, 6360, 240, 255, QStringLiteral("al:")}
      << K{K::Label, "Label1", {}, 2400, 6840, 1000, 255, QStringLiteral("Conto:")}
      << K{K::Combo, "Conto", {}, 3480, 6840, 2175, 375, {}}
      << K{K::Combo, "Tipo", {}, 6240, 6840, 3495, 375, {}}
      << K{K::Label, "Label2", {}, 2400, 7560, 1075, 255, QStringLiteral("Totale entrate:")}
      << K{K::Box, "TxtEntrate", {}, 3480, 7560, 1695, 285, {}, 45}
      << K{K::Label, "Label3", {}, 6240, 7560, 1000, 255, QStringLiteral("Totale uscite:")}
      << K{K::Box, "TxtUscite", {}, 7200, 7560, 1695, 285, {}, 45};
    return l;
}

// The QPointer turns null by itself when the screen is destroyed, so the slot never holds a
// dangling pointer.
QPointer<CashBook>& slot()
{
    static QPointer<CashBook> screen;
    return screen;
}

} // namespace

CashBook::CashBook(QWidget* parent)
    : AccountScreen(QStringLiteral("LCassa"), bookLayout(), {{}, 6360, 3480, 2175, 6240, 2775}, parent)
{
    for (const char* box : {"TxtEntrate", "TxtUscite"})
        BRT2Base::setLocked(ctl(box), true);
}

QString CashBook::movementFilter(const QString& from, const QString& to, const QString& account,
                                 const QString& kind) const
{
    // The end date is excluded: all of January needs 1 January and 1 February as bounds. Matching
    // primoconto alone is enough for a new transfer, which CashScreen saves as two rows with the
    // accounts swapped. The four-argument arg() substitutes in one pass, so a "%4" inside an
    // account's text stays as it is. The clause ends with a semicolon, so nothing can be appended
    // to it.
    return QStringLiteral(" where data >=%1 and data <%2 and primoconto=%3 and SelConto=%4;")
        .arg(from, to, account, kind);
}

// Only "Entrata" as written is money in; an amount that is no number
// counts nowhere. The totals cover the whole book, however much of it
// the list has fetched.
void CashBook::afterBook()
{
    double in = 0, out = 0;
    const bool read = plat::readOrTell([&] {
        // total() gives 0 where sum() would give NULL, so an empty book shows zeros. Whatever is
        // not exactly "Entrata" falls to the second sum, a NULL Operazione included: Entrata 100,
        // Uscita 30 and Giroconto 20 give 100 in and 50 out.
        const QVariantList totals = m_db->ReadValues(
            QStringLiteral("select total(case when Operazione = 'Entrata' collate binary then Importo end), "
                           "total(case when Operazione = 'Entrata' collate binary then null else Importo end) "
                           "from operazionicassa") +
            m_bookFilter);
        in = totals.value(0).toDouble();
        out = totals.value(1).toDouble();
    });
    // A sum the user stopped leaves the totals shown as they were; one
    // that failed (the user was told why) shows none rather than zero.
    if (const plat::LongWork* work = plat::LongWork::current(); !read && work && work->stopped())
        return;
    BRT2Base::setControlText(ctl("TxtEntrate"), read ? plat::shownFigure(plat::moneySum(in)) : QString());
    BRT2Base::setControlText(ctl("TxtUscite"), read ? plat::shownFigure(plat::moneySum(out)) : QString());
}

std::unique_ptr<plat::DataReport> cashBookReport()
{
    auto report = std::make_unique<plat::DataReport>(QStringLiteral("DataReport2"));
    report->windowWidth = 9915;
    report->windowHeight = 7440;
    report->reportWidth = 7605;
    report->font = QFont(QStringLiteral("Arial"));
    report->font.setPointSizeF(9.75);
    // Copies the report's base font and changes only size and weight, so the family and base size
    // must be set before the first call.
    const auto sized = [&](double points, bool bold = false) {
        QFont f = report->font;
        f.setPointSizeF(points);
        f.setBold(bold);
        return f;
    };
    plat::ReportSection& header =
        report->addSection(plat::ReportSection::ReportHeader, QStringLiteral("Section4"), 2145);
    header.addLabel(QStringLiteral("RagioneSociale"), 0, 0, 7597, 450, QStringLiteral("Ragione sociale")).font =
        sized(18);
    header.addLabel(QStringLiteral("Indirizzo"), 0, 454, 7597, 345, QStringLiteral("Indirizzo")).font = sized(12);
    header.addLabel(QStringLiteral("Citta"), 0, 794, 7597, 345, QStringLiteral("Citta")).font = sized(12);
    header.addLabel(QStringLiteral("Label1"), 0, 1474, 7590, 450, QStringLiteral("Libro cassa")).font = sized(14.25);
    for (const char* name : {"RagioneSociale", "Indirizzo", "Citta", "Label1"})
        header.control(QLatin1String(name))->alignment = Qt::AlignHCenter;

    // Each section is filled before the next one is added; no section reference is used after a
    // later addSection call.
    plat::ReportSection& detail = report->addSection(plat::ReportSection::Detail, QStringLiteral("Section1"), 1361);
    detail.addShape(QStringLiteral("Shape1"), 0, 0, 7485, 1247);
    struct Pair {
        int n;
        double left, top;
        const char* caption;
        const char* field;
    };
    const Pair pairs[] = {{2, 34, 0, "Data:", "Data"},
                          {3, 34, 454, "Descrizione:", "Descrizione"},
                          {4, 34, 908, "Operazione:", "Operazione"},
                          {5, 4229, 1, "Conto:", "SelConto"},
                          {6, 4229, 455, "Contropartita:", "Contropartita"},
                          {7, 4229, 909, "Importo:", "Importo"}};
    // The field name serves both as the text box's name suffix and as its data field, so it must
    // match a column of Tmp. Boxes start 1440 right of their caption: in the right column 4229 +
    // 1440 = 5669, ending at 7109, inside the 7485 wide frame.
    for (const Pair& p : pairs) {
        detail.addLabel(QStringLiteral("Label%1").arg(p.n), p.left, p.top, 1305, 240, QLatin1String(p.caption)).font =
            sized(9.75, true);
        detail.addTextBox(QStringLiteral("txt") + QLatin1String(p.field), p.left + 1440, p.top, 1440, 240,
                          QLatin1String(p.field));
    }
    plat::ReportSection& footer =
        report->addSection(plat::ReportSection::ReportFooter, QStringLiteral("Section5"), 1145);
    footer.addLabel(QStringLiteral("Label8"), 0, 113, 1587, 465, QStringLiteral("Totale entrate:")).font =
        sized(9.75, true);
    // This row ends at 680 + 465 = 1145, exactly the section's height; a taller label needs a
    // taller section.
    footer.addLabel(QStringLiteral("Label9"), 0, 680, 1587, 465, QStringLiteral("Totale uscite:")).font =
        sized(9.75, true);
    footer.addLabel(QStringLiteral("Entrate"), 1587, 113, 1590, 465, QStringLiteral("entrate"));
    footer.addLabel(QStringLiteral("Uscite"), 1587, 680, 1590, 450, QStringLiteral("uscite"));
    return report;
}

void CashBook::BtnStampa_Click()
{
    auto report = cashBookReport();
    report->window = this;
    if (!prepareReport(*report))
        return;
    {
        // The totals of the rows printed, as stored now: a long book's sum
        // takes a while, and may be stopped like the copy before it.
        plat::LongWork work(this, QStringLiteral("Preparazione della stampa..."));
        // A stopped sum leaves the earlier totals in the boxes, so testing for an empty box alone
        // would let old figures be printed; stopped() must be tested too.
        afterBook();
        // Unread, the totals are blank and the user was told why.
        if (work.stopped() || BRT2Base::controlText(ctl("TxtEntrate")).isEmpty())
            return;
    }
    report->control(QStringLiteral("entrate"))->setCaption(BRT2Base::controlText(ctl("TxtEntrate")));
    report->control(QStringLiteral("uscite"))->setCaption(BRT2Base::controlText(ctl("TxtUscite")));
    // The book is copied as its pages are laid out: a copy that fails
    // there (a full disk) is told, and nothing is shown.
    plat::reported([&] { report->show(true); });
}

CashBook* LCassa(bool load)
{
    return BRT2Base::loadOnce(slot(), load);
}

void resetCashBook()
{
    // Deleting a null pointer does nothing, so this may be called with no book loaded.
    delete slot().data();
    slot() = nullptr;
}

} // namespace BRT2Funzioni
