#pragma once

// The quick-add chips of a category block and the layout that wraps them over several lines.

#include <QAbstractButton>
#include <QColor>
#include <QIcon>
#include <QLayout>
#include <QList>

#include <optional>

namespace korbly {

// Lays its items out left to right and wraps them onto further lines when the width runs out.
class FlussLayout final : public QLayout
{
public:
    explicit FlussLayout(QWidget* parent = nullptr, int abstandH = 8, int abstandV = 8);
    ~FlussLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int breite) const override;
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;

private:
    int anordnen(const QRect& rect, bool nurMessen) const;

    QList<QLayoutItem*> _items;
    int _abstandH;
    int _abstandV;
};

// One standard product: "+" and its name on light grey; clicking it asks to put the product on the
// list. A product already open on the list shows a green check and its name struck through on light
// green, and clicking it does nothing. Dragging the chip to the left past a threshold (or the Delete
// key) asks to remove the product from the category.
class ProduktChip final : public QAbstractButton
{
    Q_OBJECT

public:
    // `name`: the stored name; `anzeige`: the name shown in the current language.
    ProduktChip(const QString& name, const QString& anzeige, QWidget* parent = nullptr);

    const QString& name() const { return _name; }
    const QString& anzeige() const { return _anzeige; }
    bool aufListe() const { return _aufListe; }
    void setAufListe(bool aufListe);
    void setSeitenFarbe(const QColor& farbe);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void hinzufuegen(const QString& name);
    void entfernen(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void iconSetzen();

    QString _name;
    QString _anzeige;
    bool _aufListe = false;
    QColor _seite;
    QIcon _icon;
    std::optional<QPoint> _start;
    bool _wischt = false;
    int _versatz = 0;
};

} // namespace korbly
