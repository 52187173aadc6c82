/*
 * Two test doubles stand in for the main page and notebook page dialogs. Each overridden prompt
 * appends a fixed tag to `gefragt`, stores the arguments it got and returns at once the answer
 * field the test set beforehand. Duplicate answers and new names are queues consumed front first,
 * so a test can script several dialog rounds. Fields left unset answer nullopt or false. The tags
 * let a test check which dialogs appeared and in what order.
 */
#pragma once

#include "core/state/main_page_prompts.h"
#include "core/state/notizbuch_prompts.h"

#include <QList>
#include <QStringList>

namespace korbly::test {

// Answers the main page's questions with values set by the test, and records what was asked.
class ScriptedPrompts final : public MainPagePrompts
{
public:
    // Each field is returned unchanged by its matching prompt on every call; left empty, the
    // optional ones answer nullopt.
    std::optional<QString> zielSupermarkt;
    std::optional<bool> alleLoeschen;
    bool zuruecksetzen = false;
    std::optional<FarbWahl> farbe;
    std::optional<KategorieLoeschenAntwort> kategorieLoeschenAntwort;
    bool update = false;

    // One tag per prompt call, in call order, plus the last arguments of the move, colour and
    // category prompts; letzteAnzahl stays -1 until waehleZielSupermarkt runs.
    QStringList gefragt;
    QList<Supermarkt> letzteKandidaten;
    int letzteAnzahl = -1;
    std::optional<QString> letzteFarbe;
    KategorieLoeschenFrage letzteKategorieFrage;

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
    QCoro::Task<std::optional<KategorieLoeschenAntwort>> kategorieLoeschen(KategorieLoeschenFrage frage) override
    {
        gefragt << "kategorie_loeschen";
        letzteKategorieFrage = frage;
        co_return kategorieLoeschenAntwort;
    }
    QCoro::Task<bool> bestaetigeUpdate(QString, bool) override
    {
        gefragt << "update";
        co_return update;
    }

    // The answers of the duplicate dialog, taken in order; none (cancel) once they are used up.
    QList<std::optional<DuplikatAntwort>> duplikatAntworten;
    QList<DuplikatFrage> duplikatFragen;
    QCoro::Task<std::optional<DuplikatAntwort>> frageDuplikat(DuplikatFrage frage) override
    {
        gefragt << "duplikat";
        duplikatFragen << frage;
        // takeFirst removes the answer, so a second call gets the second scripted answer; an empty
        // queue yields nullopt instead of failing.
        std::optional<DuplikatAntwort> antwort =
            duplikatAntworten.isEmpty() ? std::nullopt : duplikatAntworten.takeFirst();
        co_return antwort;
    }
};

// Answers the notebook page's questions with values set by the test, and records what was asked.
class ScriptedNotizbuchPrompts final : public NotizbuchPrompts
{
public:
    bool loeschen = false;
    std::optional<QString> exportPfad;
    std::optional<QString> importPfad;
    std::optional<NamensKonfliktWahl> konflikt;
    // The names given in the rename loop, in order; none (cancel) once they are used up.
    QList<std::optional<QString>> neueNamen;

    // texte collects the texts given to the delete and conflict prompts, vorschlaege the
    // suggestions given to the export and rename prompts, each in call order.
    QStringList gefragt;
    QStringList texte;
    QStringList vorschlaege;

    QCoro::Task<bool> bestaetigeNotizbuchLoeschen(QString text) override
    {
        gefragt << "loeschen";
        texte << text;
        co_return loeschen;
    }
    QCoro::Task<std::optional<QString>> waehleExportPfad(QString vorschlag) override
    {
        gefragt << "export";
        vorschlaege << vorschlag;
        // Copied into a local before co_return, leaving the field unchanged for later calls.
        std::optional<QString> pfad = exportPfad;
        co_return pfad;
    }
    QCoro::Task<std::optional<QString>> waehleImportPfad() override
    {
        gefragt << "import";
        std::optional<QString> pfad = importPfad;
        co_return pfad;
    }
    QCoro::Task<std::optional<NamensKonfliktWahl>> frageNamensKonflikt(QString text) override
    {
        gefragt << "konflikt";
        texte << text;
        std::optional<NamensKonfliktWahl> wahl = konflikt;
        co_return wahl;
    }
    QCoro::Task<std::optional<QString>> frageNeuenNamen(QString vorschlag) override
    {
        gefragt << "neuer_name";
        vorschlaege << vorschlag;
        // Same queue rule as the duplicate answers: three scripted names serve three rounds, a
        // fourth round gets nullopt.
        std::optional<QString> name = neueNamen.isEmpty() ? std::nullopt : neueNamen.takeFirst();
        co_return name;
    }
};

} // namespace korbly::test
