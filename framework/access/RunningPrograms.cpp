#include "framework/access/RunningPrograms.h"

#include "framework/access/DatabaseFile.h"
#include "platform/files/SideFiles.h"

#include <QCoreApplication>
#include <QStringList>
#include <QSysInfo>
#include <QThread>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <map>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace Datovia::running {

namespace {

// A slot: "BRP1", the text's length (2 bytes, little-endian), the text
// (program, workstation, process and beat, one a line), zeros, and the
// CRC-32 of all that in its last 4 bytes. 256 bytes never cross a disk
// sector, so a power cut tears at most the slot being written.
constexpr int kSlotBytes = 256;
constexpr int kSlots = 256;
constexpr int kTextAt = 6;
constexpr int kSumAt = kSlotBytes - 4;
constexpr char kMagic[4] = {'B', 'R', 'P', '1'};

quint32 crc32(const char* data, int size)
{
    quint32 crc = 0xffffffffU;
    for (int i = 0; i < size; ++i) {
        crc ^= quint8(data[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320U & (0U - (crc & 1U)));
    }
    return ~crc;
}

void putWord(char* at, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = char((value >> (8 * i)) & 0xff);
}

quint32 word(const char* at, int bytes)
{
    quint32 value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= quint32(quint8(at[i])) << (8 * i);
    return value;
}

// The slot's bytes, or empty when the record does not fit in one.
QByteArray encode(const Record& r)
{
    const QByteArray text = (r.program + QLatin1Char('\n') + r.workstation + QLatin1Char('\n') +
                             QString::number(r.process) + QLatin1Char('\n') + r.beat)
                                .toUtf8();
    if (text.size() > kSumAt - kTextAt)
        return {};
    QByteArray slot(kSlotBytes, '\0');
    std::memcpy(slot.data(), kMagic, 4);
    putWord(slot.data() + 4, quint32(text.size()), 2);
    std::memcpy(slot.data() + kTextAt, text.constData(), size_t(text.size()));
    putWord(slot.data() + kSumAt, crc32(slot.constData(), kSumAt), 4);
    return slot;
}

enum class Kind { Empty, Torn, Whole };

Kind decode(const char* slot, Record& r)
{
    bool blank = true;
    for (int i = 0; i < kSlotBytes && blank; ++i)
        blank = slot[i] == 0;
    if (blank)
        return Kind::Empty;
    const int size = int(word(slot + 4, 2));
    if (std::memcmp(slot, kMagic, 4) != 0 || size > kSumAt - kTextAt || word(slot + kSumAt, 4) != crc32(slot, kSumAt))
        return Kind::Torn;
    const QStringList lines = QString::fromUtf8(slot + kTextAt, size).split(QLatin1Char('\n'));
    if (lines.size() != 4 || lines[0].isEmpty())
        return Kind::Torn;
    r.program = lines[0];
    r.workstation = lines[1];
    r.process = lines[2].toLongLong();
    r.beat = lines[3];
    return Kind::Whole;
}

// The slots' bytes: as many whole slots as the file holds.
QByteArray readSlots(int fd)
{
    QByteArray bytes(kSlots * kSlotBytes, '\0');
    qint64 got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + got, size_t(bytes.size() - got), off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    bytes.truncate(int(got - got % kSlotBytes));
    return bytes;
}

bool putSlot(int fd, int index, const QByteArray& slot)
{
    for (;;) {
        const ssize_t n = ::pwrite(fd, slot.constData(), size_t(kSlotBytes), off_t(index) * kSlotBytes);
        if (n < 0 && errno == EINTR)
            continue;
        return n == kSlotBytes;
    }
}

// The side file, opened for this use alone; never made here (the program's
// hold makes it), never through a link.
struct Side {
    explicit Side(const QString& database)
        : fd(plat::openSideFile(dbfile::holdFile(database), false).fd)
    {
    }
    ~Side()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Side(const Side&) = delete;
    Side& operator=(const Side&) = delete;
    int fd;
};

// Where a program's first look for a slot starts: programs starting at the
// same moment seldom look at the same slot.
int firstSlot(const QString& program)
{
    quint32 h = 2166136261U;
    for (const char c : program.toUtf8())
        h = (h ^ quint8(c)) * 16777619U;
    return int(h % kSlots);
}

// This program's writes one at a time: its heart's and a test's.
std::mutex& writing()
{
    static auto* m = new std::mutex;
    return *m;
}

} // namespace

bool endedHere(const Record& record)
{
    return record.workstation == QSysInfo::machineHostName() && record.process > 0 &&
           record.process != QCoreApplication::applicationPid() && ::kill(pid_t(record.process), 0) != 0 &&
           errno == ESRCH;
}

QList<Record> read(const QString& database)
{
    QList<Record> found;
    const Side side(database);
    if (side.fd < 0)
        return found;
    // A slot being written as it is read looks torn: read again a moment
    // later; one torn for good (a crash) reads as empty.
    for (int look = 0; look < 5; ++look) {
        found.clear();
        const QByteArray bytes = readSlots(side.fd);
        bool torn = false;
        for (int at = 0; at < bytes.size(); at += kSlotBytes) {
            Record r;
            switch (decode(bytes.constData() + at, r)) {
            case Kind::Whole: found << r; break;
            case Kind::Torn: torn = true; break;
            case Kind::Empty: break;
            }
        }
        if (!torn)
            break;
        QThread::msleep(20);
    }
    return found;
}

bool write(const QString& database, const Record& record)
{
    const QByteArray slot = encode(record);
    if (slot.isEmpty())
        return false;
    const std::lock_guard<std::mutex> one(writing());
    const Side side(database);
    if (side.fd < 0)
        return false;
    // A slot another program claimed at the same moment: the next free one.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QByteArray bytes = readSlots(side.fd);
        const int held = int(bytes.size() / kSlotBytes);
        std::array<Kind, kSlots> kinds{};
        std::vector<Record> records(static_cast<size_t>(kSlots));
        int own = -1;
        for (int i = 0; i < held; ++i) {
            kinds[size_t(i)] = decode(bytes.constData() + i * kSlotBytes, records[size_t(i)]);
            if (kinds[size_t(i)] == Kind::Whole && records[size_t(i)].program == record.program) {
                if (own < 0)
                    own = i;
                else
                    putSlot(side.fd, i, QByteArray(kSlotBytes, '\0'));
            }
        }
        // Never used first; then torn (a crash's) or a program that ended.
        const auto free = [&](int i, bool second) {
            if (i >= held || kinds[size_t(i)] == Kind::Empty)
                return true;
            return second && (kinds[size_t(i)] == Kind::Torn || endedHere(records[size_t(i)]));
        };
        const int start = firstSlot(record.program);
        for (int pass = 0; pass < 2 && own < 0; ++pass)
            for (int k = 0; k < kSlots && own < 0; ++k)
                if (free((start + k) % kSlots, pass == 1))
                    own = (start + k) % kSlots;
        if (own < 0 || !putSlot(side.fd, own, slot))
            return false;
        QByteArray back(kSlotBytes, '\0');
        if (::pread(side.fd, back.data(), size_t(kSlotBytes), off_t(own) * kSlotBytes) == kSlotBytes && back == slot)
            return true;
    }
    return false;
}

