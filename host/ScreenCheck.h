#pragma once
// Looks at a screen as its user sees it in the host: every visible control
// must lie inside what its container shows and be the one a click at its
// centre reaches, have a size, show its whole caption in the font it is
// drawn with and be readable against what is drawn behind it, disabled
// captions included; lists must draw rows in their header's font, show
// their headers and their codes, dates, numbers and addresses whole where
// another column has room to spare for them, show whatever they cut whole
// in its tooltip, right-align numbers and give them one form, keep their
// scroll bars inside their containers and show their selected row
// readably; the host's frame must carry the screen's caption.
#include <QColor>
#include <QList>
#include <QString>

class QWidget;

namespace host {

struct ScreenFault {
    QString control;  // object name of the control ("" for the screen)
    QString rule;     // one of the rule names below
    QString detail;

    QString text(const QString& screen) const;
};

// The rules, as they appear in faults and exceptions.
namespace rule {
inline const QString Outside = QStringLiteral("outside");
inline const QString Covered = QStringLiteral("covered");
inline const QString Empty = QStringLiteral("empty");
inline const QString Clipped = QStringLiteral("clipped");
inline const QString Contrast = QStringLiteral("contrast");
inline const QString Selection = QStringLiteral("selection");
inline const QString Title = QStringLiteral("title");
inline const QString Font = QStringLiteral("font");
inline const QString Alignment = QStringLiteral("alignment");
inline const QString Format = QStringLiteral("format");
} // namespace rule

// Where a screen's own layout places a control so that it breaks a rule,
// on purpose: the one list of such exceptions, each with its reason.
struct CheckException {
    QString screen;   // the screen's name as the check reports it
    QString control;
    QString rule;
    QString reason;
};
const QList<CheckException>& checkExceptions();
bool isException(const QString& screen, const ScreenFault& fault);

// Checks the controls of a shown screen (or dialog) as drawn in its window.
QList<ScreenFault> checkControls(QWidget* screen);

// The host's frame title against the screen's caption.
QList<ScreenFault> checkFrameTitle(QWidget* screen, const QString& frameTitle, const QString& progId);

// Contrast ratio of two colours (1 to 21), as readability guides define it.
double contrastRatio(const QColor& a, const QColor& b);

} // namespace host
