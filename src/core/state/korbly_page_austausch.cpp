// The main page's side of the list CSV exchange: export, import, and files handed over by path.

#include "core/exchange/liste_import.h"
#include "core/platform/notifier.h"
#include "core/state/austausch_dateien.h"
#include "core/state/austausch_prompts.h"
#include "core/state/korbly_page_state.h"

#include <QCoro/QCoroFuture>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <memory>

namespace korbly {

namespace {

// Above this many article rows (or bytes of a file, before it is read) the work shows a progress
// dialog with "Abbrechen".
constexpr qsizetype langeDateiZeilen = 3000;
constexpr qsizetype langeDateiBytes = langeDateiZeilen * 64;

// A progress dialog while work runs off the interface thread. The dialog is asked on the interface
// thread (a timer); the work reads the answer and reports its steps through atomics it shares.
class Fortschritt
{
public:
    Fortschritt(AustauschPrompts& prompts, const QString& titel, qint64 gesamt)
        : _anzeige(prompts.zeigeFortschritt(titel))
        , _gesamt(gesamt)
    {
        if (!_anzeige)
            return;
        _anzeige->setzeFortschritt(0, _gesamt);
        _timer.setInterval(50);
        QObject::connect(&_timer, &QTimer::timeout, &_timer, [this] { pruefe(); });
        _timer.start();
    }

    // What the work asks: counts one step and answers whether the dialog was cancelled.
    std::function<bool()> abfrage() const
    {
        return [zustand = _zustand] {
            zustand->erledigt.fetch_add(1, std::memory_order_relaxed);
            return zustand->abgebrochen.load(std::memory_order_relaxed);
        };
    }

    // Asks the dialog once more (the work has ended).
    bool abgebrochen()
    {
        pruefe();
        return _zustand->abgebrochen.load();
    }

private:
    void pruefe()
    {
        if (!_anzeige)
            return;
        if (_anzeige->abgebrochen())
            _zustand->abgebrochen.store(true);
        _anzeige->setzeFortschritt(std::min<qint64>(_zustand->erledigt.load(), _gesamt), _gesamt);
    }

