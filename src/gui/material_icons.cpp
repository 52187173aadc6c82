/*
 * Looks up Material Icons glyphs by name and draws them into QIcons. The font family is registered
 * once on first use by familie(), and the name-to-code-point table is parsed once from the CSS
 * file by tabelle(). codePoint() resolves a name through that table, also trying the plain name
 * for style suffixes. icon() draws each glyph at one and two times its size and caches the result.
 * verfuegbar() reports whether both the table and the font file are present.
 */
#include "gui/material_icons.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>

namespace korbly::MaterialIcons {

namespace {

const char* const fontPfad = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";
const char* const cssPfad = "/usr/share/fonts-material-design-icons-iconfont/css/material-design-icons.css";

QString& familie()
{
    // Runs only on the first call. If the font cannot be registered, the family "Material Icons"
    // is still asked for, so drawing goes on with whatever font the system resolves.
    static QString name = [] {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(fontPfad));
        const QStringList familien = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        return familien.isEmpty() ? QStringLiteral("Material Icons") : familien.first();
    }();
    return name;
}

const QHash<QString, char32_t>& tabelle()
{
    // Parsed once. An unreadable file leaves the table empty for the whole run, so every
    // codePoint() is none and verfuegbar() is false.
    static const QHash<QString, char32_t> t = [] {
        QHash<QString, char32_t> result;
        QFile css(QString::fromLatin1(cssPfad));
        if (!css.open(QIODevice::ReadOnly))
            return result;
        const QString text = QString::fromUtf8(css.readAll());
        // Captures the class name after ".material-icons." and the hex digits of its content
        // escape.
        static const QRegularExpression eintrag(
            QStringLiteral(R"(\.material-icons\.([a-z0-9_]+):before\s*\{\s*content:\s*"\\([0-9a-fA-F]+)\")"));
        for (auto it = eintrag.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            QString name = m.captured(1);
            if (name.startsWith(QLatin1Char('_'))) // names starting with a digit are written "_10k"
                name.remove(0, 1);
            result.insert(name, static_cast<char32_t>(m.captured(2).toUInt(nullptr, 16)));
        }
        return result;
    }();
    return t;
}

} // namespace

QFont font(int pixelSize)
{
    QFont f(familie());
    f.setPixelSize(pixelSize);
    // Without NoFontMerging, Qt could fill a code point the icon font lacks with a glyph from
    // another font.
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

std::optional<char32_t> codePoint(const QString& name)
{
    auto it = tabelle().constFind(name);
    // The font has one style only: a name of another style ("file_download_outlined") is drawn with
    // the icon of its plain name.
    for (const QLatin1String stil : {QLatin1String("_outlined"), QLatin1String("_rounded"), QLatin1String("_sharp")}) {
        if (it != tabelle().cend())
            break;
        if (name.endsWith(stil))
            it = tabelle().constFind(name.chopped(stil.size()));
    }
    if (it == tabelle().cend())
        return std::nullopt;
    return *it;
}

QIcon icon(char32_t cp, const QColor& color, int pixelSize)
{
    // Icons are drawn once per code point, colour and size; rows and buttons ask for the same ones often.
    static QHash<QString, QIcon> cache;
    // The key joins the code point in hex, the colour's RGBA in hex and the size in decimal with
    // slashes, so one glyph in two colours is cached twice.
    const QString key = QString::number(cp, 16) + QLatin1Char('/') + QString::number(color.rgba(), 16) +
                        QLatin1Char('/') + QString::number(pixelSize);
    if (const auto it = cache.constFind(key); it != cache.cend())
        return *it;
    QIcon result;
    const QString zeichen = QString::fromUcs4(&cp, 1);
    // For pixelSize 24 this draws 24×24 at ratio 1 and 48×48 at ratio 2; both count as 24 logical
    // pixels, and Qt picks the sharper one on HiDPI screens.
    for (int scale : {1, 2}) {
        const int px = pixelSize * scale;
        QPixmap pixmap(px, px);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(font(px));
        p.setPen(color);
        p.drawText(QRect(0, 0, px, px), Qt::AlignCenter, zeichen);
        p.end();
        pixmap.setDevicePixelRatio(scale);
        result.addPixmap(pixmap);
    }
    cache.insert(key, result);
    return result;
}

QIcon icon(const QString& name, const QColor& color, int pixelSize)
{
    const auto cp = codePoint(name);
    return cp ? icon(*cp, color, pixelSize) : QIcon();
}

bool verfuegbar()
{
    // Both the parsed names and the font file must exist; without the font, glyphs would come from
    // a substitute family.
    return !tabelle().isEmpty() && QFile::exists(QString::fromLatin1(fontPfad));
}

} // namespace korbly::MaterialIcons
