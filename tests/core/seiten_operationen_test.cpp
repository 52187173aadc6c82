// The main page's operations through the add, edit and search pages (pages answered by a script).

#include "core/settings/einstellungen.h"
#include "core/state/korbly_page_state.h"
#include "core/state/main_page_seiten.h"
#include "core/store/preference_store.h"
#include "support/fakes.h"
#include "support/scripted_prompts.h"
#include "support/skript_seiten.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QFile>

using namespace korbly;

namespace {

using test::SkriptSeiten;

// Fixture that gives each test a fresh preference store seeded with one supermarket, "aldi", and a
// state wired to the recording notifier, scripted prompts and scripted pages, with its data loaded
// before the test body runs.
class SeitenOperationen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fresh directory per test keeps stored lists and categories from one test out of the
        // next.
        store = PreferenceStore::open(test::freshDir("seiten_ops") + "/prefs.sqlite");
        ASSERT_TRUE(store);
        // Settings are initialised against the store before the state is built, because the state
        // only receives a pointer to them.
        QCoro::waitFor(einstellungen.initialisieren(store.get()));
        // Written before _ladenDaten so the loaded state has "aldi" as its supermarket, which is
        // why gespeicherteListe reads the key "korbly_aldi".
        store->setString("supermaerkte", R"([{"id":"aldi","name":"Aldi","farbe":"#E31837"}])");
        KorblyPageDienste d;
        d.store = store.get();
        d.einstellungen = &einstellungen;
        d.notifier = &notifier;
        d.prompts = &prompts;
        d.seiten = &seiten;
        // The pointers in the services struct refer to fixture members; state is declared last, so
        // it is destroyed before the fakes it points to.
        state = std::make_unique<KorblyPageState>(std::move(d));
        // Loading must finish before a test reads _kategorien or _artikel.
        QCoro::waitFor(state->_ladenDaten());
    }

    // Returns a reference so later changes to the category are visible; an unknown name throws,
    // which fails the test instead of yielding a default.
    Kategorie& kategorie(const QString& name)
    {
        for (Kategorie& k : state->_kategorien)
            if (k.name == name)
                return k;
        throw std::runtime_error("no category");
    }

    // Reads back what was persisted for "aldi", treating a missing key as an empty JSON array;
    // entries that cannot be read go into unlesbar and are ignored.
    QList<RavivavIvez> gespeicherteListe()
    {
        QStringList unlesbar;
        return KorblyPageState::leseListe<RavivavIvez>(*store, "x", store->getString("korbly_aldi").value_or("[]"),
                                                      unlesbar);
    }

    std::unique_ptr<PreferenceStore> store;
    AppEinstellungen einstellungen;
    test::RecordingNotifier notifier;
    test::ScriptedPrompts prompts;
    SkriptSeiten seiten;
    std::unique_ptr<KorblyPageState> state;
};

// Fills every field with a fixed id, so tests can check that the stored article gets a new id
// while all other fields carry over.
ArtikelHinzufuegenResult ergebnis(const QString& name, const QString& kategorie, bool alsStandard)
{
    ArtikelHinzufuegenResult r;
    r.artikel.id = "1700000000000";
    r.artikel.name = name;
    r.artikel.kategorie = kategorie;
    r.artikel.anzahl = 2;
    r.artikel.preis = 1.49;
    r.artikel.menge = 500.0;
    r.artikel.einheit = Mengeneinheit::gramm;
    r.artikel.bemerkung = "bio";
    r.artikel.nameTranslations = QMap<QString, QString>{{"en", "Cheese"}};
    r.alsStandardprodukt = alsStandard;
    return r;
}

} // namespace

// The first call has no scripted result and adds nothing; two later calls with the same result
// both add an article, each under its own fresh 36-character id, and nothing goes into the
// category's products when alsStandard is false.
TEST_F(SeitenOperationen, AddPageResultIsCopiedUnderANewIdAndStored)
{
    QCoro::waitFor(state->_artikelHinzufuegenMitDialog());
    EXPECT_TRUE(state->_artikel.isEmpty()) << "no result, nothing added";

    seiten.hinzufuegen = ergebnis("Käse", "Milchprodukte", false);
    QCoro::waitFor(state->_artikelHinzufuegenMitDialog());
    QCoro::waitFor(state->_artikelHinzufuegenMitDialog());
    ASSERT_EQ(state->_artikel.size(), 2) << "no duplicate check on this path";
    const RavivavIvez& a = state->_artikel[0];
    EXPECT_NE(a.id, "1700000000000");
    EXPECT_EQ(a.id.size(), 36) << "a version-4 UUID";
    EXPECT_NE(a.id, state->_artikel[1].id);
    EXPECT_EQ(a.name, QString::fromUtf8("Käse"));
    EXPECT_EQ(a.anzahl, 2);
    EXPECT_EQ(a.preis, 1.49);
    EXPECT_EQ(a.einheit, Mengeneinheit::gramm);
    EXPECT_EQ(a.bemerkung, QString("bio"));
    EXPECT_EQ(a.nameTranslations->value("en"), "Cheese");
    EXPECT_FALSE(kategorie("Milchprodukte").produkte.contains(QString::fromUtf8("Käse")));
    EXPECT_EQ(gespeicherteListe().size(), 2);
    // Three page openings are recorded, the empty first one included, and each is handed the full
    // category list.
    ASSERT_EQ(seiten.gezeigteKategorien.size(), 3);
    EXPECT_EQ(seiten.gezeigteKategorien[0].size(), state->_kategorien.size());
}

