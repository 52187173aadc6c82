#pragma once

#include "core/state/korbly_page_state.h"
#include "gui/hauptseite/kategorie_section.h"

#include <QHash>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <memory>

class QBoxLayout;
class QNetworkAccessManager;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;

namespace korbly {
class ChipLeiste;
}
class QStackedWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace korbly {

class AppEinstellungen;
class AustauschDialoge;
class Browser;
class GuiMainPagePrompts;
class GuiMainPageSeiten;
class SeitenStapel;
class SpaltenLayout;
class KategorieSection;
class NachrichtenLeiste;
class PreferenceStore;
class WakeLock;

// What the main page gets from start-up besides the settings and the store.
struct KorblyPageOptionen
{
    WakeLock* wakeLock = nullptr;          // none: the screen stays as it is
    QNetworkAccessManager* netz = nullptr; // none: no update check
    QUrl updateServer;                     // empty: no update check
};

// The main page: the selected supermarket's list by category blocks, with the title bar, the
// supermarket chips, the bottom bar with the total or the move button, and the add button. It
// renders `KorblyPageState` and forwards user actions to it. In a wide window the blocks flow into
// columns (SpaltenLayout), in walking order down each column.
class KorblyPage : public QWidget
{
    Q_OBJECT

public:
    KorblyPage(AppEinstellungen& einstellungen, PreferenceStore& store, KorblyPageOptionen optionen = {},
               QWidget* parent = nullptr);
    ~KorblyPage() override;

    KorblyPageState& state() { return *_state; }
    Notifier& notifier();
    MainPagePrompts& prompts();
    // The add, edit and search pages and the stack they are shown on.
    GuiMainPageSeiten& seiten() { return *_seiten; }
    SeitenStapel& seitenStapel() { return *_seitenStapel; }

    // The number of columns the category blocks are laid out in.
    int spaltenAnzahl() const;
    // The category block of a category id; null when it is not shown.
    KategorieSection* section(const QString& kategorieId);
    // The colour of the page (title bar, add button, blocks).
    QColor seitenFarbe() const;

    // Draws everything from the state anew (blocks are reused).
    void neuZeichnen();

    // Imports a list file given by path (dropped on the window or named on the command line); while
    // the data is still loading, once the load has ended.
    void importiereDatei(const QString& pfad);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void baueOberflaeche();
    void zeichneTitelleiste();
    void zeichneChips();
    void zeichneListe();
    void zeichneUntereLeiste();
    void artikelGeaendert(const QString& id);
    KategorieSection* neueSection();
    // The rows of long blocks come in steps after the first paint: the height of rows built at once.
    int ersteZeilenHoehe() const;
    // One step of building the rows still missing (top block first); schedules the next step.
    void nachfuellen();
    // Completes the blocks that scrolling brought into or near view.
    void fuelleSichtbare();
    // Builds blocks still waiting after the start, in their order, for at most `zeitMs`.
    void baueAusstehende(qint64 zeitMs);
    // The inputs of a block from the page's current state.
    KategorieSectionDaten blockDaten(const Kategorie& kategorie, QList<RavivavIvez> artikel) const;
    // Starts the filling in steps once the list has been painted.
    void nachfuellenNachDemZeichnen();
    void menueAktion(const QString& aktion);
    void zeigeUeberlaufMenue();
    void zeigeFilterMenue();
    void nochNichtVerfuegbar();
    void zeichneHinzufuegenKnopf();
    // Ctrl+Z undoes the last recorded action, Ctrl+Shift+Z and Ctrl+Y repeat it, unless the
    // keyboard is in a text field.
    void verlaufKuerzelEinrichten();
    QCoro::Task<> _spracheAendern();
    QString t(const char* key) const;

    AppEinstellungen& _einstellungen;
    KorblyPageOptionen _optionen;
    NachrichtenLeiste* _nachrichten = nullptr;
    std::unique_ptr<GuiMainPagePrompts> _prompts;
    std::unique_ptr<AustauschDialoge> _austausch;
    QString _wartendeDatei; // a file to import once the load has ended
    SeitenStapel* _seitenStapel = nullptr;
    QWidget* _hauptAnsicht = nullptr;
    std::unique_ptr<GuiMainPageSeiten> _seiten;
    std::unique_ptr<Browser> _browser;
    std::unique_ptr<KorblyPageState> _state;

    QStackedWidget* _stapel = nullptr; // loading / no supermarket / list
    QFrame* _titelleiste = nullptr;
    QToolButton* _spracheButton = nullptr;
    QLabel* _supermarktLabel = nullptr;
    QToolButton* _bildschirmButton = nullptr;
    QToolButton* _auswahlButton = nullptr;
    QToolButton* _sucheButton = nullptr;
    QToolButton* _filterButton = nullptr;
    QToolButton* _menueButton = nullptr;
    ChipLeiste* _chipLeiste = nullptr;
    QWidget* _chipInhalt = nullptr;
    QFrame* _uebersetzungZeile = nullptr;
    QLabel* _uebersetzungText = nullptr;
    QScrollArea* _listeScroll = nullptr;
    QWidget* _listeInhalt = nullptr;
    SpaltenLayout* _listeLayout = nullptr;
    QWidget* _leerHinweis = nullptr;
    QLabel* _leerTitel = nullptr;
    QLabel* _leerText = nullptr;
    QLabel* _keinSupermarktText = nullptr;
    QPushButton* _supermaerkteVerwaltenButton = nullptr;
    QFrame* _untereLeiste = nullptr;
    QLabel* _summeLabel = nullptr;
    QPushButton* _verschiebenButton = nullptr;
    QToolButton* _hinzufuegenButton = nullptr;

    QHash<QString, KategorieSection*> _sections;      // by category id
    QHash<QString, QString> _sectionNachName;         // category name → id of its shown block
    QList<QPointer<KategorieSection>> _sectionFolge;  // the shown blocks from top to bottom
    QTimer* _nachfuellTimer = nullptr;
    bool _nachfuellNachPaint = false;
    QList<Kategorie> _ausstehend; // blocks below the first screen, built after the first paint
};

} // namespace korbly
