#pragma once

#include "core/exchange/druck_dokument.h"
#include "core/exchange/liste_csv.h"
#include "core/models/kategorie.h"
#include "core/models/kategorie_filter.h"
#include "core/models/korbly_item.h"
#include "core/models/notizbuch.h"
#include "core/models/standard_daten.h"
#include "core/models/supermarkt.h"
#include "core/state/aenderungs_verlauf.h"
#include "core/state/notizbuch_kontext.h"
#include "core/state/standard_produkt_suche.h"
#include "core/state/namens_verlauf_liste.h"
#include "core/state/namens_vorschlaege.h"
#include "core/state/kategorie_editor_state.h"
#include "core/state/kategorie_umbenennung.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

namespace korbly {

class AppEinstellungen;
class AustauschPrompts;
struct ListenImportErgebnis;
class MainPagePrompts;
class MainPageSeiten;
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
    // Imports a list file given by path (scheduled after the next frame). None: the page's own
    // _importFromFilePath when the exchange dialogs are given, else nothing happens.
    std::function<void(const QString&)> importFromFilePath;
    // The dialogs of the list operations. None: every question is answered with "cancel".
    MainPagePrompts* prompts = nullptr;
    // The category editor: answers the edited category, or none when closed without saving.
    // None: editing a category is not available.
    std::function<QCoro::Task<std::optional<Kategorie>>(KategorieEditorEingabe)> kategorieEditor;
    // The add, edit and search pages. None: they are not available.
    MainPageSeiten* seiten = nullptr;
    // The dialogs of the list and category CSV exchange. None: import and export are not available.
    AustauschPrompts* austausch = nullptr;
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
    // The names people added to the lists (stored under "namensVerlauf"), for the suggestions.
    NamensVerlauf _gemerkteNamen;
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
    // The same at once; false (and a message) when the store refused the write.
    bool speichereNotizbuecher();
    QCoro::Task<> _ladeStandardProdukteBilder();
    QCoro::Task<> _speichereStandardProdukteBilder();
    // Store side of the reset: list keys of existing supermarkets and the categories.
    QCoro::Task<> _allesZuruecksetzen();

    // ---- Derived values ----
    // The supermarket whose id is selected; else the first; null when there is none.
    const Supermarkt* aktuellerSupermarkt() const;
    // The page colour: the current supermarket's colour, #1976D2 without supermarkets.
    QString seitenFarbe() const;
    // The categories in the selected supermarket's order.
    QList<Kategorie> _getSortierteKategorien() const;
    // The articles of a category name, in list order or the supermarket's article order.
    QList<RavivavIvez> artikelVonKategorie(const QString& kategorieName) const;
    // The same for every category name at once (one pass over the list).
    QHash<QString, QList<RavivavIvez>> artikelNachKategorie() const;
    // The sorted categories passed through the filter.
    QList<Kategorie> gezeigteKategorien() const;
    // Sum of price × count over the whole list.
    double gesamtSumme() const;
    // The total line in the current language ("Gesamtbetrag: 12,50 €").
    QString gesamtText() const;
    // The index of an article in `_artikel`; -1 when absent.
    qsizetype artikelIndex(const QString& id) const;

