#include "base/printing/LabelSheet.h"

#include "base/printing/LabelSources.h"
#include "base/shared/BaseLibrary.h"
#include "framework/stretch/FormStretch.h"
#include "platform/controls/Barcode.h"
#include "platform/work/Clock.h"
#include "platform/controls/Controls.h"
#include "platform/text/Italian.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/printing/PaperBorder.h"
#include "platform/controls/PictureBox.h"
#include "platform/printing/PrintJob.h"
#include "platform/printing/Printer.h"
#include "platform/core/RuntimeError.h"
#include "platform/work/Handlers.h"

#include <QPointer>

#include <algorithm>

namespace BRT2Base {

namespace {

// The sheet of labels, A4: the preview box stands for it, and paper has
// it from the paper's corner, so both hold the same labels at the same
// places.
constexpr double kSheetWidthCm = 21.0;
constexpr double kSheetHeightCm = 29.7;
constexpr double kTwipsPerCm = plat::kTwipsPerInch / 2.54;
// Font points per centimetre of label height on paper; the preview draws
// the paper's lines at its own scale.
constexpr double kPaperPointsPerCm = 4.0;
// Points of a picture box's font are screen points, 96 pixels an inch.
constexpr double kScreenPixelsPerCm = 96 / 2.54;

const QString kPrintFailed = QStringLiteral("Impossibile stampare, controllare le impostazioni della stampante...");

QPointer<LabelSheet>& slot(LabelSheet::Kind kind)
{
    static QPointer<LabelSheet> articles;
    static QPointer<LabelSheet> customers;
    return kind == LabelSheet::Articles ? articles : customers;
}

LabelSheet* sheetOf(LabelSheet::Kind kind, bool load)
{
    QPointer<LabelSheet>& s = slot(kind);
    if (!s && load) {
        s = new LabelSheet(kind);
        s->Form_Load();
    }
    return s;
}

} // namespace

struct LabelSheet::Content {
    double labelWidth = 0;    // surface units
    double labelHeight = 0;
    double barcodeWidth = 0;  // W
    double barcodeHeight = 0; // H
    LabelText text;           // the address as paper prints it
    double unitsPerCm = 1;    // surface units a centimetre of the label, down
    double pointScale = 1;    // surface font points a paper point
};

LabelSheet::LabelSheet(Kind kind)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_kind(kind)
{
    setObjectName(kind == Articles ? QStringLiteral("FInv") : QStringLiteral("LClienti"));
    setWindowTitle(QStringLiteral("Anteprima"));
    setFont(plat::controlFont());
    resize(3615 / plat::kTwipsPerPixel, 5130 / plat::kTwipsPerPixel);
    auto* box = new PictureBox(this);
    box->setObjectName(QStringLiteral("Picture1"));
    box->setGeometry(0, 0, 3615 / plat::kTwipsPerPixel, 4575 / plat::kTwipsPerPixel);
    box->setBackColor(Qt::white);
    auto* pages = new Label(QStringLiteral("N° pagine:"), this);
    pages->setObjectName(QStringLiteral("Label1"));
    pages->setGeometry(8, 312, 140, 17);
    auto* close = new FCommand(QStringLiteral("Chiudi"), this);
    close->setObjectName(QStringLiteral("FCommand1"));
    close->setGeometry(160, 310, 73, 25);
    close->setAutoDefault(false);
    plat::on(close, &FCommand::Click, this, &LabelSheet::FCommand1_Click);
    new Axbarcode(this);
}

LabelSheet::~LabelSheet() = default;

Axbarcode* LabelSheet::barcode() const { return findChild<Axbarcode*>(QStringLiteral("Axbarcode1")); }

PictureBox* LabelSheet::sheet() const { return findChild<PictureBox*>(QStringLiteral("Picture1")); }

void LabelSheet::Form_Load()
{
    m_stretch = std::make_unique<Datovia::FormStretch>();
    plat::ignoreErrors([&] { m_stretch->Start(this); });
    sizeToScreen(this, size(), QSize(840, 640));
    plat::ignoreErrors([&] { m_stretch->Resize(this); });
}

LabelSheet::Content LabelSheet::prepare(QVariant& Codice, double labelWidth, double labelHeight, double unitsPerCm,
                                       double pointScale, double widthCm, double heightCm)
{
    Content c;
    c.labelWidth = labelWidth;
    c.labelHeight = labelHeight;
    c.unitsPerCm = unitsPerCm;
    c.pointScale = pointScale;
    if (m_kind == Articles) {
        // The proportions of the picture the control holds before the code
        // changes; every picture of the control has the same ones.
        const QImage picture = barcode()->picture();
        const double pw = picture.width() > 0 ? picture.width() : Axbarcode::kDesignWidth;
        const double ph = picture.height() > 0 ? picture.height() : Axbarcode::kDesignHeight;
        c.barcodeWidth = labelWidth - labelWidth / 10;
        c.barcodeHeight = c.barcodeWidth * ph / pw;
        barcode()->setCode(Codice);
    } else {
        const CustomerAddress a = LabelSources::customerAddress();
        const QStringList lines{QStringLiteral("Spett. le"), a.Nome, a.Cognome, a.Indirizzo,
                                a.CAP + QLatin1Char(' ') + a.Localita + QLatin1Char(' ') + a.NumeroCivico};
        c.text = fitLabelText(QStringLiteral("Arial"), heightCm * kPaperPointsPerCm, lines, widthCm, heightCm);
    }
    return c;
}

QString LabelSheet::codeProblem(const QVariant& Codice)
{
    Axbarcode* b = barcode();
    b->setCode(Codice);
    if (!b->picture().isNull())
        return {};
    const QString code = Codice.toString().trimmed();
    if (code.isEmpty())
        return QStringLiteral("L'articolo non ha un codice a barre: non c'è nulla da stampare sulle etichette.");
    QString why = b->errorText();
    if (!why.isEmpty())
        why[0] = why[0].toLower();
    return QStringLiteral("Il codice a barre \"%1\" non è valido per la simbologia %2: %3.")
        .arg(code, b->SymbologyName(b->symbology()), why);
}

void LabelSheet::showOnSheet(const QString& text)
{
    PictureBox* box = sheet();
    box->setFont(font());
    const double margin = 8;
    const double room = box->scaleWidth() - 2 * margin;
    QStringList lines{QString()};
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = lines.last().isEmpty() ? word : lines.last() + QLatin1Char(' ') + word;
        if (!lines.last().isEmpty() && box->textWidth(longer) > room)
            lines << word;
        else
            lines.last() = longer;
    }
    box->setCurrentY(margin);
    for (const QString& line : lines) {
        box->setCurrentX(margin);
        box->print(line);
    }
}

