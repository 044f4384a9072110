/*
 * Turns a code and a symbology index into a barcode picture through zint. Setting either value
 * redraws at once, except that a symbology set before any code is only remembered. The widget
 * itself stays hidden and starts with a blank white picture. Each render then leaves either a
 * picture and an empty error, or a null picture and an Italian message saying why.
 */
#include "platform/Barcode.h"

#include <QPainter>
#include <QRegularExpression>
#include <zint.h>

namespace {

struct Symbology {
    const char* name;
    int zint;
};

// Our numbering. Code 128 stands ninth, where the label dialog selects by
// default: it encodes any printable text, and article barcodes are free text.
const Symbology kSymbologies[] = {
    {"Code 11", BARCODE_CODE11},
    {"Standard 2 of 5", BARCODE_C25STANDARD},
    {"Interleaved 2 of 5", BARCODE_C25INTER},
    {"Code 39", BARCODE_CODE39},
    {"Code 39 esteso", BARCODE_EXCODE39},
    {"EAN-13 / EAN-8", BARCODE_EANX},
    {"UPC-A", BARCODE_UPCA},
    {"Codabar", BARCODE_CODABAR},
    {"Code 128", BARCODE_CODE128},
    {"Code 93", BARCODE_CODE93},
    {"UPC-E", BARCODE_UPCE},
    {"ISBN", BARCODE_ISBNX},
    {"MSI Plessey", BARCODE_MSI_PLESSEY},
    {"Telepen", BARCODE_TELEPEN},
    {"Pharmacode", BARCODE_PHARMA},
    {"Logmars", BARCODE_LOGMARS},
};
constexpr int kCount = int(sizeof kSymbologies / sizeof kSymbologies[0]);

// The symbol centred on a white picture of the fixed proportions.
QImage framed(const QImage& symbol)
{
    // The canvas grows to fit the symbol, which is never scaled, so its bars keep their pixel
    // widths. Height is half the width: a symbol 900 by 500 needs a width of 1000, and so gets
    // 1000 by 500 unless kDesignWidth is larger.
    const int width = qMax(Axbarcode::kDesignWidth, qMax(symbol.width(), symbol.height() * 2));
    QImage out(width, width / 2, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage((out.width() - symbol.width()) / 2, (out.height() - symbol.height()) / 2, symbol);
    return out;
}

// Why the library refused a code, said to the user; its own text is
// English, only the digit a check expects is taken from it.
QString refusal(int rc, const QString& detail)
{
    switch (rc) {
    case ZINT_ERROR_TOO_LONG:
        return QStringLiteral("Lunghezza del codice non ammessa");
    case ZINT_ERROR_INVALID_DATA:
        return QStringLiteral("Il codice contiene caratteri che la simbologia non ammette");
    case ZINT_ERROR_INVALID_CHECK: {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("expecting '(.)'")).match(detail);
        return m.hasMatch() ? QStringLiteral("Cifra di controllo errata (dovrebbe essere %1)").arg(m.captured(1))
                            : QStringLiteral("Cifra di controllo errata");
    }
    default:
        return QStringLiteral("La simbologia non può codificare il codice");
    }
}

} // namespace

Axbarcode::Axbarcode(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Axbarcode1"));
    m_picture = QImage(kDesignWidth, kDesignHeight, QImage::Format_RGB32);
    m_picture.fill(Qt::white);
    hide();
}

QString Axbarcode::SymbologyName(int index) const
{
    return index >= 0 && index < kCount ? QString::fromUtf8(kSymbologies[index].name) : QString();
}

int Axbarcode::symbologyCount() { return kCount; }

void Axbarcode::setSymbology(qint16 index)
{
    m_symbology = index;
    // Without a code yet, rendering would replace the blank picture with an error.
    if (m_assigned)
        render();
}

void Axbarcode::setCode(const QVariant& code)
{
    m_code = code;
    m_assigned = true;
    render();
}

void Axbarcode::render()
{
    // Cleared first, so a refused code can't leave the previous barcode showing.
    m_picture = QImage();
    m_error.clear();
    // The index counts from 0, so Code 128 is 8.
    if (m_symbology < 0 || m_symbology >= kCount) {
        m_error = QStringLiteral("Simbologia sconosciuta");
        return;
    }
    const QByteArray data = m_code.toString().toUtf8();
    if (data.isEmpty()) {
        m_error = QStringLiteral("Nessun codice");
        return;
    }
    zint_symbol* symbol = ZBarcode_Create();
    if (!symbol) {
        m_error = QStringLiteral("Memoria insufficiente");
        return;
    }
    symbol->symbology = kSymbologies[m_symbology].zint;
    symbol->input_mode = UNICODE_MODE;
    symbol->output_options |= BARCODE_QUIET_ZONES;
    symbol->scale = 2;
    const int rc = ZBarcode_Encode_and_Buffer(symbol, reinterpret_cast<const unsigned char*>(data.constData()),
                                              int(data.size()), 0);
    // Zint's warnings are below ZINT_ERROR and still give a picture. A missing bitmap with such a
    // result gets refusal's general message.
    if (rc >= ZINT_ERROR || !symbol->bitmap || symbol->bitmap_width <= 0 || symbol->bitmap_height <= 0) {
        m_error = refusal(rc, QString::fromUtf8(symbol->errtxt));
    } else {
        // The row length is given because QImage otherwise expects rows padded to four bytes: 101
        // pixels take 303 bytes here, not 304. The image only borrows zint's buffer, so its pixels
        // must be copied before the symbol is deleted.
        const QImage raw(symbol->bitmap, symbol->bitmap_width, symbol->bitmap_height, 3 * symbol->bitmap_width,
                         QImage::Format_RGB888);
        m_picture = framed(raw.copy());
    }
    ZBarcode_Delete(symbol);
}
