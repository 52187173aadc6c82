/*
 * Keeps the supermarket management page's own copy of the list and carries out each change on it.
 * Adding, editing, deleting and setting a category order each go through a dialog from
 * SupermarktVerwaltungPrompts and are awaited as coroutines, while moving a card changes the list
 * at once. After each await the code checks that the object still exists and finds the supermarket
 * again by its id, since the list may have changed while the dialog was open. Every applied change
 * ends in melden, which hands the whole list to the context's onGeaendert and then emits
 * geaendert.
 */
#include "core/state/supermarkt_verwaltung_state.h"

#include "core/models/color_utils.h"
#include "core/models/standard_daten.h"
#include "core/settings/einstellungen.h"
#include "core/text/ui_texte.h"

#include <QPointer>

namespace korbly {

SupermaerkteVerwaltungPageState::SupermaerkteVerwaltungPageState(SupermarktVerwaltungKontext kontext,
                                                                 SupermarktVerwaltungPrompts& prompts,
                                                                 const AppEinstellungen& einstellungen, QObject* parent)
    : QObject(parent)
    , _supermaerkte(kontext.supermaerkte)
    , _kontext(std::move(kontext))
    , _prompts(prompts)
    , _einstellungen(einstellungen)
{
}

const QStringList& SupermaerkteVerwaltungPageState::verfuegbareFarben()
{
    // Built once on the first call; only the first entry is read, as the preset colour of the add
    // dialog.
    static const QStringList farben = {
        QStringLiteral("#E31837"), QStringLiteral("#0066B3"), QStringLiteral("#00529B"), QStringLiteral("#E2000A"),
        QStringLiteral("#E30613"), QStringLiteral("#1E3888"), QStringLiteral("#FF6600"), QStringLiteral("#00A651"),
        QStringLiteral("#7B2D8E"), QStringLiteral("#009245"), QStringLiteral("#00CCFF"), QStringLiteral("#FF0099"),
    };
    return farben;
}

const QStringList& SupermaerkteVerwaltungPageState::palette256Farben()
{
    static const QStringList palette = generate256Colors();
    return palette;
}

void SupermaerkteVerwaltungPageState::melden()
{
    // onGeaendert may be unset; the main page then hears nothing, but the page still redraws
    // through the signal.
    if (_kontext.onGeaendert)
        _kontext.onGeaendert(_supermaerkte);
    Q_EMIT geaendert();
}

QCoro::Task<> SupermaerkteVerwaltungPageState::_supermarktHinzufuegen()
{
    // The page may be destroyed while the dialog is open; self then turns null, and no member is
    // touched after the await.
    QPointer<SupermaerkteVerwaltungPageState> self(this);
    const QString start = verfuegbareFarben().first();
    const auto eingabe = co_await _prompts.neuerSupermarkt(start);
    // A cancelled dialog, or a name made only of spaces, adds nothing.
    if (!self || !eingabe || eingabe->name.trimmed().isEmpty())
        co_return;
    Supermarkt neu;
    neu.id = neueUuid();
    neu.name = eingabe->name.trimmed();
    neu.farbe = eingabe->farbe;
    _supermaerkte.append(neu);
    melden();
}

QCoro::Task<> SupermaerkteVerwaltungPageState::_supermarktBearbeiten(qsizetype index)
{
    if (index < 0 || index >= _supermaerkte.size())
        co_return;
    QPointer<SupermaerkteVerwaltungPageState> self(this);
    // The index may point at another entry once the dialog closes, so the entry is found again by
    // id; if it was removed in the meantime, nothing changes.
    const QString id = _supermaerkte[index].id;
    const auto eingabe = co_await _prompts.supermarktBearbeiten(_supermaerkte[index].name, _supermaerkte[index].farbe);
    if (!self || !eingabe || eingabe->name.trimmed().isEmpty())
        co_return;
    for (Supermarkt& s : _supermaerkte) {
        if (s.id == id) {
            s.name = eingabe->name.trimmed();
            s.farbe = eingabe->farbe;
            melden();
            co_return;
        }
    }
}

QCoro::Task<> SupermaerkteVerwaltungPageState::_supermarktLoeschen(qsizetype index)
{
    if (index < 0 || index >= _supermaerkte.size() || !loeschenMoeglich())
        co_return;
    QPointer<SupermaerkteVerwaltungPageState> self(this);
    SupermarktLoeschFrage frage;
    frage.supermarkt = _supermaerkte[index];
    // Without an artikelAnzahl callback, the dialog is told that there are 0 articles.
    frage.artikelAnzahl = _kontext.artikelAnzahl ? _kontext.artikelAnzahl(frage.supermarkt.id) : 0;
    for (const Supermarkt& s : std::as_const(_supermaerkte))
        if (s.id != frage.supermarkt.id)
            frage.ziele.append(s);
    const QString id = frage.supermarkt.id;
    const auto antwort = co_await _prompts.supermarktLoeschen(std::move(frage));
    // Checked again because the list may have shrunk below two entries while the dialog was open.
    if (!self || !antwort || !loeschenMoeglich())
        co_return;
    const auto position = std::find_if(_supermaerkte.cbegin(), _supermaerkte.cend(),
                                       [&](const Supermarkt& s) { return s.id == id; });
    if (position == _supermaerkte.cend())
        co_return;
    std::optional<QString> ziel = antwort->zielId;
    if (ziel && (*ziel == id || std::none_of(_supermaerkte.cbegin(), _supermaerkte.cend(),
                                             [&](const Supermarkt& s) { return s.id == *ziel; })))
        co_return; // a target that is no other supermarket of the list: nothing happens
    // The articles first: a list that could not be stored elsewhere keeps the supermarket.
    if (_kontext.listeAufloesen && !_kontext.listeAufloesen(id, ziel))
        co_return;
    // position was searched after the await, so it still points at the supermarket with this id.
    _supermaerkte.erase(position);
    melden();
}

QStringList SupermaerkteVerwaltungPageState::alleKategorieNamen() const
{
    QStringList namen;
    namen.reserve(_kontext.kategorien.size());
    for (const Kategorie& k : _kontext.kategorien)
        namen << k.name;
    return namen;
}

QStringList SupermaerkteVerwaltungPageState::startReihenfolge(const Supermarkt& supermarkt) const
{
    // An empty stored order means the supermarket has no order of its own, so the dialog starts
    // from all categories in category-list order.
    return supermarkt.kategorieReihenfolge.isEmpty() ? alleKategorieNamen() : supermarkt.kategorieReihenfolge;
}

QCoro::Task<> SupermaerkteVerwaltungPageState::_kategorieReihenfolgeAendern(qsizetype index)
{
    if (index < 0 || index >= _supermaerkte.size())
        co_return;
    QPointer<SupermaerkteVerwaltungPageState> self(this);
    // This reference into the list is used only before the await; afterwards the entry is found
    // again by id.
    const Supermarkt& s = _supermaerkte[index];
    const QString id = s.id;
    QString titel = UiTexte::translate(QStringLiteral("reihenfolge_supermarkt"), _einstellungen.aktuelleSprache) +
                    QLatin1Char(' ') + s.name;
    QStringList start = startReihenfolge(s);
    QStringList standard = alleKategorieNamen();
    const auto reihenfolge = co_await _prompts.kategorieReihenfolge(std::move(titel), std::move(start), std::move(standard));
    if (!self || !reihenfolge)
        co_return;
    for (Supermarkt& markt : _supermaerkte) {
        if (markt.id == id) {
            markt.kategorieReihenfolge = *reihenfolge;
            melden();
            co_return;
        }
    }
}

void SupermaerkteVerwaltungPageState::_reihenfolgeAendern(qsizetype alt, qsizetype neu)
{
    if (verschiebeNachAblage(_supermaerkte, alt, neu))
        melden();
}

qsizetype SupermaerkteVerwaltungPageState::nachOben(qsizetype index)
{
    // Index 0 cannot move further up.
    if (index <= 0 || index >= _supermaerkte.size())
        return -1;
    _reihenfolgeAendern(index, index - 1);
    return index - 1;
}

qsizetype SupermaerkteVerwaltungPageState::nachUnten(qsizetype index)
{
    if (index < 0 || index + 1 >= _supermaerkte.size())
        return -1;
    // This is a drop position, not an index: for index 1, neu 3 is lowered to 2 by
    // verschiebeNachAblage, so the card lands one place down, at index 2.
    _reihenfolgeAendern(index, index + 2);
    return index + 1;
}

} // namespace korbly
