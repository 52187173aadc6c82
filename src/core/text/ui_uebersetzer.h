#pragma once

#include "core/models/kategorie.h"
#include "core/models/standard_daten.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

namespace korbly {

// The translator the pages talk to: interface texts by key in the current language, and (further
// below) the display names of articles, products and categories. Static members only.
class UiUebersetzer
{
public:
    UiUebersetzer() = delete;

    // ---- Interface texts ----

    // A lookup from key to text. The main page sets it to its own lookup, which asks the interface text
    // table in the settings' language at the moment of the call.
    using UiTranslator = std::function<QString(const QString& key)>;

    // Sets the lookup; an empty function unsets it.
    static void setUiTranslator(UiTranslator translator);
    // The lookup as set; an empty function while none is set.
    static const UiTranslator& uiTranslator();

    // The text of `key` through the lookup. The key itself while no lookup is set, and where the lookup
    // gives an empty text.
    static QString translate(const QString& key);

    // ---- Current language ----

    // The data language, "de" until set. Setting it also empties the cache of name translations.
    static void setCurrentLanguage(const QString& code);
    static const QString& currentLanguage();

    // ---- Name translation ----
    // Article, product and category names are stored in German; these give them in the current
    // language. Names are never sent online while being drawn: the online service is asked in the
    // background, ahead of need, and its answers land in a cache that other features consult.

    using CategoriesProvider = std::function<QList<Kategorie>()>;
    using StandardProductsProvider = std::function<StandardProdukte()>;

    // The main page's current categories at the moment of a call.
    static void setCategoriesProvider(CategoriesProvider provider);
    // The table of default standard products (read by no routine of this class).
    static void setStandardProductsProvider(StandardProductsProvider provider);
    static const StandardProductsProvider& standardProductsProvider();

    // Background prefetches are allowed; false at start.
    static void setOnlineEnabled(bool enabled);
    static bool onlineEnabled();

    // The display name of an article: its own translation for the current language, else the
    // built-in name, else a category's positional product translation, else the name.
    static QString translateArticle(const QString& name, const std::optional<QMap<QString, QString>>& translations);
    // The display name of a standard product or of a category. A user category's German name shows
    // as its name translation for the current language where it has one.
    static QString translateProduct(const QString& name);

    // Starts a background online translation of one German name into the current language; returns
    // at once. Nothing happens under "de", while online mode is off, or when the name is cached.
    static void prefetchTranslation(const QString& name);
    // A prefetched translation of `name` into `sprache`; none when there is none.
    static std::optional<QString> cachedTranslation(const QString& sprache, const QString& name);
};

} // namespace korbly
