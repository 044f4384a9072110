// The connection-string file ConnStr.INI: one little-endian record (tag 8,
// byte count, Windows-1252 bytes of the scrambled text), or nothing.
#include "framework/access/ConnStrFile.h"

#include "framework/access/DataAccess.h"
#include "platform/files/DataFiles.h"
#include "platform/files/ProgramFolder.h"
#include "platform/core/RuntimeError.h"
#include "platform/files/SafeFile.h"
#include "platform/files/Settings.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <sys/stat.h>

namespace Datovia::connstr {

namespace {

const QString kSection = QStringLiteral("Datovia");
const QString kKeySetting = QStringLiteral("ChiaveConnessione");
const QString kPasswordSetting = QStringLiteral("DatabasePassword");
const QString kDefaultKey = QStringLiteral("Vq7");
const QString kDefaultPassword = QStringLiteral("qzk");
constexpr quint16 kTextTag = 8;

// Windows-1252 at 0x80-0x9F; the five unassigned bytes map to the C1
// controls of the same value so that every byte survives a round trip.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QByteArray scrambleKey()
{
    const QString key = plat::GetSetting(plat::kAppName, kSection, kKeySetting, kDefaultKey);
    return toAnsi(key.isEmpty() ? kDefaultKey : key);
}

} // namespace

QByteArray toAnsi(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        char byte = '?'; // not in the character set
        for (int i = 0; i < 32; ++i)
            if (kHigh[i] == u)
                byte = char(0x80 + i);
        out.append(byte);
    }
    return out;
}

QString fromAnsi(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.append(b >= 0x80 && b < 0xA0 ? QChar(kHigh[b - 0x80]) : QChar(b));
    }
    return out;
}

QByteArray scramble(const QByteArray& bytes)
{
    const QByteArray key = scrambleKey();
    QByteArray out = bytes;
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = char(out[i] ^ key[i % key.size()]);
    return out;
}

void cript(QString& text)
{
    if (text.size() > 32767)
        plat::raise(plat::ErrOverflow);
    text = fromAnsi(scramble(toAnsi(text)));
}

