#pragma once
// The code (or number) "Nuovo..." offers in a box, the next of a stored
// series. Two workstations that press "Nuovo..." within a moment are
// offered the same one; the second "Salva" then finds it taken. What that
// save tells says so, and the next free one is offered in its place: the
// same "Salva" pressed again saves. A code the user typed over the offer,
// or one the series held already when it was offered, gets the plain
// refusal.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

namespace BRT2Base {

class OfferedCode {
public:
    // The series' next code, read now (raising when it cannot be read);
    // stored set when the series holds it already (its last code taken).
    using Next = std::function<QString(bool* stored)>;

    // plain: "Il codice inserito è già presente." or the like, the
    // refusal of a code typed; noun: "codice", "numero", what the box
    // holds.
    OfferedCode(QString plain, QString noun);

    // "Nuovo...": box shows what next reads (raising, nothing offered,
    // when it cannot be read).
    void offer(QWidget* box, Next next);
    // The edit ended: nothing offered any more.
    void forget();

    // A save found code taken: the text to tell. When code is the one
    // offered and the box still shows it, the next free one is read and
    // offered in the box, and the text says so; when none can be read now,
    // the text says what to do.
    QString taken(const QString& code);

private:
    QString m_plain;
    QString m_noun;
    QPointer<QWidget> m_box;
    QString m_offered;
    Next m_next;
};

} // namespace BRT2Base