    // ---- List operations ----
    // Quick add from a chip or the search page. False when an open article of that name is there.
    bool _artikelHinzufuegen(const QString& name, const std::optional<QString>& kategorie, qint64 anzahl = 1);
    // Add through the add-article page.
    QCoro::Task<> _artikelHinzufuegenMitDialog();
    // Edit the article with this id through the edit-article page.
    QCoro::Task<> _artikelBearbeiten(QString id);
    // The article search page.
    QCoro::Task<> _artikelSuchen();
    // The names for suggestions while a name is typed: the names people added before (with the
    // times they did), and the names on every supermarket's list, the current list first (the others
    // as stored). Unreadable stored lists give what can be read.
    QList<VerlaufsName> _namensVerlauf() const;
    // A person added an article (typed, chosen, spoken or from a note): its name is counted in the
    // name history, which is stored. False when the write failed (reported).
    bool merkeNamen(const RavivavIvez& artikel);
    // The store key of the name history.
    static QString namensVerlaufSchluessel();
    QCoro::Task<> _artikelVerschieben();
    void _artikelAuswahlUmschalten(const QString& id);
    void _toggleAuswahlModus();
    void _alleNichtErledigtenAuswaehlen();
    void _setKategorieFilter(KategorieFilter filter);
    void _alleErledigen();
    QCoro::Task<> _alleLoeschenDialog();
    QCoro::Task<> _allesZuruecksetzenDialog();
    QCoro::Task<> _farbeAendernDialog(QString id);
    QCoro::Task<> _kategorieBearbeiten(Kategorie kategorie);
    // Deletes a category after asking where its articles on all lists go (another category, or
    // deleted with it).
    QCoro::Task<> _kategorieLoeschen(Kategorie kategorie);
    // The category management page.
    QCoro::Task<> _kategorienVerwalten();
    QCoro::Task<> _supermarktWechseln(QString id);
    QCoro::Task<> _toggleWakelock();
    // The supermarket management and the settings screen, pushed on top of the page.
    QCoro::Task<> _supermaerkteVerwalten();
    QCoro::Task<> _einstellungenOeffnen();
    // Takes over the management page's supermarket list and stores it. When the selected supermarket
    // is gone, the first one of the list is selected and its list shown.
    void _supermaerkteUebernehmen(const QList<Supermarkt>& supermaerkte);
    // Dissolves the stored list of a supermarket that is being deleted (its "korbly_" and "lestra_"
    // keys): the articles are appended to the list of `zielId`, or deleted with it when none. False,
    // with everything as it was, when the articles could not be stored in their new place.
    bool _supermarktListeAufloesen(const QString& supermarktId, const std::optional<QString>& zielId);
    // The number of articles on a supermarket's list (the one on screen, or the stored one).
    qsizetype artikelAnzahlVon(const QString& supermarktId);
    // Answers to the category block.
    void _erledigtUmschalten(const QString& id);
    void _artikelLoeschen(const QString& id);
    void _anzahlAendern(const QString& id, qint64 differenz);
    void _produktEntfernen(const QString& kategorieId, const QString& produkt);
    void _reihenfolgeAendern(const QString& kategorieName, int alterIndex, int neuerIndex);

    // ---- Notes ----
    // The current notebook; an id that names no notebook falls back to the first one (the default
    // notebook is added when there is none), so a note is never dropped.
    Notizbuch& _aktuellesNotizbuch();
    // Each changes the current notebook, sets its change time, and stores all notebooks. False when
    // nothing was changed (or the store refused the write, which is reported).
    bool _notizHinzufuegen(const Notiz& notiz);
    bool _notizBearbeiten(const Notiz& notiz);
    bool _notizLoeschen(const Notiz& notiz);
    // Takes a list of notebooks and the current id from the notebook page and stores them.
    void _notizbuecherUebernehmen(const QList<Notizbuch>& notizbuecher, const std::optional<QString>& id);
    // The same after the notebook page deleted a notebook: recorded, so that it can be undone.
    void _notizbuchGeloescht(const QList<Notizbuch>& notizbuecher, const std::optional<QString>& id);
    // Builds or counts up the article of one note line in a supermarket's list and stores that list.
    // The page is not redrawn here: the notebook page asks for that once its distribution ends.
    QCoro::Task<NotizArtikelErgebnis> _artikelErstellenAusNotiz(ArtikelAusNotiz artikel);
    // Stages 1 to 3 over the categories, then the products' built-in names.
    std::optional<StandardProduktInfo> _sucheStandardProduktInKategorien(const QString& name,
                                                                        const QList<Kategorie>& kategorien) const;
    // What the notebook page is opened with.
    NotizbuchKontext notizbuchKontext();
    // Opens the notebook page; the page is drawn anew when it closes.
    QCoro::Task<> _notizbuchOeffnen();
    // ---- Category names in every stored list ----
    // Re-points every supermarket's stored list (the current one in memory), every category order
    // and the standard-product pictures as `umbenennung` says, and stores what changed. Answers the
    // number of articles found under the old names.
    int _kategorieUmbenennen(const KategorieUmbenennung& umbenennung);
    // A category was edited and `_kategorien` holds it already: where its name changed (and no other
    // category still carries the old one) or products were renamed, everything follows.
    void _kategorieGeaendert(const Kategorie& alt, const Kategorie& neu);
    // Products renamed in place by an edit (same number of products): old name → new name.
    static QHash<QString, QString> produktUmbenennungen(const Kategorie& alt, const Kategorie& neu);
    // The number of articles under a category name in every supermarket's stored list.
    int artikelAnzahlInKategorie(const QString& name);
    // Moves the articles under a category name to `ziel` in every stored list, or deletes them
    // (none); the name leaves every category order. Answers the number of articles.
    int _kategorieArtikelEntfernen(const QString& name, const std::optional<QString>& ziel);
    // The names of the categories other than the one with this id.
    QStringList andereKategorieNamen(const QString& id) const;

