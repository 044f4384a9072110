#pragma once
// Another user of the group, in a process of its own, playing with a
// name the suite saves: again and again the file under the name is moved
// aside, a link to a private file is renamed over the name, and the file
// is put back over the link. Counts its rounds where the test reads them.
#include <QString>
#include <atomic>
#include <sys/types.h>

namespace plat::testing {

class NameSwapper {
public:
    // name: the name swapped; target: the private file the link leads to.
    NameSwapper(const QString& name, const QString& target);
    ~NameSwapper();
    NameSwapper(const NameSwapper&) = delete;
    NameSwapper& operator=(const NameSwapper&) = delete;

    // Rounds begun so far (a link was put under the name in each).
    long rounds() const;
    // Ends the process and puts the file moved aside (if one is) back
    // under the name: what is left under it is no link of the swapper's.
    void stop();
    // The name the swapped file is kept under meanwhile.
    QString aside() const { return m_aside; }

private:
    QString m_name, m_aside;
    pid_t m_pid = -1;
    std::atomic<long>* m_rounds = nullptr;
};

// Puts a link to target under name in one rename, as another user of the
// group would (the file that had the name moved to aside first, when
// aside is given).
bool putLinkOver(const QString& name, const QString& target, const QString& aside = {});

} // namespace plat::testing
