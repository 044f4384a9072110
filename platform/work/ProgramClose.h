#pragma once
// The program's window being closed: it asks each screen in turn whether
// it may close. A screen may then end, asking nothing, what nothing was
// typed into (a new card the user never touched): closing the program
// loses no data there. Its own "Chiudi" still asks as it does.
namespace plat {

class ProgramClosing {
public:
    ProgramClosing();
    ~ProgramClosing();
    ProgramClosing(const ProgramClosing&) = delete;
    ProgramClosing& operator=(const ProgramClosing&) = delete;
};

// Whether the program's window is being closed now.
bool programClosing();

} // namespace plat
