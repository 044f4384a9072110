/*
 * Lays out the person list and shows it. personListReport builds the sections and controls at
 * their designed places, with the title and date labels left empty; showPersonList then widens the
 * report to A4, writes the date and title, loads the rows and opens the preview. The two functions
 * are tied by section and control names, so a name changed in one must be changed in the other.
 * Tmp has to hold the persons before showPersonList is called.
 */
#include "base/printing/PersonListReport.h"
#include "base/shared/BaseLibrary.h"

#include "base/shared/BaseLibrary.h"
#include "platform/work/Clock.h"
#include "platform/printing/DataReport.h"
#include "platform/text/Italian.h"

namespace BRT2Base {

std::unique_ptr<plat::DataReport> personListReport()
{
    auto report = std::make_unique<plat::DataReport>(QStringLiteral("DataReport1"));
    // 1440 twips are one inch.
    report->leftMargin = report->rightMargin = report->topMargin = report->bottomMargin = 1440;
    report->reportWidth = 8617;
    report->font = QFont(QStringLiteral("Arial"));
    report->font.setPointSizeF(8.25);

    plat::ReportSection& header =
        report->addSection(plat::ReportSection::ReportHeader, QStringLiteral("IntestazioneReport"), 990);
    QFont titleFont = report->font;
    titleFont.setPointSizeF(24);
    // Label39 and Label40 start without text: showPersonList puts the title in the first and
    // today's date in the second.
    header.addLabel(QStringLiteral("Label39"), 0, 0, 3515, 570, {}).font = titleFont;
    header.addLabel(QStringLiteral("Label40"), 6236, 113, 1710, 330, {});
    report->addSection(plat::ReportSection::PageHeader, QStringLiteral("IntestazionePagina"), 360);

    plat::ReportSection& detail =
        report->addSection(plat::ReportSection::Detail, QStringLiteral("Command1_Dettaglio"), 2295);
    plat::ReportControl& band = detail.addShape(QStringLiteral("Shape1"), 0, 113, 8617, 105);
    band.fillColor = QColor(0xC0, 0xC0, 0xC0);
    // Separates the two columns of a person's block; it ends at 2268, within the section's height
    // of 2295.
    detail.addLine(QStringLiteral("Line1"), 3969, 227, 3969, 227 + 2041);
    // One caption and the text box beside it. The two tops are separate because one row,
    // "Provincia:", sets its caption 4 twips higher than its box; field is the column the box
    // shows.
    struct Pair {
        bool right;
        int top;
        int captionTop;
        const char* caption;
        const char* field;
    };
    const Pair pairs[] = {
        {false, 227, 227, "Codice:", "Codice"},
        {false, 454, 454, "Ragione sociale:", "Ragione sociale"},
        {false, 682, 682, "Cognome:", "Cognome"},
        {false, 909, 909, "Nome:", "Nome"},
        {false, 1137, 1137, "Indirizzo:", "Indirizzo"},
        {false, 1365, 1361, "Provincia:", "Numero civico"},
        {false, 1592, 1592, "CAP:", "CAP"},
        {false, 1820, 1820, "Località:", "Località"},
        {false, 2048, 2048, "Nazione:", "Nazione"},
        {true, 234, 234, "Telefono:", "Telefono"},
        {true, 462, 462, "Fax:", "Fax"},
        {true, 689, 689, "Cellulare:", "Cellulare"},
        {true, 917, 917, "E-mail:", "E-mail"},
        {true, 1145, 1145, "Pagina Web:", "Pagina Web"},
        {true, 1373, 1373, "Codice fiscale:", "Codice fiscale"},
        {true, 1601, 1601, "Partita Iva:", "Partita Iva"},
        {true, 1823, 1823, "Note:", "Note"},
    };
    int n = 0;
    for (const Pair& p : pairs) {
        // Some captions and column names hold accented letters, so they are decoded as UTF-8.
        const QString caption = QString::fromUtf8(p.caption);
        const double captionLeft = p.right ? 4682 : 34;
        // "Codice fiscale:" needs more room than the other captions on the right: 4682 + 1214 =
        // 5896, still short of the boxes at 6122.
        const double captionWidth = p.right ? (caption == QLatin1String("Codice fiscale:") ? 1214 : 870) : 1335;
        const double fieldLeft = p.right ? 6122 : 1474;
        // The right-hand boxes end exactly at the designed report width: 6122 + 2495 = 8617.
        const double fieldWidth = p.right ? 2495 : 2948;
        // Numbering follows the table, so the left column gets 1 to 9 and the right one 10 to 17.
        // Inserting a pair renames the controls after it.
        ++n;
        detail.addLabel(QStringLiteral("Etichetta%1").arg(n), captionLeft, p.captionTop, captionWidth, 240, caption);
        detail.addTextBox(QStringLiteral("Testo%1").arg(n), fieldLeft, p.top, fieldWidth, 240,
                          QString::fromUtf8(p.field));
    }
    report->addSection(plat::ReportSection::PageFooter, QString::fromUtf8("PièDiPaginaPagina"), 360);
    report->addSection(plat::ReportSection::ReportFooter, QString::fromUtf8("PièDiPaginaReport"), 360);
    return report;
}

void showPersonList(QWidget* owner, const QString& title)
{
    auto report = personListReport();
    report->window = owner;
    // A4 is 11906 twips wide.
    report->reportWidth = 11906 - report->leftMargin - report->rightMargin;
    report->section(QStringLiteral("Command1_Dettaglio"))->control(QStringLiteral("Shape1"))->setWidth(report->reportWidth);
    report->section(QStringLiteral("IntestazioneReport"))->control(QStringLiteral("Label40"))->setCaption(
        plat::dateText(plat::today()));
    report->loadTmp();
    // Label39 lies in the report header, the first section added, which is reached here by number.
    // Adding a section before it would break this lookup.
    report->section(1)->control(QStringLiteral("Label39"))->setCaption(title);
    report->title = title;
    report->show(true);
}

} // namespace BRT2Base
