#pragma once

#include <QString>

#include <functional>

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
    // The display names of articles, products and categories (translateArticle, translateProduct, the
    // background prefetch and its cache) are added here, as further static members of this class.
};

} // namespace korbly
