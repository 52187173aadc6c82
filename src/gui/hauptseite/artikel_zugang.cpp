#include "gui/hauptseite/artikel_zugang.h"

#include "core/text/ui_uebersetzer.h"
#include "gui/hauptseite/artikel_liste.h"
#include "gui/widgets/listen_zugang.h"

#include <QAccessible>
#include <QMap>
#include <QWidget>

namespace korbly {

namespace {

// The controls a row can show, in reading order: the start and the end of the row, then the
// control line of an opened row.
constexpr ZeilenBereich teileInReihenfolge[] = {ZeilenBereich::foto, ZeilenBereich::erledigtBox,
    ZeilenBereich::farbe, ZeilenBereich::auswahl, ZeilenBereich::bearbeiten, ZeilenBereich::farbeKnopf,
    ZeilenBereich::loeschen, ZeilenBereich::minus, ZeilenBereich::anzahl, ZeilenBereich::plus};

QAccessible::Role rolle(ZeilenBereich b)
{
    switch (b) {
    case ZeilenBereich::erledigtBox:
    case ZeilenBereich::auswahl:
        return QAccessible::CheckBox;
    case ZeilenBereich::anzahl:
        return QAccessible::StaticText;
    default:
        return QAccessible::Button;
    }
}

bool istBox(ZeilenBereich b)
{
    return rolle(b) == QAccessible::CheckBox;
}

// The name of a control: the number the count shows; the tooltip of a control that has one;
// otherwise what the control stands for.
QString teilName(ZeilenBereich b, const ArtikelZeile& z)
{
    switch (b) {
    case ZeilenBereich::anzahl:
        return QString::number(z.artikel.anzahl);
    case ZeilenBereich::foto:
        return QStringLiteral("Foto");
    case ZeilenBereich::erledigtBox:
        return UiUebersetzer::translate(QStringLiteral("erledigt"));
    case ZeilenBereich::auswahl:
        return UiUebersetzer::translate(QStringLiteral("ausgewaehlt"));
    case ZeilenBereich::minus:
        return UiUebersetzer::translate(QStringLiteral("anzahl_verringern"));
    case ZeilenBereich::plus:
        return UiUebersetzer::translate(QStringLiteral("anzahl_erhoehen"));
    default:
        return ArtikelListe::bereichTooltip(b);
    }
}

// One control of a row.
class TeilZugang final : public SteuerZugangBasis
{
public:
    TeilZugang(ArtikelListe* liste, const QModelIndex& index, ZeilenBereich bereich)
        : SteuerZugangBasis(liste, index)
        , _bereich(bereich)
    {
    }

    ZeilenBereich bereich() const { return _bereich; }

    bool isValid() const override { return liste() && index().isValid() && !rechteck().isEmpty(); }

    QString text(QAccessible::Text t) const override
    {
        if (!liste() || !index().isValid())
            return {};
        const ArtikelZeile& z = liste()->modell()->zeile(index().row());
        switch (t) {
        case QAccessible::Name:
            return teilName(_bereich, z);
        case QAccessible::Description:
            // The count is read as its number; what tapping it does is its tooltip.
            return _bereich == ZeilenBereich::anzahl ? ArtikelListe::bereichTooltip(_bereich) : QString();
        default:
            return {};
        }
    }
    QRect rect() const override { return liste() ? zugangAufDemSchirm(liste(), rechteck()) : QRect(); }
    QAccessible::Role role() const override { return rolle(_bereich); }

    QAccessible::State state() const override
    {
        if (!isValid()) {
            QAccessible::State s;
            s.invisible = true;
            return s;
        }
        QAccessible::State s = zugangGrundZustand(liste(), rechteck());
        if (istBox(_bereich)) {
            s.checkable = true;
            // Checked exactly when the box is painted ticked.
            s.checked = _bereich == ZeilenBereich::erledigtBox ? liste()->art() == ZeilenArt::erledigt
                                                               : liste()->modell()->zeile(index().row()).ausgewaehlt;
        }
        return s;
    }

    QStringList actionNames() const override
    {
        if (istBox(_bereich))
            return {toggleAction(), pressAction()};
        return {pressAction()};
    }
    void doAction(const QString& name) override
    {
        if (!isValid() || !actionNames().contains(name))
            return;
        // What the click does may remove this row and with it this interface: nothing of it is
        // used after the call.
        ArtikelListe* l = liste();
        const QModelIndex i = index();
        const ZeilenBereich b = _bereich;
        l->ausloesen(i, b);
    }

private:
    ArtikelListe* liste() const { return static_cast<ArtikelListe*>(ansicht()); }
    // Where the control is drawn (a box or the swatch sits centred in its larger clickable zone).
    QRect rechteck() const { return liste() ? liste()->gemaltesRechteck(index(), _bereich) : QRect(); }

    ZeilenBereich _bereich;
};

// One row: a list item named with what the row says; its children are its controls.
class ZeilenZugang final : public ZeilenZugangBasis
{
public:
    ZeilenZugang(ArtikelListe* liste, const QModelIndex& index)
        : ZeilenZugangBasis(liste, index)
    {
        merken();
    }

    ~ZeilenZugang() override
    {
        for (QAccessible::Id id : std::as_const(_teile))
            QAccessible::deleteAccessibleInterface(id);
    }

    // The controls the row shows now, in reading order.
    QList<ZeilenBereich> teile() const
    {
        QList<ZeilenBereich> r;
        if (!isValid())
            return r;
        const ArtikelDelegate::Geometrie g
            = liste()->zeilenDelegate()->geometrie(liste()->visualRect(index()), zeile());
        for (ZeilenBereich b : teileInReihenfolge)
            if (!liste()->zeilenDelegate()->bereichRechteck(g, b).isEmpty())
                r.append(b);
        return r;
    }