namespace {

// The file's one record for the scrambled text.
QByteArray connStrRecord(const QByteArray& text)
{
    const quint16 length = quint16(text.size());
    QByteArray data;
    data.append(char(kTextTag & 0xff)).append(char(kTextTag >> 8)).append(char(length & 0xff)).append(char(length >> 8));
    data.append(text);
    return data;
}

QString shownFile(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// The scrambled text of the file's content (empty for an empty file).
QString connStrText(const QByteArray& data, const QString& path)
{
    if (data.isEmpty())
        return {};
    const auto byte = [&](int i) { return quint16(static_cast<unsigned char>(data[i])); };
    const quint16 tag = data.size() >= 2 ? quint16(byte(0) | byte(1) << 8) : 0;
    const quint16 length = data.size() >= 4 ? quint16(byte(2) | byte(3) << 8) : 0;
    // A damaged file never falls back to another database.
    if (data.size() < 4 || tag != kTextTag || data.size() < 4 + length)
        plat::raise(plat::ErrFileIo,
                    QStringLiteral("Il file %1 è danneggiato: ripristinarlo da una copia o farlo scrivere di nuovo "
                                   "dall'amministratore.")
                        .arg(shownFile(path)));
    return fromAnsi(data.mid(4, length));
}

// The content of ConnStr.INI at path: only a regular file is read, never
// through a link and never waiting on a pipe. Empty when there is none.
QByteArray connStrContent(const QString& path)
{
    QByteArray data;
    // A second name of another file is refused as a link is: its
    // content is not the group's to read.
    switch (plat::readRegular(path, data, true)) {
    case plat::Opened::Ok:
    case plat::Opened::Missing: return data;
    case plat::Opened::NotRegular: plat::raise(plat::ErrFileIo, plat::nameProblem(path));
    case plat::Opened::Failed: break;
    }
    // A folder on the way that refuses this user is told as such.
    if (const QString unreachable = plat::unreachableText(path); !unreachable.isEmpty())
        plat::raise(plat::ErrFileIo, unreachable);
    plat::raise(plat::ErrFileIo, QStringLiteral("Impossibile leggere il file %1: chiedere il permesso di lettura sul "
                                                "file.")
                                     .arg(shownFile(path)));
}

const QString kConnStr = QStringLiteral("ConnStr.INI");
const QString kDatabase = QStringLiteral("tessaro.db");

// The connection that data (a ConnStr.INI's content) gives, in clear.
QString connectionIn(const QByteArray& data, const QString& path)
{
    QString text = connStrText(data, path);
    if (!text.isEmpty())
        cript(text);
    return text;
}

// The content of a ConnStr.INI naming the data folder's database.
QByteArray dataFolderRecord()
{
    QString text = connectionStringFor(plat::dataPath(kDatabase));
    cript(text);
    return connStrRecord(toAnsi(text));
}

// Whether data names the older install's own database (in the program
// folder), which an installed program never uses.
bool namesOlderDatabase(const QByteArray& data, const QString& path)
{
    QString text;
    try {
        text = connectionIn(data, path);
    } catch (const plat::RuntimeError&) {
        return false;
    }
    const QString source = DataAccess::dataSource(text);
    return !source.isEmpty() && plat::samePath(source, plat::programPath(kDatabase));
}

// The older install's ConnStr.INI taken over where the data folder has
// none (pointed at the taken-over database where it named its own); a
// data folder's one naming that database pointed at the data folder's.
bool takeOverConnStr()
{
    if (!plat::dataApart())
        return false;
    const QString target = plat::dataPath(kConnStr), older = plat::programPath(kConnStr);
    QByteArray data;
    if (plat::readRegular(target, data, true) == plat::Opened::Ok) {
        if (namesOlderDatabase(data, target))
            if (const QString failed = plat::replaceFile(target, dataFolderRecord(), 0644); !failed.isEmpty())
                qWarning("%s non è stato fatto indicare il database della cartella dei dati: %s",
                         qPrintable(target), qPrintable(failed));
        return false;
    }
    // Never a file with another name too: what it holds may be another
    // user's, which the data folder would give to the whole group.
    if (plat::readRegular(older, data, true) != plat::Opened::Ok)
        return false;
    if (namesOlderDatabase(data, older))
        data = dataFolderRecord();
    return plat::placeData(target, data) == plat::Placed::Made;
}

} // namespace

QString writeConnStr(const QString& path, const QString& scrambled)
{
    const QByteArray text = toAnsi(scrambled);
    if (text.size() > 0xFFFF)
        return QStringLiteral("la stringa di connessione è troppo lunga");
    // Every user who runs the suite on this workstation reads it, whoever
    // wrote it and whatever an older file allowed (the password it carries
    // protects nothing: the file system's permissions on the database do);
    // in the group's data folder the group also replaces it.
    return plat::replaceFile(path, connStrRecord(text), 0644);
}

QString load(const QString& path)
{
    // Reading never creates the file: an absent one means the default.
    QString text = connStrText(connStrContent(path), path);
    if (text.isEmpty()) {
        text = defaultConnectionString();
        cript(text);
    }
    return text;
}

QString stored()
{
    QString text = load(connStrFile());
    cript(text);
    return text;
}

QStringList takeOverOlderInstall()
{
    QStringList taken = plat::takeOverProgramFolderData();
    if (takeOverConnStr())
        taken << kConnStr;
    return taken;
}

QString defaultConnectionString()
{
    return connectionStringFor(plat::dataPath(kDatabase));
}

QString connectionStringFor(const QString& path)
{
    return QStringLiteral("Provider=SQLite;Data Source=") + path +
           QStringLiteral(";Persist Security Info=False;Jet OLEDB:Database Password=") +
           plat::GetSetting(plat::kAppName, kSection, kPasswordSetting, kDefaultPassword);
}

QString connStrFile()
{
    // The data folder's; one an older install kept in the program folder
    // is taken over. One that could not be (this user may not read it)
    // is the one read, so that its message names it.
    takeOverConnStr();
    const QString file = plat::dataPath(kConnStr);
    struct stat st {};
    if (::lstat(QFile::encodeName(file).constData(), &st) != 0 && plat::dataApart() &&
        QFileInfo::exists(plat::programPath(kConnStr)))
        return plat::programPath(kConnStr);
    return file;
}

QString connStrTarget()
{
    return plat::dataPath(kConnStr);
}

} // namespace Datovia::connstr