void remove(const QString& database, const QString& program)
{
    sweep(database, [&](const Record& r) { return r.program == program; });
}

void sweep(const QString& database, const std::function<bool(const Record&)>& ended)
{
    const std::lock_guard<std::mutex> one(writing());
    const Side side(database);
    if (side.fd < 0)
        return;
    const QByteArray bytes = readSlots(side.fd);
    // The slots as the last sweep found them: one torn then and the same
    // now is no write under way but a crash's, emptied.
    static auto* lastSeen = new std::map<QString, QByteArray>;
    QByteArray& before = (*lastSeen)[database];
    for (int at = 0; at < bytes.size(); at += kSlotBytes) {
        Record r;
        const char* slot = bytes.constData() + at;
        const Kind kind = decode(slot, r);
        const bool tornForGood = kind == Kind::Torn && before.size() >= at + kSlotBytes &&
                                 std::memcmp(before.constData() + at, slot, size_t(kSlotBytes)) == 0;
        if (!tornForGood && (kind != Kind::Whole || !(endedHere(r) || ended(r))))
            continue;
        // Emptied only as it was judged: a program that has claimed it
        // meanwhile keeps it.
        QByteArray now(kSlotBytes, '\0');
        if (::pread(side.fd, now.data(), size_t(kSlotBytes), off_t(at)) == kSlotBytes &&
            std::memcmp(now.constData(), slot, size_t(kSlotBytes)) == 0)
            putSlot(side.fd, at / kSlotBytes, QByteArray(kSlotBytes, '\0'));
    }
    before = bytes;
}

} // namespace Datovia::running
