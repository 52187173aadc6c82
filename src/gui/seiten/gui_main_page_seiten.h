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

    QCoro::Task<std::optional<ArtikelHinzufuegenResult>> artikelHinzufuegen(QList<Kategorie> kategorien,
                                                                             QList<VerlaufsName> verlauf) override;
    QCoro::Task<> artikelBearbeiten(ArtikelBearbeitenKontext kontext) override;
    QCoro::Task<> artikelSuchen(ArtikelSucheKontext kontext) override;
    QCoro::Task<> notizbuch(NotizbuchKontext kontext) override;
    QCoro::Task<> supermaerkteVerwalten(SupermarktVerwaltungKontext kontext) override;
    QCoro::Task<> einstellungenOeffnen() override;
    QCoro::Task<> kategorienVerwalten(KategorienVerwaltungKontext kontext) override;
    // The category editor page; answers the saved category, none when it was left without saving.
    QCoro::Task<std::optional<Kategorie>> kategorieEditor(KategorieEditorEingabe eingabe);
    // The connection check of the category editor (tests set their own; none: the real one).
    void setInternetPruefung(std::function<QCoro::Task<bool>()> pruefung) { _internetPruefung = std::move(pruefung); }

private:
    QPointer<SeitenStapel> _stapel;
    AppEinstellungen& _einstellungen;
    Notifier& _notifier;
    std::unique_ptr<BildAuswahl> _eigeneBildAuswahl;
    BildAuswahl* _bildAuswahl = nullptr;
    std::unique_ptr<GuiSupermarktVerwaltungPrompts> _supermarktPrompts;
    std::function<QCoro::Task<bool>()> _internetPruefung;
};

} // namespace korbly
