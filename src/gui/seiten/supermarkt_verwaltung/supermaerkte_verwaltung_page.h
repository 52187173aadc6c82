#pragma once

#include "core/state/supermarkt_verwaltung_state.h"
#include "gui/seiten/seite.h"

#include <QList>
#include <QModelIndex>

#include <memory>

class QLabel;
class QStackedWidget;
class QToolButton;

namespace korbly {

class AppEinstellungen;
class ReihenfolgeListe;
struct KartenTeil;

// The supermarket management: one card per supermarket in a reorderable list (drag and drop,
// Alt+Up/Alt+Down, "Nach oben"/"Nach unten" in the context menu), each with a colour badge, the name,
// and buttons for the category order, editing and deleting; a floating "+" (also Ctrl+N) adds one.
// Enter or F2 edits the selected card, Delete deletes it. It renders SupermaerkteVerwaltungPageState.
// Screen readers reach each card's badge, name, handle and buttons as the children of its row.
//
// Object names: the list "supermarkt_liste"; per card "karte_" + id with "name", "sortieren",
// "bearbeiten", "loeschen"; the empty text "keine_supermaerkte"; the add button "hinzufuegen";
// the help button "hilfe".
class SupermaerkteVerwaltungPage final : public Seite
{
    Q_OBJECT

public:
    SupermaerkteVerwaltungPage(SupermarktVerwaltungKontext kontext, SupermarktVerwaltungPrompts& prompts,
                               const AppEinstellungen& einstellungen, QWidget* parent = nullptr);
    ~SupermaerkteVerwaltungPage() override;

    SupermaerkteVerwaltungPageState& state() { return *_state; }
    ReihenfolgeListe* liste() const { return _liste; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void zeichne();
    QWidget* baueKarte(const Supermarkt& supermarkt);
    QList<KartenTeil> kartenTeile(const QModelIndex& index) const;
    void zeigeHilfe();

    std::unique_ptr<SupermaerkteVerwaltungPageState> _state;
    QStackedWidget* _ansicht;
    ReihenfolgeListe* _liste;
    QLabel* _leer;
    QToolButton* _hinzufuegen;
    int _auswahlNachZeichnen = -1;
};

} // namespace korbly
