#pragma once
// The resizes of a screen since its load. The second one after a load is
// passed over, as these screens always did, but only when it brings the
// size the screen is already laid out for: the host's frame resizes a new
// screen twice (first to a sliver, then to its full size), and skipping that
// second one would leave every control laid out for the sliver (screens that
// pass over a sliver without counting it are laid out once). Every other
// resize is handled, however many there are.
#include <QSize>

namespace BRT2Base {

class ResizeCount {
public:
    // At the end of a load.
    void reset();
    // Counts one resize to `size`; false when it is to be passed over.
    bool admit(const QSize& size);
    int count() const { return m_count; }

private:
    quint8 m_count = 0;
    QSize m_laidOut;
};

} // namespace BRT2Base
