// The main page's printed list and its PDF file.

#include "core/platform/notifier.h"
#include "core/settings/einstellungen.h"
#include "core/state/austausch_dateien.h"
#include "core/state/austausch_prompts.h"
#include "core/state/korbly_page_state.h"
#include "core/text/ui_uebersetzer.h"

#include <QLocale>
#include <QPointer>

namespace korbly {

DruckDokument KorblyPageState::druckDokument(const QDate& datum) const
{
    DruckDokument dokument;
    const Supermarkt* markt = aktuellerSupermarkt();
    dokument.titel = markt ? markt->name : _uebersetzeUI(QStringLiteral("einkaufsliste"));
    dokument.datum = QLocale(_dienste.einstellungen->aktuelleSprache).toString(datum, QLocale::LongFormat);
    dokument.leerText = _uebersetzeUI(QStringLiteral("einkaufsliste_leer"));
    if (gesamtSumme() > 0)
        dokument.gesamt = gesamtText();

    // The blocks as the page orders them, whatever its filter shows at the moment.
    const QHash<QString, QList<RavivavIvez>> gruppen = artikelNachKategorie();
    QSet<QString> inBloecken;
    for (const Kategorie& k : _getSortierteKategorien()) {
        inBloecken.insert(k.name);
        DruckBlock block;
        block.ueberschrift = UiUebersetzer::translateProduct(k.name);
        for (const RavivavIvez& a : gruppen.value(k.name))
            if (!a.istErledigt)
                block.zeilen.append(druckZeile(a));
        if (!block.zeilen.isEmpty())
            dokument.bloecke.append(std::move(block));
    }
    // Open articles of no existing category stand in no block on the page; on paper they come last,
    // so nothing on the list is forgotten.
    DruckBlock rest;
    rest.ueberschrift = _uebersetzeUI(QStringLiteral("ohne_kategorie"));
    for (const RavivavIvez& a : _artikel)
        if (!a.istErledigt && (!a.kategorie || !inBloecken.contains(*a.kategorie)))
            rest.zeilen.append(druckZeile(a));
    if (!rest.zeilen.isEmpty())
        dokument.bloecke.append(std::move(rest));
    return dokument;
}

QCoro::Task<> KorblyPageState::_alsPdfSpeichern()
{
    if (!_dienste.austausch) {
        _dienste.notifier->zeigeNachricht(_uebersetzeUI(QStringLiteral("noch_nicht_verfuegbar")));
        co_return;
    }
    QPointer<KorblyPageState> self(this);
    const QDate heute = QDate::currentDate();
    const Supermarkt* markt = aktuellerSupermarkt();
    const QString vorschlag = druckPdfName(markt ? markt->name : QString(), heute.toString(Qt::ISODate));
    const QString titel = _uebersetzeUI(QStringLiteral("als_pdf_speichern"));
    const std::optional<QString> pfad = co_await _dienste.austausch->waehlePdfSpeicherPfad(titel, vorschlag);
    if (!self || !_angezeigt || !pfad || pfad->isEmpty())
        co_return;
    // The document is taken when the file is chosen: what the list holds now is what is written.
    const QByteArray pdf = druckPdf(druckDokument(heute));
    if (const std::optional<QString> fehler = schreibeDateiGanz(*pfad, pdf)) {
        _dienste.notifier->zeigeNachricht(
            _uebersetzeUI(QStringLiteral("pdf_fehlgeschlagen")).replace(QStringLiteral("{fehler}"), *fehler), 6000);
        co_return;
    }
    _dienste.notifier->zeigeNachricht(
        _uebersetzeUI(QStringLiteral("pdf_gespeichert")).replace(QStringLiteral("{pfad}"), *pfad));
}

} // namespace korbly
