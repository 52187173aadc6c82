#pragma once

#include "core/models/kategorie.h"
#include "core/state/kategorie_editor_state.h"
#include "core/state/kategorie_umbenennung.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace korbly {

class AustauschPrompts;
class Notifier;

// What the category management page works with: a copy of the main page's categories and the main
// page's routines for the articles of all stored lists.
struct KategorienVerwaltungKontext
{
    QList<Kategorie> kategorien;
    QString aktuelleSprache = QStringLiteral("de");
    bool mehrsprachig = true;
    // Receives the page's whole category list after every change; the owner takes it and stores it.
    std::function<void(const QList<Kategorie>&)> onKategorienGeaendert;
    // A category was edited (the list holds it already): what refers to its old name or to renamed
    // products follows in every stored list, order and picture.
    std::function<void(const Kategorie& alt, const Kategorie& neu)> onKategorieGeaendert;
    // Re-points every stored list and order; answers the number of articles under the old names.
    std::function<int(const KategorieUmbenennung&)> kategorieUmbenennen;
    // The number of articles under a category name in all stored lists.
    std::function<int(const QString& name)> artikelAnzahl;
    // Moves the articles under a name to `ziel` in all stored lists, or deletes them (none).
    std::function<int(const QString& name, const std::optional<QString>& ziel)> kategorieArtikelEntfernen;
    // The file dialogs and the mode question of the category CSV exchange. None: not available.
    AustauschPrompts* austausch = nullptr;
};

// The answer of the category-delete dialog.
struct KategorieLoeschenAntwort
{
    // Where the category's articles go; none: they are deleted with it.
    std::optional<QString> ziel;
};

// The data of the category-delete dialog.
struct KategorieLoeschenFrage
{
    QString titel;
    QString text;
    int artikelAnzahl = 0;
    // The categories the articles may move to (stored names), and the one offered first.
    QStringList ziele;
    QString vorschlag;
};

// The answer of the merge name dialog.
struct ZusammenfuehrenAntwort
{
    QString name;
    bool urspruenglicheLoeschen = true;
};

// The questions of the category management page.
class KategorienVerwaltungPrompts
{
public:
    virtual ~KategorienVerwaltungPrompts() = default;
    // The category editor for a new (none) or existing category; answers the saved category.
    virtual QCoro::Task<std::optional<Kategorie>> kategorieEditor(KategorieEditorEingabe eingabe) = 0;
    virtual QCoro::Task<std::optional<KategorieLoeschenAntwort>> kategorieLoeschen(KategorieLoeschenFrage frage) = 0;
    // The merge selection: answers the chosen positions in the order they were chosen.
    virtual QCoro::Task<std::optional<QList<int>>> zusammenfuehrenAuswahl(QList<Kategorie> kategorien) = 0;
    // The merge name dialog, prefilled with `vorschlag`.
    virtual QCoro::Task<std::optional<ZusammenfuehrenAntwort>> zusammenfuehrenName(QString vorschlag) = 0;
};

// The state of the category management page: the working category list and every operation on it.
class KategorienVerwaltungState : public QObject
{
    Q_OBJECT

public:
    KategorienVerwaltungState(KategorienVerwaltungKontext kontext, KategorienVerwaltungPrompts* prompts, Notifier& notifier,
                              QObject* parent = nullptr);

    QList<Kategorie> _kategorien;
    const QString& aktuelleSprache() const { return _kontext.aktuelleSprache; }

    // The name a category is shown with in the current language.
    static QString anzeigeName(const Kategorie& kategorie);

    // Drag and drop: the category at `alt` dropped before position `neu` (0 … count).
    void verschieben(int alt, int neu);
    // One place up or down (keyboard and context menu); false at the edge.
    bool nachOben(int index);
    bool nachUnten(int index);

    QCoro::Task<> _kategorieHinzufuegen();
    QCoro::Task<> _kategorieBearbeiten(int index);
    QCoro::Task<> _kategorieLoeschen(int index);
    QCoro::Task<> _kategorienZusammenfuehren();
    // The category CSV file: writes `_kategorien` to a chosen file (never half a file), and reads one
    // and merges it into `_kategorien` ("Alle ersetzen" or "Hinzufügen"), reported once through the
    // category callback.
    QCoro::Task<> _exportCategories();
    QCoro::Task<> _importCategories();

    void dispose() { _angezeigt = false; }

Q_SIGNALS:
    // The list changed: the page draws it anew. `auswahl`: the row to select afterwards (-1: keep).
    void neuZeichnen(int auswahl);

private:
    void geaendert(int auswahl);
    QStringList namenAusser(int index) const;

    KategorienVerwaltungKontext _kontext;
    KategorienVerwaltungPrompts* _prompts;
    Notifier& _notifier;
    bool _angezeigt = true;
};

} // namespace korbly
