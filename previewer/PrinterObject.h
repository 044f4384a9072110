#pragma once
// The previewer's one drawing interface: pages are laid out through it
// whatever the output. Kind 0 is a picture surface (the preview sheet or
// the printer, in pixels); kind 1 the PDF document. Only MoveTo moves the
// current point; text goes out one piece at a time with its top-left
// corner at the point.
#include "platform/printing/Printer.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <memory>

namespace stampiro {

// The stand-in of the PDF control: pages drawn in its own units (dots at
// kPdfDpi on an A4 page) and written as a PDF file when the document ends.
class PdfBox {
public:
    static constexpr double kPdfDpi = 300;

    QString Filename;

    // Opens the document; false when the file cannot be written.
    bool BeginDoc();
    // Writes the file (to a temporary file renamed over the old one); false
    // when it could not be written.
    bool EndDoc();
    // Why the file could not be opened or written ("" when it was).
    QString error() const { return m_error; }
    plat::Printer& canvas() { return *m_canvas; }
    double PageWidth() const;
    double PageHeight() const;

private:
    std::unique_ptr<plat::Printer> m_canvas;
    std::shared_ptr<plat::PdfPrinterBackend> m_file;
    QString m_error;
};

class PrinterObject {
public:
    enum Kind { Surface = 0, Pdf = 1 };

    // Kind 0 takes a surface, kind 1 a PDF box. The font returns to Arial
    // 10 without styles; colour and current point stay. False when the PDF
    // document could not be opened (its message shown, titled errorTitle).
    bool SetDevice(plat::Surface* surface);
    bool SetDevice(PdfBox* pdf, const QString& errorTitle);

    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void TextOut(const QString& text);
    // Failures are ignored: nothing is drawn.
    void PaintPicture(const QImage& picture, double x, double y, double width, double height);
    int TextWidth(const QString& text);
    int TextHeight(const QString& text);
    void NewPage();
    // Ends the device's document; false when the printer or the file refused it.
    bool EndDoc();
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    void setFontName(const QString& name);
    void setFontSize(int size);
    void setFontBold(bool on);
    void setFontUnderline(bool on);
    void setFontItalic(bool on);
    void setFontStrikeThru(bool on);
    void setForeColor(qint32 color);
    QString GetDeviceType() const;

    int kind() const { return m_kind; }
    int currentX() const { return m_x; }
    int currentY() const { return m_y; }
    QString fontName() const { return m_fontName; }
    int fontSize() const { return m_fontSize; }
    plat::Surface* surface() const;

private:
    void resetFont();
    void ApplyFont();

    int m_x = 0, m_y = 0;
    int m_width = 0, m_height = 0;
    int m_kind = Surface;
    plat::Surface* m_surface = nullptr;
    PdfBox* m_pdf = nullptr;
    QString m_fontName = QStringLiteral("Arial");
    quint8 m_fontSize = 10;
    bool m_bold = false, m_underline = false, m_italic = false, m_strike = false;
    qint32 m_color = 0;
};

// A colour value with red in the low byte.
QColor windowsColor(qint32 value);

} // namespace stampiro
