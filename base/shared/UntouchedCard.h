#pragma once
// A new card nothing was typed into asks nothing when the program closes
// (ProgramClose.h). Once "Salva" turns on (the edit begun, after the
// handler that began it), what the card's boxes show is kept; if the card
// is a new one (no box filled from a record) and still shows just that
// when the program's window closes, its edit ends as "Annulla" ends it
// and the screen closes. What the user typed or picked, an edit of a
// stored record, and the screen's own "Chiudi" keep the screen's question.
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class QAbstractButton;
class QWidget;

namespace BRT2Base {

class UntouchedCard : public QObject {
public:
    // Made by screen, whose card is the widget that holds the card's
    // boxes; save, cancel: its "Salva" and "Annulla".
    UntouchedCard(QWidget* screen, QWidget* card, QAbstractButton* save, QAbstractButton* cancel);

    // The screen closes while the edit is open: true when it was an
    // untouched new card, its edit now ended.
    bool endedIfUntouched();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString shown() const;
    bool fromARecord() const;

    QPointer<QWidget> m_card;
    QPointer<QAbstractButton> m_save;
    QPointer<QAbstractButton> m_cancel;
    const QObject* m_watched; // "Salva", as the filter meets it
    std::optional<QString> m_began; // what the new card showed as its edit began
};

// screen closes with the program while its edit is open: true when it was
// an untouched new card (of the UntouchedCard screen made), its edit now
// ended.
bool untouchedCardEnded(QWidget* screen);

} // namespace BRT2Base
