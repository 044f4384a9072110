#include "functions/association/TextPreview.h"

#include "base/shared/ScreenBuilder.h"
#include "platform/controls/Controls.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/dialogs/MsgBox.h"
#include "platform/dialogs/OwnedWindow.h"
#include "platform/printing/ReportPreview.h"
#include "platform/core/RuntimeError.h"
#include "platform/printing/TextPrint.h"

namespace BRT2Funzioni {

namespace {

using K = BRT2Base::ControlSpec;

const QString kPrintFont = QStringLiteral("Lucida Console");

QList<K> previewLayout()
{
    return {K{K::Memo, "Text1", {}, 0, 0, 7695, 5295, {}},
            K{K::Button, "FCommand1", {}, 120, 5400, 2415, 255, QStringLiteral("Stampa...")},
            K{K::Button, "FCommand3", {}, 2640, 5400, 2415, 255, QStringLiteral("Salva PDF...")},
            K{K::Button, "FCommand2", {}, 5160, 5400, 2415, 255, QStringLiteral("Annulla")},
            K{K::Holder, "Image1", {}, 0, 0, 0, 0, {}}};
}

} // namespace

TextPreview::TextPreview(QWidget* parent)
    : ModalForm(QStringLiteral("Stampiro"), QStringLiteral("Anteprima di stampa"), previewLayout(), 7710, 5730,
                parent)
{
    auto* box = findChild<TextBox*>(QStringLiteral("Text1"));
    QFont mono(kPrintFont, 8);
    mono.setStyleHint(QFont::TypeWriter);
    mono.setFixedPitch(true);
    box->setFont(mono);
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setText(QStringLiteral("Text1"));
    BRT2Base::onClick(this, "FCommand1", [this] { FCommand1_Click(); });
    BRT2Base::onClick(this, "FCommand2", [this] { FCommand2_Click(); });
    BRT2Base::onClick(this, "FCommand3", [this] { FCommand3_Click(); });
}

void TextPreview::Form_Load()
{
    startLook();
}

QString TextPreview::boxText() const
{
    return text(QStringLiteral("Text1"));
}

// The box's lines as the print reads them, a slice at a time; the line
// end after the last prints nothing.
plat::TextLinesPtr TextPreview::boxLines() const
{
    return plat::textLines(findChild<TextBox*>(QStringLiteral("Text1"))->document());
}

void TextPreview::setBoxText(const QString& value)
{
    setText(QStringLiteral("Text1"), value);
}

void TextPreview::showText(const QString& text, QWidget* parent)
{
    plat::OwnedWindow<TextPreview> preview(parent);
    preview->Form_Load();
    preview->setBoxText(text);
    plat::showModal(preview.get());
}

// The text as it stands in the box, edits included; every step is tried
// and the last failure is shown.
void TextPreview::FCommand1_Click()
{
    plat::clearLastError();
    plat::TextPrintFont font;
    font.name = kPrintFont;
    if (!plat::printText({{font, boxLines()}})) {
        QString error = plat::lastErrorText();
        if (error.isEmpty())
            error = plat::RuntimeError::standardText(plat::ErrPrinter);
        plat::MsgBox(error, plat::vbExclamation | plat::vbOKOnly, QStringLiteral("Quillon 2"));
    }
}

// The text laid out as the printer would (fitted to an A4 page), saved as
// a PDF file: a machine without a printer still keeps the printout.
void TextPreview::FCommand3_Click()
{
    auto memory = std::make_shared<plat::MemoryPrinterBackend>();
    plat::Printer device(memory);
    plat::TextPrintFont font;
    font.name = kPrintFont;
    if (plat::printText({{font, boxLines()}}, device) && !memory->documents().isEmpty())
        plat::savePdfAs(memory->documents().last(), QStringLiteral("Stampa"), this);
}

void TextPreview::FCommand2_Click()
{
    m_closing = true;
    reject();
}

} // namespace BRT2Funzioni