// The name history shown on the add and search pages merges the current list with every other
// stored list, keeping translations and category, and skips an unreadable list without rewriting
// it.
TEST_F(SeitenOperationen, AddAndSearchPagesGetTheNamesOfEveryList)
{
    state->_artikelHinzufuegen("Quark", QString("Milchprodukte"));
    state->_supermaerkte.append(Supermarkt{"lidl", "Lidl", "#0050AA", {}, {}});
    state->_supermaerkte.append(Supermarkt{"edeka", "Edeka", "#FFD500", {}, {}});
    RavivavIvez hafer;
    hafer.id = "h1";
    hafer.name = "Hafermilch";
    hafer.kategorie = "Getraenke";
    hafer.nameTranslations = QMap<QString, QString>{{"en", "Oat milk"}};
    RavivavIvez brot = hafer;
    brot.id = "b1";
    brot.name = "Brot";
    // Brot has neither category nor translations, so its history entry expects nullopt in both
    // places.
    brot.kategorie.reset();
    brot.nameTranslations.reset();
    store->setString(KorblyPageState::artikelSchluessel("lidl"),
                     QString::fromUtf8(KorblyPageState::alsJsonArray(QList<RavivavIvez>{hafer, brot})));
    // A stored list that cannot be read gives nothing here, and is left as it is.
    store->setString(KorblyPageState::artikelSchluessel("edeka"), "[{\"id\":");

    const QList<VerlaufsName> erwartet = {
        {"Quark", std::nullopt, QString("Milchprodukte")},
        {"Hafermilch", QMap<QString, QString>{{"en", "Oat milk"}}, QString("Getraenke")},
        {"Brot", std::nullopt, std::nullopt},
    };
    QCoro::waitFor(state->_artikelHinzufuegenMitDialog());
    ASSERT_EQ(seiten.gezeigterVerlauf.size(), 1);
    EXPECT_EQ(seiten.gezeigterVerlauf[0], erwartet);
    EXPECT_EQ(store->getString(KorblyPageState::artikelSchluessel("edeka")), QString("[{\"id\":"));

    std::optional<QList<VerlaufsName>> beimSuchen;
    // The hook copies the history out of the search context so it can be compared after the call
    // returns.
    seiten.beimSuchen = [&](ArtikelSucheKontext& k) { beimSuchen = k.namensVerlauf(); };
    QCoro::waitFor(state->_artikelSuchen());
    EXPECT_EQ(beimSuchen, erwartet);
}

