#include "gui/hauptseite/artikel_zugang.h"

#include "core/text/ui_uebersetzer.h"
#include "gui/hauptseite/artikel_liste.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QMap>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <memory>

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

// A rectangle of the list's viewport on the screen.
QRect aufDemSchirm(const ArtikelListe* liste, const QRect& r)
{
    if (r.isEmpty())
        return {};
    return {liste->viewport()->mapToGlobal(r.topLeft()), r.size()};
}

// What a row and its controls share: not shown at all while their list is hidden (a folded block,
// closed done rows), off screen while the page is scrolled away from them.
QAccessible::State grundZustand(const ArtikelListe* liste, const QRect& r)
{
    QAccessible::State s;
    if (!liste->isVisible())
        s.invisible = true;
    else if (!liste->viewport()->visibleRegion().intersects(r))
        s.offscreen = true;
    return s;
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
    QRect rect() const override { return _liste ? aufDemSchirm(_liste, rechteck()) : QRect(); }
    QAccessible::Role role() const override { return rolle(_bereich); }

    QAccessible::State state() const override
    {
        if (!isValid()) {
            QAccessible::State s;
            s.invisible = true;
            return s;
        }
        QAccessible::State s = grundZustand(_liste, rechteck());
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
    const ArtikelListe* liste() const { return _liste; }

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
    QRect rect() const override { return isValid() ? aufDemSchirm(_liste, _liste->visualRect(_index)) : QRect(); }
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invisible = true;
            return s;
        }
        s = grundZustand(_liste, _liste->visualRect(_index));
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

// The list of rows: its children are the rows, and none while the list is not shown.
class ListenZugang final : public QAccessibleWidget
{
public:
    explicit ListenZugang(ArtikelListe* liste)
        : QAccessibleWidget(liste, QAccessible::List)
        , _wache(std::make_unique<QObject>())
    {
        ArtikelModell* m = liste->modell();
        QObject* w = _wache.get();
        const auto ordnen = [this] { neuOrdnen(); };
        QObject::connect(m, &QAbstractItemModel::rowsInserted, w, ordnen);
        QObject::connect(m, &QAbstractItemModel::rowsRemoved, w, ordnen);
        QObject::connect(m, &QAbstractItemModel::rowsMoved, w, ordnen);
        QObject::connect(m, &QAbstractItemModel::layoutChanged, w, ordnen);
        QObject::connect(m, &QAbstractItemModel::modelReset, w, ordnen);
        QObject::connect(m, &QAbstractItemModel::dataChanged, w,
            [this](const QModelIndex& von, const QModelIndex& bis) { geaendert(von.row(), bis.row()); });
    }

    ~ListenZugang() override
    {
        _wache.reset();
        for (QAccessible::Id id : std::as_const(_zeilen))
            QAccessible::deleteAccessibleInterface(id);
    }

    ArtikelListe* liste() const { return static_cast<ArtikelListe*>(widget()); }

    ZeilenZugang* zeile(int row) const
    {
        if (row < 0 || row >= liste()->modell()->rowCount())
            return nullptr;
        const auto it = _zeilen.constFind(row);
        if (it != _zeilen.cend())
            return static_cast<ZeilenZugang*>(QAccessible::accessibleInterface(*it));
        auto* neu = new ZeilenZugang(liste(), liste()->modell()->index(row));
        _zeilen.insert(row, QAccessible::registerAccessibleInterface(neu));
        return neu;
    }

    int childCount() const override { return liste()->isVisible() ? liste()->modell()->rowCount() : 0; }
    QAccessibleInterface* child(int i) const override { return i < childCount() ? zeile(i) : nullptr; }
    int indexOfChild(const QAccessibleInterface* kind) const override
    {
        const auto* z = dynamic_cast<const ZeilenZugang*>(kind);
        if (!z || z->liste() != liste() || !z->index().isValid() || z->index().row() >= childCount())
            return -1;
        return z->index().row();
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (childCount() == 0)
            return nullptr;
        const QPoint punkt = liste()->viewport()->mapFromGlobal(QPoint(x, y));
        if (!liste()->viewport()->rect().contains(punkt))
            return nullptr;
        const QModelIndex index = liste()->indexAt(punkt);
        return index.isValid() ? zeile(index.row()) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        if (childCount() == 0 || !liste()->hasFocus() || !liste()->currentIndex().isValid())
            return nullptr;
        return zeile(liste()->currentIndex().row());
    }

private:
    // After rows came, went or moved: the rows still there keep their interface under their new
    // place, the interfaces of rows that went are deleted.
    void neuOrdnen()
    {
        QHash<int, QAccessible::Id> neu;
        for (QAccessible::Id id : std::as_const(_zeilen)) {
            auto* z = static_cast<ZeilenZugang*>(QAccessible::accessibleInterface(id));
            if (z && z->index().isValid())
                neu.insert(z->index().row(), id);
            else
                QAccessible::deleteAccessibleInterface(id);
        }
        _zeilen = neu;
    }

    void geaendert(int von, int bis)
    {
        if (!QAccessible::isActive())
            return;
        for (auto it = _zeilen.cbegin(); it != _zeilen.cend(); ++it)
            if (it.key() >= von && it.key() <= bis)
                if (auto* z = static_cast<ZeilenZugang*>(QAccessible::accessibleInterface(it.value())))
                    z->aenderungenMelden();
    }

    std::unique_ptr<QObject> _wache; // holds the connections to the model
    mutable QHash<int, QAccessible::Id> _zeilen;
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
