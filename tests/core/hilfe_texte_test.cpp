/*
 * Checks the help pages against fixed expectations: each page's title and the icon names of its
 * entries in order, a non-empty trimmed sentence in each of nine languages for every entry, with
 * no two languages sharing a sentence, and a fallback to German for any other language code. It
 * also checks the close label per language, how the dialog width and height are clamped, and the
 * alternating entry backgrounds. The page table below is built once and shared by the tests that
 * need it.
 */
#include "core/text/hilfe_texte.h"

#include <gtest/gtest.h>

#include <vector>

using namespace korbly;

namespace {

// One expected page: its enum value, its title as UTF-8 text, and the icon names its entries must
// carry.
struct SeitenFall
{
    HilfeSeite seite;
    const char* titel;
    std::vector<const char*> icons; // in the order shown
};

// The function-local static is built on first call and lives to program end, so the returned
// reference stays valid across tests.
const std::vector<SeitenFall>& seitenFaelle()
{
    static const std::vector<SeitenFall> faelle{
        {HilfeSeite::einkaufsliste,
         "Einkaufsliste",
         {"add", "check_box", "expand_more", "store", "checklist", "lightbulb", "search",
          "filter_list", "drive_file_move", "file_download_outlined", "file_upload_outlined",
          "delete_sweep", "restart_alt"}},
        {HilfeSeite::notizbuch,
         "Notizbuch",
         {"add", "edit", "delete", "share", "check_box", "store", "check_circle", "mic"}},
        {HilfeSeite::kategorienVerwalten,
         "Kategorien verwalten",
         {"add", "file_download_outlined", "file_upload_outlined", "edit", "delete", "drag_handle",
          "list", "shopping_basket", "merge_type"}},
        {HilfeSeite::supermaerkteVerwalten,
         "Supermärkte verwalten",
         {"add", "edit", "delete", "color_lens", "sort", "shopping_cart"}},
    };
    return faelle;
}

} // namespace

TEST(HilfeTexte, EveryPageHasItsTitleAndEntriesInOrder)
{
    // Asserting equal counts makes a page added to alleHilfeSeiten fail here until a row for it is
    // added to the table.
    ASSERT_EQ(seitenFaelle().size(), alleHilfeSeiten().size());
    for (const SeitenFall& f : seitenFaelle()) {
        SCOPED_TRACE(f.titel);
        EXPECT_EQ(hilfeTitel(f.seite), QString::fromUtf8(f.titel));
        const QList<HilfeItem> eintraege = hilfeEintraege(f.seite);
        // Asserted first so the loop below never indexes past the end of f.icons.
        ASSERT_EQ(eintraege.size(), static_cast<qsizetype>(f.icons.size()));
        for (qsizetype i = 0; i < eintraege.size(); ++i)
            EXPECT_EQ(eintraege[i].icon(), QString::fromUtf8(f.icons[static_cast<size_t>(i)]))
                << "entry " << i;
    }
}

TEST(HilfeTexte, EveryEntryHasATrimmedSentenceInAllNineLanguages)
{
    // The order of the language codes is part of what is checked, not only the set.
    ASSERT_EQ(hilfeSprachen(),
              QStringList({"de", "pl", "en", "cs", "nl", "fr", "es", "it", "tr"}));
    for (HilfeSeite seite : alleHilfeSeiten()) {
        const QList<HilfeItem> eintraege = hilfeEintraege(seite);
        for (qsizetype i = 0; i < eintraege.size(); ++i) {
            for (const QString& sprache : hilfeSprachen()) {
                const QString text = eintraege[i].getText(sprache);
                SCOPED_TRACE((hilfeTitel(seite) + " " + QString::number(i) + " " + sprache)
                                 .toStdString());
                EXPECT_FALSE(text.isEmpty());
                // Equality with the trimmed copy means no leading or trailing whitespace.
                EXPECT_EQ(text, text.trimmed());
            }
        }
    }
}

// No language shows the German sentence (or another language's) where it has words of its own: the
// nine sentences of every entry differ from each other.
TEST(HilfeTexte, NoLanguageBorrowsAnotherLanguagesSentence)
{
    for (HilfeSeite seite : alleHilfeSeiten()) {
        const QList<HilfeItem> eintraege = hilfeEintraege(seite);
        for (qsizetype i = 0; i < eintraege.size(); ++i) {
            const QStringList& sprachen = hilfeSprachen();
            // Every unordered pair is compared once: with nine languages that is 36 comparisons
            // per entry.
            for (qsizetype a = 0; a < sprachen.size(); ++a) {
                for (qsizetype b = a + 1; b < sprachen.size(); ++b) {
                    EXPECT_NE(eintraege[i].getText(sprachen[a]), eintraege[i].getText(sprachen[b]))
                        << hilfeTitel(seite).toStdString() << " entry " << i << ": "
                        << sprachen[a].toStdString() << " = " << sprachen[b].toStdString();
                }
            }
        }
    }
}