QRectF LabelSheet::contentRect(const Content& c, double x, double y) const
{
    if (m_kind == Articles)
        return QRectF(x + (c.labelWidth - c.barcodeWidth) / 2, y + (c.labelHeight - c.barcodeHeight) / 2,
                      c.barcodeWidth, c.barcodeHeight);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(std::max(0.1, c.text.points));
    const double lineHeight = c.text.lineHeight * c.unitsPerCm;
    QRectF ink;
    for (int i = 0; i < c.text.lines.size(); ++i)
        if (!c.text.lines[i].isEmpty())
            ink |= QRectF(x + c.labelWidth / 10, y + c.labelHeight / 10 + i * lineHeight,
                          plat::twipsTextWidth(font, c.text.lines[i]) / kTwipsPerCm * c.unitsPerCm, lineHeight);
    return ink;
}

bool LabelSheet::drawLabel(plat::Surface& surface, const Content& c, double x, double y)
{
    if (m_kind == Articles) {
        const QImage picture = barcode()->picture();
        if (picture.isNull())
            return false;
        surface.paintPicture(picture, x + (c.labelWidth - c.barcodeWidth) / 2,
                             y + (c.labelHeight - c.barcodeHeight) / 2, c.barcodeWidth, c.barcodeHeight);
        return true;
    }
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(std::max(0.1, c.text.points * c.pointScale));
    surface.setFont(font);
    const double left = x + c.labelWidth / 10;
    const double top = y + c.labelHeight / 10;
    const double lineHeight = c.text.lineHeight * c.unitsPerCm;
    auto* paper = dynamic_cast<plat::Printer*>(&surface);
    for (int i = 0; i < c.text.lines.size(); ++i) {
        const QString& line = c.text.lines[i];
        if (line.isEmpty())
            continue;
        // Placed line by line, each where paper has it: a label past the
        // bottom falls off the page instead of starting one of its own.
        if (paper) {
            paper->drawText(QRectF(left, top + i * lineHeight, paper->textWidth(line) + lineHeight, lineHeight),
                            Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, line, false);
        } else {
            surface.setCurrentX(left);
            surface.setCurrentY(top + i * lineHeight);
            surface.print(line, false);
        }
    }
    return true;
}