    struct Zustand
    {
        std::atomic<bool> abgebrochen{false};
        std::atomic<qint64> erledigt{0};
    };
    std::unique_ptr<FortschrittAnzeige> _anzeige;
    std::shared_ptr<Zustand> _zustand = std::make_shared<Zustand>();
    qint64 _gesamt = 0;
    QTimer _timer;
};

// The message of a list file that cannot be imported; empty when it can.
QString lesefehlerText(ListenLeseFehler fehler, const std::function<QString(const char*)>& t)
{
    switch (fehler) {
    case ListenLeseFehler::keiner:
        return {};
    case ListenLeseFehler::keinUtf8:
        return t("datei_nicht_utf8");
    case ListenLeseFehler::zuGross:
        return t("datei_zu_gross");
    case ListenLeseFehler::csvLeer:
        return t("csv_leer");
    case ListenLeseFehler::keineArtikel:
        return t("keine_artikel_gefunden");
    case ListenLeseFehler::ungueltig:
        return t("ungueltiges_csv");
    case ListenLeseFehler::keineGueltigenArtikel:
        return QStringLiteral("Keine gueltigen Artikel gefunden");
    }
    return {};
}

} // namespace

QCoro::Task<> KorblyPageState::_exportDialog()
{
    if (!_dienste.austausch) {
        _dienste.notifier->zeigeNachricht(_uebersetzeUI(QStringLiteral("noch_nicht_verfuegbar")));
        co_return;
    }
    if (_artikel.isEmpty() && _supermaerkte.size() < 2) {
        _dienste.notifier->zeigeNachricht(QStringLiteral("Keine Artikel zum Exportieren vorhanden"), 4000);
        co_return;
    }
    QPointer<KorblyPageState> self(this);
    ListenExportFrage frage;
    frage.supermaerkte = _supermaerkte;
    frage.kategorien = _kategorien;
    frage.anfang.supermarktModus = _supermaerkte.size() >= 2 ? QStringLiteral("alle") : QStringLiteral("einzelne");
    frage.anfang.kategorieModus = _kategorien.isEmpty() ? QStringLiteral("einzelne") : QStringLiteral("alle");
    const std::optional<ListenExportOptionen> optionen = co_await _dienste.austausch->exportOptionen(std::move(frage));
    if (!self || !_angezeigt || !optionen)
        co_return;
    co_await _exportArtikel(*optionen);
}

QCoro::Task<> KorblyPageState::_exportArtikel(ListenExportOptionen optionen)
{
    if (!_dienste.austausch)
        co_return;
    QPointer<KorblyPageState> self(this);

    // Everything the file needs is taken from memory and the store here; the file is built off the
    // interface thread (photos are read there).
    ListenExportDaten daten;
    daten.supermaerkte = _supermaerkte;
    daten.kategorien = _kategorien;
    daten.standardProdukte = _standardProdukte;
    daten.aktuelleSupermarktId = _ausgewaehlterSupermarktId;
    daten.aktuelleListe = _artikel;
    QHash<QString, QList<RavivavIvez>> listen;
    QStringList unlesbar;
    for (const Supermarkt& s : std::as_const(_supermaerkte))
        listen.insert(s.id, s.id == _ausgewaehlterSupermarktId
                                ? _artikel
                                : leseArtikelAktuell(artikelSchluessel(s.id), unlesbar).value_or(QList<RavivavIvez>()));
    meldeUnlesbareDaten(unlesbar);
    daten.gespeicherteListe = [listen](const QString& id) { return listen.value(id); };
    daten.leseFoto = [](const QString& pfad) {
        const GeleseneDatei foto = leseDateiBegrenzt(pfad, maxFotoBytes);
        return foto.fehler == GeleseneDatei::Fehler::keiner ? foto.bytes : QByteArray();
    };
    const ListenExportOptionen gezeigt = optionen.bereinigt();
    // Named first: g++ 12 mishandles temporaries inside a co_await expression.
    QFuture<ListenExport> bau =
        QtConcurrent::run([daten = std::move(daten), gezeigt] { return baueListenExport(daten, gezeigt); });
    const ListenExport datei = co_await bau;
    if (!self || !_angezeigt)
        co_return;

    const QString speicherTitel = QStringLiteral("Artikel exportieren");
    const std::optional<QString> pfad =
        co_await _dienste.austausch->waehleSpeicherPfad(speicherTitel, datei.vorgeschlagenerName);
    if (!self || !pfad || pfad->isEmpty())
        co_return;
    if (const std::optional<QString> fehler = schreibeDateiGanz(*pfad, datei.text)) {
        _dienste.notifier->zeigeNachricht(
            _uebersetzeUI(QStringLiteral("export_fehlgeschlagen")).replace(QStringLiteral("{fehler}"), *fehler), 6000);
        co_return;
    }
    if (_angezeigt)
        _dienste.notifier->zeigeNachricht(QStringLiteral("Export gespeichert:\n") + *pfad);
}

QCoro::Task<> KorblyPageState::_importArtikel()
{
    if (!_dienste.austausch) {
        _dienste.notifier->zeigeNachricht(_uebersetzeUI(QStringLiteral("noch_nicht_verfuegbar")));
        co_return;
    }
    QPointer<KorblyPageState> self(this);
    const QString oeffnenTitel = _uebersetzeUI(QStringLiteral("daten_importieren"));
    const std::optional<QString> pfad = co_await _dienste.austausch->waehleOeffnenPfad(oeffnenTitel);
    if (!self || !pfad || pfad->isEmpty())
        co_return;
    co_await _importFromFilePath(*pfad);
}

QCoro::Task<> KorblyPageState::_importFromFilePath(QString path)
{
    if (!_angezeigt)
        co_return;
    if (!_dienste.austausch) {
        _dienste.notifier->zeigeNachricht(_uebersetzeUI(QStringLiteral("noch_nicht_verfuegbar")));
        co_return;
    }
    const GeleseneDatei datei = leseDateiBegrenzt(path, csv::maxDateiBytes);
    switch (datei.fehler) {
    case GeleseneDatei::Fehler::keiner:
        break;
    case GeleseneDatei::Fehler::fehlt:
        _dienste.notifier->zeigeNachricht(_uebersetzeUI(QStringLiteral("datei_nicht_gefunden")));
        co_return;
    case GeleseneDatei::Fehler::zuGross:
        _dienste.notifier->zeigeNachricht(_uebersetzeUI(QStringLiteral("datei_zu_gross")));
        co_return;
    case GeleseneDatei::Fehler::unlesbar:
        _dienste.notifier->zeigeNachricht(_uebersetzeUI(QStringLiteral("csv_leer")));
        co_return;
    }
    co_await _importCsvContent(datei.bytes);
}

QCoro::Task<> KorblyPageState::_importCsvContent(QByteArray bytes)
{
    if (!_dienste.austausch) {
        _dienste.notifier->zeigeNachricht(_uebersetzeUI(QStringLiteral("noch_nicht_verfuegbar")));
        co_return;
    }
    QPointer<KorblyPageState> self(this);
    AustauschPrompts& prompts = *_dienste.austausch;
    const QString titel = _uebersetzeUI(QStringLiteral("importieren"));

    // 1. Reading and checking, off the interface thread.
    ListenDatei datei;
    {
        std::unique_ptr<Fortschritt> fortschritt;
        if (bytes.size() > langeDateiBytes)
            fortschritt = std::make_unique<Fortschritt>(prompts, titel, 0);
        QFuture<ListenDatei> lesen = QtConcurrent::run([bytes] { return leseListenDatei(bytes); });
        datei = co_await lesen;
        if (!self || !_angezeigt || (fortschritt && fortschritt->abgebrochen()))
            co_return;
    }
    bytes.clear();
    const QString fehler =
        lesefehlerText(datei.fehler, [this](const char* key) { return _uebersetzeUI(QString::fromLatin1(key)); });
    if (!fehler.isEmpty()) {
        _dienste.notifier->zeigeNachricht(fehler, 4000);
        co_return;
    }

    // 2. The options dialog.
    QStringList eigene;
    for (const Supermarkt& s : std::as_const(_supermaerkte))
        eigene << s.name;
    const Supermarkt* aktuell = aktuellerSupermarkt();
    const QString aktuellerName =
        aktuell && aktuell->id == _ausgewaehlterSupermarktId ? aktuell->name : QString();
    ListenImportFrage frage = importFrage(datei, eigene, aktuellerName);
    const std::optional<ListenImportOptionen> optionen = co_await prompts.importOptionen(std::move(frage));
    if (!self || !_angezeigt || !optionen)
        co_return;

    // 3. The mode dialog.
    const QString text = _uebersetzeUI(QStringLiteral("importieren_wie"))
                             .replace(QStringLiteral("{count}"), QString::number(datei.artikel.size()));
    const std::optional<ListenImportModus> modus = co_await prompts.importModus(text);
    if (!self || !_angezeigt || !modus)
        co_return;

    // 4. Applying, off the interface thread, on copies of the data; photos go to the documents folder.
    ListenImportDaten daten;
    daten.kategorien = _kategorien;
    daten.supermaerkte = _supermaerkte;
    daten.standardProdukte = _standardProdukte;
    daten.aktuelleSupermarktId = _ausgewaehlterSupermarktId;
    daten.aktuelleListe = _artikel;
    if (*modus == ListenImportModus::hinzufuegen) {
        QHash<QString, QList<RavivavIvez>> listen;
        QStringList unlesbar;
        for (const Supermarkt& s : std::as_const(_supermaerkte))
            if (s.id != _ausgewaehlterSupermarktId)
                listen.insert(s.id, leseArtikelAktuell(artikelSchluessel(s.id), unlesbar).value_or(QList<RavivavIvez>()));
        meldeUnlesbareDaten(unlesbar);
        daten.gespeicherteListe = [listen](const QString& id) { return listen.value(id); };
    }
    // The photos written are remembered, so that a cancelled import leaves none behind. Only the work
    // thread adds to the list; it is read after the work has ended.
    const auto fotos = std::make_shared<QStringList>();
    daten.schreibeFoto = [ordner = importFotoOrdner(), fotos](const QByteArray& bild) {
        std::optional<QString> pfad = schreibeImportFoto(ordner, bild);
        if (pfad)
            *fotos << *pfad;
        return pfad;
    };

    ListenImportErgebnis ergebnis;
    // A short file without photos is applied at once, here: nothing the person does can come between
    // the copies above and the result. A long one, or one whose photos are written, goes off the
    // interface thread behind the (modal) progress dialog, which keeps the page's input out meanwhile.
    const bool imHintergrund = datei.artikel.size() > langeDateiZeilen || (optionen->bilder && datei.hatFotoSpalte);
    if (!imHintergrund) {
        ergebnis = wendeListenImportAn(datei, *optionen, *modus, daten);
    } else {
        const auto fortschritt = std::make_unique<Fortschritt>(prompts, titel, datei.artikel.size());
        const std::function<bool()> abgebrochen = fortschritt->abfrage();
        QFuture<ListenImportErgebnis> anwenden =
            QtConcurrent::run([datei = std::move(datei), o = *optionen, m = *modus, daten = std::move(daten), abgebrochen] {
                return wendeListenImportAn(datei, o, m, daten, abgebrochen);
            });
        ergebnis = co_await anwenden;
        const bool abbruch = fortschritt->abgebrochen();
        if (!self || !_angezeigt || abbruch) {
            for (const QString& pfad : std::as_const(*fotos))
                QFile::remove(pfad);
            co_return;
        }
    }

    // 5. Storing on the interface thread, then the reload and the message. What the import replaced
    // or added is recorded, so that it can be undone.
    QList<VerlaufsOrt> orte = alleArtikelOrte() << VerlaufsOrt::supermaerkte() << VerlaufsOrt::kategorien();
    for (auto it = ergebnis.listen.cbegin(); it != ergebnis.listen.cend(); ++it)
        if (!orte.contains(VerlaufsOrt::artikel(it.key())))
            orte << VerlaufsOrt::artikel(it.key());
    const VerlaufsAufnahme aufnahme = nimmAuf(orte);
    const bool gespeichert = speichereImport(ergebnis);
    const QString meldung = QString::number(ergebnis.importiert) + QStringLiteral(" Artikel importiert");
    const bool gemerkt = merkeSchritt(aufnahme, meldung);
    if (gespeichert) {
        // What is stored is shown as the store holds it. After a failed write memory keeps the import,
        // to be written again with the next write.
        _nurNeuLaden = true;
        co_await _ladenDaten();
        if (!self)
            co_return;
        _nurNeuLaden = false;
    }
    _setKategorieFilter(KategorieFilter::mitNichtErledigten);
    if (_angezeigt && gespeichert) {
        if (gemerkt)
            meldeRueckgaengigMoeglich(meldung);
        else
            _dienste.notifier->zeigeNachricht(meldung);
    }
}

bool KorblyPageState::speichereImport(const ListenImportErgebnis& ergebnis)
{
    bool ok = true;
    if (ergebnis.supermaerkte.size() != _supermaerkte.size()) {
        _supermaerkte = ergebnis.supermaerkte;
        ok = schreibeSupermaerkte() && ok;
    }
    _standardProdukte = ergebnis.standardProdukte;
    for (auto it = ergebnis.listen.cbegin(); it != ergebnis.listen.cend(); ++it) {
        if (it.key() == _ausgewaehlterSupermarktId) {
            _artikel = it.value();
            _ausgewaehlteArtikel.clear();
            ok = schreibeArtikel() && ok;
        } else {
            ok = schreibe(artikelSchluessel(it.key()), alsJsonArray(it.value())) && ok;
        }
    }
    _kategorien = ergebnis.kategorien;
    ok = schreibeKategorien() && ok;
    Q_EMIT neuZeichnen();
    return ok;
}

} // namespace korbly
