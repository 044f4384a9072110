// A backup's copy as another process shows it: the copy's notice beside
// the database named on the command line, held until the program is
// killed; says "ready" once it holds it.
#include "platform/BusyWait.h"

#include <QString>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const plat::CopyUnderWay copy(QString::fromLocal8Bit(argv[1]));
    if (!copy.said())
        return 3;
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;)
        pause();
}
