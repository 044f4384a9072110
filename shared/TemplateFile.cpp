/*
 * Turns report templates into bytes and back, and explains refused files to the user. Reader and
 * Writer hold the encodings of numbers, texts and flags; readField and encodeTemplate go through a
 * field's members in the same order, so a change to one needs its match in the other.
 * readTemplateFile looks at what stands under the path, reads the content in one go, then checks
 * header, model, field count and records in file order. Its ReadResult goes through ReadTemplate,
 * which either replaces the caller's template or shows the text built by readFailureMessage.
 */
#include "shared/TemplateFile.h"
#include "platform/files/DataFiles.h"
#include "platform/files/SafeFile.h"

#include "platform/dialogs/MsgBox.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <cerrno>
#include <sys/stat.h>

namespace report {

namespace {

// 0x80-0x9F of Windows-1252; 0 where the code page has no character.
constexpr char16_t kHigh[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E,
    0x0178};

// Reads items as the file holds them; past the end a number reads as 0
// and a text as what is left of it.
class Reader {
public:
    explicit Reader(QByteArray data) : m_data(std::move(data)) {}

    QByteArray bytes(qsizetype n)
    {
        // When m_pos is already past the end the difference is negative; the lower bound 0 turns
        // that into an empty read.
        const qsizetype available = qBound<qsizetype>(0, m_data.size() - m_pos, n);
        QByteArray out = m_data.mid(m_pos, available);
        // Moves on by the full n even when fewer bytes were left, so atEnd() becomes true and
        // later reads come up empty instead of picking up leftover bytes.
        m_pos += n;
        return out;
    }
    template <typename T>
    T number()
    {
        QByteArray b = bytes(sizeof(T));
        // A number cut off by the end keeps its low bytes and gets zeros above them: a qint32 with
        // only 34 12 (hex) left reads as 0x1234.
        b.resize(sizeof(T), '\0');
        return qFromLittleEndian<T>(b.constData());
    }
    // The inner call runs first and takes the two-byte length, so the outer one starts at the text
    // itself.
    QString text() { return fromCp1252(bytes(number<quint16>())); }
    bool atEnd() const { return m_pos >= m_data.size(); }

private:
    QByteArray m_data;
    qsizetype m_pos = 0;
};

class Writer {
public:
    template <typename T>
    void number(T value)
    {
        char b[sizeof(T)];
        qToLittleEndian<T>(value, b);
        m_data.append(b, sizeof(T));
    }
    void text(const QString& s)
    {
        // Cut after the conversion, because the stored length counts bytes and has 16 bits: 70000
        // characters would otherwise be announced as 4464 and throw off everything after them.
        const QByteArray b = toCp1252(s).left(0xFFFF);
        number<quint16>(quint16(b.size()));
        m_data.append(b);
    }
    // Any nonzero value is stored as 1, so a byte of 2 that readField took over comes out as 1
    // when the template is saved.
    void flag(quint8 v) { number<quint8>(v ? 1 : 0); }
    // True is stored as the two bytes FF FF; readField takes any nonzero value as true.
    void boolean(bool v) { number<qint16>(v ? -1 : 0); }
    QByteArray data() const { return m_data; }

private:
    QByteArray m_data;
};

// Checks nothing itself: readTemplateFile tests for the end of the data before the call, and the
// name and box after it.
TemplateField readField(Reader& r)
{
    TemplateField f;
    f.Name = r.text();
    f.Level = r.number<quint8>();
    f.Kind = r.number<quint8>();
    f.Caption = r.text();
    f.X = r.number<qint16>();
    f.Y = r.number<qint16>();
    f.W = r.number<qint16>();
    f.H = r.number<qint16>();
    f.Border = r.number<quint8>();
    f.Visible = r.number<quint8>();
    f.List = r.number<quint8>();
    f.Image = r.number<quint8>();
    f.Right = r.number<quint8>();
    f.Numbering = r.number<quint8>();
    f.Font.Name = r.text();
    f.Font.Size = r.number<quint8>();
    f.Font.Color = r.number<qint32>();
    f.Font.Bold = r.number<qint16>() != 0;
    f.Font.Underline = r.number<qint16>() != 0;
    f.Font.Italic = r.number<qint16>() != 0;
    f.Font.StrikeThru = r.number<qint16>() != 0;
    return f;
}

} // namespace

QByteArray toCp1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // In these two ranges the code page and Unicode share their numbers, so the low byte is
        // already the answer.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        char mapped = '?';
        // The index is the offset from 0x80: the en dash U+2013 stands at index 22 and becomes
        // byte 0x96.
        for (int i = 0; i < 32; ++i) {
            if (kHigh[i] != 0 && kHigh[i] == u) {
                mapped = char(0x80 + i);
                break;
            }
        }
        out.append(mapped);
    }
    return out;
}

QString fromCp1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        // Where char is signed, a byte such as 0x80 would be negative and fail the range test
        // below.
        const auto b = static_cast<unsigned char>(ch);
        // A byte with no character in the table keeps its own number as the code point, so 0x81
        // becomes U+0081.
        if (b >= 0x80 && b <= 0x9F && kHigh[b - 0x80] != 0)
            out.append(QChar(kHigh[b - 0x80]));
        else
            out.append(QChar(char16_t(b)));
    }
    return out;
}

