// kind: none
#include <QFile>
#include <QList>
#include <QPainter>
bool planted(int fd, QPainter& painter, QList<int>& list)
{
    QFile f;
    // Saves the painter's state; no file is involved.
    painter.save();
    // Removes the element at index 0, so the list must not be empty.
    list.remove(0);
    // Works on an open descriptor, with no name; fd stays open for the caller when f goes.
    return f.open(fd, QIODevice::ReadOnly);
}
