/*
 * Turns a typed code and a symbology number into a barcode picture or an Italian message saying
 * why there is none. Assigning the code, or changing the symbology once a code was assigned, runs
 * render(), which checks the number and the text, lets shapeRefusal() stop codes of the wrong
 * shape, encodes through zint and has changeRefusal() compare the readable line with what was
 * typed. m_picture and m_error are the shared result: after a render exactly one of them is
 * filled.
 */
#include "platform/controls/Barcode.h"

#include <QPainter>
#include <QRegularExpression>
#include <zint.h>

namespace {

// The position in the table is the symbology number callers use, counted from 0, so Code 128 is 8.
// Inserting or reordering rows would change what existing numbers select.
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
    // Twice the height is taken into account so that a tall symbol fits in a picture half as high
    // as it is wide: 500 by 300 gives 600 by 300, while 300 by 100 stays on the 400 by 200 minimum
    // with margins of 50 all round.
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
        // A library text containing expecting '7' yields "(dovrebbe essere 7)"; with any other
        // wording the message simply leaves the digit out.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("expecting '(.)'")).match(detail);
        return m.hasMatch() ? QStringLiteral("Cifra di controllo errata (dovrebbe essere %1)").arg(m.captured(1))
                            : QStringLiteral("Cifra di controllo errata");
    }
    default:
        return QStringLiteral("La simbologia non può codificare il codice");
    }
}

// Only ASCII digits count, and an empty text does not. The length checks apply only when this
// holds, so a code with other characters goes on to the library's own check.
bool allDigits(const QString& code)
{
    for (const QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return !code.isEmpty();
}

QString digitCount(const QString& what, int n)
{
    return QStringLiteral("%1: il codice ne ha %2").arg(what).arg(n);
}

// A code the symbology would pad, prefix or renumber is refused before
// encoding, with the cause the user can act on; "" when none applies.
QString shapeRefusal(int zint, const QString& code)
{
    const QString main = code.section(QLatin1Char('+'), 0, 0); // EAN add-ons follow a '+'
    switch (zint) {
    case BARCODE_C25INTER:
        if (allDigits(code) && code.size() % 2 != 0)
            return digitCount(QStringLiteral("Interleaved 2 of 5 codifica le cifre a coppie, ne vuole un numero pari"),
                              int(code.size()));
        break;
    case BARCODE_CODABAR: {
        // The code must not be empty here, since front() and back() need a character; render()
        // turns empty codes away first. For 12345, with neither letter, the message suggests
        // A12345B; with just one of them present no example is given.
        const auto startStop = [](QChar c) { return QStringLiteral("ABCDabcd").contains(c); };
        if (code.size() >= 2 && startStop(code.front()) && startStop(code.back()))
            break;
        const QString why = QStringLiteral("Codabar vuole un carattere di inizio e uno di fine (A, B, C o D)");
        if (!startStop(code.front()) && !startStop(code.back()))
            return why + QStringLiteral(", per esempio A%1B").arg(code);
        return why;
    }
    case BARCODE_ISBNX:
        if (allDigits(code) && code.size() != 13)
            return digitCount(QStringLiteral("Un codice ISBN ha 13 cifre"), int(code.size()));
        if (code.size() == 13 && !code.startsWith(QLatin1String("978")) && !code.startsWith(QLatin1String("979")))
            return QStringLiteral("Un codice ISBN inizia con 978 o 979");
        break;
    case BARCODE_EANX:
        // The lengths 7 and 12 are the codes typed without their check digit. Only the part before
        // '+' is counted, so an add-on does not alter the length.
        if (allDigits(main) && main.size() != 7 && main.size() != 8 && main.size() != 12 && main.size() != 13)
            return digitCount(QStringLiteral("Un codice EAN ha 7 o 8 cifre (EAN-8), 12 o 13 (EAN-13)"),
                              int(main.size()));
        break;
    case BARCODE_UPCA:
        if (allDigits(main) && main.size() != 11 && main.size() != 12)
            return digitCount(QStringLiteral("Un codice UPC-A ha 11 o 12 cifre"), int(main.size()));
        break;
    case BARCODE_UPCE:
        if (allDigits(main) && main.size() != 7 && main.size() != 8)
            return digitCount(QStringLiteral("Un codice UPC-E ha 7 o 8 cifre"), int(main.size()));
        break;
    default:
        break;
    }
    return {};
}

// The code a scanner reads back must be the typed one, a check character
// appended at most (before an add-on): anything else is refused.
QString changeRefusal(const QString& code, QString printed)
{
    if (printed.isEmpty())
        return {}; // symbologies without a readable line
    // The asterisks around a readable line are start and stop marks, not typed text: *ABC* is
    // compared as ABC.
    if (printed.size() > 2 && printed.startsWith(QLatin1Char('*')) && printed.endsWith(QLatin1Char('*')))
        printed = printed.mid(1, printed.size() - 2);
    const QString typedMain = code.section(QLatin1Char('+'), 0, 0);
    const QString typedAddOn = code.section(QLatin1Char('+'), 1);
    const QString printedMain = printed.section(QLatin1Char('+'), 0, 0);
    const QString printedAddOn = printed.section(QLatin1Char('+'), 1);
    // A prefix match lets a check digit through: 123456789012 printed as 1234567890128 is
    // accepted. The add-on has to match exactly, so +5 printed as +05 is refused.
    if (printedMain.startsWith(typedMain) && printedAddOn == typedAddOn)
        return {};
    // Both values go in one arg() call, so a percent sign followed by a digit in the first is not
    // taken for a placeholder when the second is filled in.
    return QStringLiteral("La simbologia stamperebbe %1 invece di %2").arg(printed, code);
}

} // namespace

