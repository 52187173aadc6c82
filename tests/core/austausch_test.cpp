// The list CSV exchange of the main page and the category CSV exchange of the category management,
// over a temporary store, with scripted dialogs.

#include "core/settings/einstellungen.h"
#include "core/state/kategorien_verwaltung_state.h"
#include "core/state/korbly_page_state.h"
#include "core/store/preference_store.h"
#include "core/text/ui_texte.h"
#include "support/fake_austausch_prompts.h"
#include "support/fakes.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTimer>

#include <sqlite3.h>

using namespace korbly;
using korbly::test::FakeAustauschPrompts;
using korbly::test::RecordingNotifier;

namespace {

// Builds a 6×4 image filled with one colour and returns its PNG bytes from memory. These bytes
// serve as photo files and as base64 photo cells.
QByteArray pngBytes(QRgb farbe)
{
    QImage bild(6, 4, QImage::Format_RGB32);
    bild.fill(farbe);
    QByteArray bytes;
    QBuffer puffer(&bytes);
    puffer.open(QIODevice::WriteOnly);
    // The image is saved into `bytes` through the buffer, so no file is touched.
    bild.save(&puffer, "PNG");
    return bytes;
}

void schreibeDatei(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    // A failed `ASSERT` in a void helper returns only from the helper, and the calling test goes
    // on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

QByteArray leseDatei(const QString& pfad)
{
    QFile f(pfad);
    // A missing or unopenable file gives empty bytes. In `felder` a lost photo therefore compares
    // like no photo at all.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList fotoDateien()
{
    // Photos written by an import are counted in the `fotos` folder under the documents location,
    // which `SetUp` empties before each test.
    const QString ordner = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/fotos";
    return QDir(ordner).entryList(QDir::Files);
}

// Every insert, update and delete of the store fails (a full disk), or works again.
void schreibenVerbieten(const QString& pfad, bool verbieten)
{
    // The store file is opened a second time through sqlite directly, next to the
    // `PreferenceStore` that is already open.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(pfad).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // Each trigger aborts its statement on the `prefs` table, so every write of the store fails
    // until the triggers are dropped again. The `false` branch drops all three.
    const char* sql = verbieten ? "CREATE TRIGGER nein_i BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'voll'); END;"
                                  "CREATE TRIGGER nein_u BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'voll'); END;"
                                  "CREATE TRIGGER nein_d BEFORE DELETE ON prefs BEGIN SELECT RAISE(ABORT, 'voll'); END;"
                                : "DROP TRIGGER nein_i; DROP TRIGGER nein_u; DROP TRIGGER nein_d;";
    // `sqlite3_exec` runs the whole string, one statement after another, in a single call.
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The fields an article keeps through a file (not its id, and the photo by its bytes).
struct ArtikelFelder
{
    QString name;
    std::optional<QMap<QString, QString>> nameTranslations;
    std::optional<QString> bemerkung;
    qint64 anzahl;
    bool istErledigt;
    std::optional<QString> kategorie;
    std::optional<double> menge;
    std::optional<Mengeneinheit> einheit;
    std::optional<double> preis;
    std::optional<QString> farbe;
    // Holds the photo file's bytes, so a photo copied to a new path still compares equal.
    QByteArray foto;
    // The defaulted comparison checks every field, the optional maps and numbers included.
    bool operator==(const ArtikelFelder&) const = default;
};

QList<ArtikelFelder> felder(const QList<RavivavIvez>& liste)
{
    QList<ArtikelFelder> r;
    for (const RavivavIvez& a : liste)
        r.append({a.name, a.nameTranslations, a.bemerkung, a.anzahl, a.istErledigt, a.kategorie, a.menge, a.einheit,
                  a.preis, a.farbe, a.fotoPath ? leseDatei(*a.fotoPath) : QByteArray()});
    return r;
}

// Every key and value of a store, to show that nothing changed.
QMap<QString, QString> inhalt(const PreferenceStore& store)
{
    QMap<QString, QString> r;
    for (const QString& key : store.keys())
        r.insert(key, store.getString(key).value_or("<kein Text>"));
    return r;
}

class Austausch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets a fresh folder, and with it a new store file.
        dir = test::freshDir("austausch");
        path = dir + "/prefs.sqlite";
        store = PreferenceStore::open(path);
        ASSERT_TRUE(store);
        // The settings are initialised against the store before any state is built on them.
        QCoro::waitFor(einstellungen.initialisieren(store.get()));
        // Emptying the photo folder lets `fotoDateien` count only the photos the current test
        // wrote.
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/fotos").removeRecursively();
    }

    std::unique_ptr<KorblyPageState> geladenerState(PreferenceStore& s, AppEinstellungen& e)
    {
        // The services hold plain pointers to fixture members, so the state must not outlive the
        // fixture.
        KorblyPageDienste d;
        d.store = &s;
        d.einstellungen = &e;
        d.notifier = &notifier;
        // The scripted prompts answer every dialog, and they record the order in which the dialogs
        // were asked.
        d.austausch = &prompts;
        auto state = std::make_unique<KorblyPageState>(std::move(d));
        // The loaded supermarkets, categories and current list are in place before the test starts
        // changing them.
        QCoro::waitFor(state->_ladenDaten());
        return state;
    }
    std::unique_ptr<KorblyPageState> geladenerState() { return geladenerState(*store, einstellungen); }

    static RavivavIvez artikel(const QString& name, const QString& kategorie = "Sonstiges")
    {
        RavivavIvez a;
        // Every article gets a new uuid, so two articles of the same name still differ in id.
        a.id = neueUuid();
        a.name = name;
        a.kategorie = kategorie;
        // The file carries the German name as a translation too: so it comes back.
        a.nameTranslations = QMap<QString, QString>{{"de", name}};
        return a;
    }

    // Looks a supermarket up by name.
    static const Supermarkt& markt(const KorblyPageState& s, const QString& name)
    {
        for (const Supermarkt& m : s._supermaerkte)
            if (m.name == name)
                return m;
        // On a miss the test is marked failed, and an empty static supermarket is returned so that
        // the caller can go on without a dangling reference.
        static const Supermarkt keiner;
        ADD_FAILURE() << "no supermarket " << name.toStdString();
        return keiner;
    }

    QList<RavivavIvez> gespeichert(const QString& supermarktId)
    {
        QStringList unlesbar;
        // Reads the stored list under the supermarket's key. A result without a value becomes an
        // empty list, and `unlesbar` is not looked at.
        return KorblyPageState::leseArtikel(*store, KorblyPageState::artikelSchluessel(supermarktId), unlesbar)
            .value_or(QList<RavivavIvez>());
    }

    // A list file of the current list only: `anzahl` articles, the first `mitFoto` with a photo.
    static QByteArray listenDatei(int anzahl, int mitFoto = 0)
    {
        // Rows are separated by CRLF, with no line break after the last row. The header has six
        // columns.
        QByteArray text = "#ARTIKEL\r\nName_DE,Kategorie,Anzahl,Erledigt,Bemerkung,Foto_Base64";
        const QByteArray foto = pngBytes(qRgb(200, 30, 30)).toBase64();
        const QByteArray bemerkung(40, 'b');
        for (int i = 0; i < anzahl; ++i)
            text += "\r\nArtikel " + QByteArray::number(i) + ",Sonstiges,1,Nein," + bemerkung + ','
                    + (i < mitFoto ? foto : QByteArray());
        return text;
    }

    QString dir;
    QString path;
    std::unique_ptr<PreferenceStore> store;
    AppEinstellungen einstellungen;
    RecordingNotifier notifier;
    FakeAustauschPrompts prompts;
};

} // namespace

// ---- List export and import ----

TEST_F(Austausch, AnExportOfAllSupermarketsImportsIntoAnotherInstallationAsItWas)
{
    // The first installation exports everything; a second one with default data imports the file
    // and must end up with the same supermarkets, categories and lists.
    auto state = geladenerState();
    // A supermarket of the user's own and a category with translations in every language.
    Supermarkt eck;
    eck.id = neueUuid();
    eck.name = "Markt am Eck";
    eck.farbe = "#123456";
    eck.kategorieReihenfolge = {"Eigene", "Sonstiges"};
    state->_supermaerkte.append(eck);
    // The new supermarket is stored so that the export finds two supermarkets.
    QCoro::waitFor(state->_speichernSupermaerkte());
    Kategorie eigene;
    eigene.id = neueUuid();
    eigene.name = "Eigene";
    eigene.produkte = {"Tofu", "Tempeh"};
    // The category carries translations in five languages and translated products in two, and all
    // of them have to survive the file.
    eigene.nameTranslations = QMap<QString, QString>{{"de", "Eigene"}, {"pl", "Własne"}, {"en", "Own"}, {"cs", "Vlastní"},
                                                      {"nl", "Eigen"}};
    eigene.produkteTranslations = QMap<QString, QStringList>{{"pl", {"Tofu-pl", "Tempeh-pl"}}, {"nl", {"Tofu-nl", "Tempeh-nl"}}};
    state->_kategorien.append(eigene);
    QCoro::waitFor(state->_speichernKategorien());

    // The current list (Aldi) with every field, one name that needs quoting, and a photo.
    const QString fotoPfad = dir + "/milch.png";
    // The photo source lies in the test folder, outside the photo folder. It therefore does not
    // count in `fotoDateien`.
    schreibeDatei(fotoPfad, pngBytes(qRgb(10, 120, 200)));
    // The name holds a comma, quotes and a newline, so it has to be quoted in the CSV. "=Milk",
    // "+1 Liter", "0815", "#1" and "1e3" must also come back as the same text.
    RavivavIvez milch = artikel("Milch, \"frisch\"\nbio", "Eigene");
    milch.nameTranslations = QMap<QString, QString>{{"de", "Milch, \"frisch\"\nbio"}, {"pl", "Mleko"}, {"en", "=Milk"}};
    milch.bemerkung = "+1 Liter";
    milch.anzahl = 3;
    milch.menge = 500;
    milch.einheit = Mengeneinheit::gramm;
    milch.preis = 2.99;
    milch.istErledigt = true;
    milch.farbe = "#FF0000";
    milch.fotoPath = fotoPfad;
    state->_artikel = {milch, artikel("0815"), artikel("#1")};
    QCoro::waitFor(state->_speichernArtikel());
    const QList<RavivavIvez> eckListe = {artikel("1e3", "Eigene"), artikel("Brot")};
    // The second supermarket's list is written straight to the store under its key and is not
    // loaded into the state.
    ASSERT_TRUE(store->setStringUtf8(KorblyPageState::artikelSchluessel(eck.id), KorblyPageState::alsJsonArray(eckListe)));

    const QString datei = dir + "/export.csv";
    prompts.speicherPfad = datei;
    // The export dialog is answered with its offered defaults, plus photos.
    prompts.exportAntwort = [](const ListenExportFrage& f) {
        ListenExportOptionen o = f.anfang;
        o.bilder = true;
        return std::optional(o);
    };
    QCoro::waitFor(state->_exportDialog());
    // The options dialog comes before the save dialog, and no other prompt appears.
    ASSERT_EQ(prompts.gefragt, (QStringList{"export_optionen", "speichern"}));
    // With two supermarkets the export offers all of them by default. The single-list export
    // further down offers "einzelne".
    EXPECT_EQ(prompts.exportFragen[0].anfang.supermarktModus, "alle");
    EXPECT_EQ(prompts.titel, QStringList{"Artikel exportieren"});
    EXPECT_EQ(prompts.vorschlaege, QStringList{"korbly_export.csv"});
    ASSERT_EQ(notifier.nachrichten.last(), "Export gespeichert:\n" + datei);
    ASSERT_TRUE(QFile::exists(datei));

    // Another installation with the default data imports the file and replaces its lists.
    const QString anderer = dir + "/anderer.sqlite";
    auto zweiterStore = PreferenceStore::open(anderer);
    ASSERT_TRUE(zweiterStore);
    AppEinstellungen zweiteEinstellungen;
    QCoro::waitFor(zweiteEinstellungen.initialisieren(zweiterStore.get()));
    auto zweiter = geladenerState(*zweiterStore, zweiteEinstellungen);
    prompts.modus = ListenImportModus::ersetzen;
    // Replace mode lets the file's lists take the place of the second installation's default
    // lists.
    QCoro::waitFor(zweiter->_importFromFilePath(datei));

    ASSERT_EQ(prompts.importFragen.size(), 1);
    EXPECT_EQ(prompts.importFragen[0].gefundeneSupermaerkte, (QStringList{"Aldi", "Markt am Eck"}));
    // Five is the three articles of the current list plus the two of the second supermarket.
    EXPECT_EQ(prompts.texte.last(), "Wie sollen die 5 Artikel importiert werden?");
    EXPECT_EQ(notifier.nachrichten.last(), "5 Artikel importiert");
    EXPECT_EQ(zweiter->_kategorieFilter, KategorieFilter::mitNichtErledigten);

    // The supermarket and the category come with the file.
    const Supermarkt& neuerEck = markt(*zweiter, "Markt am Eck");
    EXPECT_EQ(neuerEck.farbe, "#123456");
    EXPECT_EQ(neuerEck.kategorieReihenfolge, eck.kategorieReihenfolge);
    const auto k = std::find_if(zweiter->_kategorien.cbegin(), zweiter->_kategorien.cend(),
                                [](const Kategorie& c) { return c.name == "Eigene"; });
    ASSERT_NE(k, zweiter->_kategorien.cend());
    EXPECT_EQ(k->produkte, eigene.produkte);
    EXPECT_EQ(k->nameTranslations, eigene.nameTranslations);
    EXPECT_EQ(k->produkteTranslations, eigene.produkteTranslations);

    // The lists come back with every field; the photo as a new file with the same bytes.
    EXPECT_EQ(felder(zweiter->_artikel), felder(state->_artikel));
    ASSERT_TRUE(zweiter->_artikel[0].fotoPath);
    EXPECT_TRUE(zweiter->_artikel[0].fotoPath->endsWith(".jpg"));
    // The imported photo is written as a new ".jpg" file at a path of its own.
    EXPECT_NE(*zweiter->_artikel[0].fotoPath, fotoPfad);
    EXPECT_EQ(fotoDateien().size(), 1);
    QStringList unlesbar;
    // The supermarket is looked up by the id it has in the second installation. The list stored
    // under that key must match the list written directly to the first store.
    const auto zurueck = KorblyPageState::leseArtikel(*zweiterStore, KorblyPageState::artikelSchluessel(neuerEck.id), unlesbar);
    ASSERT_TRUE(zurueck);
    EXPECT_EQ(felder(*zurueck), felder(eckListe));
}

TEST_F(Austausch, ImportAddsToTheCurrentListStoresEverythingAndNamesTheCount)
{
    auto state = geladenerState();
    state->_artikel = {artikel("Alt")};
    QCoro::waitFor(state->_speichernArtikel());
    const QString datei = dir + "/liste.csv";
    // The file starts with a BOM, uses LF line endings and writes its done values as "Ja" and
    // "nein".
    schreibeDatei(datei, "\xEF\xBB\xBF#ARTIKEL\nName_DE,Kategorie,Erledigt\nMilch,Molkerei,Ja\nBrot,,nein\n");

    QCoro::waitFor(state->_importFromFilePath(datei));

    // The path is given directly, so no open dialog is asked, only the options and the mode.
    EXPECT_EQ(prompts.gefragt, (QStringList{"import_optionen", "import_modus"}));
    // The file has no supermarket column, so none can be used, and the target defaults to the
    // current supermarket.
    EXPECT_FALSE(prompts.importFragen[0].supermarktSpalteNutzbar);
    EXPECT_EQ(prompts.importFragen[0].anfang.supermaerkteZiel, QStringList{"Aldi"});
    EXPECT_EQ(notifier.nachrichten.last(), "2 Artikel importiert");
    QStringList namen;
    for (const RavivavIvez& a : state->_artikel)
        namen << a.name;
    // The imported articles follow the existing one, in file order.
    EXPECT_EQ(namen, (QStringList{"Alt", "Milch", "Brot"}));
    EXPECT_EQ(felder(gespeichert(state->_ausgewaehlterSupermarktId)), felder(state->_artikel));
    // A category named by an article is created and stored.
    auto neu = geladenerState();
    EXPECT_TRUE(std::any_of(neu->_kategorien.cbegin(), neu->_kategorien.cend(),
                            [](const Kategorie& k) { return k.name == "Molkerei"; }));
}

TEST_F(Austausch, AnArticleAddedWhileAnImportFinishesIsKept)
{
    auto state = geladenerState();
    const QString datei = dir + "/liste.csv";
    // Long enough that applying it takes a moment, short enough for no progress dialog.
    QByteArray text = "#ARTIKEL\r\nName_DE,Kategorie\r\nMilch,Molkerei\r\nBrot,Backwaren";
    // With 2500 extra rows the file holds 2502 articles.
    for (int i = 0; i < 2500; ++i)
        text += "\r\nArtikel " + QByteArray::number(i) + ",Backwaren";
    schreibeDatei(datei, text);
    // Right after the mode question the person adds an article, before the import has stored its result.
    prompts.nachModus = [&] {
        QTimer::singleShot(0, state.get(), [&] { state->_artikelHinzufuegen("Zwischendurch", QString("Sonstiges")); });
    };

    QCoro::waitFor(state->_importFromFilePath(datei));
    // Runs anything still queued, so that the add has happened before the checks in every case.
    QCoreApplication::processEvents();

    QStringList namen;
    for (const RavivavIvez& a : state->_artikel)
        namen << a.name;
    // The added article must survive the import's own result, and it must appear in memory as well
    // as in the store.
    EXPECT_TRUE(namen.contains("Zwischendurch")) << namen.join(", ").toStdString();
    EXPECT_TRUE(namen.contains("Milch") && namen.contains("Brot")) << namen.join(", ").toStdString();
    EXPECT_EQ(felder(gespeichert(state->_ausgewaehlterSupermarktId)), felder(state->_artikel));
}

TEST_F(Austausch, EachUnreadableFileSaysWhyAndChangesNothing)
{
    auto state = geladenerState();
    state->_artikel = {artikel("Alt")};
    QCoro::waitFor(state->_speichernArtikel());
    const QString zuGross = dir + "/gross.csv";
    {
        QFile f(zuGross);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // `resize` makes the file one byte larger than `csv::maxDateiBytes` without writing its
        // content.
        ASSERT_TRUE(f.resize(csv::maxDateiBytes + 1)); // sparse: nothing is really written
    }
    struct Fall
    {
        const char* was;
        QByteArray inhalt; // written to a file unless `pfad` is given
        QString pfad;
        QString nachricht;
    };
    // Each case must give exactly its one message, ask nothing, leave the store as it was and keep
    // the one existing article.
    const QList<Fall> faelle = {
        {"Latin-1", "#ARTIKEL\r\nName_DE\r\nK\xE4se", {},
         "Die Datei ist nicht als UTF-8 gespeichert und wurde nicht importiert. Bitte speichern Sie sie als CSV (UTF-8)."},
        {"leer", "", {}, "CSV-Datei ist leer oder ungültig"},
        {"keine Artikel", "#KATEGORIEN\r\nName_DE\r\nObst", {}, "Keine Artikel in der CSV-Datei gefunden"},
        {"keine Namensspalte", "#ARTIKEL\r\nName,Anzahl\r\nMilch,1", {}, "Ungültiges CSV-Format. Spalte \"Name\" fehlt"},
        {"nur leere Namen", "#ARTIKEL\r\nName_DE,Name_PL\r\n,\r\n  ,", {}, "Keine gueltigen Artikel gefunden"},
        {"fehlt", {}, dir + "/gibt-es-nicht.csv", "Datei nicht gefunden"},
        {"zu groß", {}, zuGross, "Die Datei ist zu groß zum Importieren."},
    };
    const QMap<QString, QString> vorher = inhalt(*store);
    for (const Fall& f : faelle) {
        QString pfad = f.pfad;
        // Cases without a path write their content to the same "fall.csv", which each case
        // overwrites.
        if (pfad.isEmpty()) {
            pfad = dir + "/fall.csv";
            schreibeDatei(pfad, f.inhalt);
        }
        notifier.nachrichten.clear();
        QCoro::waitFor(state->_importFromFilePath(pfad));
        EXPECT_EQ(notifier.nachrichten, QStringList{f.nachricht}) << f.was;
        // `prompts.gefragt` is not cleared between cases, so the check means that no case so far
        // asked anything.
        EXPECT_TRUE(prompts.gefragt.isEmpty()) << f.was;
        EXPECT_EQ(inhalt(*store), vorher) << f.was;
        ASSERT_EQ(state->_artikel.size(), 1) << f.was;
    }
}

TEST_F(Austausch, CancelAtEachStepChangesNothing)
{
    auto state = geladenerState();
    state->_artikel = {artikel("Alt")};
    QCoro::waitFor(state->_speichernArtikel());
    const QString datei = dir + "/lang.csv";
    // Above the size and the number of rows that show a progress dialog, with photos.
    schreibeDatei(datei, listenDatei(3200, 3));

    struct Fall
    {
        const char* was;
        std::function<void(FakeAustauschPrompts&)> skript;
        QStringList gefragt;
    };
    // Each script makes exactly one step cancel. `gefragt` lists the dialogs reached until then; a
    // reading progress comes before the options, and a second one comes while the import is
    // applied.
    const QList<Fall> faelle = {
        {"Datei", [](FakeAustauschPrompts& p) { p.oeffnenPfad.reset(); }, {"oeffnen"}},
        {"Optionen", [](FakeAustauschPrompts& p) { p.importAntwort = [](const ListenImportFrage&) {
                                                      return std::optional<ListenImportOptionen>();
                                                  }; },
         {"oeffnen", "fortschritt", "import_optionen"}},
        {"Modus", [](FakeAustauschPrompts& p) { p.modus.reset(); },
         {"oeffnen", "fortschritt", "import_optionen", "import_modus"}},
        {"Fortschritt", [](FakeAustauschPrompts& p) { p.fortschrittAbbrechen = true; }, {"oeffnen", "fortschritt"}},
        {"Fortschritt beim Anwenden",
         [](FakeAustauschPrompts& p) {
             // Cancel only once the questions are answered.
             p.importAntwort = [&p](const ListenImportFrage& f) {
                 p.fortschrittAbbrechen = true;
                 return std::optional(f.anfang);
             };
         },
         {"oeffnen", "fortschritt", "import_optionen", "import_modus", "fortschritt"}},
    };
    const QMap<QString, QString> vorher = inhalt(*store);
    const auto filter = state->_kategorieFilter;
    for (const Fall& f : faelle) {
        // Fresh prompts for each case reset the recorded dialogs and all earlier answers.
        prompts = FakeAustauschPrompts();
        prompts.oeffnenPfad = datei;
        f.skript(prompts);
        notifier.nachrichten.clear();
        // This entry starts with the open dialog, unlike `_importFromFilePath`.
        QCoro::waitFor(state->_importArtikel());
        EXPECT_EQ(prompts.gefragt, f.gefragt) << f.was;
        EXPECT_EQ(inhalt(*store), vorher) << f.was;
        EXPECT_EQ(state->_artikel.size(), 1) << f.was;
        EXPECT_EQ(state->_kategorieFilter, filter) << f.was;
        EXPECT_TRUE(notifier.nachrichten.isEmpty()) << f.was;
        // Photos must not be written before the import is complete, or at least none may be left
        // behind.
        EXPECT_TRUE(fotoDateien().isEmpty()) << f.was;
    }

    // Not cancelled, the same file is imported with its progress shown and its photos written.
    prompts = FakeAustauschPrompts();
    prompts.oeffnenPfad = datei;
    QCoro::waitFor(state->_importArtikel());
    EXPECT_EQ(prompts.fortschrittGesamt, 3200);
    // 3201 is the one existing article plus the 3200 imported ones.
    EXPECT_EQ(state->_artikel.size(), 3201);
    EXPECT_EQ(fotoDateien().size(), 3);
    EXPECT_EQ(notifier.nachrichten.last(), "3200 Artikel importiert");
}

TEST_F(Austausch, OnlyRealImagesBecomePhotos)
{
    auto state = geladenerState();
    const QString datei = dir + "/fotos.csv";
    // Only the first of the three rows has base64 that decodes to an image. The second decodes to
    // plain text, and "@@@@" is not valid base64.
    schreibeDatei(datei, "#ARTIKEL\r\nName_DE,Foto_Base64\r\nBild," + pngBytes(qRgb(1, 2, 3)).toBase64()
                             + "\r\nText," + QByteArray("kein Bild, nur Text").toBase64() + "\r\nKaputt,@@@@");
    QCoro::waitFor(state->_importFromFilePath(datei));
    ASSERT_EQ(state->_artikel.size(), 3);
    ASSERT_TRUE(state->_artikel[0].fotoPath);
    // The photo file is read back with `QImage` and must show the source colour at its first
    // pixel.
    EXPECT_EQ(QImage(*state->_artikel[0].fotoPath).pixel(0, 0), qRgb(1, 2, 3));
    EXPECT_FALSE(state->_artikel[1].fotoPath);
    EXPECT_FALSE(state->_artikel[2].fotoPath);
    EXPECT_EQ(fotoDateien().size(), 1);
}

TEST_F(Austausch, AFailedStoreWriteKeepsTheImportInMemoryAndSaysSo)
{
    auto state = geladenerState();
    const QString datei = dir + "/liste.csv";
    schreibeDatei(datei, "#ARTIKEL\r\nName_DE\r\nMilch");
    // The triggers are in place before the import, so storing its result fails.
    schreibenVerbieten(path, true);
    QCoro::waitFor(state->_importFromFilePath(datei));
    // The imported article stays in memory, and the failure message takes the place of the count
    // message.
    ASSERT_EQ(state->_artikel.size(), 1);
    EXPECT_EQ(notifier.nachrichten.last(), UiTexte::translate("speichern_fehlgeschlagen", "de"));
    EXPECT_FALSE(notifier.nachrichten.contains("1 Artikel importiert"));
    // The next write that works stores it.
    schreibenVerbieten(path, false);
    state->_artikel.append(artikel("Brot"));
    QCoro::waitFor(state->_speichernArtikel());
    EXPECT_EQ(gespeichert(state->_ausgewaehlterSupermarktId).size(), 2);
}

TEST_F(Austausch, ExportOfTheCurrentListOnlyAndItsFailures)
{
    auto state = geladenerState();
    // One supermarket and an empty list: nothing to export, no dialog.
    state->_supermaerkte = {state->_supermaerkte.first()};
    QCoro::waitFor(state->_exportDialog());
    EXPECT_EQ(notifier.nachrichten, QStringList{"Keine Artikel zum Exportieren vorhanden"});
    EXPECT_TRUE(prompts.gefragt.isEmpty());

    state->_artikel = {artikel("Milch")};
    // A folder that does not exist: the failure is reported and no file is left.
    prompts.speicherPfad = dir + "/fehlt/export.csv";
    QCoro::waitFor(state->_exportDialog());
    EXPECT_EQ(prompts.exportFragen.last().anfang.supermarktModus, "einzelne");
    // The suggested file name is built from the current supermarket's name.
    EXPECT_EQ(prompts.vorschlaege.last(), "Aldi_einkauf.csv");
    ASSERT_TRUE(notifier.nachrichten.last().startsWith("Export fehlgeschlagen: ")) << notifier.nachrichten.last().toStdString();
    // The failure message has a reason after its prefix.
    EXPECT_GT(notifier.nachrichten.last().size(), QString("Export fehlgeschlagen: ").size());
    // A failed export must not create the missing folder.
    EXPECT_FALSE(QDir(dir + "/fehlt").exists());

    // A cancelled save dialog writes nothing and says nothing.
    const qsizetype nachrichten = notifier.nachrichten.size();
    // Without a path the save dialog counts as cancelled.
    prompts.speicherPfad.reset();
    QCoro::waitFor(state->_exportDialog());
    EXPECT_EQ(notifier.nachrichten.size(), nachrichten);

    // An existing file is replaced whole.
    const QString datei = dir + "/export.csv";
    // The existing file holds 100000 'x' bytes, which the export has to replace entirely.
    schreibeDatei(datei, QByteArray(100000, 'x'));
    prompts.speicherPfad = datei;
    QCoro::waitFor(state->_exportDialog());
    EXPECT_EQ(notifier.nachrichten.last(), "Export gespeichert:\n" + datei);
    const QByteArray geschrieben = leseDatei(datei);
    // A single-list export writes the categories first and then, after an empty line, the
    // articles. It has no supermarket section.
    EXPECT_TRUE(geschrieben.startsWith("#KATEGORIEN\r\n")) << geschrieben.left(40).constData();
    EXPECT_TRUE(geschrieben.contains("\r\n\r\n#ARTIKEL\r\nName_DE,"));
    EXPECT_FALSE(geschrieben.contains("#SUPERMAERKTE"));
    EXPECT_FALSE(geschrieben.contains("xxx"));
    // The file ends with the Milch row and has no line break after it.
    EXPECT_TRUE(geschrieben.endsWith("Milch,,,,,Sonstiges,,1,,,,,Nein,")) << geschrieben.constData();
}

TEST_F(Austausch, WithoutTheDialogsTheEntriesAreNotAvailable)
{
    // The services leave `austausch` unset, so no dialogs are available.
    KorblyPageDienste d;
    d.store = store.get();
    d.einstellungen = &einstellungen;
    d.notifier = &notifier;
    KorblyPageState state(std::move(d));
    QCoro::waitFor(state._ladenDaten());
    QCoro::waitFor(state._exportDialog());
    QCoro::waitFor(state._importArtikel());
    // Both entries report the same message and do nothing else.
    EXPECT_EQ(notifier.nachrichten, (QStringList{"Noch nicht verfügbar", "Noch nicht verfügbar"}));
}

// ---- Category CSV ----

namespace {

class KategorienCsv : public Austausch
{
protected:
    // Builds a category management on the given categories, wired to the fixture's prompts and
    // notifier. Each list it reports is appended to `gemeldet`.
    std::unique_ptr<KategorienVerwaltungState> verwaltung(QList<Kategorie> kategorien)
    {
        KategorienVerwaltungKontext k;
        k.kategorien = std::move(kategorien);
        k.austausch = &prompts;
        k.onKategorienGeaendert = [this](const QList<Kategorie>& liste) { gemeldet << liste; };
        return std::make_unique<KategorienVerwaltungState>(std::move(k), nullptr, notifier);
    }

