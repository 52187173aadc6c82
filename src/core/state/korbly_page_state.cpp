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
    // The name translator's hooks, its language, and the settings listener.
    setzeUebersetzerHooks();
    UiUebersetzer::setCurrentLanguage(_dienste.einstellungen->aktuelleSprache);
    _listenerId = _dienste.einstellungen->addListener([this] { _einstellungenListener(); });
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
    UiUebersetzer::setUiTranslator({});
    UiUebersetzer::setCategoriesProvider({});
    UiUebersetzer::setStandardProductsProvider({});
}

QString KorblyPageState::artikelSchluessel(const QString& supermarktId)
{
    return QStringLiteral("korbly_") + supermarktId;
}

QString KorblyPageState::sicherungsSchluesselBasis(const QString& key)
{
    return key + QStringLiteral(".unlesbar");
}

QString KorblyPageState::sichereUnlesbarenWert(PreferenceStore& store, const QString& key, const QString& text)
{
    // Never overwrite an earlier backup of different data: take the first free key, or the one that
    // already holds exactly this text.
    const QString basis = sicherungsSchluesselBasis(key);
    for (int n = 1;; ++n) {
        const QString kandidat = n == 1 ? basis : basis + QLatin1Char('.') + QString::number(n);
        const auto vorhanden = store.getString(kandidat);
        if (vorhanden && *vorhanden == text)
            return kandidat;
        if (!store.containsKey(kandidat)) {
            store.setString(kandidat, text);
            return kandidat;
        }
    }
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
        unlesbar << sichereUnlesbarenWert(store, key, text);
    return result;
}

std::optional<QList<RavivavIvez>> KorblyPageState::leseArtikel(PreferenceStore& store, const QString& key,
                                                              QStringList& unlesbar)
{
    // Read straight from the store's buffer: a long list is not copied first.
    bool fehlerhaft = false;
    QList<RavivavIvez> liste;
    QString unlesbarerText;
    const bool vorhanden = store.leseStringUtf8(key, [&](QByteArrayView utf8) {
        liste = leseArtikelListe(utf8, fehlerhaft);
        if (fehlerhaft)
            unlesbarerText = QString::fromUtf8(utf8);
    });
    if (!vorhanden)
        return std::nullopt;
    if (fehlerhaft)
        unlesbar << sichereUnlesbarenWert(store, key, unlesbarerText);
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
template<typename T>
QByteArray KorblyPageState::alsJsonArray(const QList<T>& liste, int indent)
{
    return alsJsonArrayUeberBaum(liste, indent);
}

template QByteArray KorblyPageState::alsJsonArray(const QList<Kategorie>&, int);
template QByteArray KorblyPageState::alsJsonArray(const QList<Supermarkt>&, int);
template QByteArray KorblyPageState::alsJsonArray(const QList<Notizbuch>&, int);
template QByteArray KorblyPageState::alsJsonArrayUeberBaum(const QList<RavivavIvez>&, int);

QString KorblyPageState::_uebersetzeUI(const QString& key) const
{
    return UiTexte::translate(key, _dienste.einstellungen->aktuelleSprache);
}

void KorblyPageState::meldeUnlesbareDaten(const QStringList& sicherungen)
{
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

    // 1. Standard-product pictures.
    ladeBilder(unlesbar);

    // 2. Supermarkets; the first start writes the six defaults.
    if (const auto text = store.getString(schluesselSupermaerkte)) {
        _supermaerkte = leseListe<Supermarkt>(store, schluesselSupermaerkte, *text, unlesbar);
        if (_supermaerkte.isEmpty() && !unlesbar.isEmpty()) {
            // Nothing readable is left (the raw text is preserved): start over with the defaults.
            _supermaerkte = erzeugeStandardSupermaerkte();
            _speichernSupermaerkte();
        }
    } else {
        _supermaerkte = erzeugeStandardSupermaerkte();
        _speichernSupermaerkte();
    }

    // 3. The selected supermarket, used unchanged even when no supermarket has that id.
    if (const auto id = store.getString(schluesselAusgewaehlt))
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
    if (const auto text = store.getString(schluesselKategorien)) {
        const qsizetype vorher = unlesbar.size();
        _kategorien = leseListe<Kategorie>(store, schluesselKategorien, *text, unlesbar);
        if (_kategorien.isEmpty() && unlesbar.size() > vorher)
            _kategorien = erzeugeStandardKategorien(_standardProdukte);
    } else {
        _kategorien = erzeugeStandardKategorien(_standardProdukte);
    }

    // 7. Notebooks; an absent key keeps what memory holds.
    if (const auto text = store.getString(schluesselNotizbuecher))
        _notizbuecher = leseListe<Notizbuch>(store, schluesselNotizbuecher, *text, unlesbar);

    // 8. The default notebook when there is none (not saved here).
    if (_notizbuecher.isEmpty())
        _notizbuecher.append(erzeugeStandardNotizbuch());

    // 9. The current notebook, falling back to the first.
    const auto gespeichert = store.getString(schluesselAktuellesNotizbuch);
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

QCoro::Task<> KorblyPageState::_speichernArtikel()
{
    _dienste.store->setStringUtf8(artikelSchluessel(_ausgewaehlterSupermarktId), artikelAlsJson());
    co_return;
}

QCoro::Task<> KorblyPageState::_speichernKategorien()
{
    _dienste.store->setStringUtf8(schluesselKategorien, alsJsonArray(_kategorien));
    co_return;
}

QCoro::Task<> KorblyPageState::_speichernSupermaerkte()
{
    _dienste.store->setStringUtf8(schluesselSupermaerkte, alsJsonArray(_supermaerkte));
    co_return;
}

QCoro::Task<> KorblyPageState::_speichernNotizen()
{
    _dienste.store->setStringUtf8(schluesselNotizbuecher, alsJsonArray(_notizbuecher));
    if (_aktuellesNotizbuchId)
        _dienste.store->setString(schluesselAktuellesNotizbuch, *_aktuellesNotizbuchId);
    co_return;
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
    const auto text = _dienste.store->getString(schluesselBilder);
    if (!text)
        return;
    auto bilder = leseBilderKarte(*text);
    if (!bilder) {
        // The map keeps its content; the stored text is preserved before a save can replace it.
        unlesbar << sichereUnlesbarenWert(*_dienste.store, schluesselBilder, *text);
        return;
    }
    _standardProdukteBilder = std::move(*bilder);
}

QCoro::Task<> KorblyPageState::_speichereStandardProdukteBilder()
{
    _dienste.store->setString(schluesselBilder, schreibeBilderKarte(_standardProdukteBilder));
    co_return;
}

QCoro::Task<> KorblyPageState::_allesZuruecksetzen()
{
    QPointer<KorblyPageState> self(this);
    for (const Supermarkt& s : _supermaerkte)
        _dienste.store->remove(artikelSchluessel(s.id));
    _dienste.store->remove(schluesselKategorien);
    _artikel.clear();
    _ausgewaehlteArtikel.clear();
    _kategorien = erzeugeStandardKategorien(_standardProdukte);
    Q_EMIT neuZeichnen();
    co_await _speichernKategorien();
    if (!self)
        co_return;
    co_await _ladeStandardProdukteBilder();
    if (self && _angezeigt)
        _dienste.notifier->zeigeNachricht(QStringLiteral("Alle Kategorien und Artikel zurückgesetzt"));
}

} // namespace korbly
