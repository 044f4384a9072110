// The connection-string file ConnStr.INI: one little-endian record (tag 8,
// byte count, Windows-1252 bytes of the scrambled text), or nothing.
#include "framework/Application.h"

#include "platform/ProgramFolder.h"
#include "platform/RuntimeError.h"
#include "platform/SafeFile.h"
#include "platform/Settings.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>

namespace Datovia {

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
    return Application::toAnsi(key.isEmpty() ? kDefaultKey : key);
}

} // namespace

Application::Application(QObject* parent)
    : QObject(parent)
{
}

QByteArray Application::toAnsi(const QString& text)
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

QString Application::fromAnsi(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out.append(b >= 0x80 && b < 0xA0 ? QChar(kHigh[b - 0x80]) : QChar(b));
    }
    return out;
}

QByteArray Application::scramble(const QByteArray& bytes)
{
    const QByteArray key = scrambleKey();
    QByteArray out = bytes;
    for (qsizetype i = 0; i < out.size(); ++i)
        out[i] = char(out[i] ^ key[i % key.size()]);
    return out;
}

void Application::CriptPwD(QString& Password)
{
    if (Password.size() > 32767)
        plat::raise(plat::ErrOverflow);
    Password = fromAnsi(scramble(toAnsi(Password)));
}

void Application::SaveConnStr(const QVariant& FileName, const QVariant& ConnString)
{
    // Reports nothing, as the interface says; writeConnStr says why.
    plat::ignoreErrors([&] { writeConnStr(FileName.toString(), ConnString.toString()); });
}

QString Application::writeConnStr(const QString& path, const QString& scrambled)
{
    const QByteArray text = toAnsi(scrambled);
    if (text.size() > 0xFFFF)
        return QStringLiteral("la stringa di connessione è troppo lunga");
    const quint16 length = quint16(text.size());
    QByteArray data;
    data.append(char(kTextTag & 0xff)).append(char(kTextTag >> 8)).append(char(length & 0xff)).append(char(length >> 8));
    data.append(text);
    // Every user who runs the suite on this workstation reads it, whoever
    // wrote it and whatever an older file allowed (the password it carries
    // protects nothing: the file system's permissions on the database do).
    return plat::writeFile(path, data,
                           QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                               QFileDevice::ReadOther);
}

void Application::LoadConnStr(const QVariant& FileName, QVariant& ConnString)
{
    // Reading never creates the file: an absent one means the default.
    QFile file(FileName.toString());
    QByteArray data;
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            plat::raise(plat::ErrFileIo,
                        QStringLiteral("Impossibile leggere il file %1: chiedere il permesso di lettura sul file.")
                            .arg(QDir::toNativeSeparators(file.fileName())));
        data = file.readAll();
        file.close();
    }

    QString text;
    if (!data.isEmpty()) {
        const auto byte = [&](int i) { return quint16(static_cast<unsigned char>(data[i])); };
        const quint16 tag = data.size() >= 2 ? quint16(byte(0) | byte(1) << 8) : 0;
        const quint16 length = data.size() >= 4 ? quint16(byte(2) | byte(3) << 8) : 0;
        // A damaged file never falls back to another database.
        if (data.size() < 4 || tag != kTextTag || data.size() < 4 + length)
            plat::raise(plat::ErrFileIo,
                        QStringLiteral("Il file %1 è danneggiato: ripristinarlo da una copia o farlo scrivere di nuovo "
                                       "dall'amministratore.")
                            .arg(QDir::toNativeSeparators(file.fileName())));
        text = fromAnsi(data.mid(4, length));
    }
    if (text.isEmpty()) {
        text = defaultConnectionString();
        CriptPwD(text);
    }
    ConnString = text;
}

QString Application::defaultConnectionString()
{
    return connectionStringFor(plat::dataPath(QStringLiteral("tessaro.db")));
}

QString Application::connectionStringFor(const QString& path)
{
    return QStringLiteral("Provider=SQLite;Data Source=") + path +
           QStringLiteral(";Persist Security Info=False;Jet OLEDB:Database Password=") +
           plat::GetSetting(plat::kAppName, kSection, kPasswordSetting, kDefaultPassword);
}

QString Application::connStrFile()
{
    // The data folder's; one an older install kept in the program folder
    // is taken over. One that could not be (this user may not read it)
    // is the one read, so that its message names it.
    const QString relative = QStringLiteral("ConnStr.INI");
    const QString file = plat::workingFile(relative);
    if (!QFileInfo::exists(file) && plat::dataApart() && QFileInfo::exists(plat::programPath(relative)))
        return plat::programPath(relative);
    return file;
}

QString Application::connStrTarget()
{
    return plat::dataPath(QStringLiteral("ConnStr.INI"));
}

} // namespace Datovia