    static Kategorie kat(const QString& name, QStringList produkte, std::optional<qint64> icon = {})
    {
        Kategorie k;
        k.id = neueUuid();
        k.name = name;
        k.produkte = std::move(produkte);
        k.iconCodePoint = icon;
        return k;
    }

    // Collects every category list reported through `onKategorienGeaendert`, in order.
    QList<QList<Kategorie>> gemeldet;
};

} // namespace

TEST_F(KategorienCsv, ExportAndImportBackWithAddLeavesEveryCategoryAsItWas)
{
    Kategorie obst = kat("Obst", {"Apfel", "Birne"}, 0xe3a5);
    obst.nameTranslations = QMap<QString, QString>{{"de", "Obst"}, {"pl", "Owoce"}};
    obst.produkteTranslations = QMap<QString, QStringList>{{"pl", {"Jabłko", "Gruszka"}}};
    // The three categories include a name with a comma and one with no products.
    const QList<Kategorie> vorher = {obst, kat("Tee, Kaffee", {"Grüntee"}), kat("Leer", {})};
    auto state = verwaltung(vorher);

    const QString datei = dir + "/kategorien.csv";
    prompts.speicherPfad = datei;
    QCoro::waitFor(state->_exportCategories());
    EXPECT_EQ(prompts.titel, QStringList{"Kategorien exportieren"});
    EXPECT_EQ(prompts.vorschlaege, QStringList{"kategorien_export.csv"});
    EXPECT_EQ(notifier.nachrichten.last(), "Export gespeichert: " + datei);

    prompts.oeffnenPfad = datei;
    prompts.modus = ListenImportModus::hinzufuegen;
    // The file is imported back into the same categories in add mode.
    QCoro::waitFor(state->_importCategories());
    EXPECT_EQ(prompts.texte, QStringList{"3 Kategorien gefunden. Wie sollen sie importiert werden?"});
    EXPECT_EQ(notifier.nachrichten.last(), "3 Kategorie(n) importiert");
    // The import reports exactly one change.
    ASSERT_EQ(gemeldet.size(), 1);
    ASSERT_EQ(state->_kategorien.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // After the add, the same three categories are there with their ids, products, translated
        // products and icons, and no copies were made.
        EXPECT_EQ(state->_kategorien[i].id, vorher[i].id);
        EXPECT_EQ(state->_kategorien[i].name, vorher[i].name);
        EXPECT_EQ(state->_kategorien[i].produkte, vorher[i].produkte);
        EXPECT_EQ(state->_kategorien[i].produkteTranslations, vorher[i].produkteTranslations);
        EXPECT_EQ(state->_kategorien[i].iconCodePoint, vorher[i].iconCodePoint);
    }
    EXPECT_EQ(gemeldet.first().size(), 3);
}

TEST_F(KategorienCsv, ReplaceKeepsExactlyTheFilesCategories)
{
    auto state = verwaltung({kat("Alt", {"X"}, 0xe000), kat("Obst", {"Kiwi"}, 0xe3a5)});
    const QString datei = dir + "/drei.csv";
    // The header is written in different letter cases, lines end in LF, a quoted cell holds a
    // comma, and Brot has no products.
    schreibeDatei(datei, "kategorie,PRODUKTE\nObst,\"Apfel, Birne\"\nTee,Grüntee\nBrot,");
    prompts.oeffnenPfad = datei;
    prompts.modus = ListenImportModus::ersetzen;
    QCoro::waitFor(state->_importCategories());
    ASSERT_EQ(state->_kategorien.size(), 3);
    EXPECT_EQ(state->_kategorien[0].name, "Obst");
    EXPECT_EQ(state->_kategorien[0].produkte, (QStringList{"Apfel", "Birne"}));
    EXPECT_EQ(state->_kategorien[1].name, "Tee");
    EXPECT_EQ(state->_kategorien[2].name, "Brot");
    // In replace mode no category keeps an icon, including Obst, which had one before.
    for (const Kategorie& k : state->_kategorien)
        EXPECT_FALSE(k.iconCodePoint) << k.name.toStdString();
    // Categories that come from the file get a non-empty id.
    EXPECT_NE(state->_kategorien[0].id, "");
    ASSERT_EQ(gemeldet.size(), 1);
    EXPECT_EQ(notifier.nachrichten.last(), "3 Kategorie(n) importiert");
}

TEST_F(KategorienCsv, UnusableFilesAndCancelChangeNothing)
{
    const QList<Kategorie> vorher = {kat("Obst", {"Apfel"})};
    struct Fall
    {
        const char* was;
        QByteArray inhalt;
        QString nachricht; // empty: no message (cancelled)
        bool modusGefragt;
    };
    // `nachricht` is left empty for the cancel case, and `modusGefragt` says whether the mode
    // question was reached.
    const QList<Fall> faelle = {
        {"Latin-1", "Kategorie,Produkte\nK\xE4se,Gouda",
         "Die Datei ist nicht als UTF-8 gespeichert und wurde nicht importiert. Bitte speichern Sie sie als CSV (UTF-8).",
         false},
        {"eine Zeile", "Kategorie,Produkte", "CSV-Datei ist leer oder ungültig", false},
        {"falscher Kopf", "Name,Produkte\nObst,Apfel", "Ungültiges CSV-Format. Erwartet: Kategorie, Produkte", false},
        {"Kopf mit einer Zelle", "Kategorie\nObst", "Ungültiges CSV-Format. Erwartet: Kategorie, Produkte", false},
        {"Modus abgebrochen", "Kategorie,Produkte\nTee,Grüntee", {}, true},
    };
    for (const Fall& f : faelle) {
        // Each case starts from a fresh management, fresh prompts and no mode answer, so any mode
        // question counts as cancelled.
        auto state = verwaltung(vorher);
        prompts = FakeAustauschPrompts();
        prompts.modus.reset();
        notifier.nachrichten.clear();
        const QString datei = dir + "/fall.csv";
        schreibeDatei(datei, f.inhalt);
        prompts.oeffnenPfad = datei;
        QCoro::waitFor(state->_importCategories());
        EXPECT_EQ(notifier.nachrichten, f.nachricht.isEmpty() ? QStringList{} : QStringList{f.nachricht}) << f.was;
        EXPECT_EQ(prompts.gefragt.contains("import_modus"), f.modusGefragt) << f.was;
        // `gemeldet` belongs to the fixture and is not reset, so it must stay empty across all
        // cases.
        EXPECT_TRUE(gemeldet.isEmpty()) << f.was;
        ASSERT_EQ(state->_kategorien.size(), 1) << f.was;
        EXPECT_EQ(state->_kategorien[0].id, vorher[0].id) << f.was;
    }

    // A failed export says so.
    auto state = verwaltung(vorher);
    notifier.nachrichten.clear();
    // The export path points into a folder that does not exist, so the export fails and reports
    // one message.
    prompts.speicherPfad = dir + "/fehlt/kategorien.csv";
    QCoro::waitFor(state->_exportCategories());
    ASSERT_EQ(notifier.nachrichten.size(), 1);
    EXPECT_TRUE(notifier.nachrichten[0].startsWith("Export fehlgeschlagen: "));
}
