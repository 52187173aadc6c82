#pragma once

#include "core/models/kategorie.h"
#include "core/models/supermarkt.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace korbly {

class AppEinstellungen;

// Moves the entry at `alt` to the place where it is dropped, `neu` (a position between entries, 0 …
// size): `neu` is first lowered by one when `alt` lies before it; then the entry is taken out and put
// in again there. False (and nothing changed) for positions out of range or a drop on its own place.
template<typename T>
bool verschiebeNachAblage(QList<T>& liste, qsizetype alt, qsizetype neu)
{
    if (alt < 0 || alt >= liste.size() || neu < 0 || neu > liste.size())
        return false;
    if (alt < neu)
        --neu;
    if (neu == alt)
        return false;
    liste.move(alt, neu);
    return true;
}

// What the add and edit dialogs answer: the name as typed and the chosen colour text.
struct SupermarktEingabe
{
    QString name;
    QString farbe;
};

// What the delete dialog asks about: the supermarket, how many articles its stored list holds, and
// the supermarkets that could take them over (all others, in list order).
struct SupermarktLoeschFrage
{
    Supermarkt supermarkt;
    qsizetype artikelAnzahl = 0;
    QList<Supermarkt> ziele;
};

// The answer of the delete dialog: the supermarket that takes over the articles, or none when the
// list is deleted with the supermarket.
struct SupermarktLoeschAntwort
{
    std::optional<QString> zielId;
};

// The questions of the supermarket management. Every method answers none when the dialog is closed
// without confirming.
class SupermarktVerwaltungPrompts
{
public:
    virtual ~SupermarktVerwaltungPrompts() = default;

    // The add dialog: empty name, the preset colour chosen.
    virtual QCoro::Task<std::optional<SupermarktEingabe>> neuerSupermarkt(QString startFarbe) = 0;
    // The edit dialog, filled with the supermarket's name and colour.
    virtual QCoro::Task<std::optional<SupermarktEingabe>> supermarktBearbeiten(QString name, QString farbe) = 0;
    // The delete dialog.
    virtual QCoro::Task<std::optional<SupermarktLoeschAntwort>> supermarktLoeschen(SupermarktLoeschFrage frage) = 0;
    // The category order dialog: the working order at first and what "Standard" puts in its place.
    // Answers the order to save.
    virtual QCoro::Task<std::optional<QStringList>> kategorieReihenfolge(QString titel, QStringList reihenfolge,
                                                                        QStringList standard) = 0;
};

// What the management page gets from the main page.
struct SupermarktVerwaltungKontext
{
    QList<Supermarkt> supermaerkte;
    QList<Kategorie> kategorien;
    // Receives the page's whole supermarket list after every change.
    std::function<void(const QList<Supermarkt>&)> onGeaendert;
    // How many articles the stored list of a supermarket holds.
    std::function<qsizetype(const QString& supermarktId)> artikelAnzahl;
    // Dissolves the stored list of a supermarket that is being deleted: its articles go to the list of
    // `zielId`, or are deleted with the list when none. False when the articles could not be stored
    // in their new place (the old list then stays in the store).
    std::function<bool(const QString& supermarktId, const std::optional<QString>& zielId)> listeAufloesen;
};

// The state of the supermarket management page: its own copy of the supermarket list and every
// operation on it. Each confirmed change goes to the main page at once through onGeaendert.
class SupermaerkteVerwaltungPageState : public QObject
{
    Q_OBJECT

public:
    SupermaerkteVerwaltungPageState(SupermarktVerwaltungKontext kontext, SupermarktVerwaltungPrompts& prompts,
                                    const AppEinstellungen& einstellungen, QObject* parent = nullptr);

    // The colour texts offered for a new supermarket; only the first is used, as its preset.
    static const QStringList& verfuegbareFarben();
    // The palette of the add and edit dialogs (generate256Colors, built once).
    static const QStringList& palette256Farben();

    const QList<Supermarkt>& supermaerkte() const { return _supermaerkte; }
    // Whether the delete button of a card is enabled: only while there are two supermarkets or more.
    bool loeschenMoeglich() const { return _supermaerkte.size() >= 2; }

    QCoro::Task<> _supermarktHinzufuegen();
    QCoro::Task<> _supermarktBearbeiten(qsizetype index);
    QCoro::Task<> _supermarktLoeschen(qsizetype index);
    QCoro::Task<> _kategorieReihenfolgeAendern(qsizetype index);

    // Drag and drop: the card from `alt` dropped at position `neu` (0 … size).
    void _reihenfolgeAendern(qsizetype alt, qsizetype neu);
    // One place up or down (the keyboard and the context menu). The new index, or -1 when nothing moved.
    qsizetype nachOben(qsizetype index);
    qsizetype nachUnten(qsizetype index);

    // The names of all categories in category-list order ("Standard" of the order dialog).
    QStringList alleKategorieNamen() const;
    // The working order the order dialog starts with for a supermarket.
    QStringList startReihenfolge(const Supermarkt& supermarkt) const;

Q_SIGNALS:
    // The list changed: the page draws its cards anew.
    void geaendert();

private:
    void melden();

    QList<Supermarkt> _supermaerkte;
    SupermarktVerwaltungKontext _kontext;
    SupermarktVerwaltungPrompts& _prompts;
    const AppEinstellungen& _einstellungen;
};

} // namespace korbly
