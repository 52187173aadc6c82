#pragma once

#include "core/state/main_page_seiten.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <functional>
#include <optional>

namespace korbly::test {

// The pages answered by a test: the answer to the add page, hooks for the edit, search and supermarket
// management pages, the categories management page's context kept for the test, and what the add page
// was shown. The other pages close at once.
class SkriptSeiten final : public MainPageSeiten
{
public:
    std::optional<ArtikelHinzufuegenResult> hinzufuegen;
    std::function<void(ArtikelBearbeitenKontext&)> beimBearbeiten;
    std::function<void(ArtikelSucheKontext&)> beimSuchen;
    std::function<QCoro::Task<>(SupermarktVerwaltungKontext)> beimSupermaerkteVerwalten;
    std::optional<KategorienVerwaltungKontext> kategorienKontext;
    QList<QList<Kategorie>> gezeigteKategorien;
    QList<QList<VerlaufsName>> gezeigterVerlauf;

    QCoro::Task<std::optional<ArtikelHinzufuegenResult>> artikelHinzufuegen(QList<Kategorie> kategorien,
                                                                             QList<VerlaufsName> verlauf) override
    {
        gezeigteKategorien << kategorien;
        gezeigterVerlauf << verlauf;
        // A copy: co_return may move from an lvalue.
        std::optional<ArtikelHinzufuegenResult> antwort = hinzufuegen;
        co_return antwort;
    }
    QCoro::Task<> artikelBearbeiten(ArtikelBearbeitenKontext kontext) override
    {
        if (beimBearbeiten)
            beimBearbeiten(kontext);
        co_return;
    }
    QCoro::Task<> artikelSuchen(ArtikelSucheKontext kontext) override
    {
        if (beimSuchen)
            beimSuchen(kontext);
        co_return;
    }
    QCoro::Task<> notizbuch(NotizbuchKontext) override { co_return; }
    QCoro::Task<> supermaerkteVerwalten(SupermarktVerwaltungKontext kontext) override
    {
        if (beimSupermaerkteVerwalten)
            co_await beimSupermaerkteVerwalten(std::move(kontext));
    }
    QCoro::Task<> einstellungenOeffnen() override { co_return; }
    QCoro::Task<> kategorienVerwalten(KategorienVerwaltungKontext kontext) override
    {
        kategorienKontext = std::move(kontext);
        co_return;
    }
};

} // namespace korbly::test
