#pragma once
// Texts the framework and its screens show alike.
namespace Datovia {
inline constexpr const char* kTitle = "Datovia";
// A save or delete that found its record gone.
inline constexpr const char* kRecordGone = "Il record non esiste più: è stato eliminato da un'altra postazione.";
// A screen asked to close while an edit is open.
inline constexpr const char* kNotSaved = "I dati non sono stati salvati.\nPremere \"Salva\" per conservarli oppure "
                                         "\"Annulla\" per scartarli, poi chiudere di nuovo.";
}
