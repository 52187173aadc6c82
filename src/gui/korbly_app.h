#pragma once

#include "gui/hauptseite/korbly_page.h"

#include <QMainWindow>

namespace korbly {

class AppEinstellungen;
class PreferenceStore;

// The application window: title "korbly", a light colour scheme from the seed blue #1976D2, and the
// main page as its first and only permanent page.
class KorblyApp : public QMainWindow
{
    Q_OBJECT

public:
    KorblyApp(AppEinstellungen& einstellungen, PreferenceStore& store, KorblyPageOptionen optionen = {},
              QWidget* parent = nullptr);

    KorblyPage& page() { return *_page; }

    // The application-wide look: palette, fonts, the toolkit's own texts in English (US).
    static void richteDarstellungEin();
    // Sizes and places the window for a first start from the screen's available area.
    void setzeStartGeometrie();

private:
    KorblyPage* _page;
};

} // namespace korbly