Axbarcode::Axbarcode(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Axbarcode1"));
    // A blank picture, not a null one, stands here until a code is assigned, so its proportions
    // can already be read.
    m_picture = QImage(kDesignWidth, kDesignHeight, QImage::Format_RGB32);
    m_picture.fill(Qt::white);
    // An explicit hide keeps the control out of sight when its parent is shown.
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
    // Without a code yet, rendering would replace the blank starting picture with a null one and
    // an error.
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
    // Both results are cleared first, so that each early return below leaves a null picture and
    // its reason, never the previous code's picture.
    m_picture = QImage();
    m_error.clear();
    if (m_symbology < 0 || m_symbology >= kCount) {
        m_error = QStringLiteral("Simbologia sconosciuta");
        return;
    }
    const QString typed = m_code.toString();
    const QByteArray data = typed.toUtf8();
    if (data.isEmpty()) {
        m_error = QStringLiteral("Nessun codice");
        return;
    }
    m_error = shapeRefusal(kSymbologies[m_symbology].zint, typed);
    if (!m_error.isEmpty())
        return;
    // From here on the symbol must reach ZBarcode_Delete() at the end; a return added in between
    // would leak it.
    zint_symbol* symbol = ZBarcode_Create();
    if (!symbol) {
        m_error = QStringLiteral("Memoria insufficiente");
        return;
    }
    symbol->symbology = kSymbologies[m_symbology].zint;
    // The bytes passed are UTF-8, which this mode tells the library to expect.
    symbol->input_mode = UNICODE_MODE;
    symbol->output_options |= BARCODE_QUIET_ZONES;
    symbol->scale = 2;
    const int rc = ZBarcode_Encode_and_Buffer(symbol, reinterpret_cast<const unsigned char*>(data.constData()),
                                              int(data.size()), 0);
    // Return codes below ZINT_ERROR are warnings and still give a picture, provided there is a
    // bitmap.
    if (rc >= ZINT_ERROR || !symbol->bitmap || symbol->bitmap_width <= 0 || symbol->bitmap_height <= 0)
        m_error = refusal(rc, QString::fromUtf8(symbol->errtxt));
    else
        m_error = changeRefusal(typed, QString::fromUtf8(reinterpret_cast<const char*>(symbol->text)));
    if (m_error.isEmpty()) {
        // The image borrows the library's buffer, so it has to be used before the symbol is
        // deleted. The row length is given because these rows have no padding: 101 pixels take 303
        // bytes, where QImage would assume 304.
        const QImage raw(symbol->bitmap, symbol->bitmap_width, symbol->bitmap_height, 3 * symbol->bitmap_width,
                         QImage::Format_RGB888);
        m_picture = framed(raw.copy());
    }
    ZBarcode_Delete(symbol);
}
