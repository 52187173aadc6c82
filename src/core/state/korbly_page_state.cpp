#include "core/state/korbly_page_state.h"

#include "core/platform/notifier.h"
#include "core/platform/pending_import.h"
#include "core/platform/wake_lock.h"
#include "core/settings/einstellungen.h"
#include "core/models/artikel_liste_lesen.h"
#include "core/models/bilder_karte.h"
#include "core/store/preference_store.h"
#include "core/text/ui_texte.h"
#include "core/text/ui_uebersetzer.h"

#include <QPointer>
#include <QTimer>

namespace korbly {

namespace {

const QString schluesselSupermaerkte = QStringLiteral("supermaerkte");
const QString schluesselAusgewaehlt = QStringLiteral("ausgewaehlterSupermarkt");
const QString schluesselKategorien = QStringLiteral("kategorien");
const QString schluesselNotizbuecher = QStringLiteral("notizbuecher");
const QString schluesselAktuellesNotizbuch = QStringLiteral("aktuellesNotizbuchId");
const QString schluesselBilder = QStringLiteral("standardProdukteBilder");
const QString schluesselNamensVerlauf = QStringLiteral("namensVerlauf");

} // namespace

KorblyPageState::KorblyPageState(KorblyPageDienste dienste, QObject* parent)
    : QObject(parent)
    , _dienste(std::move(dienste))
{
    Q_ASSERT(_dienste.store && _dienste.einstellungen && _dienste.notifier);
    if (!_dienste.wakeLock) {
        _eigenerWakeLock = std::make_unique<OhneWakeLock>();
        _dienste.wakeLock = _eigenerWakeLock.get();
    }
    if (!_dienste.pendingImport) {
        _eigeneImportQuelle = std::make_unique<KeineAusstehendenImporte>();
        _dienste.pendingImport = _eigeneImportQuelle.get();
    }
    if (!_dienste.importFromFilePath && _dienste.austausch)
        _dienste.importFromFilePath = [this](const QString& pfad) { _importFromFilePath(pfad); };
    // The name translator's hooks, its language, and the settings listener.
    setzeUebersetzerHooks();
    UiUebersetzer::setCurrentLanguage(_dienste.einstellungen->aktuelleSprache);
    _listenerId = _dienste.einstellungen->addListener([this] { _einstellungenListener(); });
    // A setting the store refuses holds for this run only: the person is told, as for every write.
    _dienste.einstellungen->onSchreibfehler = [this](const QString&) {
        _dienste.notifier->zeigeNachricht(_uebersetzeUI(QStringLiteral("speichern_fehlgeschlagen")), 6000);
    };
}

KorblyPageState::~KorblyPageState()
{
    dispose();
}

void KorblyPageState::setzeUebersetzerHooks()
{
    UiUebersetzer::setUiTranslator([this](const QString& key) { return _uebersetzeUI(key); });
    UiUebersetzer::setCategoriesProvider([this] { return _kategorien; });
    UiUebersetzer::setStandardProductsProvider([this] { return _standardProdukte; });
}

void KorblyPageState::_einstellungenListener()
{
    // The screen-on setting takes effect at once, wherever it was changed (the load applies it at
    // its end).
    if (!_laedt && _dienste.einstellungen->bildschirmAn != _dienste.wakeLock->istAktiv()) {
        if (_dienste.einstellungen->bildschirmAn)
            _dienste.wakeLock->aktivieren();
        else
            _dienste.wakeLock->deaktivieren();
    }
    if (_angezeigt)
        Q_EMIT neuZeichnen();
}

void KorblyPageState::_startImportCheck()
{
    if (_importTimer)
        return;
    _importTimer = new QTimer(this);
    _importTimer->setInterval(3000);
    connect(_importTimer, &QTimer::timeout, this, [this] { _checkForNewImport(); });
    _importTimer->start();
}

QCoro::Task<> KorblyPageState::_checkForNewImport()
{
    QPointer<KorblyPageState> self(this);
    if (!_angezeigt)
        co_return;
    const QString pfad = co_await _dienste.pendingImport->getPendingCsvPath();
    if (!self || !_angezeigt || pfad.isEmpty() || pfad == _letzterImportPfad)
        co_return;
    _letzterImportPfad = pfad;
    if (_dienste.importFromFilePath)
        _dienste.importFromFilePath(pfad);
}

void KorblyPageState::dispose()
{
    if (!_angezeigt)
        return;
    _angezeigt = false;
    if (_importTimer)
        _importTimer->stop();
    _dienste.einstellungen->removeListener(_listenerId);
    _dienste.einstellungen->onSchreibfehler = {};
    UiUebersetzer::setUiTranslator({});
    UiUebersetzer::setCategoriesProvider({});
    UiUebersetzer::setStandardProductsProvider({});
}

QString KorblyPageState::artikelSchluessel(const QString& supermarktId)
{
    return QStringLiteral("korbly_") + supermarktId;
}

QString KorblyPageState::namensVerlaufSchluessel()
{
    return schluesselNamensVerlauf;
}

QString KorblyPageState::sicherungsSchluesselBasis(const QString& key)
{
    return key + QStringLiteral(".unlesbar");
}

QString KorblyPageState::sichereUnlesbarenWert(PreferenceStore& store, const QString& key, const QString& text)
{
    // Never overwrite an earlier backup of different data: take the first free key, or the one that
    // already holds exactly this value. The stored value is copied inside the store, so its bytes
    // (also bytes that are no valid UTF-8) and its storage type are kept exactly.
    const bool gespeichert = store.containsKey(key);
    const QString basis = sicherungsSchluesselBasis(key);
    for (int n = 1;; ++n) {
        const QString kandidat = n == 1 ? basis : basis + QLatin1Char('.') + QString::number(n);
        if (gespeichert ? store.gleicherWert(key, kandidat) : store.getString(kandidat) == text)
            return kandidat;
        if (!store.containsKey(kandidat)) {
            const bool ok = gespeichert ? store.kopiere(key, kandidat) : store.setString(kandidat, text);
            return ok ? kandidat : QString();
        }
    }
}

void KorblyPageState::meldeUnlesbar(PreferenceStore& store, const QString& key, const QString& text,
                                    QStringList& unlesbar)
{
    const QString sicherung = sichereUnlesbarenWert(store, key, text);
    const QString eintrag = sicherung.isEmpty() ? key : sicherung;
    if (!unlesbar.contains(eintrag))
        unlesbar << eintrag;
}

template<typename T>
QList<T> KorblyPageState::leseListe(PreferenceStore& store, const QString& key, const QString& text,
                                    QStringList& unlesbar)
{
    QList<T> result;
    bool fehlerhaft = false;
    const auto json = parseJson(text);
    if (!json || !json->is_array()) {
        fehlerhaft = true;
    } else {
        result.reserve(static_cast<qsizetype>(json->size()));
        for (const Json& element : *json) {
            if (auto record = T::fromJson(element))
                result.append(std::move(*record));
            else
                fehlerhaft = true;
        }
    }
    if (fehlerhaft)
        meldeUnlesbar(store, key, text, unlesbar);
    return result;
}

namespace {

// The stored bytes of a key as text: valid UTF-8 text as it is, anything else (bytes that are no
// UTF-8, a number, a blob) decoded leniently and marked as not valid.
struct GespeicherterText
{
    QString text;
    bool gueltig = true;
};

std::optional<GespeicherterText> leseGespeichertenText(PreferenceStore& store, const QString& key)
{
    std::optional<GespeicherterText> ergebnis;
    store.leseRoh(key, [&](PreferenceStore::Werttyp typ, QByteArrayView bytes) {
        ergebnis = GespeicherterText{QString::fromUtf8(bytes),
                                     typ == PreferenceStore::Werttyp::text && bytes.isValidUtf8()};
    });
    return ergebnis;
}

} // namespace

template<typename T>
std::optional<QList<T>> KorblyPageState::leseGespeicherteListe(PreferenceStore& store, const QString& key,
                                                               QStringList& unlesbar)
{
    const auto gespeichert = leseGespeichertenText(store, key);
    if (!gespeichert)
        return std::nullopt;
    QList<T> liste = leseListe<T>(store, key, gespeichert->text, unlesbar);
    if (!gespeichert->gueltig)
        meldeUnlesbar(store, key, gespeichert->text, unlesbar);
    return liste;
}

std::optional<QString> KorblyPageState::leseText(PreferenceStore& store, const QString& key, QStringList& unlesbar)
{
    std::optional<QString> ergebnis;
    bool gueltig = true;
    store.leseRoh(key, [&](PreferenceStore::Werttyp typ, QByteArrayView bytes) {
        gueltig = typ == PreferenceStore::Werttyp::text && bytes.isValidUtf8();
        if (typ == PreferenceStore::Werttyp::text)
            ergebnis = QString::fromUtf8(bytes);
    });
    if (!gueltig)
        meldeUnlesbar(store, key, ergebnis.value_or(QString()), unlesbar);
    return ergebnis;
}

std::optional<QList<RavivavIvez>> KorblyPageState::leseArtikel(PreferenceStore& store, const QString& key,
                                                              QStringList& unlesbar)
{
    // Read straight from the store's buffer: a long list is not copied first.
    bool fehlerhaft = false;
    QList<RavivavIvez> liste;
    const bool vorhanden = store.leseRoh(key, [&](PreferenceStore::Werttyp typ, QByteArrayView bytes) {
        if (typ == PreferenceStore::Werttyp::text && bytes.isValidUtf8()) {
            liste = leseArtikelListe(bytes, fehlerhaft);
            return;
        }
        // One wrong byte must not cost the whole list: every article that can be read is shown,
        // and the original is preserved as it is.
        fehlerhaft = true;
        bool egal = false;
        liste = leseArtikelListe(QString::fromUtf8(bytes).toUtf8(), egal);
    });
    if (!vorhanden)
        return std::nullopt;
    if (fehlerhaft)
        meldeUnlesbar(store, key, QString(), unlesbar);
    return liste;
}

template<typename T>
QByteArray KorblyPageState::alsJsonArrayUeberBaum(const QList<T>& liste, int indent)
{
    Json arr = Json::array();
    arr.get_ref<Json::array_t&>().reserve(static_cast<size_t>(liste.size()));
    for (const T& record : liste)
        arr.push_back(record.toJson());
    const std::string text = arr.dump(indent, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// Shopping lists are the long ones, saved on every change: written straight to text.
template<>
QByteArray KorblyPageState::alsJsonArray(const QList<RavivavIvez>& liste, int indent)
{
    if (indent >= 0)
        return alsJsonArrayUeberBaum(liste, indent);
    QByteArray out;
    out.reserve(liste.size() * 320 + 2);
    out += '[';
    for (qsizetype i = 0; i < liste.size(); ++i) {
        if (i > 0)
            out += ',';
        liste[i].schreibeJson(out);
    }
    out += ']';
    return out;
}

template QList<RavivavIvez> KorblyPageState::leseListe(PreferenceStore&, const QString&, const QString&, QStringList&);
template QList<Kategorie> KorblyPageState::leseListe(PreferenceStore&, const QString&, const QString&, QStringList&);
template QList<Supermarkt> KorblyPageState::leseListe(PreferenceStore&, const QString&, const QString&, QStringList&);
template QList<Notizbuch> KorblyPageState::leseListe(PreferenceStore&, const QString&, const QString&, QStringList&);
template QList<NamensVerlaufEintrag> KorblyPageState::leseListe(PreferenceStore&, const QString&, const QString&,
                                                                 QStringList&);
template std::optional<QList<Kategorie>> KorblyPageState::leseGespeicherteListe(PreferenceStore&, const QString&,
                                                                               QStringList&);
template std::optional<QList<Supermarkt>> KorblyPageState::leseGespeicherteListe(PreferenceStore&, const QString&,
                                                                                QStringList&);
template std::optional<QList<Notizbuch>> KorblyPageState::leseGespeicherteListe(PreferenceStore&, const QString&,
                                                                               QStringList&);
template std::optional<QList<NamensVerlaufEintrag>> KorblyPageState::leseGespeicherteListe(PreferenceStore&,
                                                                                          const QString&, QStringList&);
template<typename T>
QByteArray KorblyPageState::alsJsonArray(const QList<T>& liste, int indent)
{
    return alsJsonArrayUeberBaum(liste, indent);
}

template QByteArray KorblyPageState::alsJsonArray(const QList<Kategorie>&, int);
template QByteArray KorblyPageState::alsJsonArray(const QList<Supermarkt>&, int);
template QByteArray KorblyPageState::alsJsonArray(const QList<Notizbuch>&, int);
template QByteArray KorblyPageState::alsJsonArray(const QList<NamensVerlaufEintrag>&, int);
template QByteArray KorblyPageState::alsJsonArrayUeberBaum(const QList<RavivavIvez>&, int);

QString KorblyPageState::_uebersetzeUI(const QString& key) const
{
    return UiTexte::translate(key, _dienste.einstellungen->aktuelleSprache);
}

void KorblyPageState::merkeUngesicherte(const QStringList& unlesbar)
{
    // An unreadable original whose backup could not be written is named by its own key: nothing
    // replaces it before the backup exists.
    for (const QString& eintrag : unlesbar)
        if (!eintrag.contains(sicherungsSchluesselBasis(QString())))
            _ungesichert.insert(eintrag);
}

void KorblyPageState::meldeUnlesbareDaten(const QStringList& sicherungen)
{
    merkeUngesicherte(sicherungen);
    if (sicherungen.isEmpty())
        return;
    QString text = _uebersetzeUI(QStringLiteral("daten_unlesbar"));
    text.replace(QStringLiteral("{keys}"), sicherungen.join(QStringLiteral(", ")));
    _dienste.notifier->zeigeNachricht(text, 8000);
}

void KorblyPageState::_prefetchTranslations()
{
    if (_dienste.einstellungen->aktuelleSprache == QLatin1String("de"))
        return;
    for (const RavivavIvez& a : std::as_const(_artikel))
        UiUebersetzer::prefetchTranslation(a.name);
}

void KorblyPageState::_onlineUebersetzungEinschalten()
{
    UiUebersetzer::setOnlineEnabled(true);
}

QCoro::Task<> KorblyPageState::_ladenDaten()
{
    QPointer<KorblyPageState> self(this);
    PreferenceStore& store = *_dienste.store;
    const AppEinstellungen& einstellungen = *_dienste.einstellungen;
    QStringList unlesbar;

    // Settings stored as the wrong kind of value were read as their defaults; keep the stored
    // values aside before a change of the setting replaces them.
    for (const QString& key : einstellungen.unlesbareSchluessel())
        meldeUnlesbar(store, key, QString(), unlesbar);

    // 1. Standard-product pictures.
    ladeBilder(unlesbar);

    // 2. Supermarkets; the first start writes the six defaults.
    const qsizetype vorSupermaerkten = unlesbar.size();
    if (auto gelesen = leseGespeicherteListe<Supermarkt>(store, schluesselSupermaerkte, unlesbar)) {
        _supermaerkte = std::move(*gelesen);
        if (_supermaerkte.isEmpty() && unlesbar.size() > vorSupermaerkten) {
            // Nothing readable is left (the stored value is preserved): start over with the defaults.
            merkeUngesicherte(unlesbar);
            _supermaerkte = erzeugeStandardSupermaerkte();
            _speichernSupermaerkte();
        }
    } else {
        _supermaerkte = erzeugeStandardSupermaerkte();
        _speichernSupermaerkte();
    }

    // 3. The selected supermarket, used unchanged even when no supermarket has that id.
    if (const auto id = leseText(store, schluesselAusgewaehlt, unlesbar))
        _ausgewaehlterSupermarktId = *id;
    else
        _ausgewaehlterSupermarktId = _supermaerkte.isEmpty() ? QString() : _supermaerkte.first().id;

    // 4. Online name translation for a non-German multilingual list.
    if (einstellungen.aktuelleSprache != QLatin1String("de") && einstellungen.mehrsprachig)
        _onlineUebersetzungEinschalten();

    // 5. The selected supermarket's list; an absent key keeps what memory holds.
    if (auto liste = leseArtikel(store, artikelSchluessel(_ausgewaehlterSupermarktId), unlesbar)) {
        _artikel = std::move(*liste);
        _prefetchTranslations();
    }

    // 6. Categories; the standard ones are not saved here.
    const qsizetype vorher = unlesbar.size();
    if (auto gelesen = leseGespeicherteListe<Kategorie>(store, schluesselKategorien, unlesbar)) {
        _kategorien = std::move(*gelesen);
        if (_kategorien.isEmpty() && unlesbar.size() > vorher)
            _kategorien = erzeugeStandardKategorien(_standardProdukte);
    } else {
        _kategorien = erzeugeStandardKategorien(_standardProdukte);
    }

    // The names people added before, for the suggestions (not part of undo: a history of typing).
    if (auto gelesen = leseGespeicherteListe<NamensVerlaufEintrag>(store, schluesselNamensVerlauf, unlesbar))
        _gemerkteNamen = NamensVerlauf(*gelesen);

    // 7. Notebooks; an absent key keeps what memory holds.
    if (auto gelesen = leseGespeicherteListe<Notizbuch>(store, schluesselNotizbuecher, unlesbar))
        _notizbuecher = std::move(*gelesen);

    // 8. The default notebook when there is none (not saved here).
    if (_notizbuecher.isEmpty())
        _notizbuecher.append(erzeugeStandardNotizbuch());

    // 9. The current notebook, falling back to the first.
    const auto gespeichert = leseText(store, schluesselAktuellesNotizbuch, unlesbar);
    const bool gefunden = gespeichert && std::any_of(_notizbuecher.cbegin(), _notizbuecher.cend(),
                                                     [&](const Notizbuch& b) { return b.id == *gespeichert; });
    _aktuellesNotizbuchId = gefunden ? *gespeichert : _notizbuecher.first().id;

    // 10. A file handed over from outside.
    const QString pendingPath = co_await _dienste.pendingImport->getPendingCsvPath();
    if (!self)
        co_return;

    // 11. Show the data.
    _laedt = false;
    Q_EMIT neuZeichnen();
    meldeUnlesbareDaten(unlesbar);

    // 12. Screen on.
    if (einstellungen.bildschirmAn)
        _dienste.wakeLock->aktivieren();

    // A reload after an import ends here.
    if (_nurNeuLaden)
        co_return;

    // 13. Import the handed-over file once the page has been drawn.
    if (!pendingPath.isEmpty() && _dienste.importFromFilePath) {
        QTimer::singleShot(0, this, [this, pendingPath] {
            if (_angezeigt)
                _dienste.importFromFilePath(pendingPath);
        });
    }

    // 14. The update check, not awaited.
    if (einstellungen.updateCheckAktiviert && _dienste.updateCheck)
        _dienste.updateCheck();
}

namespace {

bool gleicheFelder(const RavivavIvez& a, const RavivavIvez& b)
{
    return a.id == b.id && a.name == b.name && a.nameTranslations == b.nameTranslations && a.bemerkung == b.bemerkung
           && a.anzahl == b.anzahl && a.istErledigt == b.istErledigt && a.kategorie == b.kategorie
           && a.menge == b.menge && a.einheit == b.einheit && a.preis == b.preis && a.farbe == b.farbe
           && a.fotoPath == b.fotoPath;
}

} // namespace

QByteArray KorblyPageState::artikelAlsJson()
{
    // A change touches one article or a few: comparing fields is much cheaper than writing them again.
    QByteArray out;
    out.reserve(_artikel.size() * 320 + 2);
    out += '[';
    for (qsizetype i = 0; i < _artikel.size(); ++i) {
        if (i > 0)
            out += ',';
        const RavivavIvez& a = _artikel[i];
        auto it = _artikelJson.find(a.id);
        if (it == _artikelJson.end() || !gleicheFelder(it->artikel, a)) {
            GespeicherterArtikel neu{a, {}};
            a.schreibeJson(neu.json);
            it = _artikelJson.insert(a.id, std::move(neu));
        }
        out += it->json;
    }
    out += ']';
    if (_artikelJson.size() > 2 * _artikel.size() + 64) {
        // Forget articles that left the list.
        QSet<QString> ids;
        ids.reserve(_artikel.size());
        for (const RavivavIvez& a : std::as_const(_artikel))
            ids.insert(a.id);
        _artikelJson.removeIf([&](const auto& eintrag) { return !ids.contains(eintrag.key()); });
    }
    return out;
}

bool KorblyPageState::schreibeInStore(const QString& key, const std::optional<QByteArray>& wert)
{
    PreferenceStore& store = *_dienste.store;
    if (_ungesichert.contains(key)) {
        if (sichereUnlesbarenWert(store, key, QString()).isEmpty())
            return false;
        _ungesichert.remove(key);
    }
    return wert ? store.setStringUtf8(key, *wert) : store.remove(key);
}

bool KorblyPageState::schreibe(const QString& key, std::optional<QByteArray> wert)
{
    _ausstehend.remove(key); // the new value replaces one still waiting
    if (!schreibeInStore(key, wert)) {
        _ausstehend.insert(key, std::move(wert));
        _dienste.notifier->zeigeNachricht(_uebersetzeUI(QStringLiteral("speichern_fehlgeschlagen")), 6000);
        return false;
    }
    QStringList geschrieben{key};
    // Writes that failed before follow the first one that works again.
    for (auto it = _ausstehend.begin(); it != _ausstehend.end();) {
        if (schreibeInStore(it.key(), it.value())) {
            geschrieben << it.key();
            it = _ausstehend.erase(it);
        } else {
            ++it;
        }
    }
    for (const QString& k : std::as_const(geschrieben))
        Q_EMIT gespeichert(k);
    return true;
}

std::optional<QList<RavivavIvez>> KorblyPageState::leseArtikelAktuell(const QString& key, QStringList& unlesbar)
{
    const auto wartend = _ausstehend.constFind(key);
    if (wartend == _ausstehend.cend())
        return leseArtikel(*_dienste.store, key, unlesbar);
    if (!*wartend)
        return std::nullopt;
    bool fehlerhaft = false;
    return leseArtikelListe(**wartend, fehlerhaft);
}

bool KorblyPageState::schreibeArtikel()
{
    return schreibe(artikelSchluessel(_ausgewaehlterSupermarktId), artikelAlsJson());
}

bool KorblyPageState::merkeNamen(const RavivavIvez& artikel)
{
    if (!_gemerkteNamen.merke(artikel, QDate::currentDate()))
        return true;
    QByteArray wert = alsJsonArray(_gemerkteNamen.eintraege());
    if (_ausstehend.isEmpty())
        return schreibe(schluesselNamensVerlauf, std::move(wert));
    // A write failed already and was told (mostly the list of this very add): the history waits with
    // it and follows it into the store with the next write that works, without a second message.
    if (!schreibeInStore(schluesselNamensVerlauf, wert)) {
        _ausstehend.insert(schluesselNamensVerlauf, std::move(wert));
        return false;
    }
    _ausstehend.remove(schluesselNamensVerlauf);
    Q_EMIT gespeichert(schluesselNamensVerlauf);
    return true;
}

bool KorblyPageState::schreibeKategorien()
{
    return schreibe(schluesselKategorien, alsJsonArray(_kategorien));
}

QCoro::Task<> KorblyPageState::_speichernArtikel()
{
    schreibeArtikel();
    co_return;
}


QCoro::Task<> KorblyPageState::_speichernKategorien()
{
    schreibeKategorien();
    co_return;
}

bool KorblyPageState::schreibeSupermaerkte()
{
    return schreibe(schluesselSupermaerkte, alsJsonArray(_supermaerkte));
}

QCoro::Task<> KorblyPageState::_speichernSupermaerkte()
{
    schreibeSupermaerkte();
    co_return;
}

QCoro::Task<> KorblyPageState::_speichernNotizen()
{
    speichereNotizbuecher();
    co_return;
}

bool KorblyPageState::speichereNotizbuecher()
{
    // A failed write is reported (and tried again with the next one) by schreibe.
    bool ok = schreibe(schluesselNotizbuecher, alsJsonArray(_notizbuecher));
    if (_aktuellesNotizbuchId)
        ok = schreibe(schluesselAktuellesNotizbuch, _aktuellesNotizbuchId->toUtf8()) && ok;
    return ok;
}

QCoro::Task<> KorblyPageState::_ladeStandardProdukteBilder()
{
    QStringList unlesbar;
    ladeBilder(unlesbar);
    meldeUnlesbareDaten(unlesbar);
    co_return;
}

void KorblyPageState::ladeBilder(QStringList& unlesbar)
{
    const auto gespeichert = leseGespeichertenText(*_dienste.store, schluesselBilder);
    if (!gespeichert)
        return;
    if (!gespeichert->gueltig)
        meldeUnlesbar(*_dienste.store, schluesselBilder, gespeichert->text, unlesbar);
    auto bilder = leseBilderKarte(gespeichert->text);
    if (!bilder) {
        // The map keeps its content; the stored value is preserved before a save can replace it.
        meldeUnlesbar(*_dienste.store, schluesselBilder, gespeichert->text, unlesbar);
        return;
    }
    _standardProdukteBilder = std::move(*bilder);
}

QCoro::Task<> KorblyPageState::_speichereStandardProdukteBilder()
{
    schreibe(schluesselBilder, schreibeBilderKarte(_standardProdukteBilder).toUtf8());
    co_return;
}

QCoro::Task<> KorblyPageState::_allesZuruecksetzen()
{
    QPointer<KorblyPageState> self(this);
    const VerlaufsAufnahme aufnahme = nimmAuf(alleArtikelOrte() << VerlaufsOrt::kategorien());
    bool ok = true;
    for (const Supermarkt& s : _supermaerkte)
        ok = schreibe(artikelSchluessel(s.id), std::nullopt) && ok;
    _artikel.clear();
    _ausgewaehlteArtikel.clear();
    _kategorien = erzeugeStandardKategorien(_standardProdukte);
    // The names added before go too: nothing typed earlier is suggested after a reset. (The history
    // is not recorded for undo: undoing the reset brings back the lists, not the suggestions.)
    _gemerkteNamen.leeren();
    ok = schreibe(schluesselNamensVerlauf, std::nullopt) && ok;
    Q_EMIT neuZeichnen();
    ok = schreibeKategorien() && ok;
    const QString text = QStringLiteral("Alle Kategorien und Artikel zurückgesetzt");
    const bool gemerkt = merkeSchritt(aufnahme, text);
    co_await _ladeStandardProdukteBilder();
    // Only what happened is announced; a failed write has been reported already.
    if (self && _angezeigt && ok) {
        if (gemerkt)
            meldeRueckgaengigMoeglich(text);
        else
            _dienste.notifier->zeigeNachricht(text);
    }
}

} // namespace korbly
