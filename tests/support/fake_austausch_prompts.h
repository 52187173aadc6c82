#pragma once

#include "core/state/austausch_prompts.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace korbly::test {

// Answers the questions of the list and category exchange as the test says, and records what was
// asked.
class FakeAustauschPrompts final : public AustauschPrompts
{
public:
    // The export options: by default the initial choices of the dialog; none: cancelled.
    std::function<std::optional<ListenExportOptionen>(const ListenExportFrage&)> exportAntwort =
        [](const ListenExportFrage& f) { return std::optional(f.anfang); };
    // The import options: by default the initial choices of the dialog; none: cancelled.
    std::function<std::optional<ListenImportOptionen>(const ListenImportFrage&)> importAntwort =
        [](const ListenImportFrage& f) { return std::optional(f.anfang); };
    std::optional<ListenImportModus> modus = ListenImportModus::hinzufuegen;
    // Called when the mode question is answered (to schedule what a person does right after).
    std::function<void()> nachModus;
    std::optional<QString> speicherPfad;
    std::optional<QString> oeffnenPfad;
    // The progress dialog answers "Abbrechen" from the start.
    bool fortschrittAbbrechen = false;

    QStringList gefragt;
    QList<ListenExportFrage> exportFragen;
    QList<ListenImportFrage> importFragen;
    QStringList texte;        // the texts of the mode dialog
    QStringList titel;        // the titles of the file dialogs and the progress dialog
    QStringList vorschlaege;  // the suggested file names
    int fortschrittSchritte = 0;
    qint64 fortschrittGesamt = -1;

    QCoro::Task<std::optional<ListenExportOptionen>> exportOptionen(ListenExportFrage frage) override
    {
        gefragt << "export_optionen";
        exportFragen << frage;
        std::optional<ListenExportOptionen> antwort = exportAntwort(frage);
        co_return antwort;
    }
    QCoro::Task<std::optional<ListenImportOptionen>> importOptionen(ListenImportFrage frage) override
    {
        gefragt << "import_optionen";
        importFragen << frage;
        std::optional<ListenImportOptionen> antwort = importAntwort(frage);
        co_return antwort;
    }
    QCoro::Task<std::optional<ListenImportModus>> importModus(QString text) override
    {
        gefragt << "import_modus";
        texte << text;
        std::optional<ListenImportModus> antwort = modus;
        if (nachModus)
            nachModus();
        co_return antwort;
    }
    QCoro::Task<std::optional<QString>> waehleSpeicherPfad(QString t, QString vorschlag) override
    {
        gefragt << "speichern";
        titel << t;
        vorschlaege << vorschlag;
        std::optional<QString> pfad = speicherPfad;
        co_return pfad;
    }
    QCoro::Task<std::optional<QString>> waehlePdfSpeicherPfad(QString t, QString vorschlag) override
    {
        gefragt << "pdf_speichern";
        titel << t;
        vorschlaege << vorschlag;
        std::optional<QString> pfad = speicherPfad;
        co_return pfad;
    }
    QCoro::Task<std::optional<QString>> waehleOeffnenPfad(QString t) override
    {
        gefragt << "oeffnen";
        titel << t;
        std::optional<QString> pfad = oeffnenPfad;
        co_return pfad;
    }
    std::unique_ptr<FortschrittAnzeige> zeigeFortschritt(QString t) override
    {
        gefragt << "fortschritt";
        titel << t;
        return std::make_unique<Anzeige>(*this);
    }

private:
    class Anzeige final : public FortschrittAnzeige
    {
    public:
        explicit Anzeige(FakeAustauschPrompts& p) : _p(p) {}
        void setzeFortschritt(qint64 erledigt, qint64 gesamt) override
        {
            _p.fortschrittSchritte = static_cast<int>(erledigt);
            _p.fortschrittGesamt = gesamt;
        }
        bool abgebrochen() const override { return _p.fortschrittAbbrechen; }

    private:
        FakeAustauschPrompts& _p;
    };
};

} // namespace korbly::test
