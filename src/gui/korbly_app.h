#pragma once

#include "gui/hauptseite/korbly_page.h"

#include <QMainWindow>
#include <QStringList>

namespace korbly {

class AppEinstellungen;
class PreferenceStore;

// The application window: title "korbly", a light colour scheme from the seed blue #1976D2, and the
// main page as its first and only permanent page. It keeps its size and place in the store when it
// closes and takes them again at the next start where they still fit a screen.
class KorblyApp : public QMainWindow
{
    Q_OBJECT

public:
    KorblyApp(AppEinstellungen& einstellungen, PreferenceStore& store, KorblyPageOptionen optionen = {},
              QWidget* parent = nullptr);

    KorblyPage& page() { return *_page; }

    // The application-wide look: palette, fonts, number formats in English (US).
    static void richteDarstellungEin();
    // Sizes and places the window for a first start from the screen's available area.
    void setzeStartGeometrie();
    // Takes the size and place stored when the window last closed, if they fit one of the screens'
    // available areas as they are now. False (and the window left as it was) otherwise.
    bool stelleGespeicherteGeometrieHer();

    // A later start of the program asked for this window: it comes to the front (restored when
    // minimised) and the files it was given are handed on with dateienErhalten. `aktivierungsToken`
    // is the desktop's permission to take the focus, where the later start had one.
    void hervorholen(const QStringList& dateien = {}, const QString& aktivierungsToken = {});

Q_SIGNALS:
    // List files handed to the program from outside (the command line of this or a later start),
    // as absolute paths, for the import.
    void dateienErhalten(const QStringList& dateien);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    PreferenceStore& _store;
    KorblyPage* _page;
};

} // namespace korbly