void LabelSheet::Stampiro(QVariant& Codice, qint16& Start, qint16& Lines, double& LWidth, double& LHeight,
                          double& StepH, double& StepV, double& TopMargin, double& LeftMargin)
{
    PictureBox* box = sheet();
    box->cls();
    // The sheet drawn small with its own shape, one scale both ways, from
    // the box's corner: labels keep the proportions they have on paper.
    const double fx = std::min(box->scaleWidth() / kSheetWidthCm, box->scaleHeight() / kSheetHeightCm);
    const double fy = fx;
    SheetGeometry g;
    g.start = Start;
    g.lines = Lines;
    g.labelWidth = LWidth * fx;
    g.labelHeight = LHeight * fy;
    g.stepH = StepH * fy;
    g.stepV = StepV * fx;
    g.topMargin = TopMargin * fy;
    g.leftMargin = LeftMargin * fx;
    g.pageWidth = kSheetWidthCm * fx;
    g.pageHeight = kSheetHeightCm * fy;
    // The preview is the paper sheet drawn small: the same lines in each
    // label, their size following the box, whatever the screen's size.
    const Content content = prepare(Codice, g.labelWidth, g.labelHeight, fy, fy / kScreenPixelsPerCm, LWidth, LHeight);
    if (m_kind == Articles)
        g.bottomOffset = (g.labelHeight - content.barcodeHeight) / 2;
    if (auto* pages = findChild<Label*>(QStringLiteral("Label1")))
        pages->setText(QStringLiteral("N. pagine: ") + QString::number(previewPageCount(g)));
    // A code that gives no barcode is named on the sheet, which would
    // otherwise stay blank.
    if (m_kind == Articles)
        if (const QString problem = codeProblem(Codice); !problem.isEmpty()) {
            shadeBeyond(g.pageWidth, g.pageHeight);
            showOnSheet(problem);
            return;
        }
    const QList<QList<QPointF>> placed = placeLabels(g, true);
    for (const QPointF& at : placed.first())
        drawLabel(*box, content, at.x(), at.y());
    // Past the sheet's edge the box is grey, and what a label puts there is
    // cut, as the paper's edge cuts it.
    shadeBeyond(g.pageWidth, g.pageHeight);
}

void LabelSheet::shadeBeyond(double width, double height)
{
    PictureBox* box = sheet();
    const QColor grey(0xD8, 0xD8, 0xD8);
    if (width < box->scaleWidth())
        box->box(width, 0, box->scaleWidth(), box->scaleHeight(), grey, true);
    if (height < box->scaleHeight())
        box->box(0, height, box->scaleWidth(), box->scaleHeight(), grey, true);
}

void LabelSheet::PrintLabels(QVariant& Codice, qint16& Start, qint16& Lines, double& LWidth, double& LHeight,
                             double& StepH, double& StepV, double& TopMargin, double& LeftMargin)
{
    // Without a printer the sheet goes to the preview and its PDF: a whole
    // A4 page, with no printer's border to cost a column or a row.
    plat::PageSetup wholeSheet;
    wholeSheet.margins = {};
    if (plat::previewInstead(
            QStringLiteral("Etichette"),
            [&] { PrintLabels(Codice, Start, Lines, LWidth, LHeight, StepH, StepV, TopMargin, LeftMargin); },
            wholeSheet))
        return;
    // A code that gives no barcode prints nothing and says why, rather
    // than blaming the printer.
    if (m_kind == Articles)
        if (const QString problem = codeProblem(Codice); !problem.isEmpty()) {
            plat::MsgBox(problem, plat::vbExclamation | plat::vbOKOnly, kMsgTitle);
            return;
        }
    // Every step runs even after a failure; one message at the end tells.
    bool failed = false;
    const auto step = [&](const std::function<void()>& f) {
        if (!plat::ignoreErrors(f))
            failed = true;
    };
    plat::Printer& printer = plat::printer();
    const int oldScale = printer.scaleMode();
    const QFont oldFont = printer.font();
    step([&] { printer.setScaleMode(plat::vbCentimeters); });
    // The sheet is laid on the paper from the paper's corner, as the
    // preview lays it; the printer draws from its printable area, so every
    // place moves back by the printer's unprintable border.
    const plat::PageSetup paper = printer.pageSetup();
    const QPointF border(paper.margins.left() / kTwipsPerCm, paper.margins.top() / kTwipsPerCm);
    const QRectF printable = plat::printableArea(paper);
    SheetGeometry g;
    g.start = Start;
    g.lines = Lines;
    g.labelWidth = LWidth;
    g.labelHeight = LHeight;
    g.stepH = StepH;
    g.stepV = StepV;
    g.topMargin = TopMargin;
    g.leftMargin = LeftMargin;
    g.pageWidth = kSheetWidthCm;
    g.pageHeight = kSheetHeightCm;
    Content content;
    step([&] { content = prepare(Codice, LWidth, LHeight, 1, 1, LWidth, LHeight); });
    if (m_kind == Articles)
        g.bottomOffset = (g.labelHeight - content.barcodeHeight) / 2;
    const QList<QList<QPointF>> pages = placeLabels(g, false);
    // Labels the printer would cut are named before anything is printed.
    if (!failed && !acceptCutLabels(cutLabels(g, content, pages, printable), paper)) {
        plat::ignoreErrors([&] { printer.setScaleMode(oldScale); });
        return;
    }
    for (int p = 0; p < pages.size(); ++p) {
        if (p > 0)
            step([&] { printer.newPage(); });
        for (const QPointF& at : pages[p])
            step([&] {
                if (!drawLabel(printer, content, at.x() - border.x(), at.y() - border.y()))
                    plat::raise(plat::ErrInvalidCall);
            });
    }
    step([&] { printer.endDoc(); });
    plat::ignoreErrors([&] { printer.setScaleMode(oldScale); });
    plat::ignoreErrors([&] { printer.setFont(oldFont); });
    if (failed)
        plat::MsgBox(kPrintFailed, plat::vbCritical | plat::vbOKOnly, kMsgTitle);
}

