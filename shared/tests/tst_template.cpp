// The template file: exact bytes, a round trip of every field kind, and
// the reader's refusals with their messages.
#include "platform/files/SafeFile.h"
#include "shared/TemplateFile.h"

#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/Unprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace report;

namespace {

// Builds a field whose box values all differ and whose Y is negative, so a reader that mixes up
// their order or drops the sign does not give back an equal field. Right follows list, and a group
// gets level 0.
TemplateField field(const QString& name, quint8 kind, quint8 list, quint8 image, quint8 numbering)
{
    TemplateField f;
    f.Name = name;
    f.Level = kind == 1 ? 0 : 1;
    f.Kind = kind;
    f.Caption = name + QStringLiteral(":");
    f.X = 12;
    f.Y = -3;
    f.W = 300;
    f.H = 40;
    f.Border = 1;
    f.Visible = 1;
    f.List = list;
    f.Image = image;
    f.Right = list;
    f.Numbering = numbering;
    f.Font.Name = QStringLiteral("Arial");
    f.Font.Size = 10;
    f.Font.Color = 0x00336699;
    f.Font.Bold = true;
    f.Font.Underline = false;
    f.Font.Italic = true;
    f.Font.StrikeThru = true;
    return f;
}

// Little helpers to build damaged files by hand.
QByteArray text(const QByteArray& b)
{
    // The form Reader::text() expects: a two-byte little-endian length, then the bytes as they
    // are, so "TV" becomes 02 00 54 56 in hex.
    QByteArray out(2, '\0');
    qToLittleEndian<quint16>(quint16(b.size()), out.data());
    return out + b;
}
QByteArray i16(qint16 v)
{
    QByteArray out(2, '\0');
    qToLittleEndian<qint16>(v, out.data());
    return out;
}

} // namespace

// The tests share one temporary folder but use different file names. The rows of a table reuse
// theirs, each writing the file anew before reading it.
class TemplateFileTest : public QObject {
    Q_OBJECT
private slots:
    void headerBytesOfAModel();
    void roundTripKeepsEveryFieldKind_data();
    void roundTripKeepsEveryFieldKind();
    void readerRefuses_data();
    void readerRefuses();
    void refusedReadKeepsCallersTemplate();
    void failedWriteKeepsOldFile();
    void boundsRefuseHugeTemplates_data();
    void boundsRefuseHugeTemplates();

private:
    QTemporaryDir m_dir;
};

void TemplateFileTest::headerBytesOfAModel()
{
    Template t;
    t.Header.ModelName = QStringLiteral("DDT");
    const QByteArray bytes = encodeTemplate(t);
    // The header takes 4 + 6 + 5 bytes and the count 2. The length is given because the data holds
    // zero bytes, and the literal is split so that the "1" and the "D" are not read as further
    // digits of the hex escapes before them.
    QCOMPARE(bytes, QByteArray("\x02\x00TV\x04\x00" "1.00\x03\x00" "DDT\x00\x00", 17));

    t.Fields.append(field(QStringLiteral("Totale"), 0, 0, 0, 0));
    const QByteArray one = encodeTemplate(t);
    // 35 bytes plus the three texts.
    QCOMPARE(one.size(), 17 + 35 + 6 + 7 + 5);
}

void TemplateFileTest::roundTripKeepsEveryFieldKind_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("list");
    QTest::addColumn<int>("image");
    QTest::addColumn<int>("numbering");
    QTest::newRow("group") << "Intestazione" << 1 << 0 << 0 << 0;
    QTest::newRow("header field") << "Destinatario" << 0 << 0 << 0 << 0;
    // The accented letter has the same number in Unicode and in Windows-1252, so it is converted
    // without the table.
    QTest::newRow("detail column") << "Quantità" << 0 << 1 << 0 << 0;
    QTest::newRow("picture") << "Logo" << 0 << 0 << 1 << 0;
    QTest::newRow("page number") << "Pagina" << 0 << 0 << 0 << 1;
    // The dash and the euro sign go through the table for 0x80 to 0x9F, the degree sign does not;
    // the quotes and the hyphen are plain ASCII.
    QTest::newRow("odd name") << "Iva % – €° \"x\"-y" << 0 << 0 << 0 << 0;
}

