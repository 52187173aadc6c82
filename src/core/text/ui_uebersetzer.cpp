/*
 * Keeps one process-wide state behind the static UiUebersetzer members and resolves display texts
 * from it. The setters store the interface lookup, the data language, the providers and the online
 * switch. The translate routines read these on every call, so a provider is asked afresh each
 * time. prefetchTranslation starts a background MlTranslator request whose answer fills
 * translationCache. cachedTranslation reads that cache, and setCurrentLanguage empties it.
 */
#include "core/text/ui_uebersetzer.h"

#include "core/translate/ml_translator.h"

#include <QHash>
#include <QPointer>

namespace korbly {

namespace {

// The shared state of the translator: one interface thread, so no locking.
struct UebersetzerZustand
{
    UiUebersetzer::UiTranslator uiTranslator;
    QString currentLanguage = QStringLiteral("de");
    UiUebersetzer::CategoriesProvider categoriesProvider;
    UiUebersetzer::StandardProductsProvider standardProductsProvider;
    bool onlineEnabled = false;
    // Language code + "_" + German name → translation.
    QHash<QString, QString> translationCache;
};

UebersetzerZustand& zustand()
{
    // A function-local static is built on first use, so a setter called early in start-up never
    // meets an unconstructed state.
    static UebersetzerZustand z;
    return z;
}

} // namespace

void UiUebersetzer::setUiTranslator(UiTranslator translator)
{
    zustand().uiTranslator = std::move(translator);
}

const UiUebersetzer::UiTranslator& UiUebersetzer::uiTranslator()
{
    return zustand().uiTranslator;
}

QString UiUebersetzer::translate(const QString& key)
{
    const UiTranslator& lookup = zustand().uiTranslator;
    if (!lookup)
        return key;
    QString text = lookup(key);
    // An empty text counts as a missing entry, so an untranslated key shows as itself rather than
    // as a blank label.
    return text.isEmpty() ? key : text;
}

void UiUebersetzer::setCurrentLanguage(const QString& code)
{
    zustand().currentLanguage = code;
    // After a switch, every name is fetched online again by the next prefetch, even names fetched
    // before.
    zustand().translationCache.clear();
}

const QString& UiUebersetzer::currentLanguage()
{
    return zustand().currentLanguage;
}

void UiUebersetzer::setCategoriesProvider(CategoriesProvider provider)
{
    zustand().categoriesProvider = std::move(provider);
}

void UiUebersetzer::setStandardProductsProvider(StandardProductsProvider provider)
{
    zustand().standardProductsProvider = std::move(provider);
}

const UiUebersetzer::StandardProductsProvider& UiUebersetzer::standardProductsProvider()
{
    return zustand().standardProductsProvider;
}

void UiUebersetzer::setOnlineEnabled(bool enabled)
{
    zustand().onlineEnabled = enabled;
}

bool UiUebersetzer::onlineEnabled()
{
    return zustand().onlineEnabled;
}

namespace {

QList<Kategorie> kategorien()
{
    const auto& provider = zustand().categoriesProvider;
    return provider ? provider() : QList<Kategorie>();
}

} // namespace

// The built-in name of a default category or product in the current language; none otherwise.
static std::optional<QString> eingebauterName(const QString& name)
{
    const auto& lookup = zustand().uiTranslator;
    if (!lookup)
        return std::nullopt;
    QString eingebaut = lookup(name);
    // A lookup that hands the name back unchanged is treated like no entry, so the callers go on
    // to the categories.
    if (eingebaut.isEmpty() || eingebaut == name)
        return std::nullopt;
    return eingebaut;
}

QString UiUebersetzer::translateArticle(const QString& name, const std::optional<QMap<QString, QString>>& translations)
{
    const QString& sprache = zustand().currentLanguage;
    if (translations) {
        // An empty or missing entry for the language falls through to the built-in name.
        const QString eigene = translations->value(sprache);
        if (!eigene.isEmpty())
            return eigene;
    }
    if (auto eingebaut = eingebauterName(name))
        return *eingebaut;
    // Categories are asked in the provider's order and the first result that differs from the name
    // wins. A result equal to the name counts as no translation.
    for (const Kategorie& k : kategorien()) {
        const QString uebersetzt = k.getTranslatedProdukt(name, sprache);
        if (uebersetzt != name)
            return uebersetzt;
    }
    return name;
}

QString UiUebersetzer::translateProduct(const QString& name)
{
    const QString& sprache = zustand().currentLanguage;
    if (auto eingebaut = eingebauterName(name))
        return *eingebaut;
    for (const Kategorie& k : kategorien()) {
        const QString uebersetzt = k.getTranslatedProdukt(name, sprache);
        if (uebersetzt != name)
            return uebersetzt;
        // A category whose own German name matches ends the search. Under "de", or without a name
        // translation for the language, the name is kept.
        if (k.name == name) {
            if (sprache != QLatin1String("de") && k.nameTranslations) {
                const QString eigener = k.nameTranslations->value(sprache);
                if (!eigener.isEmpty())
                    return eigener;
            }
            return name;
        }
        // A product listed in this category ends the search with the name unchanged, so later
        // categories are not asked about it.
        if (k.produkte.contains(name))
            return name;
    }
    return name;
}

void UiUebersetzer::prefetchTranslation(const QString& name)
{
    const QString sprache = zustand().currentLanguage;
    // Under "de" the names are already in German, and with online mode off nothing is sent.
    if (sprache == QLatin1String("de") || !zustand().onlineEnabled)
        return;
    // This is the same key shape cachedTranslation builds: name "Milch" under "pl" gives
    // "pl_Milch".
    const QString key = sprache + QLatin1Char('_') + name;
    if (zustand().translationCache.contains(key))
        return;
    MlTranslator* translator = MlTranslator::instance();
    if (!translator)
        return;
    // Runs in the background; a failure stores nothing so the next prefetch asks again.
    [](QPointer<MlTranslator> t, QString text, QString ziel, QString cacheKey) -> QCoro::Task<> {
        // The coroutine is started but not awaited. It holds its own copies of text, language and
        // key, so the caller's arguments need not outlive it.
        const auto ergebnis = co_await t->translate(text, ziel);
        // The key carries the language at start time, so an answer arriving after a language
        // switch lands under the old language.
        if (ergebnis)
            zustand().translationCache.insert(cacheKey, *ergebnis);
    }(translator, name, sprache, key);
}

std::optional<QString> UiUebersetzer::cachedTranslation(const QString& sprache, const QString& name)
{
    // A pure lookup: a miss starts no prefetch.
    const auto it = zustand().translationCache.constFind(sprache + QLatin1Char('_') + name);
    if (it == zustand().translationCache.cend())
        return std::nullopt;
    return *it;
}

} // namespace korbly
