#pragma once

#include <QString>
#include <QStringList>

namespace korbly {

// The reverse-DNS id the desktop knows the program by: the name of its .desktop file, its AppStream
// metainfo and its icon, its Wayland app id and its D-Bus service name.
QString anwendungsId();

// The files among the program's arguments (without the program's own name), as absolute paths: a
// relative path is taken from the current folder, a file:// address becomes its local path. Options
// (starting with "-") and addresses of other schemes are left out.
QStringList dateienAusArgumenten(const QStringList& argumente);

} // namespace korbly