void TemplateFileTest::roundTripKeepsEveryFieldKind()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(int, list);
    QFETCH(int, image);
    QFETCH(int, numbering);
    Template t;
    t.Header.ModelName = QStringLiteral("Fattura proforma");
    t.Fields.append(field(name, quint8(kind), quint8(list), quint8(image), quint8(numbering)));
    // The second record has values at the edge of their types, a size of 255 and a colour with all
    // bits set, and reverses the underline flag. It also reads back correctly only if the first
    // record ended at the right byte.
    TemplateField second = field(QStringLiteral("Totale"), 0, 0, 0, 0);
    second.Font = {};
    second.Font.Name = QStringLiteral("Courier New");
    second.Font.Size = 255;
    second.Font.Color = -1;
    second.Font.Underline = true;
    t.Fields.append(second);
    const QString path = m_dir.filePath(QStringLiteral("a.tvr"));
    QVERIFY(writeTemplateFile(path, t).isEmpty());

    // The expected model is given in capitals to show that the comparison ignores case.
    const ReadResult r = readTemplateFile(path, QStringLiteral("FATTURA PROFORMA"));
    QCOMPARE(int(r.status), int(ReadStatus::Ok));
    QCOMPARE(r.read.Header, t.Header);
    QCOMPARE(r.read.count(), 2);
    // Element 0 must still be the empty placeholder, with the records starting at 1.
    QVERIFY(r.read.Fields[0].Name.isEmpty());
    // Compared on its own first because a failing QCOMPARE prints both names, whereas the
    // whole-field checks below only say that they failed.
    QCOMPARE(r.read.Fields[1].Name, name);
    QVERIFY(r.read.Fields[1] == t.Fields[1]);
    QVERIFY(r.read.Fields[2] == t.Fields[2]);
}

void TemplateFileTest::readerRefuses_data()
{
    const QByteArray header = text("TV") + text("1.00") + text("Fattura");
    // With an empty model name the header takes 4 + 6 + 2 = 12 bytes, so what is left starts with
    // the two-byte count; the rows below drop that with mid(2) to get the bare record.
    const QByteArray record = encodeTemplate([] {
        Template t;
        t.Fields.append(field(QStringLiteral("Totale"), 0, 0, 0, 0));
        return t;
    }()).mid(12);  // the count and the record after an empty model name

    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("count");
    // Each refusal names the file, says why and what to do.
    const QString choose = QStringLiteral(" Scegliere un modello di stampa (\".tvr\") salvato con Formaro.");
    const QString notOpened = QStringLiteral(" Il modello non è stato aperto: scegliere un altro modello, oppure "
                                             "crearne uno nuovo dal modello del documento.");
    // An empty file has no valid signature either, but is told apart by its size.
    QTest::newRow("zero length") << QByteArray() << "" << 1 << "File non valido: \"t.tvr\" è vuoto." + choose
                                 << "Anteprima" << 0;
    QTest::newRow("lower-case signature") << text("tv") + text("1.00") + text("Fattura") + i16(0) << "" << 1
                                          << "File non valido: \"t.tvr\" non è un modello di stampa." + choose
                                          << "Anteprima" << 0;
    // Accepted, because the reader joins signature and version before comparing them.
    QTest::newRow("signature split TV1 .00") << text("TV1") + text(".00") + text("Fattura") + i16(0) << "" << 0
                                             << "" << "" << 0;
    // The one row whose box carries the model title; the other refusals use the file title.
    QTest::newRow("other model") << header + i16(0) << "DDT" << 1
                                 << "Modello di documento non valido: 'Fattura'. Il file \"t.tvr\" è un modello "
                                    "per il documento \"Fattura\", ma qui serve un modello per \"DDT\": scegliere "
                                    "un modello di tipo \"DDT\"."
                                 << "Stampiro" << 0;
    QTest::newRow("model in other case") << header + i16(0) << "fattura" << 0 << "" << "" << 0;
    // The count lies past the end and reads as 0, so the template is accepted without fields.
    QTest::newRow("header only") << header << "Fattura" << 0 << "" << "" << 0;
    QTest::newRow("negative count") << header + i16(-1) << "" << 1
                                    << "File non valido: \"t.tvr\" dichiara un numero di campi negativo (-1)." + choose
                                    << "Anteprima" << 0;
    // The second record is the first with its name emptied: after the count, 8 bytes are skipped,
    // the two of the length and the six of "Totale". The rest is complete, so the missing name is
    // the only reason to refuse it.
    QTest::newRow("empty name after a sound record")
        << header + i16(2) + record.mid(2) + text("") + record.mid(2 + 8) << "" << 1
        << "File danneggiato: \"t.tvr\" (il campo 2 di 2 non ha nome)." + notOpened << "Anteprima" << 0;
    // Three fields are announced and one is there, so the reader stops when it looks for the
    // second.
    QTest::newRow("ends before a record")
        << header + i16(3) + record.mid(2) << "" << 1
        << "File danneggiato: \"t.tvr\" (il file si interrompe al campo 2 di 3)." + notOpened << "Anteprima" << 0;
    // The reader stops after the announced number of records and does not ask whether data is
    // left.
    QTest::newRow("bytes after the last record are ignored") << header + i16(1) + record.mid(2) + "junk" << ""
                                                             << 0 << "" << "" << 1;
}

