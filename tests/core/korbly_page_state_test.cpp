#include "core/platform/wake_lock.h"
#include "core/settings/einstellungen.h"
#include "core/state/korbly_page_state.h"
#include "core/store/preference_store.h"
#include "support/fakes.h"
#include "support/scripted_prompts.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QSignalSpy>

#include <sqlite3.h>

using namespace korbly;
using korbly::test::RecordingNotifier;

namespace {

class PageStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = test::freshDir("state") + "/prefs.sqlite";
        store = PreferenceStore::open(path);
        ASSERT_TRUE(store);
        QCoro::waitFor(einstellungen.initialisieren(store.get()));
    }

    std::unique_ptr<KorblyPageState> neuerState(KorblyPageDienste extra = {})
    {
        extra.store = store.get();
        extra.einstellungen = &einstellungen;
        extra.notifier = &notifier;
        return std::make_unique<KorblyPageState>(std::move(extra));
    }

    std::unique_ptr<KorblyPageState> geladenerState(KorblyPageDienste extra = {})
    {
        auto s = neuerState(std::move(extra));
        QCoro::waitFor(s->_ladenDaten());
        return s;
    }

    static RavivavIvez artikel(const QString& id, const QString& name)
    {
        RavivavIvez a;
        a.id = id;
        a.name = name;
        return a;
    }

    QString path;
    std::unique_ptr<PreferenceStore> store;
    AppEinstellungen einstellungen;
    RecordingNotifier notifier;
};

QStringList namen(const QList<Supermarkt>& liste)
{
    QStringList r;
    for (const auto& s : liste)
        r << s.name;
    return r;
}

} // namespace

TEST_F(PageStateTest, FirstStartWritesOnlyTheSupermarketsAndShowsAldi)
{
    auto state = neuerState();
    QSignalSpy redraw(state.get(), &KorblyPageState::neuZeichnen);
    EXPECT_TRUE(state->_laedt);
    QCoro::waitFor(state->_ladenDaten());

    EXPECT_FALSE(state->_laedt);
    EXPECT_EQ(redraw.count(), 1);
    EXPECT_EQ(store->keys(), QStringList{"supermaerkte"});
    EXPECT_EQ(namen(state->_supermaerkte), (QStringList{"Aldi", "Edeka", "Lidl", "Rewe", "Kaufland", "Netto"}));
    EXPECT_EQ(state->_ausgewaehlterSupermarktId, state->_supermaerkte.first().id);
    EXPECT_TRUE(state->_artikel.isEmpty());
    ASSERT_EQ(state->_kategorien.size(), 13);
    EXPECT_EQ(state->_kategorien.first().name, "Obst & Gemuese");
    ASSERT_EQ(state->_notizbuecher.size(), 1);
    EXPECT_EQ(state->_notizbuecher.first().id, "");
    EXPECT_EQ(state->_notizbuecher.first().name, "Standard");
    EXPECT_EQ(state->_aktuellesNotizbuchId, QString(""));
    EXPECT_TRUE(notifier.nachrichten.isEmpty());

    // The stored supermarkets are what memory holds, and a second start reads them back.
    auto zweiter = geladenerState();
    ASSERT_EQ(zweiter->_supermaerkte.size(), 6);
    EXPECT_EQ(zweiter->_supermaerkte[2].id, state->_supermaerkte[2].id);
    EXPECT_EQ(zweiter->_supermaerkte[2].farbe, "#00529B");
    EXPECT_EQ(zweiter->_ausgewaehlterSupermarktId, state->_supermaerkte.first().id);
}

TEST_F(PageStateTest, SavedDataComesBackAfterARestart)
{
    auto state = geladenerState();
    state->_artikel = {artikel("a1", "Milch"), artikel("a2", "Brot")};
    state->_artikel[0].preis = 1.19;
    state->_artikel[1].istErledigt = true;
    state->_kategorien.removeLast();
    state->_kategorien.first().produkte << "Kiwi";
    state->_notizbuecher.append(Notizbuch{"nb2", "Woche", {}, QDateTime::currentDateTime(), QDateTime::currentDateTime()});
    state->_aktuellesNotizbuchId = "nb2";
    state->_standardProdukteBilder.insert("Milch", "QUJD");
    QCoro::waitFor(state->_speichernArtikel());
    QCoro::waitFor(state->_speichernKategorien());
    QCoro::waitFor(state->_speichernNotizen());
    QCoro::waitFor(state->_speichereStandardProdukteBilder());

    // Compact JSON under the selected supermarket's key.
    const QString gespeichert = *store->getString("korbly_" + state->_ausgewaehlterSupermarktId);
    EXPECT_FALSE(gespeichert.contains('\n'));
    EXPECT_TRUE(gespeichert.startsWith(R"([{"id":"a1","name":"Milch","nameTranslations":null,)"));

    auto neu = geladenerState();
    ASSERT_EQ(neu->_artikel.size(), 2);
    EXPECT_EQ(neu->_artikel[0].name, "Milch");
    EXPECT_EQ(neu->_artikel[0].preis, 1.19);
    EXPECT_TRUE(neu->_artikel[1].istErledigt);
    ASSERT_EQ(neu->_kategorien.size(), 12);
    EXPECT_EQ(neu->_kategorien.first().id, state->_kategorien.first().id);
    EXPECT_EQ(neu->_kategorien.first().produkte.last(), "Kiwi");
    ASSERT_EQ(neu->_notizbuecher.size(), 2);
    EXPECT_EQ(neu->_aktuellesNotizbuchId, QString("nb2"));
    EXPECT_EQ(neu->_standardProdukteBilder.value("Milch"), "QUJD");
    EXPECT_TRUE(notifier.nachrichten.isEmpty());
}

