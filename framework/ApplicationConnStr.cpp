// The connection-string file ConnStr.INI: one little-endian record (tag 8,
// byte count, Windows-1252 bytes of the scrambled text), or nothing.
#include "framework/Application.h"

#include "platform/ProgramFolder.h"
#include "platform/RuntimeError.h"
#include "platform/Settings.h"

#include <QFile>
#include <QSaveFile>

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
    plat::ignoreErrors([&] {
        const QByteArray text = toAnsi(ConnString.toString());
        if (text.size() > 0xFFFF)
            return; // the length field cannot describe it
        // Written beside the old file and renamed over it: a failed write
        // leaves the previous file as it was. Readable by its owner only,
        // since it carries the database's connection string.
        QSaveFile file(FileName.toString());
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const quint16 length = quint16(text.size());
        const char header[4] = {char(kTextTag & 0xff), char(kTextTag >> 8), char(length & 0xff),
                                char(length >> 8)};
        // A short write (a full disk) must not replace the old file.
        if (file.write(header, 4) != 4 || file.write(text) != text.size() || !file.flush() ||
            file.size() != 4 + text.size()) {
            file.cancelWriting();
            return;
        }
        file.commit();
    });
}

void Application::LoadConnStr(const QVariant& FileName, QVariant& ConnString)
{
    QFile file(FileName.toString());
    if (!file.exists() &&
        !file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        plat::raise(plat::ErrFileIo, file.errorString());
    file.close();
    if (!file.open(QIODevice::ReadOnly))
        plat::raise(plat::ErrFileIo, file.errorString());
    const QByteArray data = file.readAll();
    file.close();

    QString text;
    if (data.size() >= 4) {
        const auto byte = [&](int i) { return quint16(static_cast<unsigned char>(data[i])); };
        const quint16 tag = quint16(byte(0) | byte(1) << 8);
        const quint16 length = quint16(byte(2) | byte(3) << 8);
        // Anything but a whole text record reads as no connection string.
        if (tag == kTextTag && data.size() >= 4 + length)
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
    return QStringLiteral("Provider=SQLite;Data Source=") + plat::programFolder() +
           QStringLiteral("/tessaro.db;Persist Security Info=False;Jet OLEDB:Database Password=") +
           plat::GetSetting(plat::kAppName, kSection, kPasswordSetting, kDefaultPassword);
}

QString Application::connStrFile()
{
    return plat::programPath(QStringLiteral("ConnStr.INI"));
}

} // namespace Datovia