ReadResult readTemplateFile(const QString& path, const QString& expectedModel)
{
    // The status starts as Invalid, so the returns below that set only a reason count as an
    // invalid file; the other outcomes have to be set explicitly.
    ReadResult result;
    const QFileInfo info(path);
    // A pipe in its place is never waited on; below the data folder and
    // the program folder no link is followed on the way to it.
    QString blocked;
    const plat::Named named = plat::lookAtName(path, false, &blocked);
    // When the blocked path is the file's own cleaned absolute path, the obstacle is the entry
    // itself and not a folder above it; this decides which message applies.
    const bool lastName = blocked == QDir::cleanPath(info.absoluteFilePath());
    // A symbolic link counts as something present, so it is not reported as missing even if its
    // target is gone.
    if (named == plat::Named::Missing && !info.isSymLink()) {
        result.reason = QStringLiteral("non esiste");
        return result;
    }
    if (named == plat::Named::NotRegular && !lastName) {
        result.reason = QStringLiteral("si trova nella cartella %1, al cui posto c'è un collegamento o un elemento che "
                                       "non è una cartella: eliminarlo")
                            .arg(QDir::toNativeSeparators(blocked));
        result.notAFile = true;
        return result;
    }
    // isDir() follows links, so the extra link test leaves a link to a folder to the message about
    // links further down.
    if (named == plat::Named::NotRegular && info.isDir() && !info.isSymLink()) {
        result.reason = QStringLiteral("è una cartella, non un file: eliminarla o rinominarla");
        result.notAFile = true;
        return result;
    }
    // Elsewhere (a folder the user chose) a link to a regular file is the
    // user's own.
    const bool followed = named == plat::Named::NotRegular && !plat::guardedName(path) && info.isFile();
    if (named == plat::Named::NotRegular && !followed) {
        result.reason = QStringLiteral("non è un file ma un collegamento o un altro elemento: eliminarlo");
        result.notAFile = true;
        return result;
    }
    // Read in the one step that never waits on a pipe: what a link there
    // leads to is read only when it is a regular file when opened.
    QByteArray content;
    const plat::Opened read = plat::readRegular(path, content, followed ? plat::LinkToo : plat::PlainFile);
    // What stands under the name may have changed since the look above, so the same refusal is
    // repeated for what was found on opening.
    if (read == plat::Opened::NotRegular) {
        result.reason = QStringLiteral("non è un file ma un collegamento o un altro elemento: eliminarlo");
        result.notAFile = true;
        return result;
    }
    if (read != plat::Opened::Ok) {
        // This relies on errno as readRegular left it, so no other call may come between the two.
        result.reason = errno == EACCES || errno == EPERM
                            ? QStringLiteral("non si può leggere: manca il permesso di lettura sul file")
                            : QStringLiteral("non si può leggere");
        return result;
    }
    Reader r(content);

    Template& t = result.read;
    t.Header.Signature = r.text();
    t.Header.Version = r.text();
    t.Header.ModelName = r.text();
    // Signature and version are compared as one joined, case-sensitive text: "TV1" with ".00"
    // passes, "tv" with "1.00" does not. An empty file yields empty texts and is refused here too,
    // with its own wording.
    if (t.Header.Signature + t.Header.Version != QLatin1String("TV1.00")) {
        result.reason = info.size() == 0 ? QStringLiteral("è vuoto") : QStringLiteral("non è un modello di stampa");
        return result;
    }
    // Checked before the records, so a template of another model is reported as that even when its
    // fields are damaged. The header stays in the result because the message quotes its model
    // name.
    if (!expectedModel.isEmpty() && t.Header.ModelName.compare(expectedModel, Qt::CaseInsensitive) != 0) {
        result.status = ReadStatus::WrongModel;
        return result;
    }
    // A file that ends right after the header reads 0 here and is accepted as a template without
    // fields.
    const qint16 count = r.number<qint16>();
    if (count < 0) {
        result.reason = QStringLiteral("dichiara un numero di campi negativo (%1)").arg(count);
        return result;
    }
    // A template lays out one sheet: more fields, or boxes larger than
    // any sheet, mean a damaged file (and would make the designer draw
    // without end).
    if (count > kMaxFields) {
        result.status = ReadStatus::Damaged;
        result.reason = QStringLiteral("dichiara %1 campi, più dei %2 che un modello può avere").arg(count).arg(kMaxFields);
        return result;
    }
    t.Fields.reserve(count + 1);
    for (int i = 1; i <= count; ++i) {
        // Tested before each record; otherwise a missing one would read as zeros with an empty
        // name and be reported as nameless. With a count of 3 and one record present, the loop
        // stops at field 2.
        if (r.atEnd()) {
            result.status = ReadStatus::Damaged;
            result.reason = QStringLiteral("il file si interrompe al campo %1 di %2").arg(i).arg(count);
            return result;
        }
        TemplateField f = readField(r);
        const auto outside = [](int v) { return v < -kMaxBoxPixels || v > kMaxBoxPixels; };
        if (f.Name.isEmpty()) {
            result.status = ReadStatus::Damaged;
            result.reason = QStringLiteral("il campo %1 di %2 non ha nome").arg(i).arg(count);
            return result;
        }
        // Positions may be negative, down to -kMaxBoxPixels, while sizes run from 0; both limits
        // themselves are allowed.
        if (f.W < 0 || f.H < 0 || f.W > kMaxBoxPixels || f.H > kMaxBoxPixels || outside(f.X) || outside(f.Y)) {
            result.status = ReadStatus::Damaged;
            result.reason = QStringLiteral("il campo \"%1\" ha posizione o misure fuori da ogni foglio").arg(f.Name);
            return result;
        }
        // Appended only once it has passed, so record i lands at index i behind the empty element
        // 0.
        t.Fields.append(std::move(f));
    }
    result.status = ReadStatus::Ok;
    return result;
}

