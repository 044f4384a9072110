#pragma once
// "Anteprima di stampa" (Stampiro): a plain fixed-width text shown in an
// editable monospace box, printed as it stands with "Stampa..." (the
// window stays open), saved as a PDF file with "Salva PDF..." and dropped
// with "Annulla". Unrelated to the report
// previewer program of the same old name.
#include "functions/association/ModalForm.h"
#include "platform/printing/TextPrint.h"

namespace BRT2Funzioni {

class TextPreview : public ModalForm {
    Q_OBJECT
public:
    explicit TextPreview(QWidget* parent = nullptr);

    void Form_Load();
    // The box's text (CR LF line ends).
    QString boxText() const;
    plat::TextLinesPtr boxLines() const;
    void setBoxText(const QString& text);

    // Loads a preview with text and shows it modally until "Annulla".
    static void showText(const QString& text, QWidget* parent = nullptr);

private:
    void FCommand1_Click();
    void FCommand2_Click();
    void FCommand3_Click();
};

} // namespace BRT2Funzioni