TEST_F(PageStateTest, AbsentKeysKeepWhatMemoryHolds)
{
    auto state = geladenerState();
    const QString zweiterMarkt = state->_supermaerkte[1].id;
    state->_artikel = {artikel("x", "Butter")};
    state->_notizbuecher = {Notizbuch{"nb", "Im Speicher", {}, {}, {}}};
    state->_standardProdukteBilder.insert("Butter", "AAAA");
    // The selected supermarket changes to one whose list was never saved.
    store->setString("ausgewaehlterSupermarkt", zweiterMarkt);

    QCoro::waitFor(state->_ladenDaten());
    EXPECT_EQ(state->_ausgewaehlterSupermarktId, zweiterMarkt);
    ASSERT_EQ(state->_artikel.size(), 1);
    EXPECT_EQ(state->_artikel[0].name, "Butter");
    ASSERT_EQ(state->_notizbuecher.size(), 1);
    EXPECT_EQ(state->_notizbuecher[0].name, "Im Speicher");
    EXPECT_EQ(state->_aktuellesNotizbuchId, QString("nb"));
    EXPECT_EQ(state->_standardProdukteBilder.value("Butter"), "AAAA");
}

TEST_F(PageStateTest, StoredSelectionOfADeletedSupermarketIsKeptWithItsList)
{
    store->setString("supermaerkte", R"([{"id":"s1","name":"Aldi","farbe":"#E31837"}])");
    store->setString("ausgewaehlterSupermarkt", "geloescht");
    store->setString("korbly_geloescht", R"([{"id":"a","name":"Reis"}])");
    auto state = geladenerState();
    EXPECT_EQ(state->_ausgewaehlterSupermarktId, "geloescht");
    ASSERT_EQ(state->_artikel.size(), 1);
    EXPECT_EQ(state->_artikel[0].name, "Reis");
    // New articles go on being saved under the old id.
    state->_artikel.append(artikel("b", "Salz"));
    QCoro::waitFor(state->_speichernArtikel());
    EXPECT_TRUE(store->getString("korbly_geloescht")->contains("Salz"));
    EXPECT_FALSE(store->containsKey("ausgewaehlterSupermarkt.unlesbar"));
}

TEST_F(PageStateTest, CurrentNotebookFallsBackToTheFirstWhenUnknown)
{
    store->setString("notizbuecher", R"([{"id":"n1","name":"A"},{"id":"n2","name":"B"}])");
    struct Fall
    {
        std::optional<QString> gespeichert;
        QString erwartet;
    };
    for (const Fall& f : {Fall{std::nullopt, "n1"}, Fall{QString("n2"), "n2"}, Fall{QString("weg"), "n1"}}) {
        if (f.gespeichert)
            store->setString("aktuellesNotizbuchId", *f.gespeichert);
        else
            store->remove("aktuellesNotizbuchId");
        auto state = geladenerState();
        EXPECT_EQ(state->_aktuellesNotizbuchId, f.erwartet) << f.gespeichert.value_or("(none)").toStdString();
    }
    // An empty stored notebook list gets the default notebook, which is not saved by the load.
    store->setString("notizbuecher", "[]");
    auto state = geladenerState();
    ASSERT_EQ(state->_notizbuecher.size(), 1);
    EXPECT_EQ(state->_notizbuecher[0].name, "Standard");
    EXPECT_EQ(state->_aktuellesNotizbuchId, QString(""));
    EXPECT_EQ(*store->getString("notizbuecher"), "[]");
}

TEST_F(PageStateTest, SpeichernNotizenWritesTheCurrentNotebookOnlyWhenSet)
{
    auto state = geladenerState();
    state->_aktuellesNotizbuchId.reset();
    QCoro::waitFor(state->_speichernNotizen());
    EXPECT_TRUE(store->containsKey("notizbuecher"));
    EXPECT_FALSE(store->containsKey("aktuellesNotizbuchId"));
    state->_aktuellesNotizbuchId = "";
    QCoro::waitFor(state->_speichernNotizen());
    EXPECT_EQ(store->getString("aktuellesNotizbuchId"), QString(""));
}

TEST_F(PageStateTest, ResetEmptiesListsOfExistingSupermarketsAndKeepsTheRest)
{
    store->setString("supermaerkte",
                     R"([{"id":"s1","name":"Aldi","farbe":"#E31837","kategorieReihenfolge":["Snacks"]},)"
                     R"({"id":"s2","name":"Lidl","farbe":"#00529B"}])");
    store->setString("ausgewaehlterSupermarkt", "s2");
    store->setString("korbly_s1", R"([{"id":"a","name":"Reis"}])");
    store->setString("korbly_s2", R"([{"id":"b","name":"Salz"}])");
    store->setString("korbly_alt", R"([{"id":"c","name":"Zucker"}])"); // a deleted supermarket's list
    store->setString("kategorien", R"([{"id":"k","name":"Eigene","produkte":["X"]}])");
    store->setString("standardProdukteBilder", R"({"Milch":"QUJD"})");
    store->setString("notizbuecher", R"([{"id":"n","name":"Notizen"}])");
    auto state = geladenerState();
    ASSERT_EQ(state->_artikel.size(), 1);
    QSignalSpy redraw(state.get(), &KorblyPageState::neuZeichnen);

    QCoro::waitFor(state->_allesZuruecksetzen());

    EXPECT_FALSE(store->containsKey("korbly_s1"));
    EXPECT_FALSE(store->containsKey("korbly_s2"));
    EXPECT_TRUE(store->containsKey("korbly_alt"));
    EXPECT_TRUE(state->_artikel.isEmpty());
    EXPECT_GE(redraw.count(), 1);
    ASSERT_EQ(state->_kategorien.size(), 13);
    QStringList unlesbar;
    auto gespeichert =
        KorblyPageState::leseListe<Kategorie>(*store, "kategorien", *store->getString("kategorien"), unlesbar);
    EXPECT_TRUE(unlesbar.isEmpty());
    ASSERT_EQ(gespeichert.size(), 13);
    EXPECT_EQ(gespeichert[0].id, state->_kategorien[0].id);
    EXPECT_EQ(gespeichert[0].produkte.size(), 18);
    EXPECT_EQ(state->_supermaerkte.size(), 2);
    EXPECT_EQ(state->_supermaerkte[0].kategorieReihenfolge, QStringList{"Snacks"});
    EXPECT_EQ(state->_ausgewaehlterSupermarktId, "s2");
    EXPECT_EQ(store->getString("ausgewaehlterSupermarkt"), QString("s2"));
    EXPECT_EQ(state->_standardProdukteBilder.value("Milch"), "QUJD");
    EXPECT_TRUE(store->containsKey("notizbuecher"));
    EXPECT_EQ(notifier.nachrichten, QStringList{"Alle Kategorien und Artikel zurückgesetzt"});

    // Standard categories get new ids on every reset.
    const QString ersteId = state->_kategorien[0].id;
    QCoro::waitFor(state->_allesZuruecksetzen());
    EXPECT_NE(state->_kategorien[0].id, ersteId);
}

TEST_F(PageStateTest, LoadSwitchesTheWakeLockAndStartsUpdateCheckAndPendingImport)
{
    QCoro::waitFor(einstellungen.setBildschirmAn(true));
    OhneWakeLock wakeLock;
    test::FesteImportQuelle quelle("/tmp/liste.csv");
    int updateChecks = 0;
    QStringList importe;
    KorblyPageDienste d;
    d.wakeLock = &wakeLock;
    d.pendingImport = &quelle;
    d.updateCheck = [&] { ++updateChecks; };
    d.importFromFilePath = [&](const QString& p) { importe << p; };
    auto state = geladenerState(d);
    EXPECT_TRUE(wakeLock.istAktiv());
    EXPECT_EQ(updateChecks, 1);
    EXPECT_TRUE(importe.isEmpty()); // only after the next frame
    QCoreApplication::processEvents();
    EXPECT_EQ(importe, QStringList{"/tmp/liste.csv"});

    QCoro::waitFor(einstellungen.setUpdateCheckAktiviert(false));
    QCoro::waitFor(einstellungen.setBildschirmAn(false));
    OhneWakeLock zweiterLock;
    d.wakeLock = &zweiterLock;
    auto zweiter = geladenerState(d);
    EXPECT_EQ(updateChecks, 1);
    EXPECT_FALSE(zweiterLock.istAktiv());
}

// ---- Unreadable stored values ----

struct UnlesbarFall
{
    const char* name;
    const char* key;
    const char* text;
    int lesbar; // readable records expected in memory afterwards (-1: not checked)
};

class UnlesbareWerte : public PageStateTest, public ::testing::WithParamInterface<UnlesbarFall>
{
};

TEST_P(UnlesbareWerte, KeepReadableRecordsPreserveTheTextAndTellTheUserOnce)
{
    const UnlesbarFall f = GetParam();
    store->setString("supermaerkte", R"([{"id":"s1","name":"Aldi","farbe":"#E31837"}])");
    if (QString(f.key) != "supermaerkte")
        store->setString("ausgewaehlterSupermarkt", "s1");
    store->setString(f.key, QString::fromUtf8(f.text));

    auto state = geladenerState();

    const QString backup = QString(f.key) + ".unlesbar";
    EXPECT_EQ(store->getString(backup), QString::fromUtf8(f.text));
    ASSERT_EQ(notifier.nachrichten.size(), 1);
    EXPECT_TRUE(notifier.nachrichten[0].contains(backup)) << notifier.nachrichten[0].toStdString();

    const QString key = f.key;
    const qsizetype imSpeicher = key == "korbly_s1"       ? state->_artikel.size()
                                 : key == "kategorien"   ? state->_kategorien.size()
                                 : key == "notizbuecher" ? state->_notizbuecher.size()
                                 : key == "supermaerkte" ? state->_supermaerkte.size()
                                                         : -1;
    EXPECT_EQ(imSpeicher, f.lesbar);

    // Saving replaces the original; the backup stays, and a later load finds nothing to report.
    QCoro::waitFor(state->_speichernArtikel());
    QCoro::waitFor(state->_speichernKategorien());
    QCoro::waitFor(state->_speichernNotizen());
    QCoro::waitFor(state->_speichernSupermaerkte());
    QCoro::waitFor(state->_speichereStandardProdukteBilder());
    EXPECT_EQ(store->getString(backup), QString::fromUtf8(f.text));
    notifier.nachrichten.clear();
    geladenerState();
    EXPECT_TRUE(notifier.nachrichten.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, UnlesbareWerte,
    ::testing::Values(
        UnlesbarFall{"ListeKeinJson", "korbly_s1", "[{\"id\":\"a\",\"name\":\"Mil", 0},
        UnlesbarFall{"ListeMitFehlerhaftemArtikel", "korbly_s1",
                     R"([{"id":"a","name":"Milch"},{"id":"b","name":"Brot","einheit":14},{"id":"c","name":"Ei"}])", 2},
        UnlesbarFall{"ListeKeinArray", "korbly_s1", R"({"id":"a","name":"Milch"})", 0},
        UnlesbarFall{"KategorienMitFalschemTyp", "kategorien",
                     R"([{"id":"k1","name":"Obst","produkte":"Apfel"},{"id":"k2","name":"Brot"}])", 1},
        UnlesbarFall{"KategorienKeinJson", "kategorien", "kaputt", 13},
        UnlesbarFall{"NotizbuchMitFalschemDatum", "notizbuecher",
                     R"([{"id":"n1","name":"A","notizen":[{"id":"x","text":"Milch","erstelltAm":"gestern"}]},)"
                     R"({"id":"n2","name":"B"}])", 1},
        UnlesbarFall{"SupermaerkteKeinJson", "supermaerkte", "\x01\x02", 6},
        UnlesbarFall{"BilderKeinObjekt", "standardProdukteBilder", "[1,2]", -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageStateTest, SeveralUnreadableValuesGiveOneMessage)
{
    store->setString("supermaerkte", R"([{"id":"s1","name":"Aldi","farbe":"#E31837"}])");
    store->setString("korbly_s1", "x");
    store->setString("kategorien", "y");
    store->setString("standardProdukteBilder", "z");
    geladenerState();
    ASSERT_EQ(notifier.nachrichten.size(), 1);
    for (const char* key : {"korbly_s1.unlesbar", "kategorien.unlesbar", "standardProdukteBilder.unlesbar"})
        EXPECT_TRUE(notifier.nachrichten[0].contains(key)) << key;
}

TEST_F(PageStateTest, AnEarlierBackupOfOtherDataIsNeverOverwritten)
{
    store->setString("supermaerkte", R"([{"id":"s1","name":"Aldi","farbe":"#E31837"}])");
    store->setString("korbly_s1.unlesbar", "ältere Sicherung");
    store->setString("korbly_s1", "neu kaputt");
    geladenerState();
    EXPECT_EQ(store->getString("korbly_s1.unlesbar"), QString("ältere Sicherung"));
    EXPECT_EQ(store->getString("korbly_s1.unlesbar.2"), QString("neu kaputt"));
    // The same unreadable text found again reuses its backup.
    geladenerState();
    EXPECT_FALSE(store->containsKey("korbly_s1.unlesbar.3"));
    EXPECT_TRUE(notifier.nachrichten.last().contains("korbly_s1.unlesbar.2"));
}

TEST(ListenText, TheDirectListWriterWritesExactlyTheBytesOfTheJsonTree)
{
    QList<RavivavIvez> liste;
    const QString namen[] = {"Milch", "\"Zitat\" & \\Pfad\\", "Zeile\nzwei\tTab\r\b\f", QString("Steuer") + QChar(0x01) + QChar(0x1f),
                             "Żółć ℔ €", "", QString::fromUtf16(u"\U0001F600 emoji"), "<b>x</b>"};
    int i = 0;
    for (const QString& name : namen) {
        RavivavIvez a;
        a.id = QString::number(i);
        a.name = name;
        a.anzahl = i * 1000003LL - 5;
        a.istErledigt = i % 2;
        if (i % 2) {
            a.menge = std::vector<double>{500, 0.1, 1e21, -2.5, 1.0 / 3}[i % 5];
            a.einheit = static_cast<Mengeneinheit>(i % 14);
            a.preis = 0.1 + 0.2;
            a.bemerkung = name;
            a.kategorie = "Obst & Gemuese";
            a.farbe = "#FFD700";
            a.fotoPath = "/home/x/foto_1.jpg";
            a.nameTranslations = QMap<QString, QString>{{"pl", name}, {"en", "A \"b\""}};
        } else if (i == 2) {
            a.nameTranslations = QMap<QString, QString>{};
            a.preis = 0;
        }
        liste.append(a);
        ++i;
    }
    liste.append(RavivavIvez{});
    EXPECT_EQ(KorblyPageState::alsJsonArray(liste), KorblyPageState::alsJsonArrayUeberBaum(liste));
    EXPECT_EQ(KorblyPageState::alsJsonArray(QList<RavivavIvez>{}), "[]");
    // The indented form (the edit page's copy) goes through the tree.
    EXPECT_TRUE(KorblyPageState::alsJsonArray(liste, 2).contains("\n  {"));
}

TEST_F(PageStateTest, EverySaveWritesTheWholeCurrentListAfterInPlaceChanges)
{
    auto state = geladenerState();
    const QString key = "korbly_" + state->_ausgewaehlterSupermarktId;
    for (int i = 0; i < 6; ++i)
        state->_artikel.append(artikel(QString::number(i), "A" + QString::number(i)));
    const auto pruefe = [&](const char* schritt) {
        QCoro::waitFor(state->_speichernArtikel());
        EXPECT_EQ(store->getStringUtf8(key), KorblyPageState::alsJsonArray(state->_artikel)) << schritt;
    };
    pruefe("first save");
    state->_artikel[2].istErledigt = true;
    pruefe("done");
    state->_artikel[3].anzahl = 7;
    state->_artikel[3].farbe = "#FFD700";
    pruefe("count and colour");
    state->_artikel[0].nameTranslations = QMap<QString, QString>{{"pl", "x"}};
    pruefe("translation");
    (*state->_artikel[0].nameTranslations)["pl"] = "y";
    pruefe("translation changed in place");
    state->_artikel.removeAt(1);
    state->_artikel.move(0, 3);
    pruefe("removed and moved");
    state->_artikel.append(artikel("2", "Gleiche Id, anderer Name"));
    pruefe("duplicate id");
    state->_artikel[2].menge = 0.0;
    state->_artikel[2].einheit = Mengeneinheit::kiste;
    pruefe("amount");
    state->_artikel.clear();
    pruefe("empty");
}

// ---- Values that are no valid text, byte-exact backups ----

namespace {

// A plain connection to the store file, for what the program itself never writes: bytes that are
// no UTF-8, numbers and blobs where texts belong, and triggers that make writes fail.
class RoherZugriff
{
public:
    explicit RoherZugriff(const QString& path)
    {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &_db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~RoherZugriff() { sqlite3_close(_db); }

    // kind: "text", "blob" or "integer".
    void setze(const char* key, const QByteArray& bytes, const char* kind = "text")
    {
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(_db, "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)", -1, &stmt, nullptr),
                  SQLITE_OK);
        sqlite3_bind_text(stmt, 1, key, -1, SQLITE_TRANSIENT);
        if (QByteArray(kind) == "blob")
            sqlite3_bind_blob(stmt, 2, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        else if (QByteArray(kind) == "integer")
            sqlite3_bind_int64(stmt, 2, bytes.toLongLong());
        else
            sqlite3_bind_text(stmt, 2, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
        sqlite3_finalize(stmt);
    }

    // "<type>:<bytes>" of a stored value, as the sqlite3 tool sees it; empty when absent.
    QByteArray wert(const QString& key) const
    {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(_db, "SELECT typeof(value), CAST(value AS BLOB) FROM prefs WHERE key = ?1", -1, &stmt, nullptr);
        const QByteArray k = key.toUtf8();
        sqlite3_bind_text(stmt, 1, k.constData(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
        QByteArray r;
        if (sqlite3_step(stmt) == SQLITE_ROW)
            r = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) + ':'
                + QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, 1)), sqlite3_column_bytes(stmt, 1));
        sqlite3_finalize(stmt);
        return r;
    }

    // Every insert, update and delete fails from now on (a disk that is full, a store locked elsewhere).
    void schreibenVerbieten(bool verbieten)
    {
        const char* sql = verbieten
                              ? "CREATE TRIGGER nein_i BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'voll'); END;"
                                "CREATE TRIGGER nein_u BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, 'voll'); END;"
                                "CREATE TRIGGER nein_d BEFORE DELETE ON prefs BEGIN SELECT RAISE(ABORT, 'voll'); END;"
                              : "DROP TRIGGER nein_i; DROP TRIGGER nein_u; DROP TRIGGER nein_d;";
        EXPECT_EQ(sqlite3_exec(_db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(_db);
    }

private:
    sqlite3* _db = nullptr;
};

QByteArray fixture(const char* name)
{
    QFile f(QStringLiteral(KORBLY_FIXTURES "/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(PageStateTest, OneInvalidByteCostsNoArticleAndTheOriginalIsKeptByteForByte)
{
    // 24 articles, one name with a Latin-1 byte: before, none of them was shown.
    const QByteArray liste = fixture("list-one-latin1-byte-drops-all.json");
    ASSERT_FALSE(QByteArrayView(liste).isValidUtf8());
    store->setString("supermaerkte", R"([{"id":"s1","name":"Aldi","farbe":"#E31837"}])");
    store->setString("ausgewaehlterSupermarkt", "s1");
    RoherZugriff roh(path);
    roh.setze("korbly_s1", liste);

    auto state = geladenerState();

    ASSERT_EQ(state->_artikel.size(), 24);
    EXPECT_EQ(state->_artikel[0].name, "Milch");
    EXPECT_EQ(state->_artikel[1].name.left(3), QString("K") + QChar(0xFFFD) + "s");
    EXPECT_EQ(roh.wert("korbly_s1.unlesbar"), "text:" + liste);
    ASSERT_EQ(notifier.nachrichten.size(), 1);
    EXPECT_TRUE(notifier.nachrichten[0].contains("korbly_s1.unlesbar"));

    // A save replaces the list with valid text; the original bytes stay in the backup.
    state->_erledigtUmschalten(state->_artikel[0].id);
    EXPECT_TRUE(QByteArrayView(*store->getStringUtf8("korbly_s1")).isValidUtf8());
    EXPECT_EQ(roh.wert("korbly_s1.unlesbar"), "text:" + liste);
}

struct FalscherTypFall
{
    const char* name;
    const char* key;
    const char* art; // how the value is stored
    QByteArray bytes;
    int lesbar; // records read from it (-1: not checked)
};

class FalscherTyp : public PageStateTest, public ::testing::WithParamInterface<FalscherTypFall>
{
};

TEST_P(FalscherTyp, AValueThatIsNoTextIsKeptAsideAndReportedNeverTakenAsAbsent)
{
    const FalscherTypFall& f = GetParam();
    RoherZugriff roh(path);
    if (QByteArray(f.key) != "supermaerkte") {
        store->setString("supermaerkte", R"([{"id":"s1","name":"Aldi","farbe":"#E31837"}])");
        store->setString("ausgewaehlterSupermarkt", "s1");
    }
    roh.setze(f.key, f.bytes, f.art);
    const QByteArray original = roh.wert(f.key);
    ASSERT_TRUE(original.startsWith(QByteArray(f.art) + ':')) << original.constData();
    einstellungen._ladeEinstellungen(); // as at start, before the page loads

    auto state = geladenerState();

    const QString backup = QString(f.key) + ".unlesbar";
    EXPECT_EQ(roh.wert(backup), original) << "same storage type, same bytes";
    ASSERT_EQ(notifier.nachrichten.size(), 1);
    EXPECT_TRUE(notifier.nachrichten[0].contains(backup)) << notifier.nachrichten[0].toStdString();
    const QString key = f.key;
    const qsizetype imSpeicher = key == "korbly_s1"      ? state->_artikel.size()
                                 : key == "kategorien"   ? state->_kategorien.size()
                                 : key == "supermaerkte" ? state->_supermaerkte.size()
                                                         : -1;
    if (f.lesbar >= 0) {
        EXPECT_EQ(imSpeicher, f.lesbar);
    }
    if (key == "sprache") {
        EXPECT_EQ(einstellungen.aktuelleSprache, "de") << "the default holds for this run";
    }
    if (key == "mehrsprachig") {
        EXPECT_TRUE(einstellungen.mehrsprachig) << "the default holds for this run";
        // Changing the setting replaces the stored value; the kept copy stays as it was.
        QCoro::waitFor(einstellungen.setMehrsprachig(false));
        EXPECT_EQ(roh.wert(key), "integer:0");
        EXPECT_EQ(roh.wert(backup), original);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, FalscherTyp,
    ::testing::Values(
        // Before, these read as absent: the defaults were written over them with no copy.
        FalscherTypFall{"SupermaerkteAlsZahl", "supermaerkte", "integer", "7", 6},
        FalscherTypFall{"SupermaerkteAlsBlob", "supermaerkte", "blob",
                        R"([{"id":"s9","name":"Eigener Markt","farbe":"#123456"}])", 1},
        FalscherTypFall{"ListeAlsBlob", "korbly_s1", "blob", R"([{"id":"a","name":"Milch"},{"id":"b","name":"Ei"}])", 2},
        FalscherTypFall{"KategorienAlsZahl", "kategorien", "integer", "3", 13},
        FalscherTypFall{"AuswahlAlsBlob", "ausgewaehlterSupermarkt", "blob", QByteArray("s1\xff", 3), -1},
        FalscherTypFall{"BilderAlsBlob", "standardProdukteBilder", "blob", QByteArray("{\"Milch\":\"QUJD\xfe\"}"), -1},
        // Settings: a number or blob where text belongs, text where a truth value belongs.
        FalscherTypFall{"SpracheAlsBlob", "sprache", "blob", "pl", -1},
        FalscherTypFall{"SpracheNichtUtf8", "sprache", "text", QByteArray("p\xfe", 2), -1},
        FalscherTypFall{"SchalterAlsText", "mehrsprachig", "text", "false", -1},
        FalscherTypFall{"ModusAlsZahl", "spracheingabeModus", "integer", "2", -1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Failed writes ----

TEST_F(PageStateTest, AFailedWriteIsReportedKeptOnScreenAndStoredWithTheNextWriteThatWorks)
{
    auto state = geladenerState();
    const QString listenKey = "korbly_" + state->_ausgewaehlterSupermarktId;
    state->_artikelHinzufuegen("Milch", std::nullopt);
    ASSERT_TRUE(store->getString(listenKey)->contains("Milch"));
    notifier.nachrichten.clear();
    QSignalSpy gespeichert(state.get(), &KorblyPageState::gespeichert);

    RoherZugriff roh(path);
    roh.schreibenVerbieten(true);
    state->_artikelHinzufuegen("Brot", std::nullopt);
    state->_kategorien.first().produkte << "Dinkel";
    QCoro::waitFor(state->_speichernKategorien());

    // Both failures are told, nothing is announced as stored, and the changes stay in memory.
    EXPECT_EQ(notifier.nachrichten,
              QStringList(2, "Die Änderung konnte nicht gespeichert werden. Sie bleibt angezeigt und wird beim "
                             "nächsten erfolgreichen Speichern mitgeschrieben."));
    EXPECT_EQ(gespeichert.count(), 0);
    ASSERT_EQ(state->_artikel.size(), 2);
    EXPECT_EQ(state->_artikel[1].name, "Brot");
    EXPECT_FALSE(store->getString(listenKey)->contains("Brot"));

    // The next write that works stores the waiting ones too.
    roh.schreibenVerbieten(false);
    state->_erledigtUmschalten(state->_artikel[0].id);
    EXPECT_EQ(store->getStringUtf8(listenKey), KorblyPageState::alsJsonArray(state->_artikel));
    EXPECT_EQ(store->getStringUtf8("kategorien"), KorblyPageState::alsJsonArray(state->_kategorien));
    QStringList keys;
    for (const auto& args : gespeichert)
        keys << args.at(0).toString();
    keys.sort();
    // The name history of the add that failed waited too (untold: its add was told once).
    EXPECT_EQ(keys, (QStringList{"kategorien", listenKey, KorblyPageState::namensVerlaufSchluessel()}));
    EXPECT_TRUE(store->getString(KorblyPageState::namensVerlaufSchluessel()).value_or("").contains("\"Brot\""));
    EXPECT_EQ(notifier.nachrichten.size(), 2) << "no further message";

    // A restart finds everything.
    auto neu = geladenerState();
    ASSERT_EQ(neu->_artikel.size(), 2);
    EXPECT_TRUE(neu->_artikel[0].istErledigt);
    EXPECT_TRUE(neu->_kategorien.first().produkte.contains("Dinkel"));
}

TEST_F(PageStateTest, AListWhoseWriteFailedSurvivesASwitchOfSupermarket)
{
    auto state = geladenerState();
    const QString erster = state->_ausgewaehlterSupermarktId;
    const QString zweiter = state->_supermaerkte[1].id;
    RoherZugriff roh(path);
    roh.schreibenVerbieten(true);
    state->_artikelHinzufuegen("Honig", std::nullopt);
    QCoro::waitFor(state->_supermarktWechseln(zweiter));
    EXPECT_TRUE(state->_artikel.isEmpty());
    QCoro::waitFor(state->_supermarktWechseln(erster));
    ASSERT_EQ(state->_artikel.size(), 1) << "the unsaved list comes back from memory";
    EXPECT_EQ(state->_artikel[0].name, "Honig");

    roh.schreibenVerbieten(false);
    state->_anzahlAendern(state->_artikel[0].id, 2);
    EXPECT_TRUE(store->getString("korbly_" + erster)->contains("Honig"));
    EXPECT_EQ(store->getString("ausgewaehlterSupermarkt"), erster);
}

TEST_F(PageStateTest, NothingAnnouncesAMoveOrAResetThatWasNotStored)
{
    test::ScriptedPrompts prompts;
    KorblyPageDienste d;
    d.prompts = &prompts;
    auto state = geladenerState(d);
    state->_artikelHinzufuegen("Salz", std::nullopt);
    state->_ausgewaehlteArtikel.insert(state->_artikel[0].id);
    prompts.zielSupermarkt = state->_supermaerkte[1].id;
    notifier.nachrichten.clear();

    RoherZugriff roh(path);
    roh.schreibenVerbieten(true);
    QCoro::waitFor(state->_artikelVerschieben());
    QCoro::waitFor(state->_allesZuruecksetzen());
    for (const QString& n : std::as_const(notifier.nachrichten))
        EXPECT_TRUE(n.startsWith("Die Änderung konnte nicht gespeichert werden")) << n.toStdString();
    EXPECT_FALSE(notifier.nachrichten.isEmpty());
}

TEST_F(PageStateTest, AReadOnlyStoreShowsTheListAndReportsEveryChangeAsNotSaved)
{
    store->setString("supermaerkte", R"([{"id":"s1","name":"Aldi","farbe":"#E31837"}])");
    store->setString("ausgewaehlterSupermarkt", "s1");
    store->setString("korbly_s1", R"([{"id":"a","name":"Milch"}])");
    store.reset();
    store = PreferenceStore::openNurLesen(path);
    ASSERT_TRUE(store);
    auto state = geladenerState();
    ASSERT_EQ(state->_artikel.size(), 1);
    EXPECT_TRUE(notifier.nachrichten.isEmpty());
    state->_erledigtUmschalten("a");
    state->_artikelLoeschen("a");
    EXPECT_EQ(notifier.nachrichten.size(), 2);
    EXPECT_EQ(store->getString("korbly_s1"), QString(R"([{"id":"a","name":"Milch"}])"));
}

TEST_F(PageStateTest, AnUnreadableValueIsNeverReplacedBeforeItsBackupExists)
{
    store->setString("supermaerkte", R"([{"id":"s1","name":"Aldi","farbe":"#E31837"}])");
    store->setString("ausgewaehlterSupermarkt", "s1");
    RoherZugriff roh(path);
    roh.setze("korbly_s1", QByteArray("[{\"id\":\"a\",\"name\":\"K\xe4se\"}]"));
    const QByteArray original = roh.wert("korbly_s1");
    roh.schreibenVerbieten(true);
    auto state = geladenerState();
    ASSERT_EQ(state->_artikel.size(), 1);
    ASSERT_EQ(notifier.nachrichten.size(), 1);
    EXPECT_TRUE(notifier.nachrichten[0].contains("korbly_s1")) << "the original is still under its own key";
    EXPECT_FALSE(notifier.nachrichten[0].contains("korbly_s1.unlesbar"));

    roh.schreibenVerbieten(false);
    state->_artikelHinzufuegen("Brot", std::nullopt);
    EXPECT_EQ(roh.wert("korbly_s1.unlesbar"), original) << "the backup is written before the list";
    EXPECT_TRUE(store->getString("korbly_s1")->contains("Brot"));
}