QString readFailureMessage(const ReadResult& result, const QString& path, const QString& expectedModel)
{
    const QString name = QStringLiteral("\"") + QFileInfo(path).fileName() + QStringLiteral("\"");
    // A document's model comes with the installation; a user template is
    // one the designer saved.
    const bool model = path.endsWith(QLatin1String(".def"), Qt::CaseInsensitive);
    const QString restore = QStringLiteral("Il modello del documento fa parte dell'installazione: reinstallare il "
                                           "programma per ripristinarlo, oppure aprire un modello salvato con \"Apri\".");
    switch (result.status) {
    case ReadStatus::Ok:
        return {};
    case ReadStatus::WrongModel:
        // One arg() call fills all three places in a single pass, so a "%2" inside a model name is
        // left as it is.
        return QStringLiteral("Modello di documento non valido: '%1'. Il file %2 è un modello per il documento "
                              "\"%1\", ma qui serve un modello per \"%3\": scegliere un modello di tipo \"%3\".")
            .arg(result.read.Header.ModelName, name, expectedModel);
    case ReadStatus::Damaged:
        return QStringLiteral("File danneggiato: %1 (%2). %3")
            .arg(name, result.reason.isEmpty() ? QStringLiteral("contenuto non leggibile") : result.reason,
                 model ? restore
                       : QStringLiteral("Il modello non è stato aperto: scegliere un altro modello, oppure crearne "
                                        "uno nuovo dal modello del documento."));
    case ReadStatus::Invalid:
        break;
    }
    if (result.notAFile)
        return QStringLiteral("File non valido: %1 %2. Il modello non è stato aperto.").arg(name, result.reason);
    return QStringLiteral("File non valido: %1 %2. %3")
        .arg(name, result.reason.isEmpty() ? QStringLiteral("non si può leggere") : result.reason,
             model ? restore : QStringLiteral("Scegliere un modello di stampa (\".tvr\") salvato con Formaro."));
}

QByteArray encodeTemplate(const Template& tpl)
{
    Writer w;
    w.text(tpl.Header.Signature);
    w.text(tpl.Header.Version);
    w.text(tpl.Header.ModelName);
    // The stored count is a signed 16-bit number; the loop below has the same cap, so count and
    // records agree. kMaxFields is not applied here, only when reading.
    w.number<qint16>(qint16(qMin(tpl.count(), 32767)));
    for (int i = 1; i <= qMin(tpl.count(), 32767); ++i) {
        const TemplateField& f = tpl.Fields[i];
        w.text(f.Name);
        w.number<quint8>(f.Level);
        w.number<quint8>(f.Kind);
        w.text(f.Caption);
        w.number<qint16>(f.X);
        w.number<qint16>(f.Y);
        w.number<qint16>(f.W);
        w.number<qint16>(f.H);
        w.flag(f.Border);
        w.flag(f.Visible);
        w.flag(f.List);
        w.flag(f.Image);
        w.flag(f.Right);
        w.flag(f.Numbering);
        w.text(f.Font.Name);
        w.number<quint8>(f.Font.Size);
        w.number<qint32>(f.Font.Color);
        w.boolean(f.Font.Bold);
        w.boolean(f.Font.Underline);
        w.boolean(f.Font.Italic);
        w.boolean(f.Font.StrikeThru);
    }
    return w.data();
}

QString writeTemplateFile(const QString& path, const Template& tpl)
{
    return plat::writeFile(path, encodeTemplate(tpl));
}

int ReadTemplate(const QString& path, Template& tpl, const QString& expectedModel, const QString& fileTitle,
                 const QString& modelTitle)
{
    ReadResult r = readTemplateFile(path, expectedModel);
    if (r.status == ReadStatus::Ok) {
        // The read went into a result of its own, so the caller's template changes only at this
        // point, after all checks have passed.
        tpl = std::move(r.read);
        return 0;
    }
    plat::MsgBox(readFailureMessage(r, path, expectedModel), plat::vbCritical,
                 r.status == ReadStatus::WrongModel ? modelTitle : fileTitle);
    return 1;
}

} // namespace report
