#include "core/text/ui_uebersetzer.h"

namespace korbly {

namespace {

// The shared state of the translator: one interface thread, so no locking.
struct UebersetzerZustand
{
    UiUebersetzer::UiTranslator uiTranslator;
    QString currentLanguage = QStringLiteral("de");
};

UebersetzerZustand& zustand()
{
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
    return text.isEmpty() ? key : text;
}

void UiUebersetzer::setCurrentLanguage(const QString& code)
{
    zustand().currentLanguage = code;
    // Name translation: empty the cache of online name translations here.
}

const QString& UiUebersetzer::currentLanguage()
{
    return zustand().currentLanguage;
}

} // namespace korbly
