#pragma once

#include "core/state/main_page_prompts.h"
#include "core/state/main_page_seiten.h"
#include "core/state/namens_vorschlaege.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace korbly {

class Notifier;

// One hit of the article search.
struct SucheItem
{
    QString anzeigename;          // the name as shown
    QString produktname;          // the stored product or article name
    QString kategorieName;        // the stored category name
    QString kategorieAnzeigename; // the category name as shown
    bool istInListe = false;      // an article of that name is on the current list
    std::optional<RavivavIvez> artikel;
};

// The questions of the search page.
class ArtikelSuchePrompts
{
public:
    virtual ~ArtikelSuchePrompts() = default;
    // The count dialog (1 to 999); none when closed without adding.
    virtual QCoro::Task<std::optional<qint64>> waehleAnzahl() = 0;
    // The colour dialog of one article.
    virtual QCoro::Task<std::optional<FarbWahl>> waehleFarbe(std::optional<QString> aktuelleFarbe) = 0;
};

// The search page's state: the search text and the operations on hits. Reads the main page's data
// through the context on every use and changes nothing itself.
class ArtikelSucheState : public QObject
{
    Q_OBJECT

public:
    ArtikelSucheState(ArtikelSucheKontext kontext, ArtikelSuchePrompts* prompts, Notifier* notifier,
                      QObject* parent = nullptr);

    QString suchtext;

    // The hits for the search text: every product of every category (in list order) whose name
    // contains it, then every list article that is no product; sorted by shown name.
    QList<SucheItem> _gefilterteArtikel() const;
    static QList<SucheItem> filtere(const QList<Kategorie>& kategorien, const QList<RavivavIvez>& artikel,
                                    const QString& suchtext);

    // The suggestions while the search text is typed: the products and the names on all lists (the
    // current list's where the context gives no others).
    NamensVorschlaege _namensVorschlaege() const;

    // A tap on a hit: an article on the list opens in the edit page (after `schliessen`), otherwise
    // the count dialog asks how many to add.
    QCoro::Task<> _antippen(SucheItem item);
    // The colour dialog of a hit's article.
    QCoro::Task<> _farbeAendern(RavivavIvez artikel);
    // Removes a hit's article from the list. The hit is a copy: the page's hits are drawn anew on
    // the way, and the message after it still needs the name.
    void _entfernen(SucheItem item);

    // Closes the page (set by the page).
    std::function<void()> schliessen;
    // The page draws its hits anew (set by the page).
    std::function<void()> neuZeichnen;

private:
    void aktualisieren();

    ArtikelSucheKontext _kontext;
    ArtikelSuchePrompts* _prompts;
    Notifier* _notifier;
};

} // namespace korbly