QMap<int, QList<int>> LabelSheet::cutLabels(const SheetGeometry& g, const Content& content,
                                            const QList<QList<QPointF>>& pages, const QRectF& printable) const
{
    // Each label's ink on the paper, in twips as the printer has it.
    QList<plat::PlacedInk> placed;
    QList<QPair<int, int>> places; // column, row
    for (const QList<QPointF>& page : pages)
        for (const QPointF& at : page) {
            const QRectF ink = contentRect(content, at.x(), at.y());
            placed.append({{}, QRectF(ink.topLeft() * kTwipsPerCm, ink.size() * kTwipsPerCm)});
            const int column = g.columnPitch() > 0 ? qRound((at.x() - g.leftMargin) / g.columnPitch()) + 1 : 1;
            const int row = g.rowPitch() > 0 ? qRound((at.y() - g.topMargin) / g.rowPitch()) + 1 : 1;
            places.append({column, row});
        }
    QMap<int, QList<int>> cut;
    for (int i : plat::cutByBorder(placed, printable)) {
        QList<int>& rows = cut[places[i].first];
        if (!rows.contains(places[i].second))
            rows.append(places[i].second);
    }
    for (QList<int>& rows : cut)
        std::sort(rows.begin(), rows.end());
    return cut;
}

bool LabelSheet::acceptCutLabels(const QMap<int, QList<int>>& cut, const plat::PageSetup& paper) const
{
    QStringList where;
    for (auto it = cut.begin(); it != cut.end(); ++it)
        where << QStringLiteral("colonna %1, %2 %3")
                     .arg(it.key())
                     .arg(it.value().size() == 1 ? QStringLiteral("riga") : QStringLiteral("righe"),
                          plat::rangesText(it.value()));
    return plat::printCutAnyway(
        QStringLiteral("Queste etichette non stanno per intero nell'area stampabile (%1) e verrebbero stampate "
                       "tagliate:\n%2\n\nPer stamparle intere cambiare le misure o i margini delle etichette. "
                       "Stampare comunque?"),
        where, paper, kMsgTitle);
}

void LabelSheet::FCommand1_Click() { unloadSheet(this); }

LabelSheet* FInv(bool load) { return sheetOf(LabelSheet::Articles, load); }

LabelSheet* LClienti(bool load) { return sheetOf(LabelSheet::Customers, load); }

void unloadSheet(LabelSheet* sheet)
{
    if (!sheet)
        return;
    QPointer<LabelSheet>& s = slot(sheet->kind());
    if (s == sheet)
        s = nullptr;
    sheet->reject();
    sheet->deleteLater();
}

void resetLabelSheets()
{
    for (LabelSheet::Kind kind : {LabelSheet::Articles, LabelSheet::Customers}) {
        delete slot(kind).data();
        slot(kind) = nullptr;
    }
}

} // namespace BRT2Base