void TemplateFileTest::readerRefuses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    QFETCH(int, result);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(int, count);
    const QString path = m_dir.filePath(QStringLiteral("t.tvr"));
    // Written as raw bytes, since encodeTemplate could not produce most of these damaged files.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();

    // Has to exist before the read, so that it records the box ReadTemplate raises.
    plat::testing::MsgBoxRecorder boxes;
    Template t;
    QCOMPARE(ReadTemplate(path, t, expected, QStringLiteral("Anteprima"), QStringLiteral("Stampiro")), result);
    // An empty message marks a row that must be accepted; only then is the number of fields
    // compared.
    if (message.isEmpty()) {
        QCOMPARE(boxes.count(), 0);
        QCOMPARE(t.count(), count);
    } else {
        QCOMPARE(boxes.count(), 1);
        QCOMPARE(boxes.last().prompt, message);
        QCOMPARE(boxes.last().title, title);
        QCOMPARE(boxes.last().icon(), int(plat::vbCritical));
        QCOMPARE(boxes.last().buttons(), int(plat::vbOKOnly));
    }
}

void TemplateFileTest::refusedReadKeepsCallersTemplate()
{
    // Holds a model name and a field, so replacing it with the empty template of the refused read
    // would show in the count.
    Template mine;
    mine.Header.ModelName = QStringLiteral("Fattura");
    mine.Fields.append(field(QStringLiteral("Totale"), 0, 0, 0, 0));
    plat::testing::MsgBoxRecorder boxes;
    QCOMPARE(ReadTemplate(m_dir.filePath(QStringLiteral("missing.tvr")), mine, {}, QStringLiteral("A"),
                          QStringLiteral("B")),
             1);
    QCOMPARE(boxes.prompts(), QStringList{QStringLiteral("File non valido: \"missing.tvr\" non esiste. Scegliere un "
                                                         "modello di stampa (\".tvr\") salvato con Formaro.")});
    QCOMPARE(mine.count(), 1);
    QCOMPARE(mine.Fields[1].Name, QStringLiteral("Totale"));
}