    QAccessibleInterface* teil(ZeilenBereich b) const
    {
        const auto it = _teile.constFind(b);
        if (it != _teile.cend())
            return QAccessible::accessibleInterface(*it);
        auto* neu = new TeilZugang(liste(), index(), b);
        _teile.insert(b, QAccessible::registerAccessibleInterface(neu));
        return neu;
    }

    // Tells screen readers what changed since the row was last looked at.
    void aenderungenMelden()
    {
        if (!isValid())
            return;
        const Stand vorher = _stand;
        merken();
        if (_stand.name != vorher.name) {
            QAccessibleEvent e(this, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&e);
        }
        if (_stand.aufgeklappt != vorher.aufgeklappt) {
            QAccessible::State geaendert;
            geaendert.expanded = true;
            geaendert.collapsed = true;
            QAccessibleStateChangeEvent e(this, geaendert);
            QAccessible::updateAccessibility(&e);
        }
        if (_stand.ausgewaehlt != vorher.ausgewaehlt && _teile.contains(ZeilenBereich::auswahl)) {
            QAccessible::State geaendert;
            geaendert.checked = true;
            QAccessibleStateChangeEvent e(teil(ZeilenBereich::auswahl), geaendert);
            QAccessible::updateAccessibility(&e);
        }
        if (_stand.anzahl != vorher.anzahl && _teile.contains(ZeilenBereich::anzahl)) {
            QAccessibleEvent e(teil(ZeilenBereich::anzahl), QAccessible::NameChanged);
            QAccessible::updateAccessibility(&e);
        }
    }

    QAccessibleInterface* child(int i) const override
    {
        const QList<ZeilenBereich> t = teile();
        return i >= 0 && i < t.size() ? teil(t.at(i)) : nullptr;
    }
    int childCount() const override { return static_cast<int>(teile().size()); }
    int indexOfChild(const QAccessibleInterface* kind) const override
    {
        const auto* t = dynamic_cast<const TeilZugang*>(kind);
        if (!t || !_teile.contains(t->bereich()) || QAccessible::accessibleInterface(_teile.value(t->bereich())) != t)
            return -1;
        return static_cast<int>(teile().indexOf(t->bereich()));
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (!isValid())
            return nullptr;
        QModelIndex getroffen;
        const ZeilenBereich b = liste()->bereichBei(liste()->viewport()->mapFromGlobal(QPoint(x, y)), &getroffen);
        if (getroffen != index() || !teile().contains(b))
            return nullptr;
        return teil(b);
    }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name:
            return index().data(Qt::AccessibleTextRole).toString();
        case QAccessible::Description:
            return index().data(Qt::AccessibleDescriptionRole).toString();
        default:
            return {};
        }
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = ZeilenZugangBasis::state();
        if (!isValid())
            return s;
        s.expandable = true;
        s.expanded = zeile().aufgeklappt;
        s.collapsed = !s.expanded;
        return s;
    }

    // Pressing a row opens or closes its control line, as a click on it does.
    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    void doAction(const QString& name) override
    {
        if (!isValid() || name != pressAction()) {
            ZeilenZugangBasis::doAction(name);
            return;
        }
        // The click may remove this row and with it this interface.
        ArtikelListe* l = liste();
        const QModelIndex i = index();
        l->ausloesen(i, ZeilenBereich::zeile);
    }

private:
    struct Stand
    {
        QString name;
        bool aufgeklappt = false;
        bool ausgewaehlt = false;
        qint64 anzahl = 0;
    };

    ArtikelListe* liste() const { return static_cast<ArtikelListe*>(ansicht()); }
    const ArtikelZeile& zeile() const { return liste()->modell()->zeile(index().row()); }
    void merken()
    {
        const ArtikelZeile& z = zeile();
        _stand = {z.zugaenglich, z.aufgeklappt, z.ausgewaehlt, z.artikel.anzahl};
    }

    Stand _stand;
    mutable QMap<ZeilenBereich, QAccessible::Id> _teile;
};

// The list of rows: its children are the rows, and none while the list is not shown. After rows
// came, went or moved, the rows still there keep their interface under their new place.
class ListenZugang final : public ListenZugangBasis
{
public:
    explicit ListenZugang(ArtikelListe* liste)
        : ListenZugangBasis(liste, NachUmbau::mitnehmen)
    {
        QObject::connect(liste->modell(), &QAbstractItemModel::dataChanged, wache(),
            [this](const QModelIndex& von, const QModelIndex& bis) { geaendert(von.row(), bis.row()); });
    }

protected:
    ZeilenZugangBasis* neueZeile(const QModelIndex& index) const override
    {
        return new ZeilenZugang(static_cast<ArtikelListe*>(liste()), index);
    }

private:
    void geaendert(int von, int bis)
    {
        if (!QAccessible::isActive())
            return;
        for (auto it = zeilen().cbegin(); it != zeilen().cend(); ++it)
            if (it.key() >= von && it.key() <= bis)
                if (auto* z = static_cast<ZeilenZugang*>(QAccessible::accessibleInterface(it.value())))
                    z->aenderungenMelden();
    }
};

QAccessibleInterface* fabrik(const QString& klasse, QObject* objekt)
{
    if (klasse == QLatin1String(ArtikelListe::staticMetaObject.className()))
        if (auto* liste = qobject_cast<ArtikelListe*>(objekt))
            return new ListenZugang(liste);
    return nullptr;
}

} // namespace

void artikelZugangEinrichten()
{
    static const bool eingerichtet = [] {
        QAccessible::installFactory(&fabrik);
        return true;
    }();
    Q_UNUSED(eingerichtet);
}

} // namespace korbly
