// The toolkit's own texts (dialog buttons, file dialogs) follow the interface language.
#include "core/settings/einstellungen.h"
#include "core/state/sprach_wechsel.h"
#include "core/store/preference_store.h"
#include "core/text/qt_texte.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QFile>

using namespace korbly;

namespace {

// What a dialog's Cancel button and a file dialog's Open button read in each language.
struct QtText
{
    const char* sprache;
    const char* abbrechen;
    const char* oeffnen;
};

QString abbrechen()
{
    return QCoreApplication::translate("QPlatformTheme", "Cancel");
}

QString oeffnen()
{
    return QCoreApplication::translate("QFileDialog", "&Open");
}

class QtEigeneTexteTest : public testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* code : {"de", "pl", "cs", "nl", "en"})
            if (!QFile::exists(QtEigeneTexte::katalogPfad(code)))
                GTEST_SKIP() << "Qt's catalogue is missing (package qt6-translations-l10n): "
                             << QtEigeneTexte::katalogPfad(code).toStdString();
        store = PreferenceStore::open(test::freshDir("qt_texte") + "/prefs.sqlite");
        ASSERT_TRUE(store);
        QCoro::waitFor(einstellungen.initialisieren(store.get()));
    }

    std::unique_ptr<PreferenceStore> store;
    AppEinstellungen einstellungen;
};

TEST_F(QtEigeneTexteTest, FollowTheInterfaceLanguageFromTheStartAndAtEveryChange)
{
    ASSERT_EQ(abbrechen(), "Cancel") << "no catalogue may be installed before";
    ASSERT_TRUE(store->setString("sprache", "pl"));
    einstellungen._ladeEinstellungen();
    {
        QtEigeneTexte texte(einstellungen);
        EXPECT_EQ(texte.sprache(), "pl");
        EXPECT_EQ(abbrechen(), "Anuluj") << "the stored language at start";

        // Through every language and back to one already used: each change replaces the catalogue.
        const QtText faelle[] = {
            {"de", "Abbrechen", "&Öffnen"}, {"cs", "Zrušit", "&Otevřít"}, {"nl", "Annuleren", "&Openen"},
            {"en", "Cancel", "&Open"},      {"de", "Abbrechen", "&Öffnen"},
        };
        for (const QtText& fall : faelle) {
            SCOPED_TRACE(fall.sprache);
            QCoro::waitFor(einstellungen.setAktuelleSprache(fall.sprache));
            EXPECT_EQ(texte.sprache(), fall.sprache);
            EXPECT_EQ(abbrechen(), QString::fromUtf8(fall.abbrechen));
            EXPECT_EQ(oeffnen(), QString::fromUtf8(fall.oeffnen));
        }

        // The language dialog's path: multilingual switched off brings German back.
        QCoro::waitFor(einstellungen.setAktuelleSprache("nl"));
        ASSERT_EQ(abbrechen(), "Annuleren");
        SprachDialogAntwort antwort;
        antwort.mehrsprachig = false;
        QCoro::waitFor(spracheAendernUebernehmen(einstellungen, antwort, {}));
        EXPECT_EQ(abbrechen(), "Abbrechen");
    }
    // Gone with the object, and no longer following the settings.
    EXPECT_EQ(abbrechen(), "Cancel");
    QCoro::waitFor(einstellungen.setAktuelleSprache("cs"));
    EXPECT_EQ(abbrechen(), "Cancel");
}

TEST_F(QtEigeneTexteTest, ALanguageWithoutCatalogueLeavesTheToolkitInEnglish)
{
    QtEigeneTexte texte;
    ASSERT_TRUE(texte.setzeSprache("de"));
    ASSERT_EQ(abbrechen(), "Abbrechen");
    EXPECT_FALSE(texte.setzeSprache("xx"));
    EXPECT_EQ(texte.sprache(), "");
    EXPECT_EQ(abbrechen(), "Cancel");
}

} // namespace
