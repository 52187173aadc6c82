// Every icon the program draws must have a glyph in the icon font it loads: a name the font does
// not know shows as an empty box or as its letters.
#include "core/models/standard_daten.h"
#include "core/text/hilfe_texte.h"
#include "gui/material_icons.h"

#include <QDirIterator>
#include <QFile>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace korbly;

namespace {

// The icon names written in the program's sources as arguments of the calls that draw them.
QSet<QString> iconNamenDerQuellen()
{
    static const QRegularExpression muster[] = {
        QRegularExpression(QStringLiteral(R"re((?:MaterialIcons::icon|iconLabel|iconQuadrat)\(\s*QStringLiteral\("([a-z0-9_]+)"\))re")),
        QRegularExpression(QStringLiteral(R"re(titelKnopf\(\s*QStringLiteral\("[a-z0-9_]+"\),\s*QStringLiteral\("([a-z0-9_]+)"\))re")),
    };
    QSet<QString> namen;
    QDirIterator it(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile datei(it.next());
        if (!datei.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(datei.readAll());
        for (const QRegularExpression& m : muster)
            for (auto treffer = m.globalMatch(text); treffer.hasNext();)
                namen.insert(treffer.next().captured(1));
    }
    return namen;
}

} // namespace

TEST(MaterialIcons, EveryIconTheProgramUsesHasAGlyphInTheLoadedFont)
{
    ASSERT_TRUE(MaterialIcons::verfuegbar()) << "the icon font or its name list is missing";
    const QFontMetrics metrik(MaterialIcons::font(24));

    QSet<QString> namen = iconNamenDerQuellen();
    ASSERT_GT(namen.size(), 20) << "the scan of the sources found too few icon names";
    for (const HilfeSeite seite : alleHilfeSeiten())
        for (const HilfeItem& eintrag : hilfeEintraege(seite))
            namen.insert(eintrag.icon());
    // The help pages name these two in a style the font does not have.
    EXPECT_TRUE(namen.contains(QStringLiteral("file_download_outlined")));

    for (const QString& name : std::as_const(namen)) {
        const auto cp = MaterialIcons::codePoint(name);
        ASSERT_TRUE(cp) << "unknown icon name " << name.toStdString();
        EXPECT_TRUE(metrik.inFontUcs4(*cp)) << "no glyph for " << name.toStdString();
        EXPECT_FALSE(MaterialIcons::icon(name).isNull()) << name.toStdString();
    }
    // The categories' icons are stored as code points.
    for (const Kategorie& k : erzeugeStandardKategorien(StandardProdukte::eingebaut())) {
        if (k.iconCodePoint) {
            EXPECT_TRUE(metrik.inFontUcs4(static_cast<uint>(*k.iconCodePoint))) << k.name.toStdString();
        }
    }
}
