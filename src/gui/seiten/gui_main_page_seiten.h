#pragma once

#include "core/state/main_page_seiten.h"

#include <QPointer>

#include <memory>

namespace korbly {

class AppEinstellungen;
class BildAuswahl;
class GuiSupermarktVerwaltungPrompts;
class Notifier;
class SeitenStapel;

// The main page's pages as real pages pushed on the window's page stack.
class GuiMainPageSeiten final : public MainPageSeiten
{
public:
    GuiMainPageSeiten(SeitenStapel& stapel, AppEinstellungen& einstellungen, Notifier& notifier);
    ~GuiMainPageSeiten() override;

    // The image picker of the article pages; the desktop's file dialog unless set (tests set their own).
    BildAuswahl& bildAuswahl();
    void setBildAuswahl(BildAuswahl* auswahl);

    QCoro::Task<std::optional<ArtikelHinzufuegenResult>> artikelHinzufuegen(QList<Kategorie> kategorien) override;
    QCoro::Task<> artikelBearbeiten(ArtikelBearbeitenKontext kontext) override;
    QCoro::Task<> artikelSuchen(ArtikelSucheKontext kontext) override;
    QCoro::Task<> notizbuch(NotizbuchKontext kontext) override;
    QCoro::Task<> supermaerkteVerwalten(SupermarktVerwaltungKontext kontext) override;
    QCoro::Task<> einstellungenOeffnen() override;

private:
    QPointer<SeitenStapel> _stapel;
    AppEinstellungen& _einstellungen;
    Notifier& _notifier;
    std::unique_ptr<BildAuswahl> _eigeneBildAuswahl;
    BildAuswahl* _bildAuswahl = nullptr;
    std::unique_ptr<GuiSupermarktVerwaltungPrompts> _supermarktPrompts;
};

} // namespace korbly
