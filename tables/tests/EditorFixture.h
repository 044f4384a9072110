#pragma once
// Opening the library's screens as the host does, in a private program
// folder with message boxes recorded and the clock fixed.
#include "platform/testing/FixedClock.h"
#include "platform/testing/MsgBoxRecorder.h"
#include "platform/testing/TestFolder.h"
#include "tables/EditorConfig.h"
#include "tables/LookupEditor.h"

#include <QWidget>
#include <memory>

namespace tabletest {

struct Fixture {
    plat::testing::TestFolder folder;
    plat::testing::MsgBoxRecorder boxes{plat::vbYes};
    plat::testing::FixedClock clock{QDateTime(QDate(2026, 12, 14), QTime(8, 17, 5))};
    ~Fixture();
};

// Creates the module class through the factory, calls Main and returns
// the embedded screen (shown at its design size).
TabelleBRT2::LookupEditor* openEditor(const QString& className);

// Adds a row to an editor's table: the compared box gets key, the kind
// its first text, the rate 22, every other box key + "-" + its name.
void seedRow(const plat::testing::TestFolder& folder, const TabelleBRT2::EditorConfig& config, const QString& key);

// The button states "Nuovo...", "Modifica", "Salva", "Annulla", "Elimina"
// as 1 (enabled) and 0.
QString buttonStates(QWidget* screen);
// Whether the card's first visible flat box is locked.
bool cardLocked(const TabelleBRT2::LookupEditor* screen);

} // namespace tabletest
