/*
 * Builds the letterhead report from a fixed table of elements and then moves those elements to
 * where a stored layout wants them. letterheadReport creates one control per table entry, named
 * after it; applyLetterheadLayout finds the controls again by that name and fills in the company's
 * texts. The caller sets margins and reportWidth between the two calls, because the percentages
 * are taken of the width found at that moment.
 */
#include "base/printing/Letterhead.h"

#include "framework/access/DbRecordset.h"
#include "platform/printing/DataReport.h"
#include "platform/text/Italian.h"
#include "platform/core/RuntimeError.h"

#include <QPainter>

namespace BRT2Base {

namespace {

// Positions and sizes are in twips. The name ties three things together: the layout row's Campo,
// the table entry and the report control, so it must be the same in all of them.
struct Element {
    const char* name; // Campo and report control
    double left, top, width, height;
    const char* caption;
    const char* column; // of azienda; none for the logo
};

// The logo is the entry with neither caption nor column; both functions below tell it from the
// labels by those null pointers.
const Element kElements[] = {
    {"Logo", 226, 226, 2040, 794, nullptr, nullptr},
    {"RagioneSociale", 2720, 339, 2040, 225, "Ragione Sociale", "ragione sociale"},
    {"Indirizzo", 2720, 566, 2040, 225, "Indirizzo", "indirizzo"},
    {"Telefono", 2720, 793, 1440, 240, "Telefono", "telefono"},
    {"CodiceFiscale", 2721, 1020, 1440, 240, "Codice Fiscale", "codice fiscale"},
    {"CapitaleSociale", 2720, 1246, 1440, 240, "Capitale Sociale", "capitale sociale"},
    {"NCivico", 2720, 1473, 1440, 240, "NCivico", "ncivico"},
    {"Fax", 2720, 1700, 1440, 240, "Fax", "fax"},
    {"PartitaIva", 5214, 339, 1440, 240, "Partita Iva", "partita iva"},
    {"Nazione", 5214, 566, 1440, 240, "Nazione", "nazione"},
    {"CCIAA", 5214, 793, 1440, 240, "CCIAA", "numero di iscrizione alla cciaa"},
};

const Element* element(const QString& campo)
{
    // The comparison is case-sensitive, so "logo" does not find "Logo".
    for (const Element& e : kElements)
        if (campo == QLatin1String(e.name))
            return &e;
    return nullptr;
}

// The picture the logo shows when the company's cannot be loaded.
QImage designedLogo()
{
    QImage image(128, 128, QImage::Format_ARGB32);
    // A new QImage has uninitialized pixels, so it is filled before drawing.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 4));
    p.drawRect(8, 8, 112, 112);
    p.setFont(QFont(QStringLiteral("Arial"), 28, QFont::Bold));
    p.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Logo"));
    return image;
}

} // namespace

std::unique_ptr<plat::DataReport> letterheadReport()
{
    auto report = std::make_unique<plat::DataReport>(QStringLiteral("DataReport6"));
    report->caption = QStringLiteral("Stampa documento");
    report->font = QFont(QStringLiteral("Arial"));
    report->font.setPointSizeF(8.25);
    report->reportWidth = kLetterheadWidth - report->leftMargin - report->rightMargin;
    plat::ReportSection& detail =
        report->addSection(plat::ReportSection::Detail, QStringLiteral("Command4_Dettaglio"), 16571);
    for (const Element& e : kElements) {
        const QString name = QLatin1String(e.name);
        if (!e.caption) {
            plat::ReportControl& logo = detail.addImage(name, e.left, e.top, e.width, e.height, designedLogo());
            logo.sizeMode = plat::ReportControl::Zoom;
            continue;
        }
        plat::ReportControl& label = detail.addLabel(name, e.left, e.top, e.width, e.height, QLatin1String(e.caption));
        label.font = report->font;
        label.wordWrap = false;
    }
    return report;
}

void applyLetterheadLayout(plat::DataReport& report, Datovia::DbRecordset& company, Datovia::DbRecordset& layout)
{
    using plat::ignoreErrors;
    const double width = report.reportWidth;
    for (int row = 0; row < layout.RecordsCount(); ++row) {
        QString campo;
        // A row whose Campo cannot be read is skipped, and the rows after it still apply.
        if (!ignoreErrors([&] { campo = layout.GetFieldValue(QVariant(row), QStringLiteral("Campo")); }))
            continue;
        const Element* e = element(campo);
        plat::ReportControl* control = e ? report.control(QLatin1String(e->name)) : nullptr;
        if (!control)
            continue;
        const auto number = [&](const char* column) {
            // Throws when the value is no number. That happens before the assignment in the
            // calling lambda, so the property keeps its previous value.
            return plat::CDbl(layout.GetFieldValue(QVariant(row), QLatin1String(column)));
        };
        // With a report width of 11897, a left of 50 becomes 5948.5 twips. Vertical values use the
        // page height of 16661.7, so a top of 10 becomes 1666.17.
        ignoreErrors([&] { control->left = number("left") * width / 100; });
        ignoreErrors([&] { control->top = number("top") * kLetterheadPageHeight / 100; });
        ignoreErrors([&] { control->width = number("width") * width / 100; });
        // Labels keep their designed height whatever the layout row says; only the logo, which has
        // no column, takes it over.
        if (e->column)
            ignoreErrors([&] { control->caption = company.GetFieldValue(QVariant(0), QLatin1String(e->column)); });
        else
            ignoreErrors([&] { control->height = number("height") * kLetterheadPageHeight / 100; });
    }
}

} // namespace BRT2Base