    // ---- List CSV exchange ----
    // The export options dialog, then the export.
    QCoro::Task<> _exportDialog();
    // Builds the file, asks for the target and writes it (never half a file); a failure is reported.
    QCoro::Task<> _exportArtikel(ListenExportOptionen optionen);
    // Asks for a file and imports it.
    QCoro::Task<> _importArtikel();
    // Imports the file at `path` (a dropped file, one given on the command line); only while the page
    // is shown.
    QCoro::Task<> _importFromFilePath(QString path);
    // The whole import of a file's bytes: reading and checking, both questions, applying, storing,
    // reloading. Reading and applying run off the interface thread; nothing changes before both
    // questions are answered, nor when the import is cancelled.
    QCoro::Task<> _importCsvContent(QByteArray bytes);

    // ---- Print and PDF ----
    // The current supermarket's list on paper: its name, the day `datum` in the interface language,
    // every category block that holds open articles in the supermarket's order (each with its open
    // articles in the order the page shows them), then the open articles the page shows in no block,
    // and the total line of the page.
    DruckDokument druckDokument(const QDate& datum) const;
    // Asks for a file (suggesting "<supermarket> <date>.pdf" in the documents folder) and writes the
    // printed list there as a PDF, whole or not at all; a failure is reported.
    QCoro::Task<> _alsPdfSpeichern();

    // ---- Pending import files ----
    // A periodic check (every 3 seconds) for a file handed over from outside.
    void _startImportCheck();
    // Takes the pending path; a new one (not taken before) is imported.
    QCoro::Task<> _checkForNewImport();

    // Whether the page is still shown; false after `dispose()`.
    bool istAngezeigt() const { return _angezeigt; }
    void dispose();

    // The store key of a supermarket's list.
    static QString artikelSchluessel(const QString& supermarktId);
    // The key under which an unreadable stored value is preserved (first free or identical one).
    static QString sicherungsSchluesselBasis(const QString& key);

    // Reads a list value of the store whose text is `text`. Readable records are returned; an
    // unreadable value (not JSON, not an array, records that break the reader rules) is preserved
    // byte for byte under a backup key first, and the backup key is added to `unlesbar` (the key
    // itself when the backup could not be written: the original then stays where it is).
    template<typename T>
    static QList<T> leseListe(PreferenceStore& store, const QString& key, const QString& text, QStringList& unlesbar);

    // Reads the list stored under a key (none when the key is absent). A value that is no valid
    // UTF-8 text (invalid bytes, or stored as a number or blob) is unreadable: it is preserved as it
    // is and reported, and what its bytes still hold (read leniently) is returned.
    template<typename T>
    static std::optional<QList<T>> leseGespeicherteListe(PreferenceStore& store, const QString& key,
                                                         QStringList& unlesbar);

    // Reads the shopping list stored under a key (none when the key is absent), with the same
    // handling of unreadable values as leseGespeicherteListe.
    static std::optional<QList<RavivavIvez>> leseArtikel(PreferenceStore& store, const QString& key, QStringList& unlesbar);

    // Serialises a list of records to the compact JSON array text stored under a key.
    template<typename T>
    static QByteArray alsJsonArray(const QList<T>& liste, int indent = -1);
    // The same through the JSON library's tree (the reference form of every list).
    template<typename T>
    static QByteArray alsJsonArrayUeberBaum(const QList<T>& liste, int indent = -1);

    // Background online translation of every article name of the current list.
    void _prefetchTranslations();
    // Sets the name translator's hooks to this page's lookup, categories and standard products.
    void setzeUebersetzerHooks();

    // The translation of an interface key in the settings' current language.
    QString _uebersetzeUI(const QString& key) const;

    // ---- Undo and redo ----
    // Deleting articles, a category with its articles, all articles, the reset, moving articles, the
    // done flag, deleting a note or a notebook and an import that replaces are recorded for this run.
    const AenderungsVerlauf& verlauf() const { return _verlauf; }
    // Undoes the last recorded action (or repeats the last undone one): puts its records back where
    // they were, stores them and shows the result. False when there was nothing to undo (repeat).
    bool _rueckgaengig();
    bool _wiederholen();

Q_SIGNALS:
    // The data changed in a way that needs the page drawn anew.
    void neuZeichnen();
    // A value was written to the store (the write succeeded) under this key.
    void gespeichert(const QString& key);
    // Only the article with this id changed (done flag, count or colour): its row, its block's
    // header and the totals need drawing.
    void artikelGeaendert(const QString& id);
    // An undo or redo changed the notebooks: an open notebook page reads them afresh.
    void notizbuecherWiederhergestellt();

private:
    // Preserves the value stored under `key` byte for byte under the first free backup key (or the
    // one that already holds the same value); `text` is kept instead when the key is absent. Answers
    // the backup key, or an empty text when the backup could not be written.
    static QString sichereUnlesbarenWert(PreferenceStore& store, const QString& key, const QString& text);
    // Adds the backup key (or, when it could not be written, the key itself) to `unlesbar`.
    static void meldeUnlesbar(PreferenceStore& store, const QString& key, const QString& text, QStringList& unlesbar);
    // A text value; a value that is not valid UTF-8 text is preserved and reported (none for a number
    // or blob, the leniently decoded text otherwise).
    static std::optional<QString> leseText(PreferenceStore& store, const QString& key, QStringList& unlesbar);

