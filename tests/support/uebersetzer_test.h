#pragma once

// A test fixture with the name translator set up as the main page sets it up: the interface texts
// in the test's language and the test's own list of categories. Everything is taken down again
// after the test (German as the current language).

#include "core/models/kategorie.h"
#include "core/text/ui_texte.h"
#include "core/text/ui_uebersetzer.h"

#include <gtest/gtest.h>

#include <QList>
#include <QString>

namespace korbly::test {

class UebersetzerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UiUebersetzer::setUiTranslator([this](const QString& key) { return UiTexte::translate(key, sprache); });
        UiUebersetzer::setCategoriesProvider([this] { return kategorien; });
    }
    void TearDown() override
    {
        UiUebersetzer::setUiTranslator({});
        UiUebersetzer::setCategoriesProvider({});
        UiUebersetzer::setCurrentLanguage("de");
    }
    // The interface and data language of the test.
    void setSprache(const QString& s)
    {
        sprache = s;
        UiUebersetzer::setCurrentLanguage(s);
    }

    QString sprache = "de";
    QList<Kategorie> kategorien;
};

// A category of this name (its id too) with these products.
inline Kategorie testKategorie(const QString& name, QStringList produkte)
{
    Kategorie k;
    k.id = name;
    k.name = name;
    k.produkte = std::move(produkte);
    return k;
}

} // namespace korbly::test
