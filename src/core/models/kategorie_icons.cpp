/*
 * Holds the fixed table of icons the category editor offers, each a Material Icons name with its
 * code point. A category keeps only the code point, so an entry's number must stay the same once
 * categories use it. The list order is the order in which the editor shows the icons.
 */
#include "core/models/kategorie_icons.h"

namespace korbly {

// The list is built once, on the first call, as a function-local static; C++ makes that
// initialisation thread-safe. Every later call returns a reference to the same list, so callers
// need no copy.
const QList<KategorieIcon>& kategorieIcons()
{
    // Code points of the Material Icons font (its CSS file names them); stored categories rely on them.
    static const QList<KategorieIcon> icons = {
        {QStringLiteral("shopping_bag"), 0xf1cc},
        {QStringLiteral("shopping_cart"), 0xe8cc},
        {QStringLiteral("local_grocery_store"), 0xe547},
        {QStringLiteral("store"), 0xe8d1},
        {QStringLiteral("storefront"), 0xea12},
        {QStringLiteral("apple"), 0xea80},
        {QStringLiteral("egg"), 0xeacc},
        {QStringLiteral("restaurant"), 0xe56c},
        {QStringLiteral("set_meal"), 0xf1ea},
        {QStringLiteral("kebab_dining"), 0xe842},
        {QStringLiteral("bakery_dining"), 0xea53},
        {QStringLiteral("local_drink"), 0xe544},
        {QStringLiteral("water_drop"), 0xe798},
        {QStringLiteral("local_cafe"), 0xe541},
        {QStringLiteral("cookie"), 0xeaac},
        {QStringLiteral("cake"), 0xe7e9},
        {QStringLiteral("icecream"), 0xea69},
        {QStringLiteral("lunch_dining"), 0xea61},
        {QStringLiteral("ac_unit"), 0xeb3b},
        {QStringLiteral("inventory_2"), 0xe1a1},
        {QStringLiteral("kitchen"), 0xeb47},
        {QStringLiteral("grass"), 0xf205},
        {QStringLiteral("spa"), 0xeb4c},
        {QStringLiteral("face"), 0xe87c},
        {QStringLiteral("face_retouching_natural"), 0xef4e},
        {QStringLiteral("brush"), 0xe3ae},
        {QStringLiteral("shower"), 0xf061},
        {QStringLiteral("child_care"), 0xeb41},
        {QStringLiteral("pets"), 0xe91d},
        {QStringLiteral("medication"), 0xf033},
        {QStringLiteral("medical_services"), 0xf109},
        {QStringLiteral("health_and_safety"), 0xe1d5},
        {QStringLiteral("cleaning_services"), 0xf0ff},
        {QStringLiteral("dry_cleaning"), 0xea58},
        {QStringLiteral("checkroom"), 0xf19e},
        {QStringLiteral("directions_car"), 0xe531},
        {QStringLiteral("local_gas_station"), 0xe546},
        {QStringLiteral("home"), 0xe88a},
        {QStringLiteral("lightbulb"), 0xe0f0},
        {QStringLiteral("battery_charging_full"), 0xe1a3},
        {QStringLiteral("timer"), 0xe425},
        {QStringLiteral("calendar_month"), 0xebcc},
        {QStringLiteral("card_giftcard"), 0xe8f6},
        {QStringLiteral("celebration"), 0xea65},
        {QStringLiteral("sports_esports"), 0xea28},
        {QStringLiteral("sports_soccer"), 0xea2f},
        {QStringLiteral("music_note"), 0xe405},
        {QStringLiteral("headphones"), 0xf01f},
        {QStringLiteral("book"), 0xe865},
        {QStringLiteral("school"), 0xe80c},
        {QStringLiteral("work"), 0xe8f9},
        {QStringLiteral("folder"), 0xe2c7},
        {QStringLiteral("attach_email"), 0xea5e},
        {QStringLiteral("phone_android"), 0xe324},
    };
    // Editing or removing an entry leaves categories that stored its code point with a number that
    // no entry names. Appending new entries leaves existing data as it was.
    return icons;
}

} // namespace korbly