    // Every write of the page goes through here: writes the value (none: removes the key). A failed
    // write is reported in the message bar and kept, to be written again after the next write that
    // succeeds; an unreadable original is preserved before anything replaces it. False on failure.
    bool schreibe(const QString& key, std::optional<QByteArray> wert);
    bool schreibeInStore(const QString& key, const std::optional<QByteArray>& wert);
    // The shopping list under a key: a value still waiting to be written, else the stored one.
    std::optional<QList<RavivavIvez>> leseArtikelAktuell(const QString& key, QStringList& unlesbar);
    bool schreibeArtikel();
    bool schreibeKategorien();
    bool schreibeSupermaerkte();
    // Stores what an import changed; false when a write failed (reported already).
    bool speichereImport(const ListenImportErgebnis& ergebnis);
    // Applies `aendern` to every supermarket's list (the current one in memory) and stores those for
    // which it answered more than 0. Answers the sum of its answers.
    int fuerAlleListen(const std::function<int(QList<RavivavIvez>&)>& aendern);
    void ladeBilder(QStringList& unlesbar);
    void meldeUnlesbareDaten(const QStringList& sicherungen);
    void merkeUngesicherte(const QStringList& unlesbar);
    void _onlineUebersetzungEinschalten();
    void _einstellungenListener();

    // ---- Undo history ----
    // The places an action is about to change, as they are before it.
    struct VerlaufsAufnahme
    {
        QList<VerlaufsOrt> orte;
        QList<std::optional<QList<Json>>> vorher;
        QList<bool> gespeichert;
        std::optional<QString> aktuellesNotizbuch;
        QString supermarktId;
    };
    VerlaufsAufnahme nimmAuf(QList<VerlaufsOrt> orte);
    // Compares the places with the recording and keeps the difference as one step. False when the
    // action changed nothing.
    bool merkeSchritt(const VerlaufsAufnahme& aufnahme, const QString& beschreibung);
    // Keeps a step built by the action itself.
    void merkeSchritt(VerlaufsSchritt schritt);
    // The number of the step kept last (0: none yet).
    quint64 _letzterSchritt = 0;
    // The list of every supermarket and the selected one.
    QList<VerlaufsOrt> alleArtikelOrte() const;
    // The records of a place as stored JSON; none when the place no longer exists.
    std::optional<QList<Json>> leseOrt(const VerlaufsOrt& ort);
    // Whether the store holds the place (or a write of it is waiting); only lists can be absent.
    bool ortGespeichert(const VerlaufsOrt& ort) const;
    // Takes the records of a place into memory and stores them the way the action did; an empty list
    // that was not stored (`gespeichert` false) is removed from the store.
    void schreibeOrt(const VerlaufsOrt& ort, const QList<Json>& liste, bool gespeichert = true);
    // The message of the action kept last, with the undo button (which undoes that action).
    void meldeRueckgaengigMoeglich(const QString& text);
    // Undoes or repeats the last step, or the step of that number.
    bool wendeVerlaufAn(VerlaufsRichtung richtung, std::optional<quint64> nummer = std::nullopt);

    MainPagePrompts* prompts() const { return _dienste.prompts; }
    // The JSON text of `_artikel`, reusing the text of every article unchanged since the last save.
    QByteArray artikelAlsJson();

    KorblyPageDienste _dienste;
    std::unique_ptr<WakeLock> _eigenerWakeLock;
    std::unique_ptr<PendingImportSource> _eigeneImportQuelle;
    bool _angezeigt = true;
    int _listenerId = 0;
    QTimer* _importTimer = nullptr;
    // Article id → the article as last saved and its JSON text.
    struct GespeicherterArtikel
    {
        RavivavIvez artikel;
        QByteArray json;
    };
    QHash<QString, GespeicherterArtikel> _artikelJson;
    QString _letzterImportPfad;
    // A reload after an import: the start's work (handed-over file, update check) is not repeated.
    bool _nurNeuLaden = false;
    // Writes that failed, by key (none: a removal), written again after the next write that succeeds.
    QHash<QString, std::optional<QByteArray>> _ausstehend;
    // Keys whose unreadable value could not yet be preserved: nothing replaces them before it is.
    QSet<QString> _ungesichert;
    AenderungsVerlauf _verlauf;
};

// Shopping lists are written straight to text (same bytes as through the tree).
template<>
QByteArray KorblyPageState::alsJsonArray(const QList<RavivavIvez>& liste, int indent);

} // namespace korbly
