#pragma once
// What a printer's unprintable border would cut from a print placed on
// the paper (labels, letterheads, envelopes, any report page), found and
// named before anything goes to paper. A preview and a PDF have no
// border: only a print on a printer asks.
#include "platform/printing/PrintPage.h"

#include <QStringList>
#include <optional>

namespace plat {

// A word of a printed text and the ink its glyphs put on the page, in
// twips as the item's rect: laid out in the text's box as it is drawn
// there, cut at the box when the text is.
struct WordInk {
    QString word;
    QRectF ink;
};
QList<WordInk> textInk(const PrintItem& item);
// A box that surely holds whatever a text item draws (its box, grown on
// every side by as much as the text could pass it), found without laying
// the text out.
QRectF textReach(const PrintItem& item);

// Something a print puts on paper, with the name the user knows it by,
// and the box its ink covers, in twips from the sheet's top left corner.
struct PlacedInk {
    QString name;
    QRectF ink;
};

// The part of the sheet the printer prints on, in twips from the sheet's
// corner.
QRectF printableArea(const PageSetup& paper);

// The places of placed that the border would cut (ink not wholly inside
// printable), in their order; what has no ink is never cut.
QList<int> cutByBorder(const QList<PlacedInk>& placed, const QRectF& printable);

// The printable area as a message names it: "il foglio di 21 × 29,7 cm
// meno il bordo che la stampante non stampa: ...".
QString printableAreaText(const PageSetup& paper);

// Asks before printing whether to print what would be cut all the same
// ("Sì") or nothing ("No"). message holds %1 for the printable area and %2
// for the lines of lost, each given as "- " and its name. True: print.
bool printCutAnyway(const QString& message, const QStringList& lost, const PageSetup& paper,
                    const QString& title = {});

// Numbers in order as a message lists them: "2, 4-7".
QString rangesText(const QList<int>& numbers);

// A document's texts, pictures and lines that a printer with this sheet
// and border would cut, one line each as the question lists them (a text
// by its words). The pages are drawn for it, each a step of the current
// long work; stopped there: no answer.
std::optional<QStringList> cutOnPaper(const PrintDocument& document, const PageSetup& printer);

// The printer's border as a document is painted on it: the document's
// sheet and orientation, the printer's unprintable margins turned with it.
PageSetup paperFor(const PrintDocument& document, const PageSetup& printer);

// The question for a document that the border would cut.
bool printDocumentCutAnyway(const QStringList& lost, const PageSetup& paper, const QString& title = {});

} // namespace plat