// Each language code reaches its own sentence; every other code, "de" included, the German one.
TEST(HilfeTexte, GetTextChoosesByLanguageAndFallsBackToGerman)
{
    const HilfeItem erster = hilfeEintraege(HilfeSeite::einkaufsliste).first();
    // The lookup matches the code exactly: "PL" and "en-GB" are not taken as Polish or English and
    // fall back to German, as do the empty code and "pt".
    const struct
    {
        const char* sprache;
        const char* text;
    } faelle[] = {
        {"de", "Tippen Sie auf den +-Button unten rechts, um einen Artikel hinzuzufügen."},
        {"pl", "Dotknij się przycisku + w prawym dolnym rogu, aby dodać artykuł."},
        {"en", "Tap the + button in the bottom right to add an article."},
        {"cs", "Klepnutím na tlačítko + vpravo dole přidáte položku."},
        {"nl", "Tik op de + knop rechtsonder om een artikel toe te voegen."},
        {"fr", "Appuyez sur le bouton + en bas à droite pour ajouter un article."},
        {"es", "Toque el botón + en la parte inferior derecha para añadir un artículo."},
        {"it", "Tocca il pulsante + in basso a destra per aggiungere un articolo."},
        {"tr", "Makale eklemek için sağ alttaki + düğmesine dokunun."},
        {"", "Tippen Sie auf den +-Button unten rechts, um einen Artikel hinzuzufügen."},
        {"pt", "Tippen Sie auf den +-Button unten rechts, um einen Artikel hinzuzufügen."},
        {"PL", "Tippen Sie auf den +-Button unten rechts, um einen Artikel hinzuzufügen."},
        {"en-GB", "Tippen Sie auf den +-Button unten rechts, um einen Artikel hinzuzufügen."},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.sprache);
        EXPECT_EQ(erster.getText(QString::fromUtf8(f.sprache)), QString::fromUtf8(f.text));
    }
}

TEST(HilfeTexte, CloseTextPerLanguage)
{
    const struct
    {
        const char* sprache;
        const char* label;
    } faelle[] = {
        {"de", "Schließen"}, {"pl", "Zamknij"}, {"en", "Close"},     {"cs", "Zavřít"},
        {"nl", "Sluiten"},   {"fr", "Fermer"},  {"es", "Cerrar"},    {"it", "Chiudi"},
        {"tr", "Kapat"},     {"", "Schließen"}, {"pt", "Schließen"}, {"EN", "Schließen"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.sprache);
        EXPECT_EQ(_getCloseText(QString::fromUtf8(f.sprache)), QString::fromUtf8(f.label));
    }
}

// The width is 85 percent of the window, cut toward zero and clamped to 0..450: 529 gives 449.65,
// so 449; 530 gives 450.5, capped at 450; 1 gives 0; a negative window gives 0; the largest int
// gives 450 without overflowing.
TEST(HilfeTexte, DialogIsEightyFivePercentWideAtMost450And500High)
{
    const struct
    {
        int fenster;
        int breite;
    } breiten[] = {
        {400, 340}, {1000, 450}, {529, 449}, {530, 450}, {100, 85},
        {1, 0},     {0, 0},      {-20, 0},   {2147483647, 450},
    };
    for (const auto& f : breiten)
        EXPECT_EQ(hilfeDialogBreite(f.fenster), f.breite) << "window " << f.fenster;

    const struct
    {
        int inhalt;
        int hoehe;
    } hoehen[] = {{300, 300}, {500, 500}, {501, 500}, {2000, 500}, {-1, 0}};
    for (const auto& f : hoehen)
        EXPECT_EQ(hilfeDialogHoehe(f.inhalt), f.hoehe) << "content " << f.inhalt;
}

TEST(HilfeTexte, EntryBackgroundsAlternateStartingTinted)
{
    const qsizetype anzahl = hilfeEintraege(HilfeSeite::einkaufsliste).size();
    // Thirteen matches the icon list of the shopping list page in seitenFaelle.
    ASSERT_EQ(anzahl, 13);
    for (qsizetype i = 0; i < anzahl; ++i)
        EXPECT_EQ(hilfeEintragHintergrund(i), i % 2 == 0 ? "#F5F9FF" : "#FFFFFF") << "entry " << i;
}
