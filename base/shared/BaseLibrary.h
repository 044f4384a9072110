#pragma once
// Small services the base library's screens share: message title, help
// address, appearance pictures, locking a card, the outside dialogs
// (filter, nation picker, picture file, viewer, labels) and links.
#include "base/registries/PersonRegistryConfig.h"

#include <QSize>
#include <QString>

class QWidget;

namespace BRT2Base {

inline const QString kMsgTitle = QStringLiteral("Brontesa 2");
inline const QString kImageFilter = QStringLiteral("Tutti i file immagine|*.bmp;*.jpg;*.jpeg;*.gif");

// The stored help address of a page ("AClienti" -> "mk:@MSITStore:...").
QString helpAddress(const QString& page);

// Loads the "Sfondo" and "ToolBar" pictures into the two hidden holders
// and returns the "Mode" setting (true: tile).
bool readAppearance(QWidget* background, QWidget* toolbar);
// Paints a holder's picture over a target, tiled or stretched.
void paintHolder(QWidget* holder, QWidget* target, bool tile);

// Locks (read-only boxes, disabled combos, checks and options) or
// unlocks every edit control of a form.
void setCardLocked(QWidget* form, bool locked);

// Runs the filter dialog over the given columns with "Codice" as key
// and returns its tail (beginning with a blank).
QString runFilter(QWidget* owner, const QList<FilterField>& fields);

// The nation picker; false when the user cancelled.
bool pickNation(QString& name);

// The open-file dialog for a picture; "" when cancelled.
QString chooseImage(QWidget* owner, const QString& title);
// Shows a picture file in the viewer; false when it cannot be loaded.
bool showPicture(QWidget* owner, const QString& file);

void openMail(QWidget* owner, const QString& address);
void openWebPage(QWidget* owner, const QString& page);

// The label-sheet dialog for a kind of sheet ("Clienti", "Fornitori").
void showLabels(QWidget* owner, const QString& kind);

// The person list printed from the scratch table, with its title.
void showPersonList(QWidget* owner, const QString& title);

// Sizes a modal dialog designed at design pixels in proportion to the
// screen, from a design screen (800 x 600 or 840 x 640).
void sizeToScreen(QWidget* dialog, const QSize& design, const QSize& designScreen);

} // namespace BRT2Base
