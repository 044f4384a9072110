#pragma once
// Answers the print preview that a print opens on a machine with no
// printer: "Salva PDF..." is clicked where it is drawn and the file saved
// where the test says; the preview's title and page texts are kept.
#include "platform/printing/PrintPage.h"
#include "platform/testing/DialogRecorder.h"

#include <QRectF>
#include <QStringList>

namespace plat::testing {

// The text of a PDF file as pdftotext reads it (layout kept).
QString pdfText(const QString& path);
// How many pages a PDF file has (-1: no file).
int pdfPageCount(const QString& path);

// A word of a PDF page and its box in points from the paper's top left.
struct PdfWord {
    int page = 0;  // from 0
    QString text;
    QRectF box;
};
// Every word of a PDF file with its place (pdftotext -bbox).
QList<PdfWord> pdfWords(const QString& path);
// The same for a PDF held in memory.
QList<PdfWord> pdfWords(const QByteArray& pdf);
// The words of a printed PDF that do not stand where the preview's first
// page showed the texts they begin (or that were not printed), each
// said; none when paper and preview agree.
QStringList misplacedOnPaper(const QByteArray& pdf, const PrintDocument& previewed, const QStringList& words);
// The texts of a page whose glyphs, drawn as the preview draws them at a
// zoom (per cent) and not cut at their box, pass that box by more than a
// pixel: what the preview cuts or draws over its neighbour.
QStringList textsPastTheirBox(const PrintPage& page, const PageSetup& setup, int zoom);

class PreviewRecorder {
public:
    PreviewRecorder(ModalDriver& modals, QString pdfPath);

    bool shown() const { return m_shown; }
    QString title() const { return m_title; }
    // Every text the preview's pages draw, page after page.
    QStringList texts() const { return m_texts; }
    QString pdfPath() const { return m_pdf; }
    // The saved file's text; empty when nothing was saved.
    QString pdfText() const;

private:
    DialogRecorder m_dialogs;
    QString m_pdf;
    bool m_shown = false;
    QString m_title;
    QStringList m_texts;
};

} // namespace plat::testing
