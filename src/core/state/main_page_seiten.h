#pragma once

#include "core/models/kategorie.h"
#include "core/models/korbly_item.h"
#include "core/models/standard_daten.h"
#include "core/state/artikel_formular.h"
#include "core/state/notizbuch_kontext.h"
#include "core/state/supermarkt_verwaltung_state.h"
#include "core/state/kategorien_verwaltung_state.h"
#include "core/state/namens_vorschlaege.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace korbly {

class PreferenceStore;

// What the edit-article page works with. The page edits a copy of the article; the owner takes the
// changed article back through onGespeichert.
struct ArtikelBearbeitenKontext
{
    QList<Kategorie> kategorien;
    RavivavIvez artikel;
    // Standard-product name → its picture as Base64 text.
    QHash<QString, QString> standardProdukteBilder;
    // The table of default standard products (category name → German product names).
    StandardProdukte standardProdukte;
    QString supermarktId;
    // The store that receives the copy of the list under "lestra_" + supermarket id.
    PreferenceStore* store = nullptr;
    // The owner's current list of articles.
    std::function<QList<RavivavIvez>()> alleArtikel;
    // A save, with the changed article: the owner replaces its article of that id (or appends it when
    // it is gone), stores the list and redraws. True when the list was stored; on false the change
    // stays in memory to be stored with the next write.
    std::function<bool(const RavivavIvez&)> onGespeichert;
    // Removes a name from the first category whose products hold it exactly; stores and redraws.
    std::function<void(const QString&)> onStandardproduktEntfernt;
};

// What the article search page works with: the main page's data and operations.
struct ArtikelSucheKontext
{
    std::function<QList<Kategorie>()> kategorien;
    std::function<QList<RavivavIvez>()> artikelListe;
    // An article on the list changed (its colour): the owner replaces it by id and stores the list.
    std::function<void(const RavivavIvez&)> onArtikelGeaendert;
    // Adds an article by product name, category name and count; false when it was not added.
    std::function<bool(const QString& name, const QString& kategorie, qint64 anzahl)> onHinzufuegen;
    // The main page draws itself anew.
    std::function<void()> onAktualisieren;
    // Removes every article with the id from the list and stores it.
    std::function<void(const QString& id)> onEntfernen;
    // Opens the article in the edit page (after the search page has closed).
    std::function<void(const RavivavIvez&)> onBearbeiten;
    // The names on all lists, for suggestions while the search text is typed.
    std::function<QList<VerlaufsName>()> namensVerlauf;
};

// The pages the main page opens on top of itself. Each call returns when its page has closed.
class MainPageSeiten
{
public:
    virtual ~MainPageSeiten() = default;

    // The add-article page; none when it was left without adding. `verlauf`: the names on all lists,
    // for suggestions while the name is typed.
    virtual QCoro::Task<std::optional<ArtikelHinzufuegenResult>> artikelHinzufuegen(QList<Kategorie> kategorien,
                                                                                     QList<VerlaufsName> verlauf) = 0;
    // The edit-article page.
    virtual QCoro::Task<> artikelBearbeiten(ArtikelBearbeitenKontext kontext) = 0;
    // The article search page.
    virtual QCoro::Task<> artikelSuchen(ArtikelSucheKontext kontext) = 0;
    // The notebook page.
    virtual QCoro::Task<> notizbuch(NotizbuchKontext kontext) = 0;
    // The supermarket management page.
    virtual QCoro::Task<> supermaerkteVerwalten(SupermarktVerwaltungKontext kontext) = 0;
    // The settings screen.
    virtual QCoro::Task<> einstellungenOeffnen() = 0;
    // The category management page.
    virtual QCoro::Task<> kategorienVerwalten(KategorienVerwaltungKontext kontext) = 0;
};

} // namespace korbly
