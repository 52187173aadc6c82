#include "gui/hauptseite/artikel_zugang.h"

#include "core/text/ui_uebersetzer.h"
#include "gui/hauptseite/artikel_liste.h"
#include "gui/widgets/listen_zugang.h"

#include <QAccessible>
#include <QMap>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>
#include <QWindow>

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

class ListenZugang;

// One control of a row.
class TeilZugang final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    TeilZugang(ArtikelListe* liste, const QModelIndex& index, ZeilenBereich bereich)
        : _liste(liste)
        , _index(index)
        , _bereich(bereich)
    {
    }

    ZeilenBereich bereich() const { return _bereich; }

    bool isValid() const override { return _liste && _index.isValid() && !rechteck().isEmpty(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return _liste ? _liste->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!_liste || !_index.isValid())
            return {};
        const ArtikelZeile& z = _liste->modell()->zeile(_index.row());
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
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override { return _liste ? zugangAufDemSchirm(_liste, rechteck()) : QRect(); }
    QAccessible::Role role() const override { return rolle(_bereich); }

    QAccessible::State state() const override
    {
        if (!isValid()) {
            QAccessible::State s;
            s.invisible = true;
            return s;
        }
        QAccessible::State s = zugangGrundZustand(_liste, rechteck());
        if (istBox(_bereich)) {
            s.checkable = true;
            // Checked exactly when the box is painted ticked.
            s.checked = _bereich == ZeilenBereich::erledigtBox ? _liste->art() == ZeilenArt::erledigt
                                                               : _liste->modell()->zeile(_index.row()).ausgewaehlt;
        }
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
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
        ArtikelListe* liste = _liste;
        const QModelIndex index = _index;
        const ZeilenBereich bereich = _bereich;
        liste->ausloesen(index, bereich);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Where the control is drawn (a box or the swatch sits centred in its larger clickable zone).
    QRect rechteck() const { return _liste ? _liste->gemaltesRechteck(_index, _bereich) : QRect(); }

    QPointer<ArtikelListe> _liste;
    QPersistentModelIndex _index;
    ZeilenBereich _bereich;
};

// One row: a list item named with what the row says; its children are its controls.
class ZeilenZugang final : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    ZeilenZugang(ArtikelListe* liste, const QModelIndex& index)
        : _liste(liste)
        , _index(index)
    {
        merken();
    }

    ~ZeilenZugang() override
    {
        for (QAccessible::Id id : std::as_const(_teile))
            QAccessible::deleteAccessibleInterface(id);
    }

    const QPersistentModelIndex& index() const { return _index; }

    // The controls the row shows now, in reading order.
    QList<ZeilenBereich> teile() const
    {
        QList<ZeilenBereich> r;
        if (!isValid())
            return r;
        const ArtikelDelegate::Geometrie g
            = _liste->zeilenDelegate()->geometrie(_liste->visualRect(_index), zeile());
        for (ZeilenBereich b : teileInReihenfolge)
            if (!_liste->zeilenDelegate()->bereichRechteck(g, b).isEmpty())
                r.append(b);
        return r;
    }

    QAccessibleInterface* teil(ZeilenBereich b) const
    {
        const auto it = _teile.constFind(b);
        if (it != _teile.cend())
            return QAccessible::accessibleInterface(*it);
        auto* neu = new TeilZugang(_liste, _index, b);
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

    bool isValid() const override { return _liste && _index.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return _liste ? _liste->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return _liste ? QAccessible::queryAccessibleInterface(_liste.data()) : nullptr;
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
        QModelIndex index;
        const ZeilenBereich b = _liste->bereichBei(_liste->viewport()->mapFromGlobal(QPoint(x, y)), &index);
        if (index != _index || !teile().contains(b))
            return nullptr;
        return teil(b);
    }

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name:
            return _index.data(Qt::AccessibleTextRole).toString();
        case QAccessible::Description:
            return _index.data(Qt::AccessibleDescriptionRole).toString();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override { }
    QRect rect() const override { return isValid() ? zugangAufDemSchirm(_liste, _liste->visualRect(_index)) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invisible = true;
            return s;
        }
        s = zugangGrundZustand(_liste, _liste->visualRect(_index));
        s.focusable = true;
        s.focused = _liste->hasFocus() && _liste->currentIndex() == _index;
        s.expandable = true;
        s.expanded = zeile().aufgeklappt;
        s.collapsed = !s.expanded;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    // Pressing a row opens or closes its control line, as a click on it does.
    QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
    void doAction(const QString& name) override
    {
        if (!isValid())
            return;
        ArtikelListe* liste = _liste;
        const QModelIndex index = _index;
        if (name == setFocusAction()) {
            liste->setCurrentIndex(index);
            liste->setFocus(Qt::OtherFocusReason);
        } else if (name == pressAction()) {
            liste->ausloesen(index, ZeilenBereich::zeile);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    struct Stand
    {
        QString name;
        bool aufgeklappt = false;
        bool ausgewaehlt = false;
        qint64 anzahl = 0;
    };

    const ArtikelZeile& zeile() const { return _liste->modell()->zeile(_index.row()); }
    void merken()
    {
        const ArtikelZeile& z = zeile();
        _stand = {z.zugaenglich, z.aufgeklappt, z.ausgewaehlt, z.artikel.anzahl};
    }

    QPointer<ArtikelListe> _liste;
    QPersistentModelIndex _index;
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
    QAccessibleInterface* neueZeile(const QModelIndex& index) const override
    {
        return new ZeilenZugang(static_cast<ArtikelListe*>(liste()), index);
    }
    QModelIndex zeilenIndex(const QAccessibleInterface* zeile) const override
    {
        const auto* z = dynamic_cast<const ZeilenZugang*>(zeile);
        return z ? QModelIndex(z->index()) : QModelIndex();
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

QAccessibleInterface* TeilZugang::parent() const
{
    if (!_liste || !_index.isValid())
        return nullptr;
    auto* l = dynamic_cast<ListenZugang*>(QAccessible::queryAccessibleInterface(_liste.data()));
    return l ? l->zeile(_index.row()) : nullptr;
}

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
