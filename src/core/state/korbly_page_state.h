#pragma once

#include "core/models/kategorie.h"
#include "core/models/kategorie_filter.h"
#include "core/models/korbly_item.h"
#include "core/models/notizbuch.h"
#include "core/models/standard_daten.h"
#include "core/models/supermarkt.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace korbly {

class AppEinstellungen;
class Notifier;
class PendingImportSource;
class PreferenceStore;
class WakeLock;

// The services the main page's state works with. The store, the settings and the notifier are
// required; the others fall back to harmless defaults when left null.
struct KorblyPageDienste
{
    PreferenceStore* store = nullptr;
    AppEinstellungen* einstellungen = nullptr;
    Notifier* notifier = nullptr;
    WakeLock* wakeLock = nullptr;
    PendingImportSource* pendingImport = nullptr;
    // Starts the check for a newer version (not awaited). None: no check.
    std::function<void()> updateCheck;
    // Imports a list file given by path (scheduled after the next frame). None: nothing happens.
    std::function<void(const QString&)> importFromFilePath;
};

// The main page's state: all data in memory for the whole run, the load at start, the save routines
// and the list operations. GUI-free; the page renders it and forwards user actions.
class KorblyPageState : public QObject
{
    Q_OBJECT

public:
    explicit KorblyPageState(KorblyPageDienste dienste, QObject* parent = nullptr);
    ~KorblyPageState() override;

    // ---- Data in memory ----
    QList<Supermarkt> _supermaerkte;
    QString _ausgewaehlterSupermarktId;
    QList<RavivavIvez> _artikel;
    QList<Kategorie> _kategorien;
    QList<Notizbuch> _notizbuecher;
    std::optional<QString> _aktuellesNotizbuchId;
    QHash<QString, QString> _standardProdukteBilder;
    bool _laedt = true;

    // The standard products of the run; starts as the built-in table.
    StandardProdukte _standardProdukte = StandardProdukte::eingebaut();

    // ---- Fields of the screen ----
    bool _auswahlModus = false;
    QSet<QString> _ausgewaehlteArtikel;
    KategorieFilter _kategorieFilter = KategorieFilter::mitArtikeln;
    bool _uebersetzungLaeuft = false;

    // ---- Store routines ----
    QCoro::Task<> _ladenDaten();
    QCoro::Task<> _speichernArtikel();
    QCoro::Task<> _speichernKategorien();
    QCoro::Task<> _speichernSupermaerkte();
    QCoro::Task<> _speichernNotizen();
    QCoro::Task<> _ladeStandardProdukteBilder();
    QCoro::Task<> _speichereStandardProdukteBilder();
    // Store side of the reset: list keys of existing supermarkets and the categories.
    QCoro::Task<> _allesZuruecksetzen();

    // Whether the page is still shown; false after `dispose()`.
    bool istAngezeigt() const { return _angezeigt; }
    void dispose();

    // The store key of a supermarket's list.
    static QString artikelSchluessel(const QString& supermarktId);
    // The key under which an unreadable stored value is preserved (first free or identical one).
    static QString sicherungsSchluesselBasis(const QString& key);

    // Reads a list value of the store. Readable records are returned; an unreadable value (not JSON,
    // not an array, records that break the reader rules) is preserved under a backup key first, and
    // the backup key is added to `unlesbar`.
    template<typename T>
    static QList<T> leseListe(PreferenceStore& store, const QString& key, const QString& text, QStringList& unlesbar);

    // Serialises a list of records to the compact JSON array text stored under a key.
    template<typename T>
    static QByteArray alsJsonArray(const QList<T>& liste, int indent = -1);

    // The translation of an interface key in the settings' current language.
    QString _uebersetzeUI(const QString& key) const;

Q_SIGNALS:
    // The data changed in a way that needs the page drawn anew.
    void neuZeichnen();

private:
    static QString sichereUnlesbarenWert(PreferenceStore& store, const QString& key, const QString& text);
    void ladeBilder(QStringList& unlesbar);
    void meldeUnlesbareDaten(const QStringList& sicherungen);
    void _prefetchTranslations();
    void _onlineUebersetzungEinschalten();

    KorblyPageDienste _dienste;
    std::unique_ptr<WakeLock> _eigenerWakeLock;
    std::unique_ptr<PendingImportSource> _eigeneImportQuelle;
    bool _angezeigt = true;
};

} // namespace korbly
