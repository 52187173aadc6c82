/*
 * Opens the main page's pages by creating each page, pushing it onto the window's page stack and
 * awaiting `zeigeUndWarte` until the page is done. The stack is held through a guarded pointer, so
 * every request first checks it and returns nothing, or `nullopt`, once it is gone. The article
 * pages receive the image picker from `bildAuswahl()`, which prefers an injected picker over the
 * owned file-dialog picker. The category management page opens the category editor through a
 * callback into `kategorieEditor`, so both pages share this object's settings, notifier and
 * connection check.
 */
#include "gui/seiten/gui_main_page_seiten.h"

#include "gui/seiten/artikel_bearbeiten_seite.h"
#include "gui/seiten/artikel_hinzufuegen_seite.h"
#include "gui/seiten/artikel_suche_page.h"
#include "core/translate/ml_translator.h"
#include "gui/seiten/bild_auswahl.h"
#include "gui/seiten/notizbuch/notizbuch_page.h"
#include "gui/seiten/kategorie/kategorie_seite.h"
#include "gui/seiten/kategorie_verwaltung/kategorien_verwaltung_page.h"
#include "gui/seiten/seite.h"
#include "gui/seiten/einstellungen/einstellungen_page.h"
#include "gui/seiten/supermarkt_verwaltung/supermaerkte_verwaltung_page.h"
#include "gui/seiten/supermarkt_verwaltung/supermarkt_dialoge.h"

#include "core/translate/ml_translator.h"

namespace korbly {

GuiMainPageSeiten::GuiMainPageSeiten(SeitenStapel& stapel, AppEinstellungen& einstellungen, Notifier& notifier)
    : _stapel(&stapel)
    , _einstellungen(einstellungen)
    , _notifier(notifier)
    , _eigeneBildAuswahl(std::make_unique<DateiBildAuswahl>())
{
}

GuiMainPageSeiten::~GuiMainPageSeiten() = default;

BildAuswahl& GuiMainPageSeiten::bildAuswahl()
{
    // An injected picker wins. With none set, or after `setBildAuswahl(nullptr)`, the owned
    // `DateiBildAuswahl` made in the constructor is used.
    return _bildAuswahl ? *_bildAuswahl : *_eigeneBildAuswahl;
}

void GuiMainPageSeiten::setBildAuswahl(BildAuswahl* auswahl)
{
    // The picker is not owned here. The caller must keep it alive for as long as article pages may
    // be opened with it.
    _bildAuswahl = auswahl;
}

QCoro::Task<std::optional<ArtikelHinzufuegenResult>> GuiMainPageSeiten::artikelHinzufuegen(QList<Kategorie> kategorien,
                                                                                         QList<VerlaufsName> verlauf)
{
    if (!_stapel)
        co_return std::nullopt;
    auto* seite = new ArtikelHinzufuegenSeite(_einstellungen, kategorien, _notifier, bildAuswahl(), std::move(verlauf));
    // If the page is destroyed during the wait, the guarded pointer turns null and `nullopt` is
    // returned instead of reading the page's result.
    QPointer<ArtikelHinzufuegenSeite> s(seite);
    co_await _stapel->zeigeUndWarte(seite);
    if (!s)
        co_return std::nullopt;
    co_return s->result();
}

QCoro::Task<> GuiMainPageSeiten::artikelBearbeiten(ArtikelBearbeitenKontext kontext)
{
    if (!_stapel)
        co_return;
    auto* seite = new ArtikelBearbeitenSeite(_einstellungen, std::move(kontext), _notifier, bildAuswahl());
    co_await _stapel->zeigeUndWarte(seite);
}

QCoro::Task<> GuiMainPageSeiten::artikelSuchen(ArtikelSucheKontext kontext)
{
    if (!_stapel)
        co_return;
    auto* seite = new ArtikelSuchePage(std::move(kontext), _notifier);
    co_await _stapel->zeigeUndWarte(seite);
}

QCoro::Task<> GuiMainPageSeiten::notizbuch(NotizbuchKontext kontext)
{
    if (!_stapel)
        co_return;
    co_await _stapel->zeigeUndWarte(new NotizbuchPage(std::move(kontext), _notifier));
}

QCoro::Task<> GuiMainPageSeiten::supermaerkteVerwalten(SupermarktVerwaltungKontext kontext)
{
    if (!_stapel)
        co_return;
    // The prompts are created on first use, bound to the stack, and reused by every later call.
    if (!_supermarktPrompts)
        _supermarktPrompts = std::make_unique<GuiSupermarktVerwaltungPrompts>(_stapel);
    auto* seite = new SupermaerkteVerwaltungPage(std::move(kontext), *_supermarktPrompts, _einstellungen);
    co_await _stapel->zeigeUndWarte(seite);
}

QCoro::Task<> GuiMainPageSeiten::einstellungenOeffnen()
{
    if (!_stapel)
        co_return;
    auto* seite = new EinstellungenPage(_einstellungen, MlTranslator::instance(), _notifier);
    co_await _stapel->zeigeUndWarte(seite);
}

QCoro::Task<std::optional<Kategorie>> GuiMainPageSeiten::kategorieEditor(KategorieEditorEingabe eingabe)
{
    if (!_stapel)
        co_return std::nullopt;
    // The slot is shared with the save callback, which the page keeps. The slot therefore outlives
    // the page, and it stays empty unless the callback ran, which makes the answer `nullopt` when
    // the editor was left without saving.
    auto ergebnis = std::make_shared<std::optional<Kategorie>>();
    auto* seite = new KategorieSeite(std::move(eingabe), _notifier, MlTranslator::instance(),
                                     [ergebnis](const Kategorie& k) { *ergebnis = k; }, &_einstellungen, _internetPruefung);
    co_await _stapel->zeigeUndWarte(seite);
    co_return *ergebnis;
}

QCoro::Task<> GuiMainPageSeiten::kategorienVerwalten(KategorienVerwaltungKontext kontext)
{
    if (!_stapel)
        co_return;
    auto* seite = new KategorienVerwaltungPage(std::move(kontext), _notifier,
                                               [this](KategorieEditorEingabe e) { return kategorieEditor(std::move(e)); });
    co_await _stapel->zeigeUndWarte(seite);
}

} // namespace korbly
