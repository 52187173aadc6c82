/*
 * State of the article search page, where standard products and the current list's articles are
 * found and added. filtere builds the sorted hit list from the context's categories and articles.
 * Each action calls a context callback and then aktualisieren, so the page redraws and the owner
 * refreshes. The two prompt coroutines hold a QPointer because the state can be destroyed while a
 * prompt is open; after the await they continue only when the state still exists and the user
 * chose something.
 */
#include "core/state/artikel_suche_state.h"

#include "core/platform/notifier.h"
#include "core/text/ui_uebersetzer.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace korbly {

ArtikelSucheState::ArtikelSucheState(ArtikelSucheKontext kontext, ArtikelSuchePrompts* prompts, Notifier* notifier,
                                     QObject* parent)
    : QObject(parent)
    , _kontext(std::move(kontext))
    , _prompts(prompts)
    , _notifier(notifier)
{
}

QList<SucheItem> ArtikelSucheState::filtere(const QList<Kategorie>& kategorien, const QList<RavivavIvez>& artikel,
                                            const QString& suchtext)
{
    // The search text is lowered once; empty text matches every product and every article.
    const QString s = suchtext.toLower();
    QList<SucheItem> treffer;
    QSet<QString> produkteKlein;
    for (const Kategorie& k : kategorien) {
        const QString kategorieAnzeige = UiUebersetzer::translateProduct(k.name);
        // Every product enters produkteKlein, even one the text filters out, so the second loop
        // never adds a list article that has a product's name.
        for (const QString& p : k.produkte) {
            const QString klein = p.toLower();
            produkteKlein.insert(klein);
            if (!s.isEmpty() && !klein.contains(s))
                continue;
            SucheItem item;
            item.anzeigename = UiUebersetzer::translateProduct(p);
            item.produktname = p;
            item.kategorieName = k.name;
            item.kategorieAnzeigename = kategorieAnzeige;
            // The first list article whose name equals the product, ignoring case, is attached;
            // further articles of that name get no hit of their own.
            for (const RavivavIvez& a : artikel) {
                if (a.name.compare(p, Qt::CaseInsensitive) == 0) {
                    item.artikel = a;
                    break;
                }
            }
            item.istInListe = item.artikel.has_value();
            treffer.append(std::move(item));
        }
    }
    for (const RavivavIvez& a : artikel) {
        const QString klein = a.name.toLower();
        // Articles whose name is no product appear as their own hits, always marked as in the
        // list, with "Sonstiges" when they have no category.
        if (produkteKlein.contains(klein) || (!s.isEmpty() && !klein.contains(s)))
            continue;
        SucheItem item;
        item.anzeigename = UiUebersetzer::translateArticle(a.name, a.nameTranslations);
        item.produktname = a.name;
        item.kategorieName = a.kategorie.value_or(QStringLiteral("Sonstiges"));
        item.kategorieAnzeigename = UiUebersetzer::translateProduct(item.kategorieName);
        item.istInListe = true;
        item.artikel = a;
        treffer.append(std::move(item));
    }
    // Sorted by the shown name in lower case, code unit by code unit.
    QList<std::pair<QString, qsizetype>> schluessel;
    schluessel.reserve(treffer.size());
    for (qsizetype i = 0; i < treffer.size(); ++i)
        schluessel.append({treffer[i].anzeigename.toLower(), i});
    // stable_sort keeps products ahead of articles, and the category order, among equal keys.
    // QString < compares UTF-16 code units, so "zucker" sorts before "äpfel".
    std::stable_sort(schluessel.begin(), schluessel.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<SucheItem> sortiert;
    sortiert.reserve(treffer.size());
    for (const auto& [_, i] : schluessel)
        sortiert.append(std::move(treffer[i]));
    return sortiert;
}

QList<SucheItem> ArtikelSucheState::_gefilterteArtikel() const
{
    // A missing callback counts as an empty list.
    return filtere(_kontext.kategorien ? _kontext.kategorien() : QList<Kategorie>{},
                   _kontext.artikelListe ? _kontext.artikelListe() : QList<RavivavIvez>{}, suchtext);
}

NamensVorschlaege ArtikelSucheState::_namensVorschlaege() const
{
    QList<VerlaufsName> verlauf;
    // A supplied name history takes precedence; otherwise names are derived from the current list,
    // and with neither the history is empty.
    if (_kontext.namensVerlauf)
        verlauf = _kontext.namensVerlauf();
    else if (_kontext.artikelListe)
        verlauf = verlaufsNamen(_kontext.artikelListe());
    return NamensVorschlaege(_kontext.kategorien ? _kontext.kategorien() : QList<Kategorie>{}, verlauf);
}

void ArtikelSucheState::aktualisieren()
{
    if (neuZeichnen)
        neuZeichnen();
    if (_kontext.onAktualisieren)
        _kontext.onAktualisieren();
}

QCoro::Task<> ArtikelSucheState::_antippen(SucheItem item)
{
    if (item.istInListe && item.artikel) {
        const RavivavIvez artikel = *item.artikel;
        // The edit callback outlives this page: copy it before the page goes.
        const auto bearbeiten = _kontext.onBearbeiten;
        // The page is closed before the edit callback runs, which is why the callback was copied
        // first.
        if (schliessen)
            schliessen();
        if (bearbeiten)
            bearbeiten(artikel);
        co_return;
    }
    // Without prompts, tapping a product that is not yet in the list does nothing.
    if (!_prompts)
        co_return;
    QPointer<ArtikelSucheState> self(this);
    const std::optional<qint64> anzahl = co_await _prompts->waehleAnzahl();
    // The state may be gone after the await, so self is checked before _kontext is touched; a
    // cancelled prompt adds nothing.
    if (!self || !anzahl)
        co_return;
    // A missing callback counts as not added, but the page still refreshes.
    const bool hinzugefuegt = _kontext.onHinzufuegen
                              && _kontext.onHinzufuegen(item.produktname, item.kategorieName, *anzahl);
    aktualisieren();
    // The message appears only when the add succeeded, for example "3 x Milch zur Einkaufsliste
    // hinzugefügt", using the shown, translated name.
    if (hinzugefuegt && _notifier)
        _notifier->zeigeNachricht(QString::number(*anzahl) + QStringLiteral(" x ") + item.anzeigename
                                      + QStringLiteral(" zur Einkaufsliste hinzugefügt"),
                                  2000);
}

QCoro::Task<> ArtikelSucheState::_farbeAendern(RavivavIvez artikel)
{
    if (!_prompts)
        co_return;
    QPointer<ArtikelSucheState> self(this);
    const std::optional<QString> aktuell = artikel.farbe;
    const std::optional<FarbWahl> wahl = co_await _prompts->waehleFarbe(aktuell);
    if (!self || !wahl)
        co_return;
    // The article is a copy taken by value; the new colour reaches the list only through
    // onArtikelGeaendert.
    artikel.farbe = wahl->farbe;
    if (_kontext.onArtikelGeaendert)
        _kontext.onArtikelGeaendert(artikel);
    aktualisieren();
}

void ArtikelSucheState::_entfernen(SucheItem item)
{
    // A hit without an article, that is a product not in the list, changes nothing and does not
    // refresh.
    if (!item.artikel)
        return;
    if (_kontext.onEntfernen)
        _kontext.onEntfernen(item.artikel->id);
    aktualisieren();
    if (_notifier)
        _notifier->zeigeNachricht(item.anzeigename + QStringLiteral(" aus Einkaufsliste entfernt"), 2000);
}

} // namespace korbly
