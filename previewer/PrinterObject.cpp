/*
 * Gives the drawing code one set of commands for the preview box, a printer and a PDF file.
 * SetDevice chooses the target, resets the font and works out the page size; the commands then
 * reach the target through surface(). Font settings are stored here and pushed to the target as a
 * whole by ApplyFont. For a PDF, SetDevice opens the document with PdfBox::BeginDoc, and EndDoc
 * must be called to finish it.
 */
#include "previewer/PrinterObject.h"

#include "previewer/FieldDrawing.h"
#include "platform/text/CheckedNumbers.h"

#include "platform/dialogs/MsgBox.h"
#include "platform/controls/PictureBox.h"
#include "platform/core/RuntimeError.h"
#include "platform/files/SafeFile.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>

namespace stampiro {

// The lowest byte is red, then green, then blue, the reverse of the usual RRGGBB order: 0x0000FF
// is red and 0xFF0000 is blue. The top byte is ignored.
QColor windowsColor(qint32 value)
{
    const auto v = quint32(value);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// ---- PdfBox -----------------------------------------------------------------

bool PdfBox::BeginDoc()
{
    plat::PageSetup setup;
    setup.margins = {};
    setup.dpi = kPdfDpi;
    m_error.clear();
    // The canvas is made before the name is checked, so SetDevice can read a page size even when
    // this returns false.
    m_file = std::make_shared<plat::PdfPrinterBackend>(Filename, setup);
    m_canvas = std::make_unique<plat::Printer>(m_file);
    m_canvas->setScaleMode(plat::vbPixels);
    const QFileInfo target(Filename);
    if (Filename.isEmpty() || target.isDir()) {
        m_error = QStringLiteral("il nome indica una cartella, non un file: scegliere un nome di file");
        return false;
    }
    // The folder must take the temporary file the document is written to,
    // made as the save will make it (never beside what a link leads to).
    m_error = plat::saveCanBegin(Filename);
    // A folder that takes the temporary file says nothing about an existing target that is
    // read-only, so that is tested separately.
    if (m_error.isEmpty() && target.exists() && !target.isWritable())
        m_error = plat::writeFailureReason(EACCES);
    return m_error.isEmpty();
}

bool PdfBox::EndDoc()
{
    if (!m_canvas)
        return false;
    try {
        m_canvas->endDoc();
    } catch (const plat::RuntimeError& e) {
        // The backend's own message is preferred; the exception's description is used only when
        // the backend recorded none.
        m_error = m_file && !m_file->lastError().isEmpty() ? m_file->lastError() : e.description();
        return false;
    }
    return true;
}

double PdfBox::PageWidth() const { return m_canvas ? m_canvas->scaleWidth() : 0; }

double PdfBox::PageHeight() const { return m_canvas ? m_canvas->scaleHeight() : 0; }

// ---- PrinterObject ------------------------------------------------------------

plat::Surface* PrinterObject::surface() const
{
    if (m_kind == Pdf)
        return m_pdf ? &m_pdf->canvas() : nullptr;
    return m_surface;
}

// Changes only the stored values; the target keeps its font until the next setter runs ApplyFont.
// The colour is not reset.
void PrinterObject::resetFont()
{
    m_fontName = QStringLiteral("Arial");
    m_fontSize = 10;
    m_bold = m_underline = m_italic = m_strike = false;
}

// The surface must not be null, and it is only pointed to, so it has to outlive the drawing. The
// pixel scale is set before the width and height are read, since those come back in the current
// scale.
bool PrinterObject::SetDevice(plat::Surface* surface)
{
    m_kind = Surface;
    resetFont();
    m_surface = surface;
    m_pdf = nullptr;
    if (auto* box = dynamic_cast<PictureBox*>(surface))
        box->setScaleMode(plat::vbPixels);
    auto* printer = dynamic_cast<plat::Printer*>(surface);
    if (printer)
        printer->setScaleMode(plat::vbPixels);
    m_width = plat::evenInt(surface->scaleWidth());
    m_height = plat::evenInt(surface->scaleHeight());
    if (printer) {
        // The page as the preview shows it (the reference sheet's
        // proportions) scaled alike both ways into the printable area:
        // every item keeps its shape and nothing passes the area's edge.
        const double scale = std::min(printer->scaleWidth() / ref::pageWidth(),
                                      printer->scaleHeight() / ref::pageHeight());
        // With a reference sheet of 1000 x 1400 and a printable area of 2000 x 2100 the scale is
        // min(2, 1.5) = 1.5, which gives a page of 1500 x 2100.
        m_width = plat::evenInt(ref::pageWidth() * scale);
        m_height = plat::evenInt(ref::pageHeight() * scale);
    }
    return true;
}

// On failure the user has already seen the message, but the object still points at this PDF, so
// the caller must stop on false.
bool PrinterObject::SetDevice(PdfBox* pdf, const QString& errorTitle)
{
    m_kind = Pdf;
    resetFont();
    m_pdf = pdf;
    m_surface = nullptr;
    const bool opened = pdf->BeginDoc();
    if (!opened)
        plat::MsgBox(plat::saveFailedMessage(pdf->Filename, pdf->error()), plat::vbCritical, errorTitle);
    m_width = plat::evenInt(pdf->PageWidth());
    m_height = plat::evenInt(pdf->PageHeight());
    return opened;
}

// Only stores the position that LineTo and TextOut start from. Neither of them moves it, so joined
// lines need a MoveTo before each LineTo.
void PrinterObject::MoveTo(double x, double y)
{
    m_x = plat::evenInt(x);
    m_y = plat::evenInt(y);
}

void PrinterObject::LineTo(double x, double y)
{
    plat::Surface* s = surface();
    if (!s)
        plat::raise(plat::ErrObjectRequired);
    s->line(m_x, m_y, x, y, s->foreColor());
}

void PrinterObject::TextOut(const QString& text)
{
    plat::Surface* s = surface();
    if (!s)
        plat::raise(plat::ErrObjectRequired);
    // The PDF canvas is a plat::Printer too and takes this branch; the current position set
    // further down serves the preview box.
    if (auto* printer = dynamic_cast<plat::Printer*>(s)) {
        // Placed, not printed: a text near the bottom must not start a page.
        printer->drawText(QRectF(m_x, m_y, printer->textWidth(text), printer->textHeight(text)),
                          Qt::AlignLeft | Qt::AlignTop, text, false);
        return;
    }
    s->setCurrentX(m_x);
    s->setCurrentY(m_y);
    s->print(text, false);
}

// Unlike the text commands, a missing target or an unusable picture is passed over without an
// error, and a failure while painting is dropped, so the rest of the page still gets drawn.
void PrinterObject::PaintPicture(const QImage& picture, double x, double y, double width, double height)
{
    plat::Surface* s = surface();
    if (!s || picture.isNull() || width <= 0 || height <= 0)
        return;
    try {
        s->paintPicture(picture, x, y, width, height);
    } catch (const plat::RuntimeError&) {
    }
}

int PrinterObject::TextWidth(const QString& text)
{
    plat::Surface* s = surface();
    if (!s)
        plat::raise(plat::ErrObjectRequired);
    if (m_kind == Pdf) {
        // The line with the most characters stands for the widest.
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        QString longest = lines.value(0);
        // Lines of 2, 4 and 4 characters measure the second one, because a tie keeps the earlier
        // line.
        for (const QString& line : lines)
            if (line.size() > longest.size())
                longest = line;
        return plat::evenInt(s->textWidth(longest));
    }
    return plat::evenInt(s->textWidth(text));
}

int PrinterObject::TextHeight(const QString& text)
{
    plat::Surface* s = surface();
    if (!s)
        plat::raise(plat::ErrObjectRequired);
    // A break at the end counts as a further line: two lines that each end in a break are measured
    // as three. An empty text is one line high.
    if (m_kind == Pdf)
        return plat::evenInt((text.count(QStringLiteral("\r\n")) + 1) * s->textHeight(QStringLiteral(" ")));
    return plat::evenInt(s->textHeight(text));
}

// Does nothing on the preview box, so callers need not ask which target is set.
void PrinterObject::NewPage()
{
    if (auto* printer = dynamic_cast<plat::Printer*>(surface()))
        printer->newPage();
}

bool PrinterObject::EndDoc()
{
    if (m_kind == Pdf)
        return m_pdf && m_pdf->EndDoc();
    auto* printer = dynamic_cast<plat::Printer*>(m_surface);
    // A preview box has no document to finish, which counts as success.
    if (!printer)
        return true;
    try {
        printer->endDoc();
    } catch (const plat::RuntimeError&) {
        return false;
    }
    return true;
}

void PrinterObject::setFontName(const QString& name)
{
    m_fontName = name;
    ApplyFont();
}

void PrinterObject::setFontSize(int size)
{
    // The size is kept in a quint8, where 256 would wrap to 0. The check comes before the
    // assignment, so a refused size leaves the old one in place. Zero is accepted and makes
    // ApplyFont leave the target's own size alone.
    if (size < 0 || size > 255)
        plat::raise(plat::ErrOverflow);
    m_fontSize = quint8(size);
    ApplyFont();
}

void PrinterObject::setFontBold(bool on)
{
    m_bold = on;
    ApplyFont();
}

void PrinterObject::setFontUnderline(bool on)
{
    m_underline = on;
    ApplyFont();
}

void PrinterObject::setFontItalic(bool on)
{
    m_italic = on;
    ApplyFont();
}

void PrinterObject::setFontStrikeThru(bool on)
{
    m_strike = on;
    ApplyFont();
}

void PrinterObject::setForeColor(qint32 color)
{
    m_color = color;
    ApplyFont();
}

// Starts from the target's current font and replaces the stored attributes, so other font
// properties survive. With no font name or no target it returns early and the values wait for a
// later call. The colour is applied here as well, which is why setForeColor ends in this method.
void PrinterObject::ApplyFont()
{
    if (m_fontName.isEmpty())
        return;
    plat::Surface* s = surface();
    if (!s)
        return;
    QFont f = s->font();
    f.setFamily(m_fontName);
    if (m_fontSize > 0)
        f.setPointSizeF(m_fontSize);
    f.setBold(m_bold);
    f.setItalic(m_italic);
    f.setUnderline(m_underline);
    f.setStrikeOut(m_strike);
    s->setFont(f);
    s->setForeColor(windowsColor(m_color));
}

QString PrinterObject::GetDeviceType() const
{
    if (m_kind == Pdf)
        return QStringLiteral("PdfBox");
    if (dynamic_cast<PictureBox*>(m_surface))
        return QStringLiteral("PictureBox");
    // The answer for whatever is neither a PDF nor a preview box, including no surface at all.
    return QStringLiteral("Printer");
}

} // namespace stampiro