void TemplateFileTest::failedWriteKeepsOldFile()
{
    const QString path = m_dir.filePath(QStringLiteral("keep.tvr"));
    Template t;
    t.Header.ModelName = QStringLiteral("DDT");
    t.Fields.append(field(QStringLiteral("Colli"), 0, 0, 0, 0));
    QVERIFY(writeTemplateFile(path, t).isEmpty());
    // The exact bytes of the good file, against which the later failures are compared.
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // A folder that does not exist cannot take the file; the old one stays.
    QVERIFY(!writeTemplateFile(m_dir.filePath(QStringLiteral("no/such/x.tvr")), t).isEmpty());
    // One field more than the saved template, so a write that went through after all would change
    // the file's bytes.
    Template other = t;
    other.Fields.append(field(QStringLiteral("Porto"), 0, 0, 0, 0));
    // A full disk: the old file stays and the reason is told.
    const auto previous = plat::setWriteFault([](const QString&) { return qint64(10); });
    QCOMPARE(writeTemplateFile(path, other),
             QStringLiteral("spazio su disco esaurito: liberare spazio e riprovare"));
    // Put back before the next part, which must fail because of the folder's permissions and not
    // because of the simulated full disk.
    plat::setWriteFault(previous);
    {
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), before);
    }
    // The pattern and the hidden-files filter also catch a leftover temporary file whose name
    // starts with that of the template.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("keep.tvr*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("keep.tvr")});
    // A folder the user may not write (root writes into any).
    if (!plat::testing::goOnUnprivileged({m_dir.path()}))
        return;
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // The outcome is only stored here: a failing check leaves the function at once, and the folder
    // would stay read-only, keeping the temporary directory from being removed.
    const bool written = writeTemplateFile(path, other).isEmpty();
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY2(!written, "this user writes into a folder it may not write");
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

void TemplateFileTest::boundsRefuseHugeTemplates_data()
{
    QTest::addColumn<int>("fields");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<QString>("reason");
    // Both limits are inclusive: 2000 fields and a box of 4000 by 4000 pixels must still be read.
    QTest::newRow("at the bounds") << kMaxFields << kMaxBoxPixels << false << "";
    // The largest count the signed 16-bit number can hold, so it arrives as a positive number and
    // meets the field limit instead of the negative-count refusal.
    QTest::newRow("too many fields") << 32767 << 10 << true << "dichiara 32767 campi, più dei 2000 che un modello "
                                                               "può avere";
    QTest::newRow("one huge box") << 1 << 32767 << true
                                  << "il campo \"F0\" ha posizione o misure fuori da ogni foglio";
    // Within the range allowed for positions, but a size may not be below 0.
    QTest::newRow("negative size") << 1 << -5 << true << "il campo \"F0\" ha posizione o misure fuori da ogni foglio";
}

void TemplateFileTest::boundsRefuseHugeTemplates()
{
    QFETCH(int, fields);
    QFETCH(int, width);
    QFETCH(bool, damaged);
    const QString path = m_dir.filePath(QStringLiteral("huge.tvr"));
    Template t;
    t.Header.ModelName = QStringLiteral("DDT");
    for (int i = 0; i < fields; ++i)
        t.Fields.append(field(QStringLiteral("F%1").arg(i), 0, 0, 0, 0));
    // Only the first record, named "F0", gets the row's size; the other fields keep the helper's
    // 300 by 40.
    t.Fields[1].W = qint16(width);
    t.Fields[1].H = qint16(width);
    // Writing succeeds for the refused rows too, because the limits are applied only on reading.
    QVERIFY(writeTemplateFile(path, t).isEmpty());
    const ReadResult r = readTemplateFile(path, QStringLiteral("DDT"));
    QCOMPARE(r.status, damaged ? ReadStatus::Damaged : ReadStatus::Ok);
    plat::testing::MsgBoxRecorder boxes;
    Template read;
    // The file is read a second time through ReadTemplate, to check that the direct read's verdict
    // becomes the return value and at most one box.
    QCOMPARE(ReadTemplate(path, read, QStringLiteral("DDT"), QStringLiteral("F"), QStringLiteral("M")), damaged ? 1 : 0);
    QCOMPARE(boxes.count(), damaged ? 1 : 0);
    QTEST(r.reason, "reason");
    // Only the beginning is compared, up to the reason in brackets; the advice that follows it is
    // covered by the refusal table above.
    if (damaged)
        QVERIFY(boxes.last().prompt.startsWith(QStringLiteral("File danneggiato: \"huge.tvr\" (") + r.reason + ")."));
}

// No window is opened here, since the boxes go to the recorder, so a core application is enough.
QTEST_GUILESS_MAIN(TemplateFileTest)
#include "tst_template.moc"
