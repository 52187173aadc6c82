// The main window's size and place between runs, on the offscreen platform (one screen).
#include "core/settings/einstellungen.h"
#include "core/settings/fenster_geometrie.h"
#include "core/store/preference_store.h"
#include "gui/korbly_app.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QGuiApplication>
#include <QScreen>

#include <functional>
#include <memory>

using namespace korbly;
using korbly::test::warteBis;

namespace {

class FensterGeometrie : public ::testing::Test
{
protected:
    void SetUp() override
    {
        store = PreferenceStore::open(test::freshDir("fenster") + "/prefs.sqlite");
        ASSERT_TRUE(store);
        QCoro::waitFor(einstellungen.initialisieren(store.get()));
        einstellungen.updateCheckAktiviert = false;
    }

    std::unique_ptr<KorblyApp> starte()
    {
        auto app = std::make_unique<KorblyApp>(einstellungen, *store);
        app->show();
        EXPECT_TRUE(warteBis([&] { return !app->page().state()._laedt; }));
        return app;
    }

    static void schliesse(std::unique_ptr<KorblyApp> app)
    {
        EXPECT_TRUE(app->close());
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The window of a first start, shown: what comes up on an empty store.
    QRect ersterStart()
    {
        auto leer = PreferenceStore::open(test::freshDir("fenster_leer") + "/prefs.sqlite");
        AppEinstellungen e;
        QCoro::waitFor(e.initialisieren(leer.get()));
        e.updateCheckAktiviert = false;
        KorblyApp app(e, *leer);
        app.show();
        QCoreApplication::processEvents();
        return app.geometry();
    }

    std::unique_ptr<PreferenceStore> store;
    AppEinstellungen einstellungen;
};

TEST_F(FensterGeometrie, AReopenedWindowHasTheSizeAndPlaceItWasClosedWith)
{
    const QRect erster = ersterStart();
    const QRect gewaehlt(37, 21, 412, 560); // within the window's minimum size and the screen
    ASSERT_NE(gewaehlt.size(), erster.size());
    ASSERT_NE(gewaehlt.topLeft(), erster.topLeft());
    {
        auto app = starte();
        EXPECT_EQ(app->geometry(), erster) << "nothing stored yet: the first-start sizing";
        app->setGeometry(gewaehlt);
        QCoreApplication::processEvents();
        ASSERT_EQ(app->geometry(), gewaehlt);
        const QRect rahmen = app->frameGeometry();
        schliesse(std::move(app));
        // What was stored records the outer rectangle the fit is judged by.
        const auto gespeichert = fenster_geometrie::lese(*store);
        ASSERT_TRUE(gespeichert);
        EXPECT_EQ(fenster_geometrie::rahmen(*gespeichert), rahmen);
    }
    auto wieder = starte();
    EXPECT_EQ(wieder->geometry(), gewaehlt);
}

// A stored geometry that does not fit today's screen, or is no geometry at all.
struct NichtPassend
{
    const char* name;
    // Stores it; `frei` is the available area of today's only screen.
    std::function<void(PreferenceStore&, const QRect& frei)> speichere;
};

QByteArray geometrieVon(const QRect& rechteck)
{
    QWidget w;
    w.setGeometry(rechteck);
    return w.saveGeometry();
}

class GespeicherteGeometrieNichtPassend : public FensterGeometrie,
                                          public ::testing::WithParamInterface<NichtPassend>
{
};

TEST_P(GespeicherteGeometrieNichtPassend, TheFirstStartSizingIsUsed)
{
    const QRect frei = QGuiApplication::primaryScreen()->availableGeometry();
    GetParam().speichere(*store, frei);
    ASSERT_TRUE(store->containsKey(fenster_geometrie::schluessel));
    const QRect erwartet = ersterStart();
    auto app = starte();
    EXPECT_EQ(app->geometry(), erwartet);
    EXPECT_TRUE(frei.contains(app->frameGeometry()));
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, GespeicherteGeometrieNichtPassend,
    ::testing::Values(
        // Left on a larger screen, on a second one that is gone, or half beyond the edge.
        NichtPassend{"Zugross",
                     [](PreferenceStore& s, const QRect& frei) {
                         fenster_geometrie::speichere(s, geometrieVon(frei.adjusted(0, 0, 400, 300)));
                     }},
        NichtPassend{"AufEinemFehlendenBildschirm",
                     [](PreferenceStore& s, const QRect& frei) {
                         fenster_geometrie::speichere(s, geometrieVon({frei.right() + 100, 100, 480, 560}));
                     }},
        NichtPassend{"HalbDraussen",
                     [](PreferenceStore& s, const QRect& frei) {
                         fenster_geometrie::speichere(s, geometrieVon({frei.right() - 200, 100, 480, 560}));
                     }},
        NichtPassend{"KeineGeometrie",
                     [](PreferenceStore& s, const QRect&) { fenster_geometrie::speichere(s, "kein Fenster"); }},
        NichtPassend{"KeinBase64",
                     [](PreferenceStore& s, const QRect&) { s.setString(fenster_geometrie::schluessel, "%%%"); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
