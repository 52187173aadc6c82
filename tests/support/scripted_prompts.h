#pragma once

#include "core/state/main_page_prompts.h"

#include <QStringList>

namespace korbly::test {

// Answers the main page's questions with values set by the test, and records what was asked.
class ScriptedPrompts final : public MainPagePrompts
{
public:
    std::optional<QString> zielSupermarkt;
    std::optional<bool> alleLoeschen;
    bool zuruecksetzen = false;
    std::optional<FarbWahl> farbe;
    bool kategorieLoeschen = false;
    bool update = false;

    QStringList gefragt;
    QList<Supermarkt> letzteKandidaten;
    int letzteAnzahl = -1;
    std::optional<QString> letzteFarbe;
    QString letzterText;

    QCoro::Task<std::optional<QString>> waehleZielSupermarkt(QList<Supermarkt> kandidaten, int anzahl) override
    {
        gefragt << "verschieben";
        letzteKandidaten = kandidaten;
        letzteAnzahl = anzahl;
        co_return zielSupermarkt;
    }
    QCoro::Task<std::optional<bool>> bestaetigeAlleLoeschen() override
    {
        gefragt << "alle_loeschen";
        co_return alleLoeschen;
    }
    QCoro::Task<bool> bestaetigeZuruecksetzen() override
    {
        gefragt << "zuruecksetzen";
        co_return zuruecksetzen;
    }
    QCoro::Task<std::optional<FarbWahl>> waehleFarbe(std::optional<QString> aktuelleFarbe) override
    {
        gefragt << "farbe";
        letzteFarbe = aktuelleFarbe;
        co_return farbe;
    }
    QCoro::Task<bool> bestaetigeKategorieLoeschen(QString text) override
    {
        gefragt << "kategorie_loeschen";
        letzterText = text;
        co_return kategorieLoeschen;
    }
    QCoro::Task<bool> bestaetigeUpdate(QString, bool) override
    {
        gefragt << "update";
        co_return update;
    }
};

} // namespace korbly::test
