#include "base/shared/OfferedCode.h"

#include "base/shared/ScreenBuilder.h"
#include "platform/work/Guard.h"

#include <utility>

namespace BRT2Base {

OfferedCode::OfferedCode(QString plain, QString noun)
    : m_plain(std::move(plain))
    , m_noun(std::move(noun))
{
}

void OfferedCode::offer(QWidget* box, Next next)
{
    forget();
    bool stored = false;
    const QString code = next(&stored);
    setControlText(box, code);
    // One the series held already is refused as a typed one is.
    if (stored || code.isEmpty())
        return;
    m_box = box;
    m_offered = code;
    m_next = std::move(next);
}

void OfferedCode::forget()
{
    m_box = nullptr;
    m_offered.clear();
    m_next = nullptr;
}

QString OfferedCode::taken(const QString& code)
{
    if (!m_box || !m_next || code != m_offered || controlText(m_box).trimmed() != m_offered)
        return m_plain;
    const QString gone = QStringLiteral("Il %1 %2 è stato appena preso da un'altra postazione.").arg(m_noun, code);
    QString next;
    bool stored = false;
    // Not read now (another workstation holding the database): said here,
    // never told as an error of its own.
    if (plat::failureOf([&] { next = m_next(&stored); }) || next.isEmpty())
        return gone
            + QStringLiteral(" Premere di nuovo \"Salva\" tra qualche istante: sarà cercato il %1 libero successivo.")
                  .arg(m_noun);
    if (stored || next == code)
        return gone + QStringLiteral(" Scrivere un altro %1 e premere di nuovo \"Salva\".").arg(m_noun);
    setControlText(m_box, next);
    m_offered = next;
    return gone + QStringLiteral(" Ora è proposto il %1 libero successivo, %2: premere di nuovo \"Salva\".")
                      .arg(m_noun, next);
}

} // namespace BRT2Base
