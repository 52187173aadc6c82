#pragma once

#include "core/models/kategorie.h"
#include "core/models/korbly_item.h"
#include "core/models/supermarkt.h"
#include "core/state/kategorie_loeschen.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace korbly {

// The answer of the article colour dialog: a colour text, or no colour (the "X" swatch).
struct FarbWahl
{
    std::optional<QString> farbe;
};

// The duplicate dialog of a note's line whose article is already on the list.
struct DuplikatFrage
{
    QString text;        // "\"Milch\" ist bereits in der Liste (Anzahl: 2). ..."
    QString supermarkt;  // "Supermarkt: Aldi"
    QString kategorie;   // "Kategorie: Milchprodukte"
    qint64 vorschlag = 1; // the count to add at first, 1 to 999
};

// Its answer: keep the article as it is, or add a count (1 to 999) to it.
struct DuplikatAntwort
{
    bool beibehalten = false;
    qint64 hinzufuegen = 0;
};

// The questions the main page's operations ask the user. The GUI answers them with real dialogs;
// tests answer with scripted values. Every method answers none when the user closes the dialog
// without a choice.
class MainPagePrompts
{
public:
    virtual ~MainPagePrompts() = default;

    // The move dialog: which of the candidate supermarkets receives `anzahl` selected articles.
    // Answers the chosen supermarket's id.
    virtual QCoro::Task<std::optional<QString>> waehleZielSupermarkt(QList<Supermarkt> kandidaten, int anzahl) = 0;

    // The delete-all dialog. Answers whether the categories are to be deleted too.
    virtual QCoro::Task<std::optional<bool>> bestaetigeAlleLoeschen() = 0;

    // The reset dialog. Answers true when the user chose to reset.
    virtual QCoro::Task<bool> bestaetigeZuruecksetzen() = 0;

    // The colour dialog of one article.
    virtual QCoro::Task<std::optional<FarbWahl>> waehleFarbe(std::optional<QString> aktuelleFarbe) = 0;

    // The category-delete dialog: where the category's articles go. None: cancelled.
    virtual QCoro::Task<std::optional<KategorieLoeschenAntwort>> kategorieLoeschen(KategorieLoeschenFrage frage) = 0;

    // The update dialog. Answers true when the user chose to update now (only offered when there is
    // a download address).
    virtual QCoro::Task<bool> bestaetigeUpdate(QString version, bool mitDownload) = 0;

    // The duplicate dialog of a note's line. None: cancelled (the article stays untouched).
    virtual QCoro::Task<std::optional<DuplikatAntwort>> frageDuplikat(DuplikatFrage frage) = 0;
};

} // namespace korbly