// With the standard-product flag set, the name is appended to its category and persisted under
// "kategorien", the picture file's bytes are kept base64-encoded under the product name, and the
// article itself keeps the file path.
TEST_F(SeitenOperationen, AddPageMakesAStandardProductWithItsPicture)
{
    const QString foto = test::freshDir("seiten_foto") + "/foto_1.jpg";
    {
        QFile f(foto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("JPEGBYTES");
    }
    ArtikelHinzufuegenResult r = ergebnis("Ziegenkäse", "Milchprodukte", true);
    r.artikel.fotoPath = foto;
    seiten.hinzufuegen = r;
    QCoro::waitFor(state->_artikelHinzufuegenMitDialog());
    EXPECT_EQ(kategorie("Milchprodukte").produkte.last(), QString::fromUtf8("Ziegenkäse"));
    EXPECT_TRUE(store->getString("kategorien")->contains(QString::fromUtf8("Ziegenkäse")));
    EXPECT_EQ(state->_standardProdukteBilder.value(QString::fromUtf8("Ziegenkäse")), QByteArray("JPEGBYTES").toBase64());
    ASSERT_FALSE(state->_artikel.isEmpty());
    EXPECT_EQ(state->_artikel.last().fotoPath, foto);

    // The same name again: the message, no second product entry.
    QCoro::waitFor(state->_artikelHinzufuegenMitDialog());
    // Adding the same name again yields one notifier message and leaves a single entry in the
    // category.
    EXPECT_EQ(kategorie("Milchprodukte").produkte.count(QString::fromUtf8("Ziegenkäse")), 1);
    EXPECT_EQ(notifier.nachrichten, QStringList{"Standardprodukt existiert bereits in dieser Kategorie"});

    // An unknown category name falls back to the first category.
    seiten.hinzufuegen = ergebnis("Sternfrucht", "Gibt es nicht", true);
    QCoro::waitFor(state->_artikelHinzufuegenMitDialog());
    // "Gibt es nicht" matches no category, so the product lands in the first one.
    EXPECT_TRUE(state->_kategorien.first().produkte.contains("Sternfrucht"));
}

// When the result has no photo path, the article's fotoPath takes the base64 picture stored for
// its name.
TEST_F(SeitenOperationen, AddPageTakesTheStandardProductPictureWhenNoPhotoWasPicked)
{
    state->_standardProdukteBilder.insert("Milch", "BASE64BILD");
    seiten.hinzufuegen = ergebnis("Milch", "Milchprodukte", false);
    QCoro::waitFor(state->_artikelHinzufuegenMitDialog());
    EXPECT_EQ(state->_artikel.last().fotoPath, QString("BASE64BILD"));
}

// The edit page's context exposes the article, the supermarket id, the whole list and callbacks;
// saving replaces the article in memory and in the store, and removing a standard product drops it
// from its category and from the persisted categories.
TEST_F(SeitenOperationen, EditPageCallbacksReplaceTheArticleAndRemoveAProduct)
{
    state->_artikelHinzufuegen("Milch", QString("Milchprodukte"));
    state->_artikelHinzufuegen("Brot", QString("Backwaren"));
    const QString id = state->_artikel[0].id;
    seiten.beimBearbeiten = [&](ArtikelBearbeitenKontext& k) {
        EXPECT_EQ(k.artikel.id, id);
        EXPECT_EQ(k.supermarktId, "aldi");
        EXPECT_EQ(k.alleArtikel().size(), 2);
        RavivavIvez geaendert = k.artikel;
        geaendert.name = "Vollmilch";
        EXPECT_TRUE(k.onGespeichert(geaendert));
        k.onStandardproduktEntfernt("Milch");
    };
    QCoro::waitFor(state->_artikelBearbeiten(id));
    EXPECT_EQ(state->_artikel[0].name, "Vollmilch");
    EXPECT_EQ(gespeicherteListe()[0].name, "Vollmilch");
    EXPECT_FALSE(kategorie("Milchprodukte").produkte.contains("Milch"));
    // The quoted form is checked so that "Vollmilch" in the stored text cannot match.
    EXPECT_FALSE(store->getString("kategorien")->contains("\"Milch\""));

    // An id that is not on the list opens nothing.
    bool geoeffnet = false;
    seiten.beimBearbeiten = [&](ArtikelBearbeitenKontext&) { geoeffnet = true; };
    // An unknown id returns without invoking the page hook.
    QCoro::waitFor(state->_artikelBearbeiten("gibt-es-nicht"));
    EXPECT_FALSE(geoeffnet);
}

// Every search-context callback acts on the live list and persists at once: an add with a count, a
// rejected add differing only in letter case, a colour change, and a removal that leaves both
// memory and store empty.
TEST_F(SeitenOperationen, SearchPageWorksOnTheCurrentList)
{
    seiten.beimSuchen = [&](ArtikelSucheKontext& k) {
        EXPECT_TRUE(k.onHinzufuegen("Milch", "Milchprodukte", 4));
        EXPECT_FALSE(k.onHinzufuegen("milch", "Milchprodukte", 1)) << "the quick add's duplicate rule";
        ASSERT_EQ(k.artikelListe().size(), 1);
        RavivavIvez a = k.artikelListe()[0];
        EXPECT_EQ(a.anzahl, 4);
        a.farbe = "#FF69B4";
        k.onArtikelGeaendert(a);
        EXPECT_EQ(gespeicherteListe()[0].farbe, QString("#FF69B4"));
        k.onEntfernen(a.id);
        EXPECT_TRUE(k.artikelListe().isEmpty());
        EXPECT_TRUE(gespeicherteListe().isEmpty());
    };
    QCoro::waitFor(state->_artikelSuchen());
    EXPECT_TRUE(state->_artikel.isEmpty());
}
