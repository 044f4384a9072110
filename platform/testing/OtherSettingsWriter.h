#pragma once
// Another program of the suite writing one value into a settings file
// through Qt's settings store, on a disk as slow as the test wants: it
// takes the file's lock file (name.lock) and stops at its first sync,
// holding the lock, until the test lets it go; then its value lands in
// the file and it ends.
//
// Its hold has a bound of its own: past it the program goes on whatever
// the test's thread does, so a test that waits for the lock fails on
// holding() instead of waiting for good.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace plat::testing {

class OtherSettingsWriter {
public:
    // Returns once the program holds the lock, stopped (or has ended).
    OtherSettingsWriter(const QString& file, const QString& key, const QString& value, int boundSeconds = 15);
    ~OtherSettingsWriter();
    OtherSettingsWriter(const OtherSettingsWriter&) = delete;
    OtherSettingsWriter& operator=(const OtherSettingsWriter&) = delete;

    // It holds the lock, stopped at its sync: neither let go by the test
    // nor by its bound.
    bool holding() const;
    // Waits, the events let through, until this program has tried the
    // lock the other holds: its write waits for the lock from then on.
    // False when it did not within the bound.
    bool awaitLockTried();
    // Lets it go on and waits for its end: true when its value is in the
    // file.
    bool letGo();

private:
    void release();

    QTemporaryDir m_gate;
    QProcess m_process;
    QString m_lockName;
    int m_watch = -1;
    int m_boundSeconds;
    std::atomic<bool> m_released{false};
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_ending = false;
    std::thread m_bound;
};

// Another program saves the settings file as an editor does, its lock not
// taken: the file as it is (if any) with lines added, put in its place
// whole.
bool addLinesAsAnEditor(const QString& file, const QByteArray& lines);

} // namespace plat::testing
