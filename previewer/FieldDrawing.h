#pragma once
// Drawing one field of a report page and fitting texts into boxes. All
// layout is worked out on the reference sheet (an A4 page) and carried
// over to the output device in proportion, so the preview, the printout
// and the PDF break and cut texts at the same places.
#include "previewer/PrinterObject.h"
#include "shared/TemplateFile.h"

#include "platform/core/RuntimeError.h"

#include <QImage>
#include <QString>
#include <exception>

namespace stampiro {

using report::FontType;

// The design page the template coordinates are given on.
constexpr double kDesignWidth = 646;
constexpr double kDesignHeight = 913;

struct PrintField {
    QString Caption;
    QString Value;
    qint16 X = 0, Y = 0, W = 0, H = 0;
    quint8 Border = 0;
    bool List = false;
    bool Right = false;
    FontType Font;
    QString Name;
    // The value's size when the layout made it smaller to fit; 0 keeps
    // Font.Size. The caption keeps the field's own size.
    quint8 ValueSize = 0;

    double valueSize() const { return ValueSize != 0 ? ValueSize : Font.Size; }
};

// Runs one step of a drawing on its own: a step that fails leaves what it
// would have set, and the drawing goes on.
template <typename Step>
void attempt(Step&& step)
{
    try {
        step();
    } catch (const plat::RuntimeError&) {
    } catch (const std::exception&) {
    }
}

// A printable field with the box, caption, border, font and alignment of
// a template record; Value and List left to the caller.
PrintField printFieldOf(const report::TemplateField& f);

// The measuring reference: the printable area of an A4 page and text
// measures (twips) in the font name and size set on it. It needs no
// printer, so the print system is never asked to lay out a page.
namespace ref {
double pageWidth();
double pageHeight();
void setFontName(const QString& name);
void setFontSize(double size);
void setFont(const QString& name, double size);
QString fontName();
double fontSize();
double textWidth(const QString& text);
double textHeight(const QString& text);
} // namespace ref

// Line routines (positions as the routines count them, from 1).
QString GetLine(const QString& text, int n);
QString GetNextLine(int pos, const QString& text);
int CountLines(const QString& text);
int BreakLength(const QString& text);
void InsertBreak(QString& text, int pos, const QString& brk);
QString CutToHeight(QString text, double height);
// Wraps text to width (twips on the reference sheet), breaking a line at
// its last blank that fits, or inside a word wider than a line; a figure
// ("1.234,50", "22", "€ 3,00") is never broken.
QString FitText(QString& text, int width, int height, bool wrap);
// Whether text is one figure, as the suite writes them.
bool IsFigure(const QString& text);
// Whether every figure among text's words stays whole on a line of width
// in the reference font as set.
bool FiguresFit(const QString& text, int width);
QString FitColumnText(const PrintField& field);

void DrawTextBlock(PrinterObject& device, const QString& text, double x, double y, double width, double height,
                   bool right);
int MatchFontSize(PrinterObject& device);
void DrawTextField(const PrintField& field, PrinterObject& device, const FontType& rowFont);
void DrawPictureField(PrinterObject& device, qint16& x, qint16& y, qint16& w, qint16& h, const QImage& picture);

} // namespace stampiro
